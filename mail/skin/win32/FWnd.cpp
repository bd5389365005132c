#include "mail/skin/win32/FWnd.h"

#include "framework/core/Err.h"
#include "framework/core/ScratchBuf.h"
#include "mail/skin/Bank.h"
#include "mail/skin/HelpMap.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinFile.h"
#include "platform/mfc/win32/AfxWin.h"

#include <imm.h>

#include <cstring>
#include <string>

namespace QZ {

namespace {

void systemImePlacer(HWND window, int x, int y, int height)
{
    HIMC context = ImmGetContext(window);
    if (!context)
        return;
    COMPOSITIONFORM form = {};
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos.x = x;
    form.ptCurrentPos.y = y;
    ImmSetCompositionWindow(context, &form);
    LOGFONTA font = {};
    font.lfHeight = height;
    font.lfWeight = 400;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = PROOF_QUALITY;
    // "ＭＳ Ｐゴシック" in Shift-JIS.
    static const char face[] = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";
    std::memcpy(font.lfFaceName, face, sizeof face);
    ImmSetCompositionFontA(context, &font);
    ImmReleaseContext(window, context);
}

ImePlacer gImePlacer = systemImePlacer;

FWindow::ObjTable *tableFor(FWindow::ObjTable *given)
{
    if (given)
        return given;
    FWindow::Bank *bank = FWindow::currentBank();
    if (!bank)
        throw ErrBadData;
    return &bank->table;
}

std::string windowFilePath(const char *name, const FWindow::ObjTable &table, bool pathFlag)
{
    std::string path;
    if (!pathFlag && table.bank && !table.bank->folder.isEmpty()) {
        path = table.bank->folder.c_str();
        path += name;
        if (!std::strchr(name, '.'))
            path += ".fwd";
    } else {
        path = name;
    }
    if (path.size() > 255)
        path.resize(255);
    return path;
}

// The state file: the window file with everything from its last '.'
// replaced, stepping over both bytes of a double-byte character.
std::string statePathOf(const std::string &path)
{
    size_t dot = std::string::npos;
    for (size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            ++i;
            continue;
        }
        if (c == '.')
            dot = i;
    }
    std::string out = path.substr(0, dot) + ".var";
    if (out.size() > 511)
        out.resize(511);
    return out;
}

struct RowTarget {
    HDC dc;
};

// One composed band into the window: a bottom-up 24-bit image whose first
// row is the band's top.
void drawRows(void *user, FWindow::Component::Point at, const uint8_t *red, const uint8_t *green, const uint8_t *blue,
              int width, int lines)
{
    if (width <= 0 || lines <= 0)
        return;
    const int stride = (width * 3 + 3) / 4 * 4;
    ScratchBuffer buffer(stride * lines);
    uint8_t *bytes = buffer.bytes();
    for (int y = 0; y < lines; ++y) {
        uint8_t *row = bytes + static_cast<size_t>(lines - 1 - y) * stride;
        const size_t in = static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            row[x * 3] = blue[in + x];
            row[x * 3 + 1] = green[in + x];
            row[x * 3 + 2] = red[in + x];
        }
        std::memset(row + width * 3, 0, static_cast<size_t>(stride - width * 3));
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = lines;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(stride * lines);
    SetDIBitsToDevice(static_cast<RowTarget *>(user)->dc, at.x, at.y, static_cast<DWORD>(width),
                      static_cast<DWORD>(lines), 0, 0, 0, static_cast<UINT>(lines), bytes, &info, DIB_RGB_COLORS);
}

int32_t clampSize(int64_t v, int32_t minimum, int32_t maximum)
{
    if (v > maximum)
        v = maximum;
    if (v < minimum)
        v = minimum;
    return static_cast<int32_t>(v);
}

} // namespace

void setImePlacer(ImePlacer placer) { gImePlacer = placer ? placer : systemImePlacer; }

namespace detail {

WindowFile::WindowFile(const char *name, FWindow::ObjTable *&table, bool pathFlag)
{
    table = tableFor(table);
    table->reset();
    const std::string p = windowFilePath(name ? name : "", *table, pathFlag);
    filePath = p.c_str();
    FWindow::readWholeFile(p.c_str(), bytes);
}

} // namespace detail

FWnd::FWnd(const char *nameIn, FWindow::ObjTable *objectTable, uint32_t stateFlagsIn, bool pathFlag)
    : detail::WindowFile(nameIn, objectTable, pathFlag), Component(bytes, objectTable, true, true),
      windowStateFlags(stateFlagsIn), windowName(nameIn ? nameIn : "")
{
    objectTable->resolveAll(true);
    objectTable->reset();
    if (!filePath.isEmpty())
        statePath_ = statePathOf(filePath.c_str()).c_str();
    loadState(windowStateFlags);
}

