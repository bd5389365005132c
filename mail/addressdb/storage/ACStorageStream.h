#pragma once
#include "mail/addressdb/storage/ACStorageFolder.h"
#include "platform/mfc/File.h"

class ACStorage;

// A byte stream of a storage file, used like any CFile. It holds no inode
// between operations; positions are 32-bit.
class ACStorageStream : public CFile, public ACStorageHandle {
    DECLARE_DYNAMIC(ACStorageStream)
public:
    ACStorageStream() = default;
    ~ACStorageStream() override;

    // Opens or (with CFile::modeCreate) creates the stream at an absolute
    // path; an existing stream keeps its content. CFileException badPath
    // (an invalid name, a relative path, a parent that is not a folder),
    // fileNotFound, accessDenied (not a stream); the storage errors of
    // allocation pass on. A failed open leaves the stream closed.
    void Open(ACStorage &storage, const char *path, UINT openFlags);
    // The same with a folder as the base of a relative path.
    void Open(ACStorageFolder &folder, const char *path, UINT openFlags);
    // CFile::Open is no way to open a stream: always FALSE, cause generic.
    BOOL Open(const char *fileName, UINT openFlags, CFileException *error = nullptr) override;

    UINT Read(void *buffer, UINT count) override;
    // CFileException accessDenied on a read-only stream.
    void Write(const void *buffer, UINT count) override;
    // No bound is checked; the result becomes the position.
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    // The size; 0 when not open.
    ULONGLONG GetLength() const override;
    // Where data may stand from `position` on (forward) or back from it: the
    // position itself when its block was written, else the nearest position
    // in a written block that way; forward at most the length, back -1 when
    // there is none.
    LONGLONG WrittenFrom(uint32_t position, bool forward) const;
    // Streams cannot be truncated or locked: CNotSupportedException.
    void SetLength(ULONGLONG length) override;
    void LockRange(ULONGLONG position, ULONGLONG count) override;
    void UnlockRange(ULONGLONG position, ULONGLONG count) override;
    // Writes everything dirty of the device.
    void Flush() override;
    // Flushes (passing on write errors) and forgets the stream; the
    // position is kept for a later Open.
    void Close() override;
    // Close without throwing.
    void Abort() override;
    void CloseOwner() override { Close(); }
    // Those of the host file; empty when not open. SetFilePath does nothing.
    CString GetFileName() const override;
    CString GetFileTitle() const override;
    CString GetFilePath() const override;
    void SetFilePath(LPCSTR) override {}
    // A second stream on the same inode, flags and position.
    ACStorageStream *Duplicate() const;

    using ACStorageHandle::IsOpen;
    // Not open, or opened without write access.
    bool IsReadOnly() const;

    UINT m_nOpenFlags = 0;
    uint32_t m_nPosition = 0;

private:
    void OpenAt(ACStorageDevice *device, ACStorageInode *base, const char *path, UINT openFlags);
};
