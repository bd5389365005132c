#pragma once
// The pictograph picker: the categories on the left, their pictographs
// (glyph and name, owner-drawn in columns) on the right. Each insertion is
// sent to the notify target as WM_NOTIFY (wParam 137, code 1, the
// pictograph's Shift-JIS code); the dialog stays open until "閉じる(&C)".
#include "controls/FResizeDialog.h"
#include "platform/mfc/win32/AfxWin.h"

#include <cstdint>

// The insertion notice.
struct IModePictNotify {
    NMHDR hdr; // the dialog, id 137, code kInsert
    uint16_t code;
};

class Dlg_iModePictChar : public FResizeDialog {
    DECLARE_DYNAMIC(Dlg_iModePictChar)
public:
    enum : UINT { IDD = 137, kInsert = 1 };
    // The pictograph strip: 210 cells of 16 x 16.
    enum : int { kStripBitmap = 136, kCellSize = 16 };
    // Added to the widest name for the list's column width.
    static constexpr int kColumnExtra = 36;

    explicit Dlg_iModePictChar(CWnd *parent = nullptr);
    ~Dlg_iModePictChar() override;

    BOOL OnInitDialog() override;
    // "挿入(&I)": sends the selected pictograph; the dialog stays open.
    void OnOK() override;

    // Where insertions are sent; none sends nothing.
    HWND notifyTarget = nullptr;
    // The column width the last refill set.
    int columnWidth() const { return columnWidth_; }

protected:
    void OnCategoryChange();
    void OnPictographChange();
    void OnPictographDoubleClick();
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT draw);
    // Refills the pictograph list with the selected category's members.
    void fillPictographs();

    CFont font_;
    CImageList images_;
    int columnWidth_ = 0;

    DECLARE_MESSAGE_MAP()
};
