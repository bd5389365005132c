/*
 * Starts and stops the shared block and inode pools and gives callers a handle on an open storage
 * file. Handles on the same full path share one counted device. Flushing, closing and shutdown go
 * on after a failed step and throw the first error at the end.
 */
#include "mail/addressdb/storage/ACStorage.h"

#include "mail/addressdb/storage/ACStorageBuffer.h"
#include "mail/addressdb/storage/ACStorageDevice.h"
#include "mail/addressdb/storage/ACStorageException.h"
#include "mail/addressdb/storage/ACStorageInode.h"
#include "mail/addressdb/storage/StorageErrors_p.h"
#include "mail/addressdb/storage/StorageText_p.h"

#include <utility>

IMPLEMENT_DYNAMIC(ACStorage, CObject)

namespace {
bool g_started = false;
} // namespace

void StorageStartup(int bufferCount, int inodeCount)
{
    ACStorageBuffer::CreatePool(bufferCount);
    ACStorageInode::CreateTable(inodeCount);
    g_started = true;
}

void StorageShutdown()
{
    ACStorageFirstError errors;
    errors.Run([] { StorageFlush(nullptr); });
    // A device left open past this point must not reach into the freed table.
    ACStorageDevice::ForgetRoots();
    ACStorageInode::FreeTable();
    ACStorageBuffer::FreePool();
    g_started = false;
    errors.ThrowIfFailed();
}

bool StorageIsStarted() { return g_started; }

void StorageFlush(ACStorageDevice *device)
{
    ACStorageFirstError errors;
    // Inodes go first, so that blocks dirtied by writing them are caught by the second step.
    errors.Run([&] { ACStorageInode::WriteDirty(device); });
    errors.Run([&] { ACStorageBuffer::WriteDirty(device); });
    errors.ThrowIfFailed();
}

bool IsValidStorageName(const char *name)
{
    if (!name || !*name)
        return false;
    // Counts bytes, so a double-byte character adds two: 125 single bytes and one such character
    // make 127 and pass, 126 and one make 128 and fail.
    size_t n = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p, ++n) {
        if (*p < 32 || *p == ':' || *p == 127)
            return false;
        if (ACStorageText::isLeadByte(*p) && p[1]) {
            ++p;
            ++n;
        }
    }
    return n < 128;
}

ACStorage::~ACStorage()
{
    try {
        Close();
    } catch (CException *e) {
        e->Delete();
    }
}

void ACStorage::Open(const char *path, UINT openFlags)
{
    if (!g_started)
        ACThrowStorageException(ACStorageException::notStarted);
    // The new device is taken before the old one is let go: a failed open keeps the current file,
    // and reopening the same path does not drop the count to zero.
    ACStorageDevice *d = ACStorageDevice::Open(path, openFlags);
    if (m_pDevice) {
        try {
            Close();
        } catch (...) {
            d->Release();
            throw;
        }
    }
    m_pDevice = d;
}

void ACStorage::Close()
{
    if (!m_pDevice)
        return;
    ACStorageDevice *d = std::exchange(m_pDevice, nullptr);
    ACStorageFirstError errors;
    errors.Run([&] { StorageFlush(d); });
    // Shutting down here lets the last close report its errors; left to Release, OnLastRelease
    // would drop them.
    if (d->m_nRefCount <= 1)
        d->Shutdown(errors);
    d->Release();
    errors.ThrowIfFailed();
}
