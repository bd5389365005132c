#pragma once
// The photo clip dialog's shape list: 48 shapes in two columns, painted from
// a cached picture of the sharp-edged or the soft-edged set (bitmaps 224 and
// 225, with the mark 223 of no clipping in cell 0).
#include "album/dialogs/YCtrlCellSheet.h"

class CCtrlMaskList : public YCtrlCellSheet {
public:
    static constexpr int kShapes = 48;
    static constexpr int kRows = 24;
    static constexpr UINT kSharpSet = 224, kSoftSet = 225, kNoClipMark = 223;

    CCtrlMaskList() : YCtrlCellSheet(kShapes, 2) {}
    void initLayout();
    void selectIndex(int index) { moveSelection(index); }
    void setSharpSet(bool sharp);
    bool sharpSet() const { return sharp_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

private:
    CBitmap *shownSheet() override { return sharp_ ? &sharpPicture_ : &softPicture_; }
    void buildPicture(CDC &dc, CBitmap &picture, UINT resource);
    CBitmap sharpPicture_, softPicture_;
    bool sharp_ = true;
};
