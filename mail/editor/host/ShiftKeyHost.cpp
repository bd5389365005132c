#include "mail/editor/ShiftKey.h"

// The host tree has no keyboard: Shift is never held.
bool editorShiftDown() { return false; }
