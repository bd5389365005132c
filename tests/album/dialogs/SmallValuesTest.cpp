// The grid and thumbnail-quality dialogs run modally: the grid size's range
// and the quality's radio buttons.
#include "album/dialogs/CDlgAbout.h"
#include "album/dialogs/CDlgArrangeZoomValue.h"
#include "album/dialogs/CDlgBmpFrame.h"
#include "album/dialogs/CDlgBookMark.h"
#include "album/dialogs/CDlgPhotoProperty.h"
#include "album/dialogs/CDlgPrintAdjust.h"
#include "album/dialogs/CDlgSmallValues.h"
#include "album/dialogs/MeshPtnDlg.h"
#include "album/dialogs/resource.h"
#include "album/model/AlbumBitmaps.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "tests/album/ui/PanelTestFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads at most 1023 bytes in the system's ANSI code page; a longer text is cut. The zeroed buffer
// makes a failed read return an empty string.
std::string text(HWND window)
{
    char buffer[1024] = {};
    ::GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

// Types the grid size and presses OK; a refusal's message box is answered
// and the dialog cancelled.
class TypedGrid : public CDlgGridSetup {
public:
    // Only the pointer is kept, so the string must outlive the dialog; the test passes literals.
    explicit TypedGrid(const char *size) : size_(size) {}
    BOOL OnInitDialog() override
    {
        // The base comes first, so whatever it puts into the edit is replaced by the typed size.
        const BOOL result = CDlgGridSetup::OnInitDialog();
        ::SetDlgItemTextA(m_hWnd, IDC_GRID_SIZE, size_);
        // Posted, not sent: OK must wait until OnInitDialog has returned and the modal loop is
        // running. WM_TIMER yields to posted messages, so the first tick comes after OK has been
        // handled or while its message box is open.
        PostMessage(WM_COMMAND, IDOK);
        SetTimer(1, 200, nullptr);
        return result;
    }
    // A message box runs its own message loop, which still dispatches this dialog's timer. So this
    // can run while the OK handler is waiting for the box to close.
    void OnTimer(UINT_PTR)
    {
        HWND box = ::GetLastActivePopup(m_hWnd);
        // GetLastActivePopup returns the window itself when it owns no popup, hence the second
        // comparison.
        if (box && box != m_hWnd) {
            refused = true;
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
            // The timer keeps running: a later tick finds the box gone and cancels the dialog,
            // which otherwise would stay open and hang the test.
            return;
        }
        KillTimer(1);
        PostMessage(WM_COMMAND, IDCANCEL);
    }
    bool refused = false;

private:
    const char *size_;
    DECLARE_MESSAGE_MAP()
};

// Without this map WM_TIMER would never reach OnTimer. Naming the base class passes everything
// else on, including the OK command under test.
BEGIN_MESSAGE_MAP(TypedGrid, CDlgGridSetup)
ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(GridSetup, SizeAcceptedOnlyFromATenthTo100)
{
    // The tests that open a dialog modally call this first; the mesh and frame tests below open no
    // window and do without it.
    QZTest::mainFrame();
    struct Case {
        const char *size;
        INT_PTR result;
    };
    // Both ends of the range are accepted: 0.1 and 100 close with OK, while 0.05 and 100.5 lie
    // just outside and end in the cancel.
    const Case cases[] = {{"0.05", IDCANCEL}, {"0.1", IDOK}, {"100", IDOK}, {"100.5", IDCANCEL}};
    for (const Case &c : cases) {
        TypedGrid dialog(c.size);
        EXPECT_EQ(dialog.DoModal(), c.result) << c.size;
        // The result alone would not tell a refusal with a message from an OK that was silently
        // ignored; the flag proves that a box appeared.
        EXPECT_EQ(dialog.refused, c.result == IDCANCEL) << c.size;
    }
}

class ClickedQuality : public CDlgPhotoInfo {
public:
    explicit ClickedQuality(int click) : click_(click) {}
    BOOL OnInitDialog() override
    {
        const BOOL result = CDlgPhotoInfo::OnInitDialog();
        // Read before any click, so this is the choice made from the stored value. With no button
        // checked the text stays empty.
        for (int id : {IDC_QUALITY_HIGH, IDC_QUALITY_NORMAL, IDC_QUALITY_LOW})
            if (IsDlgButtonChecked(id) == BST_CHECKED)
                checkedText = text(::GetDlgItem(m_hWnd, id));
        // 0 means no click. Click and OK are posted to the same thread's queue and are taken in
        // that order, so the new choice is in place before the dialog closes.
        if (click_)
            ::PostMessageA(::GetDlgItem(m_hWnd, click_), BM_CLICK, 0, 0);
        PostMessage(WM_COMMAND, IDOK);
        return result;
    }
    std::string checkedText;

private:
    int click_;
};

TEST(PhotoInfo, UnknownQualityOpensStandardAndRadiosSetTheValue)
{
    QZTest::mainFrame();
    ClickedQuality stored(0);
    // 100 matches none of the buttons, so the dialog falls back to one of them. OK then stores
    // that button's 320, and the unknown 100 is not kept.
    stored.m_quality = 100;
    ASSERT_EQ(stored.DoModal(), IDOK);
    EXPECT_EQ(stored.checkedText, "\x95\x57\x8F\x80");
    EXPECT_EQ(stored.m_quality, 320);

    ClickedQuality low(IDC_QUALITY_LOW);
    low.m_quality = 640;
    ASSERT_EQ(low.DoModal(), IDOK);
    EXPECT_EQ(low.m_quality, 160);
}

// Types into the scale dialog's edits as the user would (each text set sends
// its change), leaves one edit, and notes what every edit shows.
class TypedZoom : public CDlgArrangeZoomValue {
public:
    struct Step {
        int id;
        const char *text; // none: the edit loses the focus
    };
    explicit TypedZoom(std::vector<Step> steps) : steps_(std::move(steps)) {}
    BOOL OnInitDialog() override
    {
        const BOOL result = CDlgArrangeZoomValue::OnInitDialog();
        // Noted before the steps run, and initialised to true, so the locked cases pass only if
        // the dialog really disabled the edit.
        heightEnabledAtStart = ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_ZOOM_HEIGHT_PERCENT)) != 0;
        // Each step is finished before the next begins: setting an edit's text notifies the parent
        // within the call, and the focus loss is sent, not posted. A later step therefore sees the
        // values the earlier one produced.
        for (const Step &s : steps_) {
            if (s.text)
                ::SetDlgItemTextA(m_hWnd, s.id, s.text);
            else
                SendMessage(WM_COMMAND, MAKEWPARAM(s.id, EN_KILLFOCUS),
                            reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, s.id)));
        }
        // Read here because the edits no longer exist once DoModal returns. The order must match
        // the expected lists in the test.
        for (int id : {IDC_ZOOM_WIDTH_PERCENT, IDC_ZOOM_WIDTH_MM, IDC_ZOOM_HEIGHT_PERCENT, IDC_ZOOM_HEIGHT_MM})
            shown.push_back(text(::GetDlgItem(m_hWnd, id)));
        PostMessage(WM_COMMAND, IDOK);
        return result;
    }
    bool heightEnabledAtStart = true;
    std::vector<std::string> shown; // width %, width mm, height %, height mm

