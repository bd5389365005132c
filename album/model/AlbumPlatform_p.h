#pragma once
// What the model's portable code asks of the system: the millisecond tick
// count that photo ids start from and undo records are stamped with, and the
// wait cursor of a long undo or redo. The Windows tree answers with the
// system's; the host has a steady clock and no cursor.
#include <cstdint>

uint32_t tickClock();
// The wait cursor on, or the arrow back.
void showWaitCursor(bool on);
