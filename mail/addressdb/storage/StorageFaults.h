#pragma once

#include <cstdint>

// A test-only failure hook on the storage layer's host-file reads, writes
// and flushes (the host file's close, which writes out what the system
// holds). While a hook is set it is asked before each of them; a true answer
// fails that one as the host file would, with CFileException hardIO, before
// anything reaches the file. The layer never sets it.
enum class StorageIo { read, write, flush };
using StorageFaultHook = bool (*)(StorageIo io);

// Sets the hook (none: null); answers the one before.
StorageFaultHook SetStorageFaultHook(StorageFaultHook hook);

// Asks the hook, when one is set, and throws its failure.
void StorageFaultCheck(StorageIo io, const char *fileName);

// The clock of the inodes' modification times (seconds since 1970), which a
// test fixes so that two runs of the same change write the same bytes; none
// restores the system's. Answers the one before.
using StorageClock = uint32_t (*)();
StorageClock SetStorageClock(StorageClock clock);
uint32_t StorageNow();
