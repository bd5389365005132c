#pragma once
// A chooser button whose items are rows of a vertical bitmap strip. So far
// its items, selection, face and the choice it reports; the pop-up menu of
// pictures is not built yet, so a press opens nothing.
#include "platform/mfc/win32/AfxWin.h"

class YCtrlBmpComboBox : public CButton {
    DECLARE_DYNAMIC(YCtrlBmpComboBox)
public:
    static constexpr UINT kFirstChoice = 100;
    static constexpr UINT kLastChoice = 200;

    // Stores the strip and its cells (no repaint).
    void SetBitmapStrip(int bitmapId, int menuWidth, int cellHeight, int verticalOffset);
    // No items and no selection.
    void ResetContent();
    BOOL AddItem(UINT stripRow);
    // Stores the index and repaints; no notification.
    int SetCurSel(int index);
    int GetCurSel() const { return selected_; }
    int GetItemCount() const { return static_cast<int>(items_.GetSize()); }
    int bitmapId() const { return bitmapId_; }

    void DrawItem(LPDRAWITEMSTRUCT draw) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CUIntArray items_;
    CUIntArray states_;
    int selected_ = -1;
    int bitmapId_ = -1;
    int menuWidth_ = 100;
    int cellHeight_ = 12;
    int offset_ = 0;
};
