// Folder listing on the host tree: readdir with the pattern matched by
// fnmatch ("*.*" matches every name, as on Windows).
#include "platform/mfc/FileFind.h"

#include <dirent.h>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>

namespace {

// State of one open listing, held by CFileFind as an untyped pointer in m_hListing and released in
// CloseListing.
struct Listing {
    DIR *dir;
    std::string folder;
    std::string mask;
};

// Counts in steps of 100 nanoseconds after moving the 1970 epoch back by the added seconds: time 0
// gives 116444736000000000.
ULONGLONG fileTicks(const struct timespec &t)
{
    return static_cast<ULONGLONG>(t.tv_sec + 11644473600LL) * 10000000ULL + static_cast<ULONGLONG>(t.tv_nsec / 100);
}

bool matches(const std::string &mask, const char *name)
{
    if (mask == "*.*" || mask == "*")
        return true;
    return fnmatch(mask.c_str(), name, 0) == 0;
}

} // namespace

bool CFileFind::OpenListing(const CString &pattern, Entry &first)
{
    const std::string p(pattern, static_cast<size_t>(pattern.GetLength()));
    const size_t cut = p.find_last_of('/');
    Listing *l = new Listing{nullptr, cut == std::string::npos ? "." : p.substr(0, cut + 1),
                             cut == std::string::npos ? p : p.substr(cut + 1)};
    l->dir = ::opendir(l->folder.c_str());
    if (!l->dir) {
        delete l;
        return false;
    }
    m_hListing = l;
    // False here means that nothing matched, and the listing stays held until CloseListing; when
    // the folder cannot be opened, m_hListing is not touched.
    return NextInListing(first);
}

bool CFileFind::NextInListing(Entry &next)
{
    Listing *l = static_cast<Listing *>(m_hListing);
    if (!l)
        return false;
    // Takes up where the last call stopped, in the order readdir gives, which is not sorted. "."
    // and ".." are reported like other names when they match.
    while (const struct dirent *e = ::readdir(l->dir)) {
        if (!matches(l->mask, e->d_name))
            continue;
        struct stat st;
        const std::string path = l->folder + e->d_name;
        next = Entry();
        next.name = e->d_name;
        // stat follows links, so a link is described by its target. If it fails, the entry is
        // still reported, with the name and the default values of Entry.
        if (::stat(path.c_str(), &st) == 0) {
            next.attributes = S_ISDIR(st.st_mode) ? attrDirectory : attrNormal;
            if (!(st.st_mode & S_IWUSR))
                next.attributes |= attrReadOnly;
            next.size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
            next.written = fileTicks(st.st_mtim);
            next.accessed = fileTicks(st.st_atim);
            // The last write time stands in, since no creation time is read from stat.
            next.created = next.written;
        }
        if (e->d_name[0] == '.' && std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            next.attributes |= attrHidden;
        return true;
    }
    return false;
}

void CFileFind::CloseListing()
{
    if (Listing *l = static_cast<Listing *>(m_hListing)) {
        ::closedir(l->dir);
        delete l;
    }
    // Makes a second call do nothing.
    m_hListing = nullptr;
}
