/*
 * Keeps one 16-bit colour in step across a swatch list, a two-channel field, a slider and three
 * 8-bit edits. Whichever control the user touches writes colour_ first and then refreshes the
 * others, and keepSwatch copies the result into the selected swatch. One channel, fixed_, is held:
 * the slider moves it and the field moves the other two. updating_ marks text the dialog writes
 * itself, so that its change messages are not taken for typing. Cancelling does not restore
 * colour_ or palette_, so a caller has to check the result of DoModal before reading them.
 */
#include "album/dialogs/CDlgColorChoice.h"

#include "album/dialogs/resource.h"
#include "album/model/win32/AlbumWindows.h"

#include <cstdio>

const uint32_t CDlgColorChoice::kPalette[kPaletteSize] = {
    0xFFFFFF, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFCFCFC, 0xEDEDED, 0xDDDDDD, 0xCECECE, 0xBFBFBF, 0xAFAFAF, 0xA0A0A0, 0x919191,
    0x000000, 0x00009F, 0x009F00, 0x009F9F, 0x9F0000, 0x9F009F, 0x9F9F00, 0x020202, 0x111111, 0x212121, 0x303030, 0x3F3F3F, 0x4F4F4F, 0x5E5E5E, 0x6D6D6D,
    0xCEFCFC, 0xCEEAFC, 0xCED7FC, 0xD7CEFC, 0xEACEFC, 0xFCCEFC, 0xFCCEEA, 0xFCCED7, 0xFCD7CE, 0xFCEACE, 0xFCFCCE, 0xEAFCCE, 0xD7FCCE, 0xCEFCD7, 0xCEFCEA,
    0xA3F4F4, 0xA3D4F4, 0xA3B3F4, 0xB3A3F4, 0xD4A3F4, 0xF4A3F4, 0xF4A3D4, 0xF4A3B3, 0xF4B3A3, 0xF4D4A3, 0xF4F4A3, 0xD4F4A3, 0xB3F4A3, 0xA3F4B3, 0xA3F4D4,
    0x7CE8E8, 0x7CBDE8, 0x7C92E8, 0x927CE8, 0xBD7CE8, 0xE87CE8, 0xE87CBD, 0xE87C92, 0xE8927C, 0xE8BD7C, 0xE8E87C, 0xBDE87C, 0x92E87C, 0x7CE892, 0x7CE8BD,
    0x5BD6D6, 0x5BA5D6, 0x5B74D6, 0x745BD6, 0xA55BD6, 0xD65BD6, 0xD65BA5, 0xD65B74, 0xD6745B, 0xD6A55B, 0xD6D65B, 0xA5D65B, 0x74D65B, 0x5BD674, 0x5BD6A5,
    0x3FBFBF, 0x3F8CBF, 0x3F59BF, 0x593FBF, 0x8C3FBF, 0xBF3FBF, 0xBF3F8C, 0xBF3F59, 0xBF593F, 0xBF8C3F, 0xBFBF3F, 0x8CBF3F, 0x59BF3F, 0x3FBF59, 0x3FBF8C,
    0x28A3A3, 0x2872A3, 0x2841A3, 0x4128A3, 0x7228A3, 0xA328A3, 0xA32872, 0xA32841, 0xA34128, 0xA37228, 0xA3A328, 0x72A328, 0x41A328, 0x28A341, 0x28A372,
    0x168282, 0x165782, 0x162C82, 0x2C1682, 0x571682, 0x821682, 0x821657, 0x82162C, 0x822C16, 0x825716, 0x828216, 0x578216, 0x2C8216, 0x16822C, 0x168257,
    0x0A5B5B, 0x0A3B5B, 0x0A1A5B, 0x1A0A5B, 0x3B0A5B, 0x5B0A5B, 0x5B0A3B, 0x5B0A1A, 0x5B1A0A, 0x5B3B0A, 0x5B5B0A, 0x3B5B0A, 0x1A5B0A, 0x0A5B1A, 0x0A5B3B,
    0x023030, 0x021E30, 0x020B30, 0x0B0230, 0x1E0230, 0x300230, 0x30021E, 0x30020B, 0x300B02, 0x301E02, 0x303002, 0x1E3002, 0x0B3002, 0x02300B, 0x02301E,
};