private:
    std::vector<Step> steps_;
};

TEST(ArrangeZoom, EditsFollowEachOtherAndTheLimits)
{
    QZTest::mainFrame();
    using S = TypedZoom::Step;
    struct Case {
        std::vector<S> steps;
        bool aspect;
        std::vector<std::string> shown;
        double widthPercent;
    };
    // The expected texts follow from the 80 x 40 start. For "-3" the width becomes 0.01 %: 80 *
    // 0.0001 = 0.008 shows as 0.01, and 40 * 0.0001 = 0.004 shows as 0.00. At the 100000 % limit
    // the factor is 1000, giving 80000 and 40000. In the last case 0.01 mm of 40 is 0.025 %, shown
    // as 0.03.
    const Case cases[] = {
        // Opening: the starting sizes at 100 %, the height locked.
        {{}, true, {"100.00", "80.00", "100.00", "40.00"}, 100},
        // A negative percent becomes 0.01; the height follows under the lock.
        {{{IDC_ZOOM_WIDTH_PERCENT, "-3"}}, true, {"-3", "0.01", "0.01", "0.00"}, 0.01},
        // Above 100000 the millimetres take 100000 %; leaving the edit keeps
        // what was typed.
        // (closing moves the focus away, so the member ends as typed too)
        {{{IDC_ZOOM_WIDTH_PERCENT, "150000"}}, true, {"150000", "80000.00", "100000.00", "40000.00"}, 150000},
        {{{IDC_ZOOM_WIDTH_PERCENT, "150000"}, {IDC_ZOOM_WIDTH_PERCENT, nullptr}},
         true,
         {"150000.00", "80000.00", "100000.00", "40000.00"},
         150000},
        // Half the starting width in millimetres: 50 % both ways.
        {{{IDC_ZOOM_WIDTH_MM, "40"}}, true, {"50.00", "40", "50.00", "20.00"}, 50},
        // Unlocked, the height stays.
        {{{IDC_ZOOM_WIDTH_MM, "40"}}, false, {"50.00", "40", "100.00", "40.00"}, 50},
        {{{IDC_ZOOM_HEIGHT_MM, "-1"}}, false, {"100.00", "80.00", "0.03", "-1"}, 100},
    };
    for (const Case &c : cases) {
        TypedZoom dialog(c.steps);
        // The sizes and the lock must be set before DoModal, since the opening texts are made from
        // them.
        dialog.m_startWidth = 80;
        dialog.m_startHeight = 40;
        dialog.m_keepAspect = c.aspect;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.heightEnabledAtStart, !c.aspect);
        EXPECT_EQ(dialog.shown, c.shown) << c.steps.size();
        // This checks the member after closing, not the edit: in the "-3" case the edit still
        // shows "-3" while the member holds 0.01.
        EXPECT_DOUBLE_EQ(dialog.m_widthPercent, c.widthPercent);
    }
}

