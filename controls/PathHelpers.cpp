// The path helpers that work on the text alone; those that ask the file
// system are in PathHelpersFiles.cpp.
#include "controls/PathHelpers.h"

#include "platform/mfc/Mbcs.h"

namespace {

constexpr int kMaxPath = 260;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Offset of the last character of the text (one before the terminator),
// stepping over double-byte characters; -1 for an empty text.
int lastCharOffset(const char *text, int length)
{
    int last = -1;
    for (int i = 0; i < length;) {
        last = i;
        i += Mbcs932::charLength(text + i, text + length);
    }
    return last;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

int comparePathPrefix(const char *a, const char *b, int n)
{
    for (int i = 0; i < n; ++i) {
        unsigned char x = Mbcs932::foldCase(static_cast<unsigned char>(a[i]));
        unsigned char y = Mbcs932::foldCase(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
    return 0;
}

int findLastSeparator(const char *text, int length)
{
    int found = -1;
    for (int i = 0; i < length;) {
        if (text[i] == '\\')
            found = i;
        i += Mbcs932::charLength(text + i, text + length);
    }
    return found;
}

CString normaliseSeparators(const CString &path)
{
    CString out(path);
    const int n = out.GetLength();
    for (int i = 0; i < n;) {
        int step = Mbcs932::charLength(static_cast<LPCSTR>(out) + i, static_cast<LPCSTR>(out) + n);
        if (step == 1 && out[i] == '/')
            out.SetAt(i, '\\');
        i += step;
    }
    return out;
}

bool endsWithSeparator(const CString &path)
{
    if (path.GetLength() < 2)
        return false;
    CString p = normaliseSeparators(path);
    int last = lastCharOffset(p, p.GetLength());
    return last >= 0 && p[last] == '\\' && last == p.GetLength() - 1;
}

CString getParentFolderPath(const CString &path)
{
    CString p = normaliseSeparators(path);
    if (endsWithSeparator(p))
        p = p.Left(p.GetLength() - 1);
    int sep = findLastSeparator(p, p.GetLength());
    if (sep < 0)
        return CString();
    return p.Left(sep);
}

void splitPath(const CString &path, CString &drive, CString &folder, CString &name, CString &extension)
{
    const char *s = path;
    const int n = path.GetLength();
    int pos = 0;
    drive.Empty();
    if (n >= 2 && s[1] == ':' && !Mbcs932::isLeadByte(static_cast<unsigned char>(s[0]))) {
        drive = path.Left(2);
        pos = 2;
    }
    // The folder runs to the last separator; the extension starts at the last
    // dot after it.
    int lastSep = -1, lastDot = -1;
    for (int i = pos; i < n;) {
        int step = Mbcs932::charLength(s + i, s + n);
        if (step == 1 && isSeparator(s[i])) {
            lastSep = i;
            lastDot = -1;
        } else if (step == 1 && s[i] == '.') {
            lastDot = i;
        }
        i += step;
    }
    int nameStart = lastSep >= 0 ? lastSep + 1 : pos;
    folder = path.Mid(pos, nameStart - pos);
    if (lastDot >= nameStart) {
        name = path.Mid(nameStart, lastDot - nameStart);
        extension = path.Mid(lastDot);
    } else {
        name = path.Mid(nameStart);
        extension.Empty();
    }
}

CString getDrive(const CString &path)
{
    CString drive, folder, name, extension;
    splitPath(path, drive, folder, name, extension);
    return drive;
}

CString makePath(const CString &drive, const CString &folder, const CString &name, const CString &extension)
{
    CString out;
    if (!drive.IsEmpty()) {
        out += drive.Left(1);
        out += ':';
    }
    if (!folder.IsEmpty()) {
        out += folder;
        int last = lastCharOffset(folder, folder.GetLength());
        if (!isSeparator(folder[last]) || last != folder.GetLength() - 1)
            out += '\\';
    }
    out += name;
    if (!extension.IsEmpty()) {
        if (extension[0] != '.')
            out += '.';
        out += extension;
    }
    if (out.GetLength() >= kMaxPath) {
        // Cut at a character boundary below the limit.
        int keep = 0;
        for (int i = 0; i < out.GetLength() && i < kMaxPath - 1;) {
            int step = Mbcs932::charLength(static_cast<LPCSTR>(out) + i, static_cast<LPCSTR>(out) + out.GetLength());
            if (i + step > kMaxPath - 1)
                break;
            i += step;
            keep = i;
        }
        out = out.Left(keep);
    }
    return out;
}

bool isAbsolutePath(const CString &path)
{
    if (path.GetLength() < 2)
        return false;
    CString p = normaliseSeparators(path);
    if (isLetter(p[0]) && p[1] == ':')
        return true;
    return p[0] == '\\' && p[1] == '\\';
}

bool isDriveRoot(const CString &path)
{
    const int n = path.GetLength();
    if (n != 2 && n != 3)
        return false;
    if (!isLetter(path[0]) || path[1] != ':')
        return false;
    return n == 2 || isSeparator(path[2]);
}
