#pragma once
// The mesh dialog's grid of the 80 preset patterns, four to a row, each a
// filled outline, painted from two prepared sheets (enabled and pale); a
// click picks the pattern under it.
#include "album/dialogs/YCtrlCellSheet.h"

#include <vector>

class MeshPtnList : public YCtrlCellSheet {
public:
    static constexpr int kPatterns = 80;
    static constexpr int kColumns = 4;
    static constexpr int kRows = 20;

    MeshPtnList() : YCtrlCellSheet(kPatterns, kColumns) { enabled_ = false; }
    void prepare();
    void setEnabled(bool enabled);
    void select(int index) { moveSelection(index); }
    bool prepared() const { return ready_; }

    // How many outlines the sheets were drawn from.
    static int outlineRequests;

private:
    CBitmap *shownSheet() override { return enabled_ ? &sheet_ : &paleSheet_; }
    CBitmap sheet_, paleSheet_;
};

// A preset's outline at an amount mapped by (x × sx + ox, y × sy + oy) and
// flattened into integer polygon points; empty for no preset.
std::vector<POINT> meshOutlinePolygon(int pattern, float amount, float sx, float ox, float sy, float oy);
