/*
 * Reads Shift from the high-order bit of its message-time key state.
 */
#include "mail/editor/ShiftKey.h"

#include <windows.h>

bool editorShiftDown() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }
