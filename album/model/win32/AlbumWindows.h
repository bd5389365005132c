#pragma once
// Window helpers of the album program's document, pages and views.
// User-interface thread only.

class CWnd;
struct tagRECT; // RECT of the Win32 headers

void focusMainWindow();
// WM_NOTIFY with the code to the control's parent; nothing without one.
void notifyParent(CWnd *control, unsigned code);
// Brings the window to the front even when another thread's window has the
// foreground: attaches to that thread's input and lifts the foreground lock
// timeout for the call.
void forceForegroundWindow(CWnd *window);
// The client rectangle as it would be with the horizontal and vertical
// scroll bars shown (true) or hidden.
void getClientRectForScrollBars(CWnd *window, tagRECT &rect, bool horizontal, bool vertical);
