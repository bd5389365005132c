#pragma once
// What the editing window's panels share: the face colour, the command to
// the main window, the help answer for a point and the face brush of their
// static controls.
#include "platform/mfc/win32/AfxWin.h"

namespace PanelHelpers {

constexpr COLORREF kFace = RGB(236, 233, 216);

// Sends the command to the application's main window (nothing without one).
void sendToMainWindow(UINT command);
// The id of the panel's child control under a client point, 0 for none.
int controlAt(CWnd *panel, CPoint p);
// The brush for static controls drawn transparently on the face colour.
HBRUSH faceBrush();
void fillFace(CWnd *panel, CDC *dc);

} // namespace PanelHelpers
