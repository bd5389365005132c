// A page of text drawn by the mesh units into a path layer under Wine with
// the IPA fonts, shown in a window: a horizontal box of kana, kanji and
// Latin in centred, justified and edged, shadowed lines, and a vertical box
// of two columns. Leaves text-layout.png in the screenshot folder.
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/QZGlobal.h"
#include "framework/winenv/WGlobalEnv.h"
#include "framework/render/StrokeViewTmp.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Fat.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitMesh.h"
#include "framework/tiles/Plane8.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using FP = TmpPoint<float>;
using IP = TmpPoint<int>;

const int kPageW = 720, kPageH = 420;

// A 1 x 1 mesh without handles over (x, y, w, h) holding text.
UnitMesh *textBox(Basis &doc, AttrString *text, float x, float y, float w, float h)
{
    doc.link(text);
    auto *m = new UnitMesh(1, 1, &doc);
    const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
    for (int i = 0; i < 4; ++i) {
        auto *p = new Pt(xs[i], ys[i]);
        doc.link(p);
        m->setPoint(i, p, false);
    }
    for (int i = 0; i <= 1; ++i)
        for (int j = 0; j <= 1; ++j) {
            auto *p = new Pt(x + j * w, y + i * h);
            doc.link(p);
            m->setPoint(m->nodeSlot(i, j), p, false);
        }
    m->setAttr(text, 0);
    doc.link(m);
    return m;
}

WRGBColor rgb(uint8_t r, uint8_t g, uint8_t b) { return WRGBColor(r * 257, g * 257, b * 257, 0xFFFF); }

// A text of one face and size; lines follow one another.
AttrString *text(int alignment, bool vertical, float size, std::initializer_list<Fat *> runs)
{
    auto *t = new AttrString();
    t->alignment = alignment;
    t->direction = vertical ? 3 : 0;
    t->runs.append(new FatFontName("ＭＳ 明朝"));
    t->runs.append(new FatFontSize(size));
    for (Fat *f : runs)
        t->runs.append(f);
    return t;
}

// Puts a text into a box of its own measured size at (x, y).
void place(Basis &doc, AttrString *t, float x, float y, float minWidth = 0)
{
    float w = 0, h = 0;
    t->contentSize(w, h);
    textBox(doc, t, x, y, w > minWidth ? w : minWidth, h);
}

// The layer over white as top-down 24-bit rows.
std::vector<uint8_t> overWhite(FBitmap &layer)
{
    Plane8 a(kPageW, kPageH, 0);
    layer.alphaMask->readRect8(IP(0, 0), IP(0, 0), kPageW, kPageH, a);
    Plane8 c[3] = {Plane8(kPageW, kPageH, 0), Plane8(kPageW, kPageH, 0), Plane8(kPageW, kPageH, 0)};
    for (int i = 0; i < 3; ++i)
        layer.childAt(i)->readRect8(IP(0, 0), IP(0, 0), kPageW, kPageH, c[i]);
    const int stride = (kPageW * 3 + 3) / 4 * 4;
    std::vector<uint8_t> out(static_cast<size_t>(stride * kPageH), 255);
    for (int y = 0; y < kPageH; ++y)
        for (int x = 0; x < kPageW; ++x) {
            const int al = a.getValue(IP(x, y));
            uint8_t *p = &out[static_cast<size_t>(y * stride + 3 * x)];
            for (int i = 0; i < 3; ++i) {
                const int v = c[i].getValue(IP(x, y));
                p[2 - i] = static_cast<uint8_t>((v * al + 255 * (255 - al) + 127) / 255); // BGR
            }
        }
    return out;
}

struct Shown {
    const std::vector<uint8_t> *rows;
};

LRESULT CALLBACK pageProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(w, &ps);
        auto *shown = reinterpret_cast<Shown *>(::GetWindowLongPtrA(w, GWLP_USERDATA));
        if (shown) {
            BITMAPINFO bi = {};
            bi.bmiHeader.biSize = sizeof bi.bmiHeader;
            bi.bmiHeader.biWidth = kPageW;
            bi.bmiHeader.biHeight = -kPageH;
            bi.bmiHeader.biPlanes = 1;
            bi.bmiHeader.biBitCount = 24;
            ::SetDIBitsToDevice(dc, 0, 0, kPageW, kPageH, 0, 0, 0, kPageH, shown->rows->data(), &bi,
                                DIB_RGB_COLORS);
        }
        ::EndPaint(w, &ps);
        return 0;
    }
    return ::DefWindowProcA(w, msg, wp, lp);
}