// Types into the print adjustment's edits (each text set sends its change),
// leaves an edit or presses the defaults button, notes what the edits show.
class TypedAdjust : public CDlgPrintAdjust {
public:
    struct Step {
        int id;
        const char *text; // none: the edit loses the focus (the defaults button: pressed)
    };
    explicit TypedAdjust(std::vector<Step> steps) : steps_(std::move(steps)) {}
    BOOL OnInitDialog() override
    {
        const BOOL result = CDlgPrintAdjust::OnInitDialog();
        // The defaults button also works by a sent message, so its new values are already in the
        // edits when they are read below.
        for (const Step &s : steps_) {
            HWND control = ::GetDlgItem(m_hWnd, s.id);
            if (s.text)
                ::SetDlgItemTextA(m_hWnd, s.id, s.text);
            else if (s.id == IDC_ADJUST_DEFAULTS)
                ::SendMessageA(control, BM_CLICK, 0, 0);
            else
                SendMessage(WM_COMMAND, MAKEWPARAM(s.id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(control));
        }
        for (int id : {IDC_ADJUST_OFFSET_X, IDC_ADJUST_OFFSET_Y, IDC_ADJUST_SCALE_X, IDC_ADJUST_SCALE_Y})
            shown.push_back(text(::GetDlgItem(m_hWnd, id)));
        PostMessage(WM_COMMAND, IDOK);
        return result;
    }
    std::vector<std::string> shown; // offset x, offset y, scale x, scale y

private:
    std::vector<Step> steps_;
};

TEST(PrintAdjust, EntriesClampAsTypedAndShowOneDecimal)
{
    QZTest::mainFrame();
    using S = TypedAdjust::Step;
    using Shown = std::vector<std::string>;
    struct Case {
        std::vector<S> steps;
        Shown shown;
        float values[4];
    };
    // Offsets stop at 20 and scales at 90, so 25 gives 20 and 80 gives 90. "nan" has its own entry
    // because a conversion may yield a real NaN, which fails ordinary comparisons and could slip
    // through a simple clamp. The last case proves that the defaults overwrite a value typed just
    // before.
    const Case cases[] = {
        // Opening shows the caller's values.
        {{}, {"1.5", "-2.0", "95.0", "105.0"}, {1.5f, -2.0f, 95.0f, 105.0f}},
        // Out of range: stored clamped, shown as typed until the edit is left.
        {{{IDC_ADJUST_OFFSET_X, "25"}}, {"25", "-2.0", "95.0", "105.0"}, {20.0f, -2.0f, 95.0f, 105.0f}},
        {{{IDC_ADJUST_OFFSET_X, "25"}, {IDC_ADJUST_OFFSET_X, nullptr}},
         {"20.0", "-2.0", "95.0", "105.0"},
         {20.0f, -2.0f, 95.0f, 105.0f}},
        {{{IDC_ADJUST_SCALE_Y, "80"}, {IDC_ADJUST_SCALE_Y, nullptr}},
         {"1.5", "-2.0", "95.0", "90.0"},
         {1.5f, -2.0f, 95.0f, 90.0f}},
        // Not a number: 0, clamped to the scale's range.
        {{{IDC_ADJUST_OFFSET_Y, "abc"}, {IDC_ADJUST_SCALE_X, "abc"}, {IDC_ADJUST_SCALE_Y, "nan"}},
         {"1.5", "abc", "abc", "nan"},
         {1.5f, 0.0f, 90.0f, 90.0f}},
        {{{IDC_ADJUST_OFFSET_X, "-7.25"}, {IDC_ADJUST_DEFAULTS, nullptr}},
         {"0.0", "0.0", "100.0", "100.0"},
         {0.0f, 0.0f, 100.0f, 100.0f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.steps.size());
        TypedAdjust dialog(c.steps);
        // All four values differ from the defaults 0, 0, 100 and 100, so pressing the button has
        // to change each of them.
        dialog.m_offsetX = 1.5f;
        dialog.m_offsetY = -2.0f;
        dialog.m_scaleX = 95.0f;
        dialog.m_scaleY = 105.0f;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.shown, c.shown);
        EXPECT_FLOAT_EQ(dialog.m_offsetX, c.values[0]);
        EXPECT_FLOAT_EQ(dialog.m_offsetY, c.values[1]);
        EXPECT_FLOAT_EQ(dialog.m_scaleX, c.values[2]);
        EXPECT_FLOAT_EQ(dialog.m_scaleY, c.values[3]);
    }
    // The second argument is the number of decimals. 1 and 6 are taken as given; 7 and 0 both come
    // out with six decimals.
    const std::vector<std::string> formats = {
        static_cast<const char *>(CDlgPrintAdjust::formatNumber(2.5f, 1)),
        static_cast<const char *>(CDlgPrintAdjust::formatNumber(2.5f, 6)),
        static_cast<const char *>(CDlgPrintAdjust::formatNumber(2.5f, 7)),
        static_cast<const char *>(CDlgPrintAdjust::formatNumber(2.5f, 0))};
    EXPECT_EQ(formats, (std::vector<std::string>{"2.5", "2.500000", "2.500000", "2.500000"}));
}

// Types characters into the marker's text, picks a colour through a stand-in
// of the colour dialog, and presses OK.
class TypedMarker : public CDlgBookMark {
public:
    BOOL OnInitDialog() override
    {
        const BOOL result = CDlgBookMark::OnInitDialog();
        initialText = text(::GetDlgItem(m_hWnd, IDC_MARK_TEXT));
        if (typed) {
            // Selecting everything makes the first typed character replace the default text, and
            // lets a single backspace empty the edit.
            HWND edit = ::GetDlgItem(m_hWnd, IDC_MARK_TEXT);
            ::SendMessageA(edit, EM_SETSEL, 0, -1);
            // Characters go in one at a time because an edit's length limit holds for typing but
            // not for text set by the program. The cast keeps bytes from 0x80 up from being
            // sign-extended.
            for (const char *p = typed; *p; ++p)
                ::SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(*p), 0);
        }
        if (pick)
            ::SendMessageA(::GetDlgItem(m_hWnd, IDC_MARK_COLOR_BUTTON), BM_CLICK, 0, 0);
        PostMessage(WM_COMMAND, IDOK);
        return result;
    }
    bool chooseColor(QZ::WRGBColor &colour) override
    {
        // The parameter carries the current colour in and the choice out, so it is copied before
        // being overwritten. The three new channels differ, so swapped channels would show.
        offered = colour;
        colour = QZ::WRGBColor(0x1000, 0x2000, 0x3000, 0xFFFF);
        return true;
    }
    const char *typed = nullptr;
    bool pick = false;
    std::string initialText;
    QZ::WRGBColor offered;
};

