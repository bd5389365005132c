#pragma once
// "新規に色を作成する" (template 194): one colour edited over a swatch list
// (the caller's, or the built-in 165), a two-channel field, a slider for
// the held channel and three 0 … 255 edits. The swatch selected in the list
// follows every edit of the colour.
#include "album/dialogs/YCtrlColorFrame.h"
#include "album/dialogs/YCtrlColorList.h"
#include "album/dialogs/YDialogBase.h"
#include "controls/FCustomSimpleSlider.h"
#include "framework/core/Array.h"
#include "framework/core/colour/FColor.h"

class CDlgColorChoice : public YDialogBase {
public:
    static constexpr UINT IDD = 194;
    static constexpr int kPaletteSize = 165;
    // The built-in palette, 0x00RRGGBB in table order.
    static const uint32_t kPalette[kPaletteSize];
    static void builtInPalette(QZ::Array<QZ::WRGBColor> &out);

    explicit CDlgColorChoice(CWnd *parent = nullptr);

    bool SetColorData(const QZ::Array<QZ::WRGBColor> *palette, int index, const QZ::WRGBColor &colour);
    void SetColorData(const QZ::Array<QZ::WRGBColor> &palette, int index, const QZ::WRGBColor &colour)
    {
        SetColorData(&palette, index, colour);
    }
    void GetColorData(QZ::Array<QZ::WRGBColor> *palette, int *index, QZ::WRGBColor *colour) const;
    void GetColorData(QZ::Array<QZ::WRGBColor> &palette, int &index, QZ::WRGBColor &colour) const
    {
        GetColorData(&palette, &index, &colour);
    }

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override;

    // An 8-bit edit's text as a channel: 256 and above 0xFFFF, below 0 none.
    static uint16_t channelFromEdit(int value);

    const QZ::Array<QZ::WRGBColor> &swatches() const { return palette_; }
    const QZ::WRGBColor &colour() const { return colour_; }
    int fixedChannel() const { return fixed_; }

protected:
    void OnEditChange(UINT id);
    void OnEditKillFocus(UINT id);
    void OnChannel(UINT id);
    void OnDefaults();
    void OnFieldNotify(NMHDR *header, LRESULT *result);
    void OnListNotify(NMHDR *header, LRESULT *result);

    uint16_t &channel(int i);
    void showEdits();
    void showSample();
    void keepSwatch();
    void drawGradient(HDC dc, const RECT &rect);

    YCtrlColorPickerFrame field_;
    YCtrlColorFrame sample_;
    YCtrlColorList list_;
    FCustomColorSlider slider_;
    bool updating_ = false;
    QZ::Array<QZ::WRGBColor> palette_;
    int index_ = -1;
    QZ::WRGBColor colour_;
    int fixed_ = 0;

    DECLARE_MESSAGE_MAP()
};
