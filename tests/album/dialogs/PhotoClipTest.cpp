// The photo clip dialog run modally: the shape list's hit test, scrolling
// and sets, which clicks load a shape file, and what OK and Cancel leave
// for the caller.
#include "album/dialogs/CDlgPhotoClip.h"
#include "album/dialogs/resource.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/colour/ColorModel.h"
#include "tests/album/ui/PanelTestFrame.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Counts destructor runs of Counted objects. The tests zero it right before DoModal, so it tells
// how many of the bitmaps handed in were deleted by the time DoModal returned.
int deletedBitmaps = 0;

// Bitmaps created inside the dialog are never of this type, so they don't disturb the count. The
// destructor is virtual, so a delete through a QZ::FBitmap pointer is counted too.
template <class Base>
struct Counted : Base {
    using Base::Base;
    ~Counted() override { ++deletedBitmaps; }
};

// A photo: one RGB layer of a warm gradient in a root.
QZ::FBitmap *newPhoto(int w, int h)
{
    auto *root = new Counted<QZ::FBitmapRoot>(w, h, 0);
    root->colorModel.set(QZ::ColorModel::KindRGB, nullptr, false);
    auto *layer = new QZ::FBitmapRGB(w, h, 0, 16, true);
    // Samples are 16 bits wide: a byte value times 257 spreads over the full range, so 255 becomes
    // 65535 and the constant blue of 60 becomes 15420.
    std::vector<uint16_t> r(w), g(w), b(w, 60 * 257);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Red runs from 200 to 249 and starts over every 50 columns; green rises by 2 a row
            // and would wrap at row 128.
            r[x] = uint16_t((200 + x % 50) * 257);
            g[x] = uint16_t((y * 2 % 256) * 257);
        }
        const uint16_t *planes[3] = {r.data(), g.data(), b.data()};
        layer->writeSpan(QZ::FBitmap::Point(0, y), w, planes, false);
    }
    root->addLayer(layer, false);
    return root;
}

// Runs a test script inside the modal loop, then closes the dialog with the given answer, so
// DoModal returns without a user.
class ScriptedClip : public CDlgPhotoClip {
public:
    ScriptedClip(std::function<void(ScriptedClip &)> script, UINT answer)
        : script_(std::move(script)), answer_(answer)
    {
    }
    BOOL OnInitDialog() override
    {
        const BOOL result = CDlgPhotoClip::OnInitDialog();
        // The timer message is dispatched only after this handler has returned, so the script
        // meets a fully initialised dialog.
        SetTimer(7, 50, nullptr);
        return result;
    }
    void OnTimer(UINT_PTR)
    {
        // Stopped first, so the script runs once even if it takes longer than the 50 ms interval.
        KillTimer(7);
        script_(*this);
        // Posted even when an ASSERT in the script fails, because that only returns from the
        // lambda; otherwise DoModal would never end.
        PostMessage(WM_COMMAND, answer_);
    }
    // Takes client coordinates of the list. SendMessage returns after the click is handled, so a
    // script can check the result on its next line.
    void click(int x, int y) { m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }

private:
    std::function<void(ScriptedClip &)> script_;
    UINT answer_;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ScriptedClip, CDlgPhotoClip)
ON_WM_TIMER()
END_MESSAGE_MAP()

// The distinct values of a mask's samples (few for a sharp shape, many for
// a soft one).
int distinctSamples(QZ::FBitmap *mask)
{
    // One flag for each possible 16-bit sample; a uniform mask gives 1.
    std::vector<bool> seen(65536);
    int n = 0;
    std::vector<uint16_t> row(mask->width);
    for (int y = 0; y < mask->height; ++y) {
        uint16_t *planes[1] = {row.data()};
        mask->readSpan(QZ::FBitmap::Point(0, y), mask->width, planes);
        for (uint16_t v : row)
            if (!seen[v]) {
                seen[v] = true;
                ++n;
            }
    }
    return n;
}

