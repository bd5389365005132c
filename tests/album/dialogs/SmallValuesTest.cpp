// The grid and thumbnail-quality dialogs run modally: the grid size's range
// and the quality's radio buttons.
#include "album/dialogs/CDlgSmallValues.h"
#include "album/dialogs/resource.h"
#include "tests/album/ui/PanelTestFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string text(HWND window)
{
    char buffer[128] = {};
    ::GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

// Types the grid size and presses OK; a refusal's message box is answered
// and the dialog cancelled.
class TypedGrid : public CDlgGridSetup {
public:
    explicit TypedGrid(const char *size) : size_(size) {}
    BOOL OnInitDialog() override
    {
        const BOOL result = CDlgGridSetup::OnInitDialog();
        ::SetDlgItemTextA(m_hWnd, IDC_GRID_SIZE, size_);
        PostMessage(WM_COMMAND, IDOK);
        SetTimer(1, 200, nullptr);
        return result;
    }
    void OnTimer(UINT_PTR)
    {
        HWND box = ::GetLastActivePopup(m_hWnd);
        if (box && box != m_hWnd) {
            refused = true;
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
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

BEGIN_MESSAGE_MAP(TypedGrid, CDlgGridSetup)
ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(GridSetup, SizeAcceptedOnlyFromATenthTo100)
{
    QZTest::mainFrame();
    struct Case {
        const char *size;
        INT_PTR result;
    };
    const Case cases[] = {{"0.05", IDCANCEL}, {"0.1", IDOK}, {"100", IDOK}, {"100.5", IDCANCEL}};
    for (const Case &c : cases) {
        TypedGrid dialog(c.size);
        EXPECT_EQ(dialog.DoModal(), c.result) << c.size;
        EXPECT_EQ(dialog.refused, c.result == IDCANCEL) << c.size;
    }
}

class ClickedQuality : public CDlgPhotoInfo {
public:
    explicit ClickedQuality(int click) : click_(click) {}
    BOOL OnInitDialog() override
    {
        const BOOL result = CDlgPhotoInfo::OnInitDialog();
        for (int id : {IDC_QUALITY_HIGH, IDC_QUALITY_NORMAL, IDC_QUALITY_LOW})
            if (IsDlgButtonChecked(id) == BST_CHECKED)
                checkedText = text(::GetDlgItem(m_hWnd, id));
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
    stored.m_quality = 100;
    ASSERT_EQ(stored.DoModal(), IDOK);
    EXPECT_EQ(stored.checkedText, "\x95\x57\x8F\x80");
    EXPECT_EQ(stored.m_quality, 320);

    ClickedQuality low(IDC_QUALITY_LOW);
    low.m_quality = 640;
    ASSERT_EQ(low.DoModal(), IDOK);
    EXPECT_EQ(low.m_quality, 160);
}

} // namespace