// Ink (anything not white) inside a rectangle of the shown rows.
int inkIn(const std::vector<uint8_t> &rows, int l, int t, int r, int b)
{
    const int stride = (kPageW * 3 + 3) / 4 * 4;
    int n = 0;
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) {
            const uint8_t *p = &rows[static_cast<size_t>(y * stride + 3 * x)];
            n += (p[0] < 200 || p[1] < 200 || p[2] < 200) ? 1 : 0;
        }
    return n;
}

TEST(TextPageWine, MeshUnitsDrawTheirTextIntoThePage)
{
    WGlobalEnv env;
    QZGlobal::Env *saved = QZGlobal::env;
    QZGlobal::env = &env;
    const int32_t draft = setDraftRendering(0);

    auto page = std::make_unique<FBitmapRGB>(kPageW, kPageH, 0, 8, true);
    page->createAlphaMask(0, 8);
    page->attachStrokeDoc(-1);
    Basis &doc = *page->pathDocument.get();

    // Horizontal: a centred line, a justified line in a wider box, an edged
    // and shadowed line.
    place(doc,
          text(1, false, 36,
               {new FatColor(rgb(20, 30, 120)), new FatString("ひらがなとカタカナ、漢字とLatin\r\n中央揃えの行")}),
          20, 20);
    place(doc, text(3, false, 32, {new FatColor(rgb(0, 90, 40)), new FatString("両端揃えの行です")}), 20, 140, 420);
    place(doc,
          text(0, false, 40,
               {new FatColor(rgb(250, 250, 250)), new FatEdge(1, 2.0f), new FatEdgeColor(rgb(200, 30, 30)),
                new FatShadow(1, 0.06f, 0.06f, 0), new FatShadowColor(rgb(90, 90, 90)),
                new FatString("縁と影のある文字 Edge")}),
          20, 210);
    // Vertical: two columns, right to left, with 、 ー and っ.
    const float vx = 560;
    place(doc,
          text(0, true, 40, {new FatColor(rgb(0, 0, 0)), new FatString("たてがき、\r\nコーヒーを買った")}),
          vx, 20);

    std::vector<uint8_t> rows = overWhite(*page); // reading the layer redraws it first
    EXPECT_FALSE(page->pathView.get()->dirty.isValid());
    EXPECT_GT(inkIn(rows, 20, 20, 540, 130), 500);  // the centred box
    EXPECT_GT(inkIn(rows, 20, 140, 540, 200), 300); // justified
    EXPECT_GT(inkIn(rows, 20, 210, 540, 300), 300); // edged
    EXPECT_GT(inkIn(rows, 540, 20, 720, 420), 300); // the columns
    EXPECT_EQ(inkIn(rows, 0, 330, 540, 420), 0);    // nothing below the boxes

    HINSTANCE inst = ::GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = pageProc;
    wc.hInstance = inst;
    wc.lpszClassName = "QZTextPage";
    wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    ::RegisterClassA(&wc);
    HWND w = ::CreateWindowExA(0, "QZTextPage", "text", WS_POPUP | WS_VISIBLE, 0, 0, kPageW, kPageH, nullptr,
                               nullptr, inst, nullptr);
    ASSERT_NE(w, nullptr);
    Shown shown{&rows};
    ::SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&shown));
    ::InvalidateRect(w, nullptr, TRUE);
    ::UpdateWindow(w);
    for (int i = 0; i < 20; ++i) {
        MSG m;
        while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&m);
        ::Sleep(10);
    }
    QZTest::screenshot("text-layout.png", w);
    ::DestroyWindow(w);
    ::UnregisterClassA("QZTextPage", inst);

    setDraftRendering(draft);
    page.reset();
    QZGlobal::env = saved;
}

} // namespace