TEST(PhotoClip, ListClicksLoadsAndOk)
{
    QZTest::mainFrame();
    // The counter is static and outlives a dialog, so each test starts it from zero.
    CDlgPhotoClip::shapeLoads = 0;
    ScriptedClip dialog(
        [](ScriptedClip &d) {
            CCtrlMaskList &list = d.m_list;
            CRect client;
            list.GetClientRect(&client);
            const int h = list.cellHeight();
            EXPECT_EQ(list.cellWidth(), client.Width() / 2);
            EXPECT_EQ(h, client.Width() / 2);
            // Opened with shape 12: row 6 is in view.
            EXPECT_EQ(list.selection(), 12);
            // Two shapes a row put shape 12 in row 12 / 2 = 6, whose top and bottom edges must
            // both lie inside the client area.
            EXPECT_GE(6 * h - list.scrollPosition(), 0);
            EXPECT_LE(7 * h - list.scrollPosition(), client.Height());
            EXPECT_EQ(CDlgPhotoClip::shapeLoads, 0) << "opening loads no shape";

            // Points outside are clamped to the nearest cell: row 23, column 0 gives 23 * 2 + 0 =
            // 46, and an x past the right edge counts as column 1.
            EXPECT_EQ(list.hitTest(CPoint(5, 100000)), 46) << "below the last row: row 23";
            EXPECT_EQ(list.hitTest(CPoint(client.Width() + 50, 0)), (list.scrollPosition() / h) * 2 + 1);

            // A click on another shape loads it; on the selected one nothing.
            const int y = 6 * h - list.scrollPosition() + h / 2;
            // Cells are square, so x = h + h / 2 is the middle of column 1, and row 6 gives 6 * 2
            // + 1 = 13.
            d.click(h + h / 2, y);
            EXPECT_EQ(d.m_shape, 13);
            EXPECT_EQ(CDlgPhotoClip::shapeLoads, 1);
            ASSERT_NE(d.mask(), nullptr);
            EXPECT_EQ(d.mask()->width, 150);
            EXPECT_EQ(d.mask()->height, 100);
            // Taken now, because the soft edge click below replaces the mask.
            const int sharpValues = distinctSamples(d.mask());
            d.click(h + 2, y);
            EXPECT_EQ(CDlgPhotoClip::shapeLoads, 1) << "the selected shape again";

            // Soft edges: the shape comes again from the soft set.
            d.SendDlgItemMessage(IDC_CLIP_SOFT_EDGE, BM_CLICK, 0, 0);
            EXPECT_EQ(d.m_softEdge, 1);
            EXPECT_FALSE(list.sharpSet());
            EXPECT_EQ(CDlgPhotoClip::shapeLoads, 2);
            ASSERT_NE(d.mask(), nullptr);
            EXPECT_GT(distinctSamples(d.mask()), sharpValues);
            ASSERT_NE(d.workingCopy(), nullptr);
            ASSERT_NE(d.workingCopy()->getClipMask(), nullptr);

            // Paging moves by whole cells.
            list.SendMessage(WM_VSCROLL, SB_TOP, 0);
            EXPECT_EQ(list.scrollPosition(), 0);
            list.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
            // The integer division drops a partly visible row: cells of 60 in a client height of
            // 200 would scroll by 3 * 60 = 180.
            EXPECT_EQ(list.scrollPosition(), (client.Height() / h) * h);
            list.SendMessage(WM_VSCROLL, SB_TOP, 0);
            d.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            QZTest::screenshot("clip.png", d.m_hWnd);
        },
        IDOK);
    dialog.setPicture(newPhoto(150, 100), nullptr);
    dialog.m_shape = 12;
    deletedBitmaps = 0;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(deletedBitmaps, 1) << "the photo handed in gave way to the clipped copy";
    std::unique_ptr<QZ::FBitmap> photo(dialog.takePhoto());
    std::unique_ptr<QZ::FBitmap> mask(dialog.takeMask());
    ASSERT_NE(photo, nullptr);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(photo->width, 150);
    ASSERT_NE(photo->getClipMask(), nullptr);
    // Compares only the number of distinct values, not the masks pixel by pixel.
    EXPECT_EQ(distinctSamples(photo->getClipMask()), distinctSamples(mask.get()));
    EXPECT_EQ(dialog.m_softEdge, 1);
}

TEST(PhotoClip, ShapeZeroAndCancel)
{
    QZTest::mainFrame();
    CDlgPhotoClip::shapeLoads = 0;
    ScriptedClip dialog(
        [](ScriptedClip &d) {
            EXPECT_EQ(d.m_list.selection(), 0);
            EXPECT_EQ(d.m_list.scrollPosition(), 0);
            // With shape 0 the box only changes the shown set.
            d.SendDlgItemMessage(IDC_CLIP_SOFT_EDGE, BM_CLICK, 0, 0);
            EXPECT_FALSE(d.m_list.sharpSet());
            EXPECT_EQ(CDlgPhotoClip::shapeLoads, 0);
        },
        IDCANCEL);
    dialog.setPicture(newPhoto(80, 60), new Counted<QZ::FBitmapRoot>(80, 60, 0));
    deletedBitmaps = 0;
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(deletedBitmaps, 2) << "the photo and the mask handed in";
    // After a cancel both bitmaps are already deleted, so the caller must get null and not a stale
    // pointer.
    EXPECT_EQ(dialog.takePhoto(), nullptr);
    EXPECT_EQ(dialog.takeMask(), nullptr);

    // Back to shape 0: no mask, the photo shows whole.
    ScriptedClip unclipped(
        [](ScriptedClip &d) {
            // The list opens unscrolled at shape 0, so y = 3 lies in row 0: column 1 is shape 1,
            // and the later click at x = 3 is shape 0.
            d.click(d.m_list.cellWidth() + 3, 3);
            EXPECT_EQ(d.m_shape, 1);
            EXPECT_NE(d.mask(), nullptr);
            d.click(3, 3);
            EXPECT_EQ(d.m_shape, 0);
            EXPECT_EQ(d.mask(), nullptr) << "no clipping holds no mask";
        },
        IDOK);
    unclipped.setPicture(newPhoto(80, 60), nullptr);
    ASSERT_EQ(unclipped.DoModal(), IDOK);
    std::unique_ptr<QZ::FBitmap> photo(unclipped.takePhoto());
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(unclipped.takeMask(), nullptr);
    ASSERT_NE(photo->getClipMask(), nullptr);
    // Without a shape the photo still carries a clip mask, but a uniform one, although takeMask
    // gives null.
    EXPECT_EQ(distinctSamples(photo->getClipMask()), 1);
}

} // namespace
