#include "album/dialogs/CDlgColorChoice.h"

void CDlgColorChoice::SetColorData(const QZ::Array<QZ::WRGBColor> &palette, int index, const QZ::WRGBColor &colour)
{
    palette_ = palette;
    index_ = index;
    colour_ = colour;
}

void CDlgColorChoice::GetColorData(QZ::Array<QZ::WRGBColor> &palette, int &index, QZ::WRGBColor &colour) const
{
    palette = palette_;
    index = index_;
    colour = colour_;
}
