#include "mail/addressdb/storage/StorageFaults.h"

#include "platform/mfc/Exception.h"

#include <utility>

namespace {
StorageFaultHook g_hook = nullptr;
} // namespace

StorageFaultHook SetStorageFaultHook(StorageFaultHook hook) { return std::exchange(g_hook, hook); }

void StorageFaultCheck(StorageIo io, const char *fileName)
{
    if (g_hook && g_hook(io))
        AfxThrowFileException(CFileException::hardIO, -1, fileName);
}