// The ranges need the ids of the three edits, and those of the three radio buttons, to be
// consecutive in the order red, green, blue, because the handlers subtract the first id to get the
// channel index.
BEGIN_MESSAGE_MAP(CDlgColorChoice, YDialogBase)
ON_CONTROL_RANGE(EN_CHANGE, IDC_COLOR_RED, IDC_COLOR_BLUE, OnEditChange)
ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_COLOR_RED, IDC_COLOR_BLUE, OnEditKillFocus)
ON_CONTROL_RANGE(BN_CLICKED, IDC_COLOR_HOLD_R, IDC_COLOR_HOLD_B, OnChannel)
ON_BN_CLICKED(IDC_COLOR_DEFAULTS, OnDefaults)
ON_NOTIFY(1, IDC_COLOR_LIST, OnListNotify)
END_MESSAGE_MAP()

CDlgColorChoice::CDlgColorChoice(CWnd *parent) : YDialogBase(IDD, parent), colour_(0, 0, 0, 0xFFFF) {}

void CDlgColorChoice::builtInPalette(QZ::Array<QZ::WRGBColor> &out)
{
    out.removeAll();
    // Multiplying by 257 repeats the byte in both halves: 0xCE becomes 0xCECE and 0xFF becomes
    // 0xFFFF, so full intensity stays full and >> 8 gives the byte back.
    for (uint32_t c : kPalette)
        out.append(QZ::WRGBColor(static_cast<uint16_t>((c >> 16 & 255) * 257), static_cast<uint16_t>((c >> 8 & 255) * 257),
                                 static_cast<uint16_t>((c & 255) * 257), 0xFFFF));
}

bool CDlgColorChoice::SetColorData(const QZ::Array<QZ::WRGBColor> *palette, int index, const QZ::WRGBColor &colour)
{
    // A null palette keeps the swatches already held; if there are none, OnInitDialog loads the
    // built-in ones.
    if (palette)
        palette_ = *palette;
    index_ = index;
    colour_ = colour;
    return true;
}

void CDlgColorChoice::GetColorData(QZ::Array<QZ::WRGBColor> *palette, int *index, QZ::WRGBColor *colour) const
{
    if (palette)
        *palette = palette_;
    if (index)
        *index = index_;
    if (colour)
        *colour = colour_;
}

uint16_t CDlgColorChoice::channelFromEdit(int value)
{
    // 128 gives 32896 (0x8080) and 255 gives 65535; larger input has to be caught first, as 256 *
    // 257 would no longer fit in 16 bits.
    if (value >= 256)
        return 0xFFFF;
    if (value < 0)
        return 0;
    return static_cast<uint16_t>(value * 257);
}

// Returns a reference, so callers can assign through it; an index other than 1 or 2 means red.
uint16_t &CDlgColorChoice::channel(int i) { return i == 1 ? colour_.green : i == 2 ? colour_.blue : colour_.red; }

BOOL CDlgColorChoice::OnInitDialog()
{
    YDialogBase::OnInitDialog();
    if (palette_.size() == 0)
        builtInPalette(palette_);
    field_.SubclassDlgItem(IDC_COLOR_FIELD, this);
    sample_.SubclassDlgItem(IDC_COLOR_SAMPLE, this);
    list_.SubclassDlgItem(IDC_COLOR_LIST, this);
    slider_.SubclassDlgItem(IDC_COLOR_SLIDER, this);
    list_.SetSmallCells(true);

    struct Place {
        int id, x, y, w, h;
    };
    // Positions in client pixels, which replace the template's layout; a control the template
    // lacks is skipped.
    const Place places[] = {
        {IDC_COLOR_LIST, 7, 8, 201, 149},     {IDC_COLOR_SAMPLE, 217, 8, 65, 63},
        {IDC_COLOR_FIELD, 289, 8, 149, 147},  {IDC_COLOR_SLIDER, 441, 8, 19, 147},
        {IDC_COLOR_HOLD_R, 215, 92, 37, 15},  {IDC_COLOR_HOLD_G, 215, 116, 37, 15},
        {IDC_COLOR_HOLD_B, 215, 141, 37, 15}, {IDC_COLOR_RED, 252, 89, 30, 18},
        {IDC_COLOR_GREEN, 252, 113, 30, 18},  {IDC_COLOR_BLUE, 252, 138, 30, 18},
        {IDOK, 7, 164, 81, 21},               {IDCANCEL, 98, 164, 81, 21},
        {IDC_COLOR_DEFAULTS, 187, 164, 81, 21},
    };
    for (const Place &p : places)
        if (HWND item = ::GetDlgItem(m_hWnd, p.id))
            ::MoveWindow(item, p.x, p.y, p.w, p.h, FALSE);
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // Adds the border and caption to a client area of 467 x 191: a window 300 wide with a client
    // width of 284 becomes 483 wide.
    SetWindowPos(nullptr, 0, 0, window.Width() - client.Width() + 467, window.Height() - client.Height() + 191,
                 SWP_NOMOVE | SWP_NOZORDER);

    slider_.rangeMin = 0;
    // The slider works on the full 16-bit channel, finer than the edits, which show only the high
    // byte.
    slider_.rangeMax = 65535;
    CheckRadioButton(IDC_COLOR_HOLD_R, IDC_COLOR_HOLD_B, IDC_COLOR_HOLD_R + fixed_);
    slider_.values[0] = channel(fixed_);
    field_.SetColor(&colour_, fixed_);
    showEdits();
    showSample();
    // 15 columns by 11 rows hold the 165 built-in swatches.
    list_.columns = 15;
    list_.rows = 11;
    // The list is given the address of palette_, so later changes to the swatches need only a
    // repaint.
    list_.SetColors(&palette_);
    list_.SetCurSel(index_);
    return TRUE;
}

