// The preview frame: the fit zoom and centring, the picture it shows against
// ImageMagick's reduction of the same image, the grey it leaves, who deletes
// the bitmap and what a release reports.
#include "album/dialogs/YCtrlCacheViewFrame.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/colour/ColorModel.h"
#include "framework/display/cache/DisplayConvert.h"
#include "tests/album/ui/PanelTestFrame.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// An empty rgb means that the pixels could not be read; otherwise it holds three bytes a pixel,
// row after row from the top.
struct Ppm {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// A binary PPM as ImageMagick writes it (maxval 255).
Ppm readPpm(const std::string &path)
{
    Ppm out;
    // Binary mode matters on Windows: text mode would translate line ends and an end-of-file byte
    // within the pixel data.
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    int maxval = 0;
    // The scan stops right behind the maxval, and fgetc takes the one whitespace character before
    // the pixels. Left in place, it would shift each colour byte by one.
    if (std::fscanf(f, "P6 %d %d %d", &out.width, &out.height, &maxval) == 3 && maxval == 255 &&
        std::fgetc(f) != EOF) {
        // The width is widened to size_t first, so the product is not formed in int.
        out.rgb.resize(size_t(out.width) * out.height * 3);
        if (std::fread(out.rgb.data(), 1, out.rgb.size(), f) != out.rgb.size())
            out.rgb.clear();
    }
    std::fclose(f);
    return out;
}

// Global because the frame deletes the roots itself, leaving a test no object to ask. Each test
// that reads it sets it to 0 first.
int deletedRoots = 0;

struct CountedRoot : QZ::FBitmapRoot {
    CountedRoot(int w, int h) : QZ::FBitmapRoot(w, h, 0) {}
    ~CountedRoot() override { ++deletedRoots; }
};

// A one-layer RGB tree of the picture (or a flat colour when none).
CountedRoot *newPicture(int w, int h, const Ppm *picture = nullptr)
{
    // The caller gets the root and passes it to setBitmap. Whether the frame deletes it then
    // depends on m_ownsBitmap.
    auto *root = new CountedRoot(w, h);
    root->colorModel.set(QZ::ColorModel::KindRGB, nullptr, false);
    auto *layer = new QZ::FBitmapRGB(w, h, 0, 16, true);
    std::vector<uint16_t> r(w), g(w), b(w);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A given picture must be at least w x h, as the index is not checked. With w 200 the
            // pixel (2, 1) begins at (200 + 2) * 3 = 606.
            const uint8_t *p = picture ? &picture->rgb[(size_t(y) * w + x) * 3] : nullptr;
            // Times 257 spreads 8 bits evenly over 16: 0 stays 0, 40 becomes 10280 and 255 becomes
            // 65535.
            r[x] = uint16_t((p ? p[0] : 40) * 257);
            g[x] = uint16_t((p ? p[1] : 160) * 257);
            b[x] = uint16_t((p ? p[2] : 90) * 257);
        }
        // The three row buffers are filled anew for each y and never resized, so one span of width
        // w is written for each row.
        const uint16_t *planes[3] = {r.data(), g.data(), b.data()};
        layer->writeSpan(QZ::FBitmap::Point(0, y), w, planes, false);
    }
    root->addLayer(layer, false);
    return root;
}

