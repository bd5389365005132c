/*
 * Shows and edits the drawing colour, opacity and line width. Values arrive from the selected
 * object through updateFromSelection, or from the user through the slider and two pop-ups, whose
 * results are stored in the panel before the main window is told by command. The updating_ flag
 * keeps the panel's own refresh from being taken for user input. The palette and the width list
 * are loaded when the dialog is set up and saved when its window is destroyed, so setColourFile
 * has to be called before the window is created.
 */
#include "album/ui/CPanelColor.h"
#include "album/dialogs/CDlgColorChoice.h"
#include "album/dialogs/CDlgLineChoice.h"
#include "album/model/CAlbumBook.h"
#include "album/model/StateStore.h"
#include "album/ui/PanelHelpers_p.h"
#include "album/ui/resource.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/Basis.h"

BEGIN_MESSAGE_MAP(CPanelColor, CPanelBase)
ON_BN_CLICKED(IDC_COLOR_PALETTE, onColourPalette)
ON_BN_CLICKED(IDC_LINE_PALETTE, onLinePalette)
ON_NOTIFY(kSliderChanged, IDC_OPACITY_SLIDER, onSlider)
ON_NOTIFY(kSliderReleased, IDC_OPACITY_SLIDER, onSlider)
ON_NOTIFY(YCtrlSelectPanel::kPicked, YPopColorSelect::kControlId, onColourPopup)
ON_NOTIFY(YCtrlSelectPanel::kNew, YPopColorSelect::kControlId, onColourPopup)
ON_NOTIFY(YCtrlSelectPanel::kPicked, YPopLineSelect::kControlId, onLinePopup)
ON_NOTIFY(YCtrlSelectPanel::kNew, YPopLineSelect::kControlId, onLinePopup)
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Shared by all panels and not owned here. While it is null, OnInitDialog uses the default lists
// and OnDestroy saves nothing.
StateStore *colourStore = nullptr;
CString colourPath;

// Levels L < A < B < H of the nine hue rows.
const int kLevels[9][4] = {
    {206, 215, 234, 252}, {163, 179, 212, 244}, {124, 146, 189, 232}, {91, 116, 165, 214}, {63, 89, 140, 191},
    {40, 65, 114, 163},   {22, 44, 87, 130},    {10, 26, 59, 91},     {2, 11, 30, 48},
};
// The fifteen hues of a row as level indexes (0 L, 1 A, 2 B, 3 H) of R, G, B.
const int kHues[15][3] = {
    {0, 3, 3}, {0, 2, 3}, {0, 1, 3}, {1, 0, 3}, {2, 0, 3}, {3, 0, 3}, {3, 0, 2}, {3, 0, 1},
    {3, 1, 0}, {3, 2, 0}, {3, 3, 0}, {2, 3, 0}, {1, 3, 0}, {0, 3, 1}, {0, 3, 2},
};
// These take palette indexes 0 to 29, ahead of the 135 hue colours.
const int kFirst[30][3] = {
    {255, 255, 255}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255}, {255, 0, 0},   {255, 0, 255}, {255, 255, 0},
    {252, 252, 252}, {237, 237, 237}, {221, 221, 221}, {206, 206, 206}, {191, 191, 191}, {175, 175, 175},
    {160, 160, 160}, {145, 145, 145}, {0, 0, 0},     {0, 0, 159},   {0, 159, 0},   {0, 159, 159}, {159, 0, 0},
    {159, 0, 159},   {159, 159, 0}, {2, 2, 2},     {17, 17, 17},  {33, 33, 33},  {48, 48, 48},  {63, 63, 63},
    {79, 79, 79},    {94, 94, 94},  {109, 109, 109},
};

// Multiplying by 257 spreads a byte over 16 bits: 255 becomes 65535 and 159 becomes 40863.
// Shifting right by 8, as the sample does, gives the same byte back.
QZ::WRGBColor fromBytes(int r, int g, int b)
{
    return QZ::WRGBColor(static_cast<uint16_t>(r * 257), static_cast<uint16_t>(g * 257), static_cast<uint16_t>(b * 257),
                         0xFFFF);
}

// Alpha is left out, so a palette entry matches by its colour alone.
bool sameRGB(const QZ::WRGBColor &a, const QZ::WRGBColor &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

} // namespace

// The window must go while this is still a CPanelColor. In the base destructor the message map
// would be the base's, and OnDestroy would not run to save the lists.
CPanelColor::~CPanelColor()
{
    // An open pop-up goes with the panel's window, which owns it.
    if (m_hWnd)
        DestroyWindow();
}

