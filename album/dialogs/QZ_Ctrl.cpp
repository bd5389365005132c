/*
 * Hit-tests, presses and paints buttons on their owner's surface. relayMessage turns a mouse
 * message into a call on one skin: captureSkin while a press lasts, otherwise the one skinAt
 * finds. A button sets captureSkin when pressed and clears it on release, before it reports the
 * click. The container owns the skins pushed into it, and without an ownerWindow it passes no
 * messages on.
 */
#include "album/dialogs/QZ_Ctrl.h"

#include <vector>

// ---- the skin ---------------------------------------------------------------------------

QZ_Ctrl::QZ_Ctrl(CWnd *p) : placeholder(p ? p->m_hWnd : nullptr) {}

QZ_Ctrl::~QZ_Ctrl() = default;

// Asked of the window on each call, so a moved placeholder takes its skin along. GetWindowRect
// answers in screen coordinates, and mapping two points converts both corners to the parent's
// client area.
RECT QZ_Ctrl::rectangle() const
{
    HWND parent = placeholder ? ::GetParent(placeholder) : nullptr;
    if (!parent)
        return stored;
    RECT r;
    ::GetWindowRect(placeholder, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

int QZ_Ctrl::controlId() const { return placeholder ? ::GetDlgCtrlID(placeholder) : 0; }

bool QZ_Ctrl::hitTest(int x, int y)
{
    const RECT r = rectangle();
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

void QZ_Ctrl::redraw()
{
    HWND parent = placeholder ? ::GetParent(placeholder) : nullptr;
    if (!parent)
        return;
    const RECT r = rectangle();
    ::InvalidateRect(parent, &r, TRUE);
}

// ---- push buttons -----------------------------------------------------------------------

void QZ_CtrlButton::lButtonDown(int, int)
{
    // Windows then sends moves and the release to the owner window even from outside it, and
    // captureSkin makes relayMessage hand them to this button whatever lies under the pointer.
    if (owner) {
        owner->captureSkin = this;
        if (owner->ownerWindow)
            ::SetCapture(owner->ownerWindow->m_hWnd);
    }
    tracking = 1;
    if (pressed != 1) {
        pressed = 1;
        redraw();
    }
}

void QZ_CtrlButton::mouseMove(int x, int y)
{
    if (!tracking)
        return;
    // Dragging off the button lifts it and dragging back presses it again; it is redrawn only when
    // the state changes.
    const int32_t now = hitTest(x, y) ? 1 : 0;
    if (now != pressed) {
        pressed = now;
        redraw();
    }
}

void QZ_CtrlButton::lButtonUp(int, int)
{
    if (tracking) {
        if (owner && owner->captureSkin) {
            owner->captureSkin = nullptr;
            ::ReleaseCapture();
        }
        tracking = 0;
        // pressed holds the result of the last move, so a release after dragging off is no click.
        // It is cleared only after onSkinClicked returns, so the handler must not delete this
        // skin.
        if (pressed == 1 && placeholder && owner)
            owner->onSkinClicked(controlId());
    }
    if (pressed != 0) {
        pressed = 0;
        redraw();
    }
}

QZ_CtrlButtonSemi3D::QZ_CtrlButtonSemi3D(CWnd *placeholder, const SkinStrip &s, int index)
    : QZ_CtrlButton(placeholder), strip(&s), cellIndex(index)
{
    // The faces take the system colours of this moment; draw uses these pictures and does not go
    // back to the strip.
    pictures.build(s.cell(index), ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNHIGHLIGHT),
                   ::GetSysColor(COLOR_BTNSHADOW));
}

void QZ_CtrlButtonSemi3D::draw(CDC *dc)
{
    const SkinImage &p = !enabled ? pictures.disabled : pressed ? pictures.pressed : pictures.normal;
    if (p.width <= 0 || p.height <= 0)
        return;
    // Bottom-up rows padded to four bytes; the alpha plays no part.
    const int rowBytes = (3 * p.width + 3) & ~3;
    // A row of 21 pixels has 63 bytes and takes 64; the zero-filled vector supplies the padding.
    std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * p.height);
    for (int y = 0; y < p.height; ++y)
        std::copy(p.pixel(0, y), p.pixel(0, y) + 3 * p.width, &bits[static_cast<size_t>(p.height - 1 - y) * rowBytes]);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = p.width;
    // A positive height tells GDI that the rows run bottom-up, as they were copied above.
    info.bmiHeader.biHeight = p.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    const RECT r = rectangle();
    ::SetDIBitsToDevice(dc->m_hDC, r.left, r.top, static_cast<DWORD>(p.width), static_cast<DWORD>(p.height), 0, 0, 0,
                        static_cast<UINT>(p.height), bits.data(), &info, DIB_RGB_COLORS);
}

// ---- the container ----------------------------------------------------------------------

QZ_CtrlMother::QZ_CtrlMother() : skins() {}

QZ_CtrlMother::~QZ_CtrlMother()
{
    for (int i = 0; i < count; ++i)
        delete skins[i];
}

void QZ_CtrlMother::onSkinClicked(int) {}

void QZ_CtrlMother::push(QZ_Ctrl *skin)
{
    if (count >= kMaxSkins)
        return;
    skins[count++] = skin;
    skin->owner = this;
}

QZ_Ctrl *QZ_CtrlMother::skinAt(int x, int y)
{
    for (int i = 0; i < count; ++i)
        if (skins[i]->hitTest(x, y) && skins[i]->enabled && skins[i]->visible)
            return skins[i];
    return nullptr;
}

void QZ_CtrlMother::paintSkins(CDC *dc)
{
    for (int i = 0; i < count; ++i)
        if (skins[i]->visible)
            skins[i]->draw(dc);
}

void QZ_CtrlMother::relayMessage(UINT message, WPARAM, LPARAM lParam)
{
    if (!ownerWindow)
        return;
    // CPaintDC validates the window when it begins painting. With paintEnabled off none is made,
    // and the update region is left to the caller.
    if (message == WM_PAINT) {
        if (paintEnabled) {
            CPaintDC dc(ownerWindow);
            paintSkins(&dc);
        }
        return;
    }
    const int x = LOWORD(lParam), y = HIWORD(lParam);
    // A call through this pointer is still virtual, so the override of the skin's own class runs.
    void (QZ_Ctrl::*handler)(int, int);
    switch (message) {
    case WM_MOUSEMOVE: handler = &QZ_Ctrl::mouseMove; break;
    case WM_LBUTTONDOWN:
    // In a window class that takes double clicks this message replaces the second button-down, so
    // without it every other fast click would be lost.
    case WM_LBUTTONDBLCLK: handler = &QZ_Ctrl::lButtonDown; break;
    case WM_LBUTTONUP: handler = &QZ_Ctrl::lButtonUp; break;
    case WM_RBUTTONDOWN: handler = &QZ_Ctrl::rButtonDown; break;
    case WM_RBUTTONUP: handler = &QZ_Ctrl::rButtonUp; break;
    default: return;
    }
    QZ_Ctrl *receiver = captureSkin ? captureSkin : skinAt(x, y);
    if (receiver)
        (receiver->*handler)(x, y);
}
