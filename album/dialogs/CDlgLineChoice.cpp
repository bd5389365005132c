#include "album/dialogs/CDlgLineChoice.h"

void CDlgLineChoice::SetLineData(const QZ::Array<float> &widths, int index, float width)
{
    widths_ = widths;
    index_ = index;
    width_ = width;
}

void CDlgLineChoice::GetLineData(QZ::Array<float> &widths, int &index, float &width) const
{
    widths = widths_;
    index = index_;
    width = width_;
}