// The frame's parent: a popup that records the frame's notifications.
class Host : public CWnd {
public:
    Host()
    {
        QZTest::mainFrame();
        CreateEx(0, AfxRegisterWndClass(0), "preview", WS_POPUP | WS_VISIBLE, CRect(60, 60, 260, 260), nullptr, 0);
        // A child 107 pixels wide and high without a border, so its client area has that size too.
        // 1175 is the control id expected back in the notifications.
        frame.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 117, 117), this, 1175);
    }
    // Destroys the windows while the frame member still exists; members are destroyed only after
    // this body.
    ~Host() override { DestroyWindow(); }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override
    {
        // At first only the header is read, which every WM_NOTIFY structure begins with. The point
        // behind it is touched once the sender is known to be the frame.
        const auto *click = reinterpret_cast<const YCtrlCacheViewFrame::Click *>(lParam);
        if (click->header.hwndFrom == frame.m_hWnd) {
            ids.push_back(int(wParam));
            points.push_back({click->x, click->y, int(click->header.code)});
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, result);
    }
    // Forces a complete paint before reading, so the pixels are never those of an earlier bitmap.
    // The result holds 107 x 107 colours row by row: pixel (x, y) is at y * 107 + x.
    std::vector<COLORREF> shown()
    {
        frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = ::GetDC(frame.m_hWnd);
        RECT r = {0, 0, 107, 107};
        std::vector<COLORREF> out = QZTest::readPixels(dc, r);
        ::ReleaseDC(frame.m_hWnd, dc);
        return out;
    }
    YCtrlCacheViewFrame frame;
    std::vector<int> ids;
    std::vector<std::vector<int>> points;
};

// Compared as it stands, whereas picture colours go through onScreen first.
const COLORREF grey = RGB(192, 192, 192);

// What the screen shows of a composed colour: the display's fixed curve.
COLORREF onScreen(int r, int g, int b)
{
    uint32_t out = 0;
    QZ::correctColor(out, RGB(r, g, b), -1);
    return out;
}

int channelDistance(COLORREF a, COLORREF b)
{
    // The largest of the three channel differences. The byte values are promoted to int, so a
    // negative difference is not wrapped.
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

TEST(PreviewFrame, FitsCentresAndMatchesAnIndependentReduction)
{
    const std::string dir = QZ_PREVIEW_FIXTURES;
    const Ppm source = readPpm(dir + "/source.ppm");
    const Ppm reduced = readPpm(dir + "/reduced.ppm");
    // A file that could not be opened reads as 0 x 0 and ends the test here, before its pixels are
    // used.
    ASSERT_EQ(source.width, 200);
    ASSERT_EQ(source.height, 100);
    ASSERT_EQ(reduced.width, 100);
    ASSERT_EQ(reduced.height, 50);

    Host host;
    host.frame.setBitmap(newPicture(200, 100, &source));
    EXPECT_DOUBLE_EQ(host.frame.zoom(), 0.5);
    // The 200 x 100 source becomes 100 x 50 at zoom 0.5. Of the 7 free columns 3 go to the left,
    // (107 - 100) / 2, and of the 57 free rows 28 go above.
    EXPECT_EQ(host.frame.m_offsetX, 3);
    EXPECT_EQ(host.frame.m_offsetY, 28);
    EXPECT_TRUE(host.frame.m_timerRunning);

    const std::vector<COLORREF> px = host.shown();
    ASSERT_EQ(px.size(), 107u * 107u);
    // Grey above and below the picture, at least 3 pixels at the sides.
    int greyRows = 0;
    for (int y = 0; y < 107; ++y) {
        bool allGrey = true;
        for (int x = 0; x < 107; ++x)
            allGrey = allGrey && px[y * 107 + x] == grey;
        greyRows += allGrey;
    }
    // 28 rows above the picture and 29 below it.
    EXPECT_EQ(greyRows, 57);
    for (int y = 28; y < 78; ++y)
        for (int x : {0, 1, 2, 104, 105, 106})
            EXPECT_EQ(px[y * 107 + x], grey) << x << "," << y;

    int worst = 0, distant = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) {
            const uint8_t *want = &reduced.rgb[(size_t(y) * 100 + x) * 3];
            // Moves from the reduced picture to the frame by the offsets: its pixel (0, 0) is at
            // 28 * 107 + 3 = 2999. The wanted colour takes the display's curve, as the shown one
            // has.
            const int d = channelDistance(px[(y + 28) * 107 + x + 3], onScreen(want[0], want[1], want[2]));
            worst = std::max(worst, d);
            // A difference of 1 passes as rounding; anything larger is counted, and worst goes
            // into the message.
            distant += d > 1;
        }
    EXPECT_EQ(distant, 0) << "worst channel difference " << worst;
    EXPECT_EQ(host.shown(), px) << "a later paint shows the picture again";
    QZTest::screenshot("preview.png", host.m_hWnd);
}

