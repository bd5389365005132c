/*
 * Holds two global function pointers, one that can make host-file operations fail and one that
 * replaces the system clock. Both start null, and each setter returns the previous pointer so that
 * a caller can restore it.
 */
#include "mail/addressdb/storage/StorageFaults.h"

#include "platform/mfc/Exception.h"

#include <ctime>
#include <utility>

namespace {
StorageFaultHook g_hook = nullptr;
StorageClock g_clock = nullptr;
} // namespace

StorageFaultHook SetStorageFaultHook(StorageFaultHook hook) { return std::exchange(g_hook, hook); }

void StorageFaultCheck(StorageIo io, const char *fileName)
{
    if (g_hook && g_hook(io))
        AfxThrowFileException(CFileException::hardIO, -1, fileName);
}

StorageClock SetStorageClock(StorageClock clock) { return std::exchange(g_clock, clock); }

uint32_t StorageNow() { return g_clock ? g_clock() : static_cast<uint32_t>(std::time(nullptr)); }
