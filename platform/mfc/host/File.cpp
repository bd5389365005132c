// CFile over POSIX descriptors, so that the host tree can run the readers
// built on files and archives.
#include "platform/mfc/File.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The descriptor itself is kept in the HANDLE. Descriptor 0 is valid and becomes a null handle, so
// "not open" has to be tested against INVALID_HANDLE_VALUE (-1), not against null.
int fdOf(HANDLE h) { return static_cast<int>(reinterpret_cast<intptr_t>(h)); }
HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd)); }

} // namespace

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE) {}

BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException *error)
{
    // Opening again drops the earlier file through Abort, which does not throw, where Close might.
    if (m_hFile != INVALID_HANDLE_VALUE)
        Abort();
    // Set before the open, so that the name is there for the error report as well as for later
    // exceptions.
    m_strFileName = fileName;
    int flags = O_CLOEXEC;
    // The low two bits hold the access mode; a value other than modeRead and modeWrite opens for
    // both.
    switch (openFlags & 3) {
    case modeRead:
        flags |= O_RDONLY;
        break;
    case modeWrite:
        flags |= O_WRONLY;
        break;
    default:
        flags |= O_RDWR;
        break;
    }
    // modeNoTruncate counts only together with modeCreate: an existing file then keeps its
    // content, while a missing one is still made.
    if (openFlags & modeCreate)
        flags |= O_CREAT | ((openFlags & modeNoTruncate) ? 0 : O_TRUNC);
    // A null name is passed as an empty path, which open refuses, so it ends in the ordinary
    // failure branch. The process umask narrows 0666.
    const int fd = ::open(fileName ? fileName : "", flags, 0666);
    if (fd < 0) {
        if (error) {
            error->m_lOsError = errno;
            error->m_cause = CFileException::ErrnoToException(errno);
            error->m_strFileName = m_strFileName;
        }
        return FALSE;
    }
    m_hFile = handleOf(fd);
    return TRUE;
}

// Keeps reading until count bytes are in or the file ends, so a result below count means end of
// file. One read may bring fewer bytes than asked, and a signal may interrupt it (EINTR); neither
// ends the loop.
UINT CFile::Read(void *buffer, UINT count)
{
    UINT done = 0;
    while (done < count) {
        const ssize_t got = ::read(fdOf(m_hFile), static_cast<char *>(buffer) + done, count - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Relies on ThrowErrno not returning: got is -1 here and would otherwise be added to
            // done.
            CFileException::ThrowErrno(errno, m_strFileName);
        }
        if (got == 0)
            break;
        done += static_cast<UINT>(got);
    }
    return done;
}

void CFile::Write(const void *buffer, UINT count)
{
    // The optional hook can make a write fail as if the disk were full; it is asked before the
    // first byte goes out, so the file is unchanged then.
    if (afxFileWriteFault && afxFileWriteFault(*this))
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
    // A real error can come after some bytes are written; those stay in the file and the position
    // has moved past them.
    UINT done = 0;
    while (done < count) {
        const ssize_t put = ::write(fdOf(m_hFile), static_cast<const char *>(buffer) + done, count - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            CFileException::ThrowErrno(errno, m_strFileName);
        }
        done += static_cast<UINT>(put);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    // A value other than current and end counts as the start of the file.
    const int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    const off_t at = ::lseek(fdOf(m_hFile), static_cast<off_t>(offset), whence);
    if (at < 0)
        CFileException::ThrowErrno(errno, m_strFileName);
    return static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetPosition() const
{
    const off_t at = ::lseek(fdOf(m_hFile), 0, SEEK_CUR);
    if (at < 0)
        CFileException::ThrowErrno(errno, m_strFileName);
    return static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetLength() const
{
    // Asks the descriptor and not lseek, so the position does not move.
    struct stat st;
    if (::fstat(fdOf(m_hFile), &st) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG length)
{
    if (::ftruncate(fdOf(m_hFile), static_cast<off_t>(length)) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
    // ftruncate leaves the position alone. After cutting to 100 bytes with the position at 150, it
    // is moved back to 100; without that the next write would leave a gap of zeros.
    if (GetPosition() > length)
        Seek(static_cast<LONGLONG>(length), begin);
}

// Locking only matters between processes sharing a file on Windows.
void CFile::LockRange(ULONGLONG, ULONGLONG) {}
void CFile::UnlockRange(ULONGLONG, ULONGLONG) {}

void CFile::Flush()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        ::fsync(fdOf(m_hFile));
}

void CFile::Close()
{
    if (m_hFile == INVALID_HANDLE_VALUE)
        return;
    const int r = ::close(fdOf(m_hFile));
    // Marked closed before a possible throw, so that a later Close or Abort does not close the
    // same number again, which may by then belong to another file.
    m_hFile = INVALID_HANDLE_VALUE;
    if (r != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
}

// Close without error reports, for use where an exception would be in the way; does nothing when
// no file is open.
void CFile::Abort()
{
    if (m_hFile != INVALID_HANDLE_VALUE) {
        ::close(fdOf(m_hFile));
        m_hFile = INVALID_HANDLE_VALUE;
    }
}

// Works on the text alone: the file need not exist and links are not resolved. In folder /home/u,
// "../a/./b" gives "/home/a/b".
BOOL AfxFullPath(LPSTR pathOut, LPCSTR fileIn)
{
    if (!pathOut)
        return FALSE;
    pathOut[0] = '\0';
    if (!fileIn)
        return FALSE;
    std::string path;
    if (fileIn[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd))
            return FALSE;
        path = cwd;
        path += '/';
    }
    path += fileIn;
    // Drop "." and empty components, let ".." take the one before it.
    std::vector<std::string> parts;
    size_t at = 0;
    // The bound includes size() so that a path ending in '/' takes one last, empty step; the
    // component is dropped below.
    while (at <= path.size()) {
        size_t next = path.find('/', at);
        if (next == std::string::npos)
            next = path.size();
        const std::string part = path.substr(at, next - at);
        if (part == "..") {
            // At the root there is nothing to take away, so "/../a" is "/a".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = next + 1;
    }
    std::string out;
    for (const std::string &p : parts)
        out += "/" + p;
    if (out.empty())
        out = "/";
    // MAX_PATH counts the closing zero, so 259 characters is the longest result. A longer one
    // fails, and pathOut then holds the start of the name as it was given.
    if (out.size() >= MAX_PATH) {
        std::strncpy(pathOut, fileIn, MAX_PATH - 1);
        pathOut[MAX_PATH - 1] = '\0';
        return FALSE;
    }
    std::memcpy(pathOut, out.c_str(), out.size() + 1);
    return TRUE;
}
