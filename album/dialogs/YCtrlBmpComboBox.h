#pragma once
// A chooser button whose items are rows of a vertical bitmap strip; a press
// drops down a menu of the pictures (YCtrlBmpComboMenu), and a choice is
// reported to the parent as WM_NOTIFY with code 0.
#include "platform/mfc/win32/AfxWin.h"

// The drop-down of a YCtrlBmpComboBox: one owner-drawn item per strip row,
// command 100 + its position.
class YCtrlBmpComboMenu : public CMenu {
public:
    void Setup(int bitmapId, int menuWidth, int cellHeight);
    BOOL AppendItem(UINT stripRow);
    UINT rowOf(UINT commandId) const;

    void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
    void DrawItem(LPDRAWITEMSTRUCT draw) override;

private:
    CUIntArray rows_;
    int bitmapId_ = -1;
    int menuWidth_ = 100;
    int cellHeight_ = 12;
};

class YCtrlBmpComboBox : public CButton {
    DECLARE_DYNAMIC(YCtrlBmpComboBox)
public:
    static constexpr UINT kFirstChoice = 100;
    static constexpr UINT kLastChoice = 200;

    ~YCtrlBmpComboBox() override;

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
    // -1 disables the item in the menu; any other value enables it.
    void setItemState(int index, UINT state);
    // The open menu, none while closed.
    YCtrlBmpComboMenu *openMenu() const { return menu_; }

    void DrawItem(LPDRAWITEMSTRUCT draw) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnLButtonDown(UINT flags, CPoint p);
    void OnMouseMove(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);
    void OnMenuSelect(UINT itemId, UINT flags, HMENU menu);

private:
    void showMenu();
    YCtrlBmpComboMenu *menu_ = nullptr;
    CUIntArray items_;
    CUIntArray states_;
    int selected_ = -1;
    int bitmapId_ = -1;
    int menuWidth_ = 100;
    int cellHeight_ = 12;
    int offset_ = 0;
    bool pressed_ = false;
    // Set by a move over the button: the press that dismisses an open menu
    // over the button must not open it again.
    bool moved_ = false;
    DECLARE_MESSAGE_MAP()
};
