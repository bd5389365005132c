/*
 * Shows a long operation's text and bar in a modeless window that frees itself. After Create,
 * SetRange, SetPos and SetText change the members and draw right away, while OnPaint repeats the
 * bar through the same drawBar when Windows asks. The object must come from new, and its pointer
 * is dead once the window is destroyed.
 */
#include "album/dialogs/CDlgProgress.h"

#include "album/dialogs/resource.h"

IMPLEMENT_DYNAMIC(CDlgProgress, CDialog)

BEGIN_MESSAGE_MAP(CDlgProgress, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CDlgProgress::CDlgProgress() : CDialog(IDD_PROGRESS) {}

CDlgProgress::~CDlgProgress() = default;

BOOL CDlgProgress::Create(CWnd *parent)
{
    if (!CDialog::Create(IDD_PROGRESS, parent))
        return FALSE;
    CenterWindow();
    return TRUE;
}

void CDlgProgress::DoDataExchange(CDataExchange *dx)
{
    CDialog::DoDataExchange(dx);
    if (!m_barFrame.m_hWnd)
        DDX_Control(dx, IDC_PROGRESS_BAR, m_barFrame);
    // This runs from CDialog::OnInitDialog when the window is created, so a text or range set
    // before Create is lost.
    m_text.Empty();
    m_min = 0;
    m_max = 100;
    m_pos = 0;
}

BOOL CDlgProgress::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PROGRESS_TEXT, m_text);
    return TRUE;
}

void CDlgProgress::PostNcDestroy() { delete this; }

bool CDlgProgress::SetRange(int32_t minimum, int32_t maximum, int32_t position)
{
    if (maximum == 0)
        maximum = 1;
    // A minimum of 10 with a maximum of 5 becomes 4.
    if (minimum > maximum)
        minimum = maximum - 1;
    // With 0 to 100 in force, SetRange(0, 500, 300) stores position 100.
    if (position < m_min)
        position = m_min;
    if (position > m_max)
        position = m_max;
    m_min = minimum;
    m_max = maximum;
    m_pos = position;
    redrawBar();
    return true;
}

bool CDlgProgress::SetPos(int32_t position)
{
    if (position < m_min)
        position = m_min;
    if (position > m_max)
        position = m_max;
    if (position == m_pos)
        return false;
    m_pos = position;
    redrawBar();
    return true;
}

bool CDlgProgress::SetText(LPCSTR text)
{
    if (!text)
        return true;
    m_text = text;
    if (m_hWnd) {
        SetDlgItemText(IDC_PROGRESS_TEXT, text);
        UpdateWindow();
    }
    return true;
}

CRect CDlgProgress::barRect() const
{
    CRect r(0, 0, 0, 0);
    HWND frame = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_PROGRESS_BAR) : nullptr;
    if (!frame)
        return r;
    ::GetWindowRect(frame, &r);
    ScreenToClient(&r);
    r.DeflateRect(2, 2);
    return r;
}

void CDlgProgress::redrawBar()
{
    if (!m_hWnd)
        return;
    // Drawing straight to the window needs no WM_PAINT, so the bar moves even while the operation
    // handles no messages.
    CClientDC dc(this);
    drawBar(&dc);
}

void CDlgProgress::drawBar(CDC *dc)
{
    if (m_max < 1)
        return;
    const CRect bar = barRect();
    if (bar.IsRectEmpty())
        return;
    // The fill is position / maximum of the bar; a position below 0 (a
    // negative minimum) shows none and one past the maximum the whole bar.
    int64_t filled = static_cast<int64_t>(bar.Width()) * m_pos / m_max;
    if (filled < 0)
        filled = 0;
    if (filled > bar.Width())
        filled = bar.Width();
    // On a bar 200 wide, position 30 of 120 fills 50 pixels. The two rectangles meet at split and
    // cover the whole bar, so a bar moving back is repainted as well.
    const int split = bar.left + static_cast<int>(filled);
    dc->FillSolidRect(CRect(bar.left, bar.top, split, bar.bottom), RGB(255, 0, 0));
    dc->FillSolidRect(CRect(split, bar.top, bar.right, bar.bottom), ::GetSysColor(COLOR_BTNFACE));
}

void CDlgProgress::OnPaint()
{
    CPaintDC dc(this);
    drawBar(&dc);
}
