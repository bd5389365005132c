#pragma once
// The simple slider with a fixed beige background and a flatter channel
// (the album's colour panel). It shares the simple slider's layout, input
// and notifications.
#include "controls/FCustomSimpleSlider.h"

class FCustomSimpleSlider2 : public FCustomSimpleSlider {
    DECLARE_DYNAMIC(FCustomSimpleSlider2)
public:
    static constexpr COLORREF kFace = RGB(236, 233, 216);

protected:
    COLORREF bandColor() const override { return kFace; }
    void drawChannel(CDC *dc, const CRect &channel) override;
};
