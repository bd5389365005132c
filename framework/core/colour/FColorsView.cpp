/*
 * Keeps one changed bit for each of 256 palette indices and ties the view to its model for the
 * view's life.
 */
#include "framework/core/colour/FColorsView.h"

#include "framework/core/colour/ColorModel.h"

#include <cstring>

namespace QZ {

FColorsView::FColorsView(ColorModel *m) : model(m)
{
    std::memset(changed, 0xFF, sizeof changed);
    if (model)
        model->attachView(this);
}

FColorsView::~FColorsView()
{
    if (model)
        model->detachView(this);
}

void FColorsView::markChanged(int index)
{
    // Index 10 is bit 0x20 of byte 1; the check keeps the byte number inside the 32-byte mask.
    if (index >= 0 && index < 256)
        changed[index >> 3] |= static_cast<uint8_t>(0x80 >> (index & 7));
}

int FColorsView::markAllChanged()
{
    std::memset(changed, 0xFF, sizeof changed);
    return -1;
}

void FColorsView::clearChanged(int index)
{
    if (index >= 0 && index < 256)
        changed[index >> 3] &= static_cast<uint8_t>(~(0x80 >> (index & 7)));
}

void FColorsView::clearAll() { std::memset(changed, 0, sizeof changed); }

} // namespace QZ
