#pragma once
// What the main frame's bars share: their window class, the album's face
// and bevel colours, and the frame they serve.
#include "platform/mfc/win32/AfxWin.h"

class CLumoroMainFrame;

namespace LumoroBars {

constexpr COLORREF kFace = RGB(236, 233, 216);
constexpr COLORREF kBevelDark = RGB(145, 155, 156);
constexpr COLORREF kBevelMid = RGB(204, 204, 204);
constexpr COLORREF kBevelLight = RGB(227, 227, 227);

// A class with double clicks, the arrow cursor and no background brush.
LPCSTR barClass();
// Creates the bar's visible child window (style WS_CHILD | WS_VISIBLE |
// 0x48) in the rectangle.
BOOL createBarWindow(CControlBar *bar, CWnd *parent, LPCSTR name, const RECT &rect, UINT id);
// The bar's frame when it is the album's main frame, else none.
CLumoroMainFrame *albumFrame(CWnd *bar);
// An outline of the rectangle in one colour.
void outline(HDC dc, const RECT &r, COLORREF c);
void hline(HDC dc, int x0, int x1, int y, COLORREF c);

} // namespace LumoroBars