TEST(BookMark, DefaultsTextLimitAndColour)
{
    QZTest::mainFrame();
    TypedMarker plain;
    ASSERT_EQ(plain.DoModal(), IDOK);
    EXPECT_EQ(plain.initialText, "\x83\x7D\x81\x5B\x83\x4A\x81\x5B");
    EXPECT_EQ(std::string(plain.m_text), plain.initialText);
    EXPECT_EQ(plain.m_color.red, 0xFFFF);
    EXPECT_EQ(plain.m_color.green, 0xFFFF);
    EXPECT_EQ(plain.m_color.blue, 0);

    TypedMarker typed;
    // The limit is 15 characters: "p" to "t" are dropped and the text ends at "o".
    typed.typed = "abcdefghijklmnopqrst"; // 20
    typed.pick = true;
    ASSERT_EQ(typed.DoModal(), IDOK);
    EXPECT_EQ(std::string(typed.m_text), "abcdefghijklmno");
    EXPECT_EQ(typed.offered.blue, 0) << "the current colour is offered";
    EXPECT_EQ(typed.m_color.red, 0x1000);
    EXPECT_EQ(typed.m_color.blue, 0x3000);

    TypedMarker empty;
    empty.typed = "\b";
    ASSERT_EQ(empty.DoModal(), IDOK);
    EXPECT_EQ(std::string(empty.m_text), "") << "an empty text is accepted";
}

