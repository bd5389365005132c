#pragma once
// The drawing colour and line width with their palettes, and the opacity
// (template 163). The palette and widths come from the saved colour file
// (BramwickINF2.INI) or the defaults, and go back to it when the panel's
// window is destroyed. Changes go to the main window: 32833 for a colour
// or opacity, 32834 for a line width.
#include "album/dialogs/CPanelBase.h"
#include "album/dialogs/CToolButton.h"
#include "album/dialogs/YCtrlColorFrame.h"
#include "album/dialogs/YPopColorSelect.h"
#include "controls/FCustomSimpleSlider2.h"
#include "framework/core/Array.h"
#include "framework/core/colour/FColor.h"

#include <memory>

class CAlbumBook;
class StateStore;
namespace QZ::FStroke {
class Basis;
}

class CPanelColor : public CPanelBase {
public:
    static constexpr UINT IDD = 163;
    CPanelColor() : CPanelBase(IDD) {}
    ~CPanelColor() override;

    // Where the application keeps the colour file; without it the panel
    // starts from the defaults and saves nothing.
    static void setColourFile(StateStore *store, const CString &path);

    static void defaultPalette(QZ::Array<QZ::WRGBColor> &palette);
    static void defaultLineWidths(QZ::Array<float> &widths);
    // The opacity edit's text for a slider position (clamped to 0-65535).
    static int opacityPercent(int position);

    BOOL OnInitDialog() override;

    // Takes the colour, opacity and width of the book's vector selection
    // (its first colour attribute); nothing without a book, a document or a
    // selection with colour, or while the panel writes its controls.
    void updateFromSelection(CAlbumBook *book);
    // The same from one vector document (none: nothing).
    void updateFromSelection(QZ::FStroke::Basis *document);

    QZ::WRGBColor getColor() const;
    int getOpacity() const { return opacity_; }
    float getLineWidth() const { return lineWidth_; }
    const QZ::Array<QZ::WRGBColor> &palette() const { return palette_; }
    const QZ::Array<float> &lineWidths() const { return widths_; }
    int paletteIndex() const { return paletteIndex_; }
    int widthIndex() const { return widthIndex_; }
    // The open pop-ups (none once closed: they delete themselves).
    YPopColorSelect *colourPopup() const;
    YPopLineSelect *linePopup() const;
    FCustomSimpleSlider2 &opacitySlider() { return slider_; }
    const YCtrlColorFrame &colourSample() const { return colourSample_; }
    const YCtrlLineFrame &lineSample() const { return lineSample_; }

    void onColourPalette();
    void onLinePalette();
    void onSlider(NMHDR *header, LRESULT *result);
    void onColourPopup(NMHDR *header, LRESULT *result);
    void onLinePopup(NMHDR *header, LRESULT *result);
    LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC *) { return TRUE; }
    HBRUSH OnCtlColor(CDC *dc, CWnd *wnd, UINT kind);
    void OnDestroy();

private:
    void showOpacity(int position);
    QZ::WRGBColor colour_;
    int opacity_ = 65535;
    float lineWidth_ = 8.0f;
    QZ::Array<QZ::WRGBColor> palette_{0, 16};
    QZ::Array<float> widths_{0, 16};
    int paletteIndex_ = -1, widthIndex_ = -1;
    HWND colourPopup_ = nullptr, linePopup_ = nullptr;
    BOOL updating_ = FALSE;

    CToolButton colourButton_, lineButton_;
    YCtrlColorFrame colourSample_;
    YCtrlLineFrame lineSample_;
    FCustomSimpleSlider2 slider_;
    DECLARE_MESSAGE_MAP()
};