void CDlgColorChoice::showEdits()
{
    // Writing an edit sends EN_CHANGE. Without the flag a channel of 0x80FF, shown as 128, would
    // come back through OnEditChange as 0x8080 and lose its low byte. The old flag is restored
    // rather than cleared, so a nested call does not end an outer update.
    const bool was = updating_;
    updating_ = true;
    SetDlgItemInt(IDC_COLOR_RED, colour_.red >> 8);
    SetDlgItemInt(IDC_COLOR_GREEN, colour_.green >> 8);
    SetDlgItemInt(IDC_COLOR_BLUE, colour_.blue >> 8);
    updating_ = was;
}

void CDlgColorChoice::showSample() { sample_.SetColor(colour_.red >> 8, colour_.green >> 8, colour_.blue >> 8); }

void CDlgColorChoice::keepSwatch()
{
    // With no swatch selected, or an index past the palette, the colour changes alone.
    const int selected = list_.GetCurSel();
    if (selected < 0 || selected >= palette_.size())
        return;
    palette_[selected] = colour_;
    list_.Invalidate(TRUE);
}

void CDlgColorChoice::OnEditChange(UINT id)
{
    // Change messages can arrive while the dialog is still being set up, before the list that
    // keepSwatch uses is attached.
    if (updating_ || !list_.m_hWnd)
        return;
    const int i = static_cast<int>(id - IDC_COLOR_RED);
    BOOL ok = FALSE;
    const int typed = static_cast<int>(GetDlgItemInt(static_cast<int>(id), &ok, TRUE));
    // An empty or unreadable edit counts as 0. The text itself is not rewritten here, as that
    // would disturb the typing; OnEditKillFocus tidies it.
    const uint16_t value = channelFromEdit(ok ? typed : 0);
    if (value == channel(i))
        return;
    channel(i) = value;
    // The slider's position changes only for the held channel, but it is redrawn for each one
    // because its gradient mixes in the other two.
    if (i == fixed_)
        slider_.values[0] = value;
    slider_.InvalidatePart(9);
    field_.SetColor(&colour_, fixed_);
    showSample();
    keepSwatch();
}

void CDlgColorChoice::OnEditKillFocus(UINT id)
{
    BOOL ok = FALSE;
    int v = static_cast<int>(GetDlgItemInt(static_cast<int>(id), &ok, TRUE));
    // 300 becomes 255, and -5 or empty text becomes 0. OnEditChange has already limited the colour
    // in the same way, so only the text is corrected, under the flag.
    v = !ok || v < 0 ? 0 : v > 255 ? 255 : v;
    const bool was = updating_;
    updating_ = true;
    SetDlgItemInt(static_cast<int>(id), static_cast<UINT>(v));
    updating_ = was;
}

void CDlgColorChoice::OnChannel(UINT id)
{
    fixed_ = static_cast<int>(id - IDC_COLOR_HOLD_R);
    // The slider takes over the value of the newly held channel and the field shows the other two;
    // the colour stays as it was.
    slider_.values[0] = channel(fixed_);
    field_.SetColor(&colour_, fixed_);
    showEdits();
    slider_.InvalidatePart(9);
}