namespace {

// The pop-up object of a window still open, or none.
template <class Popup> Popup *openPopup(HWND wnd)
{
    // The panel keeps window handles, not pointers, because a pop-up deletes itself. The permanent
    // map yields just objects that still exist, and the cast turns away a handle since reused for
    // a window of another class.
    return wnd && ::IsWindow(wnd) ? dynamic_cast<Popup *>(CWnd::FromHandlePermanent(wnd)) : nullptr;
}

} // namespace

YPopColorSelect *CPanelColor::colourPopup() const { return openPopup<YPopColorSelect>(colourPopup_); }
YPopLineSelect *CPanelColor::linePopup() const { return openPopup<YPopLineSelect>(linePopup_); }

void CPanelColor::setColourFile(StateStore *store, const CString &path)
{
    colourStore = store;
    colourPath = path;
}

// Builds 165 entries: 30 fixed ones, then 9 rows of 15 hues. Row 1, hue 5 has levels {3, 0, 3}, so
// it is (244, 163, 244) at index 30 + 15 + 5 = 50.
void CPanelColor::defaultPalette(QZ::Array<QZ::WRGBColor> &palette)
{
    palette.removeAll();
    for (const auto &c : kFirst)
        palette.add(fromBytes(c[0], c[1], c[2]));
    for (const auto &levels : kLevels)
        for (const auto &hue : kHues)
            palette.add(fromBytes(levels[hue[0]], levels[hue[1]], levels[hue[2]]));
}

void CPanelColor::defaultLineWidths(QZ::Array<float> &widths)
{
    widths.removeAll();
    for (float w : {1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 30.0f, 50.0f, 70.0f, 100.0f, 200.0f})
        widths.add(w);
}

// The division rounds down: 32768 gives 50 and 65534 gives 99, so 100 appears only from 65535 up.
// Positions outside the range are clamped first.
int CPanelColor::opacityPercent(int position)
{
    const int p = position < 0 ? 0 : position > 65535 ? 65535 : position;
    return p * 100 / 65535;
}

// Alpha is full here whatever the slider says, as opacity is kept apart in opacity_.
QZ::WRGBColor CPanelColor::getColor() const
{
    return QZ::WRGBColor(colour_.red, colour_.green, colour_.blue, 0xFFFF);
}

BOOL CPanelColor::OnInitDialog()
{
    CPanelBase::OnInitDialog();
    // If loading fails, both lists are filled afresh; the default functions empty them first, so a
    // partly read file leaves nothing behind.
    if (!colourStore || !colourStore->loadColourFile(colourPath, &palette_, &widths_)) {
        defaultPalette(palette_);
        defaultLineWidths(widths_);
    }
    colour_ = QZ::WRGBColor(0, 0, 0, 0xFFFF);
    paletteIndex_ = widthIndex_ = -1;
    lineWidth_ = 8.0f;

    colourButton_.SubclassDlgItem(IDC_COLOR_PALETTE, this);
    colourButton_.setBitmapId(IDC_COLOR_PALETTE);
    lineButton_.SubclassDlgItem(IDC_LINE_PALETTE, this);
    lineButton_.setBitmapId(IDC_LINE_PALETTE);
    colourSample_.SubclassDlgItem(IDC_COLOR_SAMPLE, this);
    lineSample_.SubclassDlgItem(IDC_LINE_SAMPLE, this);
    slider_.SubclassDlgItem(IDC_OPACITY_SLIDER, this);
    struct Place {
        int id, x, y, w, h;
    };
    // Fixed pixel positions replace those of the dialog template, which scale with the dialog
    // font. The last row has the same rectangle as the unit label's move below, so the two must be
    // changed together.
    const Place places[] = {{1045, 1, 3, 41, 39},  {1046, 43, 3, 51, 36},  {1047, 106, 3, 41, 39},
                            {1048, 148, 3, 51, 36}, {1049, 1, 48, 49, 12},  {1050, 1, 63, 154, 11},
                            {1051, 157, 54, 27, 18}, {1052, 187, 58, 15, 12}};
    for (const Place &p : places)
        ::MoveWindow(::GetDlgItem(m_hWnd, p.id), p.x, p.y, p.w, p.h, FALSE);
    // The edit shows 0 to 100 whole in whatever font it got; the "％" after
    // it moves along.
    if (const int grow = fitNumberEdit(::GetDlgItem(m_hWnd, IDC_OPACITY_EDIT), 0, 100))
        ::MoveWindow(::GetDlgItem(m_hWnd, IDC_OPACITY_UNIT), 187 + grow, 58, 15, 12, FALSE);
    colourSample_.SetColor(colour_.red >> 8, colour_.green >> 8, colour_.blue >> 8);
    lineSample_.SetLineWidth(lineWidth_);
    slider_.rangeMin = 1;
    slider_.rangeMax = 65535;
    slider_.values[0] = opacity_;
    updating_ = TRUE;
    showOpacity(opacity_);
    updating_ = FALSE;
    return TRUE;
}

