/*
 * Builds the preview bar from its dialog template, gives its controls pictures and fixed places,
 * and paints a bevelled frame behind them. It handles no button or zoom commands itself; its
 * message map covers only painting, sizing and help.
 */
#include "album/ui/CPanelPreview.h"
#include "album/ui/resource.h"

BEGIN_MESSAGE_MAP(CPanelPreview, CDialogBar)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

namespace {

// The preview view's own commands.
constexpr UINT kPrint = 58116, kPrev = 58115, kNext = 58114, kClose = 58112;

const char *const kZoomItems[] = {
    "200%", "150%", "100%", "75%", "50%", "25%", "10%",
    "ページ幅を基準に", "ページ高さを基準に", "ページ全体を表示",
};

} // namespace

BOOL CPanelPreview::Create(CWnd *parent, UINT style, UINT id)
{
    if (!CDialogBar::Create(parent, IDD, style, id))
        return FALSE;
    struct Button {
        UINT id;
        int bitmap;
    };
    // The order here is the index that button() takes: 0 is print, 1 the previous page, 4 close.
    const Button buttons[] = {{kPrint, IDB_PREVIEW_PRINT}, {kPrev, IDB_PREVIEW_PREV},      {kNext, IDB_PREVIEW_NEXT},
                              {IDC_PREVIEW_LABEL, 1139},    {kClose, IDB_PREVIEW_CLOSE}, {IDC_PREVIEW_1144, 1144}};
    for (int i = 0; i < 6; ++i) {
        buttons_[i].SubclassDlgItem(buttons[i].id, this);
        buttons_[i].setBitmapId(buttons[i].bitmap);
    }
    zoom_.SubclassDlgItem(IDC_PREVIEW_ZOOM, this);
    zoom_.SetFont(GetFont());
    for (const char *item : kZoomItems)
        zoom_.AddString(item);
    // Index 9 is the last of the ten items, the whole page, so a change to kZoomItems has to keep
    // this number in step.
    zoom_.SetCurSel(9);
    struct Place {
        UINT id;
        int x, y, w, h;
    };
    const Place places[] = {{kPrev, 11, 13, 59, 31},    {kNext, 77, 13, 59, 31},   {IDC_PREVIEW_ZOOM, 153, 12, 123, 20},
                            {IDC_PREVIEW_LABEL, 189, 33, 50, 11}, {kPrint, 10, 11, 48, 33}, {IDC_PREVIEW_1144, 340, 11, 48, 33},
                            {kClose, 417, 11, 48, 33}};
    for (const Place &p : places)
        ::MoveWindow(::GetDlgItem(m_hWnd, static_cast<int>(p.id)), p.x, p.y, p.w, p.h, FALSE);
    // These three stay attached and placed but out of sight; the print button would otherwise
    // cover most of the previous-page button.
    for (UINT hidden : {kPrint, static_cast<UINT>(IDC_PREVIEW_1144), kClose})
        ::ShowWindow(::GetDlgItem(m_hWnd, static_cast<int>(hidden)), SW_HIDE);
    return TRUE;
}

// The huge width lets the bar take the full row of its frame; only the height of 52 is a real
// measure.
CSize CPanelPreview::CalcFixedLayout(BOOL, BOOL) { return CSize(0x7FFF, 52); }

void CPanelPreview::OnPaint()
{
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(r.left, 0, r.Width(), 1, RGB(172, 168, 153));
    dc.FillSolidRect(r.left, 1, r.Width(), 1, RGB(113, 111, 100));
    dc.FillSolidRect(r.left, 2, r.Width(), 1, RGB(255, 255, 255));
    // The mode bar's bevelled frame around a white inside.
    CRect f(r.left, 3, r.right, r.bottom);
    // Four nested one-pixel frames, each followed by a deflate. At a height of 52 they start at y
    // 3, and the white inside runs from y 7 up to 48.
    dc.Draw3dRect(&f, RGB(236, 233, 216), RGB(236, 233, 216));
    f.DeflateRect(1, 1);
    dc.Draw3dRect(&f, RGB(145, 155, 156), RGB(145, 155, 156));
    f.DeflateRect(1, 1);
    dc.Draw3dRect(&f, RGB(204, 204, 204), RGB(145, 155, 156));
    f.DeflateRect(1, 1);
    dc.Draw3dRect(&f, RGB(227, 227, 227), RGB(145, 155, 156));
    f.DeflateRect(1, 1);
    dc.FillSolidRect(&f, RGB(255, 255, 255));
}

void CPanelPreview::OnSize(UINT, int cx, int cy)
{
    // The frame's right edge is four pixels thick and moves with the width, so this strip is
    // painted again.
    CRect tail(cx - 6, 0, cx, cy);
    InvalidateRect(&tail, FALSE);
}
