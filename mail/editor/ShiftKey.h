#pragma once

// Whether Shift is held now: the system's key state on the Windows tree
// (win32/ShiftKey.cpp), never on the host tree.
bool editorShiftDown();