void CPanelColor::updateFromSelection(CAlbumBook *book)
{
    if (book)
        updateFromSelection(book->drafter.basis);
}

void CPanelColor::updateFromSelection(QZ::FStroke::Basis *document)
{
    // Also returns while the panel is refreshing itself, which stops a nested update.
    if (!document || updating_)
        return;
    // The first selected colour attribute's own values (the merge only
    // narrows its mask, which is not read here).
    std::unique_ptr<QZ::FStroke::AttrColor> attr(document->activeColor(false));
    if (!attr)
        return;
    const auto *line = dynamic_cast<const QZ::FStroke::CatColor *>(attr->lineCat);
    const auto *fill = dynamic_cast<const QZ::FStroke::CatColor *>(attr->fillCat);
    // Scales 0 to 1 up to the slider's range and cuts off the fraction: 1.0 becomes 65535.
    const int opacity = static_cast<int>(static_cast<uint16_t>(static_cast<int64_t>(attr->opacity * 65535.0f)));
    QZ::WRGBColor colour = colour_;
    // The fill comes last, so its colour wins over the line's when both are present. If neither is
    // a plain colour, the panel keeps the one it has.
    for (const QZ::FStroke::CatColor *paint : {line, fill}) {
        if (!paint)
            continue;
        // Grey and ink colours show as their RGB form.
        const QZ::FColor rgb(static_cast<const QZ::FColor &>(*paint), 2);
        colour = QZ::WRGBColor(rgb.red, rgb.green, rgb.blue, 0xFFFF);
    }
    // The width is the sum of the two extents, so 4 and 4 show as 8. Without a line colour the
    // present width stays.
    const float width = line ? attr->penExtent1 + attr->penExtent2 : lineWidth_;
    // The line and fill pointers come from this attribute, so all values are read before it is
    // freed.
    attr.reset();

    updating_ = TRUE;
    // Each part is compared first, so only what really changed is stored and redrawn.
    if (opacity != opacity_) {
        opacity_ = opacity;
        slider_.values[0] = opacity;
        if (slider_.m_hWnd)
            slider_.Invalidate(FALSE);
        showOpacity(opacity);
    }
    if (!sameRGB(colour, colour_)) {
        colour_ = colour;
        colourSample_.SetColor(colour_.red >> 8, colour_.green >> 8, colour_.blue >> 8);
    }
    if (width != lineWidth_) {
        lineWidth_ = width;
        lineSample_.SetLineWidth(lineWidth_);
    }
    updating_ = FALSE;
}

void CPanelColor::showOpacity(int position)
{
    ::SetDlgItemInt(m_hWnd, IDC_OPACITY_EDIT, static_cast<UINT>(opacityPercent(position)), FALSE);
}

void CPanelColor::onSlider(NMHDR *header, LRESULT *result)
{
    *result = 0;
    if (updating_)
        return;
    slider_.InvalidatePart(4);
    const FSliderNotify *n = reinterpret_cast<const FSliderNotify *>(header);
    showOpacity(n->values[0]);
    // Dragging changes just the number shown. The value is stored and the command sent on release,
    // so one drag makes one change.
    if (header->code == kSliderReleased) {
        const int p = n->values[0];
        opacity_ = p < 0 ? 0 : p > 65535 ? 65535 : p;
        PanelHelpers::sendToMainWindow(ID_COLOR_CHANGED);
        focusMainWindow();
    }
}

void CPanelColor::onColourPalette()
{
    // The remembered index is kept while it still matches, which preserves the user's choice among
    // equal entries. Otherwise the first match is taken, or -1: black in the default palette is
    // found at index 15.
    if (paletteIndex_ < 0 || paletteIndex_ >= palette_.size() || !sameRGB(palette_[paletteIndex_], colour_)) {
        paletteIndex_ = -1;
        for (int i = 0; i < palette_.size(); ++i)
            if (sameRGB(palette_[i], colour_)) {
                paletteIndex_ = i;
                break;
            }
    }
    CRect r;
    colourButton_.GetWindowRect(&r);
    auto *popup = new YPopColorSelect; // deletes itself with its window
    colourPopup_ = nullptr;
    if (!popup->Create(CPoint(r.left, r.bottom), this, &palette_, paletteIndex_)) {
        // A pop-up that got a window deletes itself with it; one without must be deleted here.
        // Doing both would free it twice.
        if (popup->m_hWnd)
            popup->DestroyWindow();
        else
            delete popup;
        return;
    }
    colourPopup_ = popup->m_hWnd;
    popup->Show();
}

