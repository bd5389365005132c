#pragma once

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
