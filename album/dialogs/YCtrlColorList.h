#pragma once
// The colour dialog's and pop-up's pickers: a grid of swatches over the
// owner's colour array (code 1 to the parent when one is picked), and the
// 256 × 256 field over two channels with the third held (code 0 each time
// the mouse sets a colour).
#include "album/dialogs/ColorField.h"
#include "album/dialogs/YCtrlCellList.h"
#include "framework/core/Array.h"
#include "framework/core/colour/FColor.h"
#include "platform/mfc/win32/AfxWin.h"

class YCtrlColorList : public YCtrlCellList {
    DECLARE_DYNAMIC(YCtrlColorList)
public:
    YCtrlColorList() : YCtrlCellList(15, 8) {}

    void SetSmallCells(bool small) { smallCells_ = small; }
    bool SetColors(const QZ::Array<QZ::WRGBColor> *colours)
    {
        colours_ = colours;
        return true;
    }

    int pitch() const override { return smallCells_ ? 13 : 15; }
    int cellSize() const override { return smallCells_ ? 12 : 14; }

    void OnPaint();

private:
    int itemCount() const override { return colours_ ? colours_->count : 0; }
    bool smallCells_ = false;
    const QZ::Array<QZ::WRGBColor> *colours_ = nullptr;
    DECLARE_MESSAGE_MAP()
};

class YCtrlColorPickerFrame : public CStatic {
    DECLARE_DYNAMIC(YCtrlColorPickerFrame)
public:
    static constexpr UINT kChanged = 0;
    ~YCtrlColorPickerFrame() override;

    // channel 0, 1, 2 holds red, green or blue; other values keep the held
    // channel. Rebuilds the field and repaints at once.
    void SetColor(const QZ::WRGBColor *colour, int channel);
    // The colour for a client point of a w × h client, then code 0.
    void setFromPoint(CPoint point);

    int fixedChannel = 1;
    int red = 0, green = 0, blue = 0;

    void OnPaint();
    BOOL OnEraseBkgnd(CDC *) { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);

private:
    int &xChannel();
    int &yChannel();
    void rebuild();
    HBITMAP field_ = nullptr;
    void *bits_ = nullptr;
    bool rebuild_ = true;
    DECLARE_MESSAGE_MAP()
};