void CDlgColorChoice::OnDefaults()
{
    builtInPalette(palette_);
    // Must follow the refill, since the colour is taken from the first built-in swatch.
    colour_ = palette_[0];
    fixed_ = 0;
    CheckRadioButton(IDC_COLOR_HOLD_R, IDC_COLOR_HOLD_B, IDC_COLOR_HOLD_R);
    slider_.values[0] = channel(fixed_);
    slider_.InvalidatePart(9);
    field_.SetColor(&colour_, fixed_);
    showEdits();
    showSample();
    list_.Invalidate(TRUE);
}

void CDlgColorChoice::OnFieldNotify(NMHDR *header, LRESULT *result)
{
    *result = 0;
    if (updating_ || header->code == static_cast<UINT>(NM_CUSTOMDRAW))
        return;
    // The field edits only the two free channels. The held one is left alone, so the slider's
    // value needs no change, only its gradient a redraw.
    if (fixed_ != 0)
        colour_.red = static_cast<uint16_t>(field_.red);
    if (fixed_ != 1)
        colour_.green = static_cast<uint16_t>(field_.green);
    if (fixed_ != 2)
        colour_.blue = static_cast<uint16_t>(field_.blue);
    slider_.InvalidatePart(9);
    showSample();
    showEdits();
    keepSwatch();
}

BOOL CDlgColorChoice::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    NMHDR *header = reinterpret_cast<NMHDR *>(lParam);
    if (header && header->idFrom == IDC_COLOR_FIELD) {
        OnFieldNotify(header, result);
        return TRUE;
    }
    if (header && header->idFrom == IDC_COLOR_SLIDER && header->code != static_cast<UINT>(NM_CUSTOMDRAW)) {
        *result = 0;
        const auto *n = reinterpret_cast<const FSliderNotify *>(lParam);
        // Painting is answered before the updating_ check, so the gradient is drawn even during an
        // update. For this code the extra field carries the device context.
        if (header->code == kSliderPaintChannel) {
            drawGradient(reinterpret_cast<HDC>(n->extra), n->rect);
            return TRUE;
        }
        if (updating_)
            return YDialogBase::OnNotify(wParam, lParam, result);
        if (header->code == kSliderChanged) {
            channel(fixed_) = static_cast<uint16_t>(slider_.values[0]);
            field_.SetColor(&colour_, fixed_);
            showSample();
            showEdits();
            slider_.InvalidatePart(9);
            keepSwatch();
        } else if (header->code == kSliderReleased) {
            focusMainWindow();
        }
        return TRUE;
    }
    return YDialogBase::OnNotify(wParam, lParam, result);
}

void CDlgColorChoice::drawGradient(HDC dc, const RECT &rect)
{
    // Each row of 8 pixels takes 24 bytes, already a multiple of the 4 a DIB row is aligned to, so
    // no padding is needed.
    uint8_t bits[8 * 256 * 3];
    for (int i = 0; i < 256; ++i) {
        int rgb[3] = {colour_.red >> 8, colour_.green >> 8, colour_.blue >> 8};
        // Row i shows the current colour with the held channel replaced by i, running from 0 at
        // the bottom to 255 at the top. The bytes go in as blue, green, red, the order of a 24-bit
        // DIB.
        rgb[fixed_] = i;
        for (int x = 0; x < 8; ++x) {
            uint8_t *p = bits + (i * 8 + x) * 3;
            p[0] = static_cast<uint8_t>(rgb[2]);
            p[1] = static_cast<uint8_t>(rgb[1]);
            p[2] = static_cast<uint8_t>(rgb[0]);
        }
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 8;
    info.bmiHeader.biHeight = 256; // row 0 at the bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0, 8, 256, bits, &info,
                    DIB_RGB_COLORS, SRCCOPY);
}

void CDlgColorChoice::OnListNotify(NMHDR *, LRESULT *result)
{
    *result = 0;
    const int selected = list_.GetCurSel();
    if (selected < 0 || selected >= palette_.size())
        return;
    // The swatch is the source here, so keepSwatch is not needed. The slider's value is set
    // because the held channel may differ in the new colour.
    colour_ = palette_[selected];
    field_.SetColor(&colour_, fixed_);
    showSample();
    showEdits();
    slider_.values[0] = channel(fixed_);
    slider_.InvalidatePart(9);
}
