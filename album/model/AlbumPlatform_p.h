#pragma once
// What the model's portable code asks of the system: the millisecond tick
// count that photo ids start from and undo records are stamped with, and the
// wait cursor of a long undo or redo. The Windows tree answers with the
// system's; the host has a steady clock and no cursor.
#include <cstdint>

uint32_t tickClock();
// The wait cursor on, or the arrow back.
void showWaitCursor(bool on);
// Frees a device bitmap handle (none on the host).
void deleteDeviceBitmap(void *handle);
// Puts the file `from` in the place of `to` in one move, replacing it; false
// when the move fails (both files then stay as they were).
bool replaceFileWith(const char *from, const char *to);
// Deletes a file when it is there.
void removeFileQuietly(const char *path);