class ClickedAbout : public CDlgAbout {
public:
    BOOL OnInitDialog() override
    {
        // The base runs before the window is measured, so a size it sets is included. The
        // rectangle has to be taken here, as the window is gone after DoModal.
        const BOOL result = CDlgAbout::OnInitDialog();
        ::GetWindowRect(m_hWnd, &rect);
        // The middle of a 500 x 300 window; posted so that the click arrives in the modal loop.
        PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(250, 150));
        return result;
    }
    RECT rect = {};
};

TEST(About, IsFiveHundredByThreeHundredAndEndsOnAClick)
{
    QZTest::mainFrame();
    ClickedAbout about;
    EXPECT_EQ(about.DoModal(), 0);
    EXPECT_EQ(about.rect.right - about.rect.left, 500);
    EXPECT_EQ(about.rect.bottom - about.rect.top, 300);
}

class ShownProperty : public CDlgPhotoProperty {
public:
    BOOL OnInitDialog() override
    {
        const BOOL result = CDlgPhotoProperty::OnInitDialog();
        fileBox = text(::GetDlgItem(m_hWnd, IDC_PROPERTY_FILE));
        exifBox = text(::GetDlgItem(m_hWnd, IDC_PROPERTY_EXIF));
        PostMessage(WM_COMMAND, IDOK);
        return result;
    }
    std::string fileBox, exifBox;
};

