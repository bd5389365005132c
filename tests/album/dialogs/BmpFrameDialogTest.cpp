// The bitmap frame dialog run modally: its sliders' ranges and values, which
// slider notifications change the frame values, the orientation box read
// at OK, and the page copy shown in the preview.
#include "album/dialogs/CDlgBmpFrame.h"
#include "album/dialogs/resource.h"
#include "album/model/AlbumBitmaps.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/colour/ColorModel.h"
#include "tests/album/ui/PanelTestFrame.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the dialog from inside its own modal loop: a timer set at initialisation runs the script
// once, then OK is posted so that DoModal returns.
class ScriptedFrame : public CDlgBmpFrame {
public:
    explicit ScriptedFrame(std::function<void(ScriptedFrame &)> script) : script_(std::move(script)) {}
    BOOL OnInitDialog() override
    {
        // The base goes first, so the script finds the controls and sliders already set up.
        const BOOL result = CDlgBmpFrame::OnInitDialog();
        SetTimer(7, 50, nullptr);
        return result;
    }
    void OnTimer(UINT_PTR)
    {
        // Stopped before the script runs, so a script that pumps messages cannot be entered a
        // second time.
        KillTimer(7);
        script_(*this);
        PostMessage(WM_COMMAND, IDOK);
    }
    // Hands the dialog the notification directly; the slider control is not moved here, so the
    // value travels only in values[0].
    void slide(int id, UINT code, int value)
    {
        FSliderNotify n = {};
        n.hdr.hwndFrom = GetDlgItem(id)->m_hWnd;
        n.hdr.idFrom = static_cast<UINT_PTR>(id);
        n.hdr.code = code;
        n.thumbCount = 1;
        n.values[0] = value;
        SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&n));
    }

private:
    std::function<void(ScriptedFrame &)> script_;
    DECLARE_MESSAGE_MAP()
};

// OnTimer is reached through this map; without the entry the script would not run and nothing
// would post OK.
BEGIN_MESSAGE_MAP(ScriptedFrame, CDlgBmpFrame)
ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(BmpFrame, SlidersOrientationAndPreview)
{
    QZTest::mainFrame();
    ScriptedFrame dialog([](ScriptedFrame &d) {
        EXPECT_EQ(d.m_sizeSlider.rangeMin, 4);
        EXPECT_EQ(d.m_sizeSlider.rangeMax, 128);
        // The width 40.7 set below is cut to 40, not rounded to 41.
        EXPECT_EQ(d.m_sizeSlider.values[0], 40);
        EXPECT_EQ(d.m_gapSlider.rangeMax, 100);
        EXPECT_EQ(d.m_gapSlider.values[0], 25) << "gap 10 of width 40";
        // A failed assertion leaves only the script; OnTimer still posts OK, so the modal run
        // ends.
        ASSERT_NE(d.m_preview.bitmap(), nullptr);
        EXPECT_EQ(d.m_preview.bitmap(), d.pageCopy());

        // Only a released thumb sets a value; every notification re-applies.
        const int before = d.previewApplications();
        d.slide(IDC_BMPFRAME_SIZE, kSliderChanged, 100);
        EXPECT_DOUBLE_EQ(d.m_imageWidth, 40.7);
        EXPECT_EQ(d.previewApplications(), before + 1);
        d.slide(IDC_BMPFRAME_SIZE, kSliderReleased, 64);
        EXPECT_DOUBLE_EQ(d.m_imageWidth, 64.0);
        EXPECT_DOUBLE_EQ(d.m_imageHeight, 32.0) << "aspect 20 / 40";
        // The gap keeps its share of the width: 25 percent of 64 is 16.
        EXPECT_DOUBLE_EQ(d.m_gap, 16.0);
        d.slide(IDC_BMPFRAME_GAP, kSliderReleased, 50);
        EXPECT_DOUBLE_EQ(d.m_gap, 32.0);
        d.slide(IDC_BMPFRAME_GAP, static_cast<UINT>(NM_CUSTOMDRAW), 0);
        // Three counted: one changed and two released notifications.
        EXPECT_EQ(d.previewApplications(), before + 3) << "custom drawing applies nothing";

        // An image chosen over a page without shapes: nothing to lay it
        // along, the values still follow the image.
        d.setImage(newBitmapRGB(300, 150, false, false, 8));
        d.startFrameAid();
        EXPECT_DOUBLE_EQ(d.m_imageWidth, 64.0);
        // The 300 x 150 image gives 64 * 150 / 300 = 32, the same height as before.
        EXPECT_DOUBLE_EQ(d.m_imageHeight, 32.0);

        // CB_SETCURSEL sends the parent no CBN_SELCHANGE, so the new row can only be picked up by
        // reading the box.
        d.SendDlgItemMessage(IDC_BMPFRAME_ROTATE, CB_SETCURSEL, 1, 0);
        QZTest::screenshot("bmpframe.png", d.m_hWnd);
    });
    QZ::FBitmapRoot page(120, 90, 0);
    page.colorModel.set(QZ::ColorModel::KindRGB, nullptr, false);
    page.addLayer(new QZ::FBitmapRGB(120, 90, 0, 16, true), false);
    dialog.setPageCopy(&page);
    // Set before DoModal, since the sliders take their starting values from these; 10.175 / 40.7
    // is the 25 percent expected above.
    dialog.m_imageWidth = 40.7;
    dialog.m_imageHeight = 20.35;
    dialog.m_gap = 10.175;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Row 1 of the box stands for the value 0.
    EXPECT_EQ(dialog.m_rotate, 0) << "taken from the box at OK";
    EXPECT_DOUBLE_EQ(dialog.m_imageWidth, 64.0);
    EXPECT_DOUBLE_EQ(dialog.m_gap, 32.0);
}

} // namespace
