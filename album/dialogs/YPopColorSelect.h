#pragma once
// The colour and line-width pickers of the colour panel: a child panel with
// the grid and a "new" button (templates 192 and 193), notifying WM_NOTIFY
// with its template id (code 1 an entry picked, 2 a new one asked for) to
// its target, and the pop-up mini frame that hosts it under the owner's
// button. The pop-up tracks the mouse while it is outside, closes itself
// without a notification on a click outside, and deletes itself when its
// window is gone: the owner uses its pointer only while handling the
// notification.
#include "album/dialogs/CPanelBase.h"
#include "album/dialogs/YCtrlColorList.h"
#include "album/dialogs/YCtrlLineList.h"
#include "framework/core/Array.h"
#include "framework/core/colour/FColor.h"
#include "platform/mfc/win32/MiniFrameWnd.h"

class YCtrlSelectPanel : public CPanelBase {
public:
    static constexpr UINT kPicked = 1;
    static constexpr UINT kNew = 2;

protected:
    explicit YCtrlSelectPanel(UINT templateId) : CPanelBase(templateId) {}
    // WM_NOTIFY {panel, template id, code} to the target, else the parent.
    void notify(UINT code);
    // The "new" button's place and the interface font.
    void placeButton(int buttonId, int x, int y, int width, int height);

    CWnd *target_ = nullptr;
    int index_ = -1;
};

class YCtrlColorSelect : public YCtrlSelectPanel {
public:
    static constexpr UINT IDD = 192;
    YCtrlColorSelect() : YCtrlSelectPanel(IDD) {}
    // The colours stay the caller's.
    BOOL Create(const RECT &rect, CWnd *parent, const QZ::Array<QZ::WRGBColor> *colours, int index, CWnd *target);
    BOOL OnInitDialog() override;
    int GetCurSel() const { return list_.GetCurSel(); }
    YCtrlColorList &list() { return list_; }

protected:
    void OnListPicked(NMHDR *header, LRESULT *result);
    void OnNewColour();
    int count() const { return colours_ ? colours_->count : 0; }

    YCtrlColorList list_;
    const QZ::Array<QZ::WRGBColor> *colours_ = nullptr;
    DECLARE_MESSAGE_MAP()
};

class YCtrlLineSelect : public YCtrlSelectPanel {
public:
    static constexpr UINT IDD = 193;
    YCtrlLineSelect() : YCtrlSelectPanel(IDD), widths_(0, 16) {}
    // Copies the widths: later changes of the caller's array do not reach it.
    BOOL Create(const RECT &rect, CWnd *parent, const QZ::Array<float> *widths, int index, CWnd *target);
    BOOL OnInitDialog() override;
    int GetCurSel() const { return list_.GetCurSel(); }
    YCtrlLineList &list() { return list_; }
    const QZ::Array<float> &widths() const { return widths_; }

protected:
    void OnListPicked(NMHDR *header, LRESULT *result);
    void OnNewLine() { notify(kNew); }

    YCtrlLineList list_;
    QZ::Array<float> widths_;
    DECLARE_MESSAGE_MAP()
};

class YPopSelectBase : public CMiniFrameWnd {
public:
    // Shows the window, starts timer 1 (100 ms) and takes the mouse.
    BOOL Show();
    // Destroys the window; the object deletes itself.
    BOOL Close();
    bool isTracking() const { return tracking_; }

    void OnTimer(UINT_PTR id);
    void OnLButtonUp(UINT flags, CPoint point);

protected:
    BOOL createFrame(CPoint topLeft, CWnd *owner, int width, int height, LPCSTR name);

    bool tracking_ = false;
    DECLARE_MESSAGE_MAP()
};

class YPopColorSelect : public YPopSelectBase {
    DECLARE_DYNCREATE(YPopColorSelect)
public:
    static constexpr UINT kControlId = YCtrlColorSelect::IDD;
    // 248 x 215 at topLeft (screen), the panel notifying the owner.
    bool Create(CPoint topLeft, CWnd *owner, const QZ::Array<QZ::WRGBColor> *colours, int index);
    int GetCurSel() const { return panel_.GetCurSel(); }
    YCtrlColorSelect &panel() { return panel_; }

private:
    YCtrlColorSelect panel_;
};

class YPopLineSelect : public YPopSelectBase {
    DECLARE_DYNCREATE(YPopLineSelect)
public:
    static constexpr UINT kControlId = YCtrlLineSelect::IDD;
    // 177 x 110 at topLeft (screen), the panel notifying the owner.
    bool Create(CPoint topLeft, CWnd *owner, const QZ::Array<float> *widths, int index);
    int GetCurSel() const { return panel_.GetCurSel(); }
    YCtrlLineSelect &panel() { return panel_; }

private:
    YCtrlLineSelect panel_;
};