void CPanelColor::onLinePalette()
{
    // Works like the colour search: with the default widths, the starting width of 8 is found at
    // index 3.
    if (widthIndex_ < 0 || widthIndex_ >= widths_.size() || widths_[widthIndex_] != lineWidth_) {
        widthIndex_ = -1;
        for (int i = 0; i < widths_.size(); ++i)
            if (widths_[i] == lineWidth_) {
                widthIndex_ = i;
                break;
            }
    }
    CRect r;
    lineButton_.GetWindowRect(&r);
    auto *popup = new YPopLineSelect; // deletes itself with its window
    linePopup_ = nullptr;
    if (!popup->Create(CPoint(r.left, r.bottom), this, &widths_, widthIndex_)) {
        if (popup->m_hWnd)
            popup->DestroyWindow();
        else
            delete popup;
        return;
    }
    linePopup_ = popup->m_hWnd;
    popup->Show();
}

void CPanelColor::onColourPopup(NMHDR *header, LRESULT *result)
{
    *result = 0;
    YPopColorSelect *popup = colourPopup();
    if (!popup)
        return;
    // The selection is read before Close, as the pop-up object does not outlive its window.
    const int index = popup->GetCurSel();
    paletteIndex_ = index;
    popup->Close();
    colourPopup_ = nullptr;
    if (header->code == YCtrlSelectPanel::kPicked) {
        // An index outside the palette leaves the colour alone and sends no command.
        if (index < 0 || index >= palette_.size())
            return;
        colour_ = palette_[index];
    } else {
        CDlgColorChoice dialog(this);
        dialog.SetColorData(palette_, index, colour_);
        if (dialog.DoModal() != IDOK)
            return;
        QZ::WRGBColor chosen;
        // The dialog may hand back a changed palette and index along with the colour. They are
        // fetched only after OK, so Cancel leaves the colour and the palette as they were.
        dialog.GetColorData(palette_, paletteIndex_, chosen);
        colour_ = chosen;
    }
    colourSample_.SetColor(colour_.red >> 8, colour_.green >> 8, colour_.blue >> 8);
    PanelHelpers::sendToMainWindow(ID_COLOR_CHANGED);
}

void CPanelColor::onLinePopup(NMHDR *header, LRESULT *result)
{
    *result = 0;
    YPopLineSelect *popup = linePopup();
    if (!popup)
        return;
    const int index = popup->GetCurSel();
    widthIndex_ = index;
    popup->Close();
    linePopup_ = nullptr;
    if (header->code == YCtrlSelectPanel::kPicked) {
        if (index < 0 || index >= widths_.size())
            return;
        lineWidth_ = widths_[index];
    } else {
        CDlgLineChoice dialog(this);
        dialog.SetLineData(widths_, index, lineWidth_);
        if (dialog.DoModal() != IDOK)
            return;
        // Fills the list, the index and the width together, so after OK the index belongs to the
        // new list.
        dialog.GetLineData(widths_, widthIndex_, lineWidth_);
    }
    lineSample_.SetLineWidth(lineWidth_);
    PanelHelpers::sendToMainWindow(ID_LINEWIDTH_CHANGED);
}

LRESULT CPanelColor::OnHelpHitTest(WPARAM, LPARAM lParam)
{
    // The casts to short keep the sign, so a coordinate word of 0xFFFF is read as -1 and not
    // 65535.
    const int id = PanelHelpers::controlAt(this, CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
    if (id <= 0)
        return 0x20094;
    // The opacity controls share one help id, 0x10419, which is 0x10000 + 1049. Other controls get
    // their own: 1045 gives 0x10415.
    if (id >= IDC_OPACITY_LABEL && id <= IDC_OPACITY_UNIT)
        return 0x10419;
    return 0x10000 + id;
}

void CPanelColor::OnPaint()
{
    CPaintDC dc(this);
    // The face is painted first, as it would otherwise cover the separator.
    PanelHelpers::fillFace(this, &dc);
    // The separator under the palette buttons.
    dc.FillSolidRect(0, 42, 227, 1, RGB(216, 210, 189));
    dc.FillSolidRect(0, 43, 227, 1, RGB(203, 199, 184));
    dc.FillSolidRect(0, 44, 227, 1, RGB(255, 255, 255));
    dc.FillSolidRect(227, 42, 1, 3, PanelHelpers::kFace);
}

HBRUSH CPanelColor::OnCtlColor(CDC *dc, CWnd *, UINT kind)
{
    // Labels draw their text without a background of their own, so the face brush shows behind it.
    // Other kinds of control keep the default handling.
    if (kind == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        return PanelHelpers::faceBrush();
    }
    return reinterpret_cast<HBRUSH>(Default());
}

void CPanelColor::OnDestroy()
{
    // Both lists are written, including changes made in the choice dialogs, while the panel's
    // members still exist.
    if (colourStore)
        colourStore->saveColourFile(colourPath, &palette_, &widths_);
    Default();
}
