#pragma once
// Line-width samples: the drawing shared by the sample control and each
// cell of the width grid, and the grid itself (code 1 to the parent when a
// width is picked with the mouse).
#include "album/dialogs/YCtrlCellList.h"
#include "framework/core/Array.h"
#include "platform/mfc/win32/AfxWin.h"

namespace LineSample {
constexpr int kSampleLimit = 12;
constexpr int kCellLimit = 8;
// White area, a black bar 3 pixels inside the sides around the centre line
// (the middle, or 3 above it in a cell), at most `limit` up and down, and
// the width's integer part at the bottom right.
void draw(HDC dc, const RECT &area, float width, bool cell);
} // namespace LineSample

class YCtrlLineList : public YCtrlCellList {
    DECLARE_DYNAMIC(YCtrlLineList)
public:
    static constexpr int kCell = 30;
    static constexpr int kPitch = 31;

    YCtrlLineList() : YCtrlCellList(5, 2) {}

    bool SetWidths(const QZ::Array<float> *widths)
    {
        widths_ = widths;
        return true;
    }
    int pitch() const override { return kPitch; }
    int cellSize() const override { return kCell; }
    // The whole grid into dc (client coordinates).
    void drawList(HDC dc);

    void OnPaint();

private:
    int itemCount() const override { return widths_ ? widths_->count : 0; }
    const QZ::Array<float> *widths_ = nullptr;
    DECLARE_MESSAGE_MAP()
};
