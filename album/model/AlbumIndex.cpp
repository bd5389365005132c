/*
 * Keeps the ordered list of album entries, owned through raw pointers, and turns it into the index
 * file and back. Only the folder names travel through the file, so entries that come from reading
 * hold no title, counts or pictures until load fills them. Writing builds a staged file that then
 * takes the old one's place, while reading keeps the names it got before a fault. Reordering works
 * on the pointers, so moving or sorting neither copies nor frees an entry.
 */
#include "album/model/AlbumIndex.h"

#include "album/model/AlbumPlatform_p.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"

#include <cstring>

const char AlbumIndex::kFileName[] = "LumoroIndex.lmi";
const char AlbumIndex::kMagic[] = "morlang";

void AlbumIndexEntry::release()
{
    // Each pointer is nulled after its delete because release runs again, from load and from the
    // destructor.
    delete spinePicture;
    spinePicture = nullptr;
    delete displayRoot;
    displayRoot = nullptr;
    deleteDeviceBitmap(cachedSpine);
    cachedSpine = nullptr;
    cachedWidth = cachedHeight = 0;
}

bool AlbumIndex::read(const CString &path)
{
    clear();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return true;
    readFrom(file);
    file.Abort();
    return true;
}

void AlbumIndex::readFrom(CFile &file)
{
    try {
        // Every name takes at least its length byte, so no count larger than
        // the bytes after the header can be backed by the file.
        const ULONGLONG start = file.GetPosition();
        const ULONGLONG length = file.GetLength();
        const ULONGLONG remaining = length > start ? length - start : 0;
        CArchive ar(&file, CArchive::load, 4096);
        CString magic;
        int version = 0;
        ar >> magic >> version;
        // sizeof counts the terminating zero, so 7 characters are compared. The length is tested
        // first, which keeps memcmp from reading past a shorter string.
        if (magic.GetLength() != static_cast<int>(sizeof kMagic - 1) ||
            std::memcmp(static_cast<LPCSTR>(magic), kMagic, sizeof kMagic - 1) != 0 || version != kVersion)
            return;
        int count = 0;
        ar >> count;
        const long long bound = static_cast<long long>(remaining);
        // A negative count gives no passes, and an inflated one ends at the byte bound: with 40
        // bytes left from the start position, at most 40 names are tried.
        for (long long i = 0; i < count && i < bound; ++i) {
            CString name;
            ar >> name;
            AlbumIndexEntry *entry = new AlbumIndexEntry;
            entry->folderName = name;
            add(entry);
        }
    } catch (CException *e) {
        // A cut or damaged file: the names read so far stay.
        e->Delete();
    }
}

bool AlbumIndex::write(const CString &path) const
{
    // The new list goes beside the old file, which it replaces only when
    // it is complete.
    const CString staged = path + ".new";
    CFile file;
    if (!file.Open(staged, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return false;
    try {
        CArchive ar(&file, CArchive::store, 4096);
        ar << CString(kMagic) << static_cast<int>(kVersion) << static_cast<int>(count);
        for (int i = 0; i < count; ++i)
            ar << items[i]->folderName;
        // Closing the archive flushes its buffer and can throw, so both closes stay inside the try
        // and come before the replacement.
        ar.Close();
        file.Close();
    } catch (CException *e) {
        e->Delete();
        file.Abort();
        removeFileQuietly(staged);
        return false;
    }
    if (!replaceFileWith(staged, path)) {
        removeFileQuietly(staged);
        return false;
    }
    return true;
}

bool AlbumIndex::save(const CString &root) const { return write(root + kFileName); }

void AlbumIndex::clear()
{
    for (int i = count - 1; i >= 0; --i)
        delete items[i];
    removeAll();
}

// An index out of range makes detach return null, and deleting null does nothing.
void AlbumIndex::removeEntry(int index) { delete detach(index); }

AlbumIndexEntry *AlbumIndex::detach(int index)
{
    if (index < 0 || index >= count)
        return nullptr;
    AlbumIndexEntry *entry = items[index];
    removeAt(index);
    return entry;
}

int AlbumIndex::find(const CString &folderName) const
{
    for (int i = 0; i < count; ++i)
        if (items[i]->folderName.CollateNoCase(folderName) == 0)
            return i;
    return -1;
}

void AlbumIndex::move(int from, int to)
{
    AlbumIndexEntry *entry = detach(from);
    if (!entry)
        return;
    // Detaching shifts later entries down by one. In A B C D, moving 1 to 3 takes out B, lowers
    // the target to 2 and gives A C B D.
    if (to > from)
        --to;
    if (to < 0)
        to = 0;
    if (to >= count)
        add(entry);
    else
        insertAt(to, entry);
}

void AlbumIndex::sortByTitle(bool ascending)
{
    // Pass i leaves the right entry in slot i. Equal titles can change their order: B1 B2 A
    // becomes A B2 B1 in the first pass.
    for (int i = 0; i + 1 < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            const int order = items[i]->title.Collate(items[j]->title);
            if (ascending ? order > 0 : order < 0) {
                AlbumIndexEntry *t = items[i];
                items[i] = items[j];
                items[j] = t;
            }
        }
}