FWnd::~FWnd()
{
    stop();
    if (shape_)
        DeleteObject(shape_);
}

HWND FWnd::hwnd() const { return host ? host->GetSafeHwnd() : nullptr; }

void FWnd::sendWindowEvent(int32_t code, intptr_t a, intptr_t b)
{
    notifyEvent(code, getID(), getGroupID(), this, a, b);
}

LRESULT FWnd::windowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT defaultResult)
{
    QZ_Sync::Lock lock(*this);
    if (!host)
        return defaultResult;
    const bool keyOrMouse = (message >= 256 && message <= 258) || (message >= 512 && message <= 521);
    if (keyOrMouse && !isInputDevice())
        return defaultResult;
    return handle(message, wParam, lParam, defaultResult);
}

void FWnd::focusAndRaise()
{
    if (focusOnClick && hwnd())
        SetFocus(hwnd());
    if (raiseOnClick)
        bringToTop();
}

LRESULT FWnd::handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT defaultResult)
{
    int32_t point[2] = {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    const Point p(point[0], point[1]);
    const intptr_t at = reinterpret_cast<intptr_t>(point);
    switch (message) {
    case WM_CREATE:
        SetTimer(hwnd(), 0, 50, nullptr);
        sendWindowEvent(WndCreate);
        return defaultResult;
    case WM_PAINT: {
        sendWindowEvent(WndPaint);
        CPaintDC dc(host);
        const IntRect area = getAreaRect();
        invalidateRect(IntRect(0, 0, area.right - area.left, area.bottom - area.top));
        drawDirty();
        return 0;
    }
    case WM_SETFOCUS:
        sendWindowEvent(WndSetFocus);
        setActive(true);
        setFocus();
        return defaultResult;
    case WM_KILLFOCUS:
        sendWindowEvent(WndKillFocus);
        setActive(false);
        killFocus();
        return defaultResult;
    case WM_LBUTTONDOWN:
        sendWindowEvent(WndLButtonDown, at);
        lButtonDown(p);
        focusAndRaise();
        return defaultResult;
    case WM_LBUTTONUP:
        sendWindowEvent(WndLButtonUp, at);
        lButtonUp(p);
        return defaultResult;
    case WM_LBUTTONDBLCLK:
        sendWindowEvent(WndLButtonDblClk, at);
        lButtonDblClk(p);
        focusAndRaise();
        return defaultResult;
    case WM_RBUTTONDOWN:
        sendWindowEvent(WndRButtonDown, at);
        rButtonDown(p);
        focusAndRaise();
        return defaultResult;
    case WM_RBUTTONUP:
        sendWindowEvent(WndRButtonUp, at);
        rButtonUp(p);
        return defaultResult;
    case WM_RBUTTONDBLCLK:
        sendWindowEvent(WndRButtonDblClk, at);
        rButtonDblClk(p);
        focusAndRaise();
        return defaultResult;
    case WM_MOUSEMOVE:
        sendWindowEvent(WndMouseMove, at);
        if (!lastMouseValid_ || lastMouse_.x != p.x || lastMouse_.y != p.y) {
            lastMouse_ = p;
            lastMouseValid_ = true;
            mouseMove(p);
        }
        return defaultResult;
    case WM_MOUSEWHEEL:
        sendWindowEvent(WndMouseWheel, static_cast<intptr_t>(wParam), lParam);
        mouseWheel(static_cast<int16_t>(HIWORD(wParam)));
        return defaultResult;
    case WM_KEYDOWN:
        sendWindowEvent(WndKeyDown, static_cast<intptr_t>(wParam));
        keyDown(static_cast<uint32_t>(wParam));
        return defaultResult;
    case WM_KEYUP:
        sendWindowEvent(WndKeyUp, static_cast<intptr_t>(wParam));
        keyUp(static_cast<uint32_t>(wParam));
        return defaultResult;
    case WM_TIMER:
    case WM_USER + 1000: {
        sendWindowEvent(WndTimer);
        tick();
        POINT cursor;
        RECT r;
        if (GetCursorPos(&cursor) && GetWindowRect(hwnd(), &r) &&
            !(cursor.x >= r.left && cursor.x < r.right && cursor.y >= r.top && cursor.y < r.bottom))
            mouseLeave();
        drawDirty();
        return defaultResult;
    }
    case WM_CLOSE:
        sendWindowEvent(WndClose);
        return defaultResult;
    case WM_DESTROY:
        if (idleStarted) {
            stop();
            idleStarted = false;
        }
        sendWindowEvent(WndDestroy);
        return defaultResult;
    case WM_DROPFILES:
        sendWindowEvent(WndDropFiles, static_cast<intptr_t>(wParam));
        return defaultResult;
    case WM_COMMAND: {
        LRESULT result = defaultResult;
        sendWindowEvent(WndCommand, static_cast<intptr_t>(wParam), reinterpret_cast<intptr_t>(&result));
        return result;
    }
    case 0x0366: { // WM_HELPHITTEST
        const Obj *hit = childAt(p, true);
        const char *helpName = alternateText.isEmpty() ? windowName.c_str() : alternateText.c_str();
        return FWindow::findHelpId(helpName, hit ? hit->name.c_str() : nullptr, true);
    }
    default:
        return defaultResult;
    }
}

void FWnd::drawDirty()
{
    FWindow::ComponentInfo *client = componentInfo();
    if (client)
        client->beforeDraw();
    if (HWND w = hwnd()) {
        RowTarget target{GetDC(w)};
        update(drawRows, &target);
        ReleaseDC(w, target.dc);
    }
    if (client)
        client->afterDraw();
}

void FWnd::updateComponent()
{
    const IntRect area = getAreaRect();
    RECT r = {area.left, area.top, area.right + 1, area.bottom + 1};
    AdjustWindowRectEx(&r, windowStyle, FALSE, windowExStyle);
    if (shaped) {
        prepareBackground();
        const SkinPlane8 &mask = backgroundMask;
        HRGN region = CreateRectRgn(0, 0, mask.width, mask.height);
        for (int y = 0; y < mask.height; ++y) {
            int x = 0;
            while (x < mask.width) {
                if (mask.getValue(SkinPlane8::Point(x, y)) >= 128) {
                    ++x;
                    continue;
                }
                const int x0 = x;
                while (x < mask.width && mask.getValue(SkinPlane8::Point(x, y)) < 128)
                    ++x;
                HRGN run = CreateRectRgn(x0, y, x, y + 1);
                CombineRgn(region, region, run, RGN_XOR);
                DeleteObject(run);
            }
        }
        if (shape_)
            DeleteObject(shape_);
        shape_ = region;
        HRGN copy = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(copy, shape_, nullptr, RGN_COPY);
        if (hwnd() && SetWindowRgn(hwnd(), copy, TRUE)) {
            applied_ = copy;
        } else {
            DeleteObject(copy);
            applied_ = nullptr;
        }
    }
    if (HWND w = hwnd())
        MoveWindow(w, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void FWnd::setActive(bool active)
{
    if (active == isActive())
        return;
    Obj::setActive(active);
    int guard = 0;
    for (Obj *f = getFocusObj(); f && guard < 1000; ++guard) {
        f->invalidate();
        Component *c = f->isComponent() ? static_cast<Component *>(f) : nullptr;
        f = c ? c->getFocusObj() : nullptr;
    }
}

FWindow::Component::Point FWnd::toScreen(Obj *button, Point p) const
{
    const IntRect r = button->getRect();
    const Point inWindow = button->toRootPoint(Point(p.x + r.left, p.y + r.top));
    POINT s = {inWindow.x, inWindow.y};
    ClientToScreen(hwnd(), &s);
    return Point(s.x, s.y);
}

void FWnd::frameButtonDown(int32_t role, Obj *button, Point p)
{
    if (!button || button->getType() != FWindow::TypeObjButton || role == 0 || !hwnd())
        return;
    dragActive_ = true;
    const Point s = toScreen(button, p);
    dragStartCursor_ = {s.x, s.y};
    GetWindowRect(hwnd(), &dragStartRect_);
}

void FWnd::frameButtonMove(int32_t role, Obj *button, Point p)
{
    if (!button || button->getType() != FWindow::TypeObjButton || role == 0 || !dragActive_ || !hwnd())
        return;
    const Point s = toScreen(button, p);
    const int64_t dx = static_cast<int64_t>(s.x) - dragStartCursor_.x;
    const int64_t dy = static_cast<int64_t>(s.y) - dragStartCursor_.y;
    RECT start = dragStartRect_;
    HWND parentWindow = GetParent(hwnd());
    if (!(GetWindowLongA(hwnd(), GWL_STYLE) & WS_POPUP) && parentWindow)
        MapWindowPoints(HWND_DESKTOP, parentWindow, reinterpret_cast<POINT *>(&start), 2);
    const int32_t x = start.left, y = start.top, w = start.right - start.left, h = start.bottom - start.top;
    int64_t nx = x, ny = y;
    int32_t nw = w, nh = h;
    auto cw = [&](int64_t v) { return clampSize(v, minWidth, maxWidth); };
    auto ch = [&](int64_t v) { return clampSize(v, minHeight, maxHeight); };
    switch (role) {
    case 1: nx = x + dx; ny = y + dy; break;
    case 3: nw = cw(w - dx); nh = ch(h - dy); nx = x + w - nw; ny = y + h - nh; break;
    case 4: nw = cw(w - dx); nh = ch(h + dy); nx = x + w - nw; break;
    case 5: nw = cw(w + dx); nh = ch(h - dy); ny = y + h - nh; break;
    case 6: nw = cw(w + dx); nh = ch(h + dy); break;
    case 7: nw = cw(w - dx); nx = x + w - nw; break;
    case 8: nw = cw(w + dx); break;
    case 9: nh = ch(h - dy); ny = y + h - nh; break;
    case 10: nh = ch(h + dy); break;
    default: break;
    }
    const int32_t left = static_cast<int32_t>(nx), top = static_cast<int32_t>(ny);
    if (role != 1)
        adjustResize(nw, nh);
    setRect(IntRect(left, top, left + nw - 1, top + nh - 1), true);
    MoveWindow(hwnd(), left, top, nw, nh, TRUE);
    if (role != 1 && (nw != w || nh != h)) {
        updateComponent();
        drawDirty();
    }
}

void FWnd::frameButtonUp(int32_t role, Obj *button, Point)
{
    if (!button || button->getType() != FWindow::TypeObjButton || role == 0)
        return;
    dragActive_ = false;
    switch (role) {
    case 2:
    case 14: endModal(0); break;
    case 11:
    case 13: endModal(1); break;
    case 12: endModal(2); break;
    default: break;
    }
}

void FWnd::setCaptureObj(Obj *object)
{
    if (hwnd())
        SetCapture(hwnd());
    Component::setCaptureObj(object);
}

void FWnd::releaseCaptureObj(Obj *object)
{
    ReleaseCapture();
    Component::releaseCaptureObj(object);
}

void FWnd::setImeWindow(int x, int y, int height, int)
{
    HWND w = hwnd();
    if (!w)
        return;
    RECT r;
    GetWindowRect(w, &r);
    CWnd *main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd())
        MapWindowPoints(HWND_DESKTOP, main->GetSafeHwnd(), reinterpret_cast<POINT *>(&r), 2);
    gImePlacer(w, r.left + x, r.top + y, height);
}

bool FWnd::isKeyShift() const { return GetKeyState(VK_SHIFT) < 0; }
bool FWnd::isKeyCtrl() const { return GetKeyState(VK_CONTROL) < 0; }

void FWnd::applyRegion(HRGN region)
{
    // The box first: the system owns the region once it is handed over.
    RECT box;
    GetRgnBox(region, &box);
    applied_ = region;
    if (!SetWindowRgn(hwnd(), region, TRUE)) {
        DeleteObject(region);
        applied_ = nullptr;
    }
    const IntRect r = getWindowRect();
    SetWindowPos(hwnd(), nullptr, r.left, r.top, r.right - r.left + 1, box.bottom - box.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void FWnd::extendRegion(const IntRect &rect)
{
    if (!shape_ || !hwnd())
        return;
    HRGN extra = CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(region, shape_, extra, RGN_OR);
    DeleteObject(extra);
    applyRegion(region);
}

void FWnd::restoreRegion()
{
    if (!shape_ || !hwnd())
        return;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(region, shape_, nullptr, RGN_COPY);
    applyRegion(region);
}

namespace {

// The window as the state file sees it.
class StateAdapter : public FWindow::StateWindow {
public:
    explicit StateAdapter(FWnd &window) : window_(window) {}
    bool getWindowRect(IntRect &rect) override
    {
        rect = window_.getWindowRect();
        return rect.isValid();
    }
    void moveWindow(const IntRect &rect) override { window_.moveWindow(rect); }

private:
    FWnd &window_;
};

} // namespace

void FWnd::loadState(uint32_t flags)
{
    IntRect location;
    StateAdapter adapter(*this);
    if (FWindow::loadStateFile(statePath_.c_str(), flags, stateFlags, variables, adapter, &location))
        savedLocation_ = location;
}

void FWnd::saveState(uint32_t flags)
{
    StateAdapter adapter(*this);
    FWindow::saveStateFile(statePath_.c_str(), flags, stateFlags, variables, adapter);
}

void FWnd::bringToTop()
{
    if (HWND w = hwnd())
        BringWindowToTop(w);
}

bool FWnd::adjustResize(int32_t &, int32_t &) { return false; }
void FWnd::endModal(int) {}
void FWnd::onIdle() {}
IntRect FWnd::getWindowRect() { return IntRect(); }
void FWnd::moveWindow(const IntRect &) {}

void FWnd::run()
{
    while (running) {
        if (!idlePaused) {
            enter();
            leave();
            onIdle();
        }
        Sleep(idleInterval);
    }
}

} // namespace QZ
