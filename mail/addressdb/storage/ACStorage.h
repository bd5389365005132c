#pragma once
#include "platform/mfc/File.h"
#include "platform/mfc/Object.h"

class ACStorageDevice;

// The storage system: one instance a process, used from one thread.
// StorageStartup makes the fixed block-buffer pool and inode table.
void StorageStartup(int bufferCount, int inodeCount);
// Flushes every device, then frees the pools. Open storages, folders and
// streams must be closed first. Throws the first write error (after the
// pools are freed).
void StorageShutdown();
bool StorageIsStarted();
// Writes every dirty inode of the device (of every device when none), then
// every dirty block. All are tried; the first write error is thrown.
void StorageFlush(ACStorageDevice *device = nullptr);
// A name for a stream or folder: 1 to 127 bytes, no byte below 32, no ':'
// and no 127; the trail byte of a double-byte character is not checked.
bool IsValidStorageName(const char *name);

// An open storage file.
class ACStorage : public CObject {
    DECLARE_DYNAMIC(ACStorage)
public:
    ACStorage() = default;
    ~ACStorage() override; // closes, dropping errors
    ACStorage(const ACStorage &) = delete;
    ACStorage &operator=(const ACStorage &) = delete;

    // Opens the storage file at `path` (shared with every other open of the
    // same full path) with CFile mode and share flags; modeCreate is
    // ignored. ACStorageException notStarted before StorageStartup,
    // badFormat (message: the full path) for a foreign superblock, and the
    // host file's CFileException.
    void Open(const char *path, UINT openFlags);
    // Flushes and lets the device go; the last close closes the host file.
    // Throws the first write or close error, after closing all the same.
    void Close();

    ACStorageDevice *GetDevice() const { return m_pDevice; }

    ACStorageDevice *m_pDevice = nullptr; // one counted reference while open
};