TEST(PhotoProperty, ShowsTheRecordsTextsAndStaysEmptyWithoutOne)
{
    QZTest::mainFrame();
    ShownProperty none;
    // A null record is refused, yet the dialog can still be opened and shows two empty boxes.
    EXPECT_FALSE(none.setPhoto(nullptr));
    ASSERT_EQ(none.DoModal(), IDOK);
    EXPECT_EQ(none.fileBox, "");
    EXPECT_EQ(none.exifBox, "");

    CAlbumPhotoInfo photo;
    photo.albumFolder = "Z:\\nonexistent\\";
    photo.pictureName = "missing.jpg";
    photo.pictureSize = 1234;
    ShownProperty shown;
    EXPECT_TRUE(shown.setPhoto(&photo));
    ASSERT_EQ(shown.DoModal(), IDOK);
    // "ファイル名　：　missing.jpg" first; no EXIF without the file.
    EXPECT_EQ(shown.fileBox.rfind("\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC\x81\x40\x81\x46\x81\x40missing.jpg\r\n", 0),
              0u)
        << shown.fileBox;
    // With no file on disk to measure, 1234 can come only from the record's pictureSize.
    EXPECT_NE(shown.fileBox.find("1234"), std::string::npos);
    EXPECT_EQ(shown.exifBox, "");
}

// The mesh dialog's 44-byte state: its layout, and records a restore must
// refuse (the pattern later scrolls the list and picks a preset).
TEST(MeshPattern, StateRecordHoldsPatternDeformAndAmount)
{
    MeshPtnDlg dialog;
    dialog.m_pattern = 7;
    dialog.m_deform = true;
    dialog.m_amount = 0.37f;
    // The 0xCC filling exposes any byte that is not written: the three after the flag and the 32
    // after the amount must come back as zero.
    std::vector<uint8_t> state(MeshPtnDlg::kStateSize, 0xCC);
    ASSERT_EQ(dialog.stateDataSize(), 44);
    ASSERT_TRUE(dialog.getStateData(state.data(), 44));
    // Little-endian: the pattern as four bytes at 0, the flag at 4, the amount as a float at 8.
    // 0.37f is 0x3EBD70A4, stored as A4 70 BD 3E.
    std::vector<uint8_t> expected = {0x07, 0, 0, 0, 0x01, 0, 0, 0, 0xA4, 0x70, 0xBD, 0x3E};
    expected.resize(44, 0);
    EXPECT_EQ(state, expected);
    EXPECT_FALSE(dialog.getStateData(state.data(), 43));

    auto record = [](int32_t pattern, uint8_t deform, float amount) {
        std::vector<uint8_t> r(44, 0);
        std::memcpy(r.data(), &pattern, 4);
        r[4] = deform;
        std::memcpy(r.data() + 8, &amount, 4);
        return r;
    };
    // Patterns 0 to 79 are taken; 80 and -1 are refused. An amount outside 0 to 1 is clamped, so
    // 1.5 gives 1 and -0.25 gives 0, but NaN refuses the whole record. A refusal leaves the
    // earlier 3 and 0.5 untouched.
    const struct {
        int32_t pattern;
        float amount;
        bool taken;
        int wantPattern;
        float wantAmount;
    } cases[] = {
        {12, 0.999f, true, 12, 0.999f}, {79, 1.5f, true, 79, 1.0f}, {0, -0.25f, true, 0, 0.0f},
        {80, 0.5f, false, 3, 0.5f},     {-1, 0.5f, false, 3, 0.5f}, {5, std::nanf(""), false, 3, 0.5f},
    };
    for (const auto &c : cases) {
        MeshPtnDlg d;
        d.m_pattern = 3;
        d.m_amount = 0.5f;
        d.m_deform = true;
        // The record's flag is 0 while the dialog's is true, so m_deform turns false exactly when
        // the record was taken.
        const std::vector<uint8_t> r = record(c.pattern, 0, c.amount);
        EXPECT_EQ(d.setStateData(r.data(), 44), c.taken) << c.pattern;
        EXPECT_EQ(d.m_pattern, c.wantPattern) << c.pattern;
        EXPECT_EQ(d.m_amount, c.wantAmount) << c.pattern;
        EXPECT_EQ(d.m_deform, !c.taken) << c.pattern;
    }
    // A fresh dialog: the 40-byte record is refused and the initial pattern 0 and amount 1 remain.
    MeshPtnDlg d;
    const std::vector<uint8_t> shortRecord(40, 0);
    EXPECT_FALSE(d.setStateData(shortRecord.data(), 40));
    EXPECT_EQ(d.m_pattern, 0);
    EXPECT_EQ(d.m_amount, 1.0f);
}