TEST(PreviewFrame, SmallBitmapIsEnlargedAndNoneLeavesGrey)
{
    Host host;
    host.frame.setBitmap(newPicture(20, 40));
    // 20 x 40 grows to 50 x 100, which gives the offsets (107 - 50) / 2 = 28 and (107 - 100) / 2 =
    // 3.
    EXPECT_DOUBLE_EQ(host.frame.zoom(), 2.5);
    EXPECT_EQ(host.frame.m_offsetX, 28);
    EXPECT_EQ(host.frame.m_offsetY, 3);
    std::vector<COLORREF> px = host.shown();
    EXPECT_LE(channelDistance(px[53 * 107 + 53], onScreen(40, 160, 90)), 1);
    // Column 27 is the last one before the picture, which begins at 28.
    EXPECT_EQ(px[53 * 107 + 27], grey);

    host.frame.setBitmap(nullptr);
    EXPECT_EQ(host.frame.bitmap(), nullptr);
    EXPECT_EQ(host.frame.view(), nullptr);
    EXPECT_TRUE(host.frame.m_timerRunning) << "the timer keeps running";
    // Sent directly instead of waited for: a tick that arrives when no view is left must do no
    // harm.
    host.frame.SendMessage(WM_TIMER, YCtrlCacheViewFrame::kTimer, 0);
    px = host.shown();
    // ASSERT ends the test at the first wrong pixel instead of reporting up to 11449 of them.
    for (COLORREF c : px)
        ASSERT_EQ(c, grey);
}

TEST(PreviewFrame, DeletesTheBitmapOnlyWhenItOwnsIt)
{
    deletedRoots = 0;
    {
        Host host;
        host.frame.setBitmap(newPicture(50, 50));
        host.frame.setBitmap(newPicture(60, 50));
        EXPECT_EQ(deletedRoots, 1) << "an owned bitmap goes when replaced";
    }
    EXPECT_EQ(deletedRoots, 2) << "and with the frame";

    deletedRoots = 0;
    CountedRoot *kept = newPicture(50, 50);
    {
        Host host;
        // Cleared before the first bitmap is set, so the frame never owns kept.
        host.frame.m_ownsBitmap = false;
        host.frame.setBitmap(kept);
        host.frame.setBitmap(nullptr);
        // Setting the same pointer again works only because the null before it did not delete the
        // bitmap.
        host.frame.setBitmap(kept);
    }
    EXPECT_EQ(deletedRoots, 0);
    EXPECT_EQ(kept->width, 50);
    delete kept;
}

TEST(PreviewFrame, ReleaseReportsTheImagePointOnlyWithoutClickThrough)
{
    Host host;
    host.frame.setBitmap(newPicture(200, 100));
    host.frame.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(53, 53));
    host.frame.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(53, 53));
    // By default a click passes through, and neither the press nor the release is reported.
    EXPECT_TRUE(host.points.empty());

    host.frame.m_clickThrough = false;
    host.frame.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(53, 53));
    // No press precedes these two releases; the release alone is what gets reported.
    host.frame.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 29));
    ASSERT_EQ(host.points.size(), 2u);
    EXPECT_EQ(host.ids, (std::vector<int>{1175, 1175}));
    // The offset is taken off and the zoom divided out: (53 - 3) / 0.5 = 100 and (53 - 28) / 0.5 =
    // 50. In the same way (4, 29) gives (2, 2). The third number is the notification code.
    EXPECT_EQ(host.points[0], (std::vector<int>{100, 50, 0}));
    EXPECT_EQ(host.points[1], (std::vector<int>{2, 2, 0}));
}

} // namespace