// OK gives the chosen pattern, or -1 for no deformation, with the amount.
TEST(MeshPattern, OkGivesThePatternOrNoneForNoDeformation)
{
    for (bool deform : {true, false}) {
        MeshPtnDlg dialog;
        dialog.m_pattern = 7;
        dialog.m_amount = 0.37f;
        dialog.m_deform = deform;
        // Called directly, without a window: the results come from the members alone. The amount
        // is handed over even when the pattern is -1.
        dialog.OnOK();
        EXPECT_EQ(dialog.m_resultPattern, deform ? 7 : -1);
        EXPECT_EQ(dialog.m_resultAmount, 0.37f);
    }
}

// The image along the edge: a chosen image larger than 128 is reduced to
// fit, its proportions set the height for the size, a height below 1 is
// raised to 1 with the width following, the gap keeps its ratio.
TEST(BmpFrame, ImageSizeAspectAndGap)
{
    // 300 x 150 is scaled by 128 / 300 to 128 x 64, and width 30 gives height 30 * 64 / 128 = 15.
    // 100 x 120 already fits and keeps its size; its height is 30 * 120 / 100 = 36.
    const struct {
        int w, h;
        int keptW, keptH;
        double width, height;
    } images[] = {
        {300, 150, 128, 64, 30, 15},
        {100, 120, 100, 120, 30, 36},
    };
    for (const auto &c : images) {
        CDlgBmpFrame dialog;
        dialog.setImage(newBitmapRGB(c.w, c.h, false, false, 8));
        ASSERT_NE(dialog.image(), nullptr);
        EXPECT_EQ(dialog.image()->width, c.keptW) << c.w;
        EXPECT_EQ(dialog.image()->height, c.keptH) << c.w;
        EXPECT_DOUBLE_EQ(dialog.m_imageWidth, c.width) << c.w;
        EXPECT_DOUBLE_EQ(dialog.m_imageHeight, c.height) << c.w;
    }
    CDlgBmpFrame dialog;
    // The aspect is height over width. Size 30 would give a height of 0.75, so the height becomes
    // 1 and the width 1 / (1 / 40) = 40.
    dialog.m_aspect = 1.0 / 40;
    dialog.setSizeValue(30);
    EXPECT_DOUBLE_EQ(dialog.m_imageHeight, 1.0);
    EXPECT_DOUBLE_EQ(dialog.m_imageWidth, 40.0);
    EXPECT_DOUBLE_EQ(dialog.m_gap, 20.0) << "the gap ratio 0.5 of the width";
    // The gap is entered as a percentage of the width: 25 % of 40 is 10. The ratio is remembered,
    // so the later width of 64 gives a gap of 16.
    dialog.setGapValue(25);
    EXPECT_DOUBLE_EQ(dialog.m_gap, 10.0);
    dialog.m_aspect = 0.5;
    dialog.setSizeValue(64);
    EXPECT_DOUBLE_EQ(dialog.m_imageWidth, 64.0);
    EXPECT_DOUBLE_EQ(dialog.m_imageHeight, 32.0);
    EXPECT_DOUBLE_EQ(dialog.m_gap, 16.0);
}

} // namespace
