/*
 * Shows the page at a given path in an embedded browser and fits the browser and the OK button to
 * the dialog as it is resized. OnInitDialog creates the browser, starts the navigation and records
 * the rectangles; OnSize adds each change of the client size to those records and moves the
 * windows to them.
 */
#include "mail/editor/CDialogHTMLPreview.h"

#include <vector>

namespace {

// A window's rectangle in its parent's client coordinates.
RECT rectIn(HWND parent, HWND w)
{
    RECT r = {};
    ::GetWindowRect(w, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

} // namespace

IMPLEMENT_DYNAMIC(CDialogHTMLPreview, FResizeDialog)

BEGIN_MESSAGE_MAP(CDialogHTMLPreview, FResizeDialog)
ON_WM_SIZE()
END_MESSAGE_MAP()

CDialogHTMLPreview::CDialogHTMLPreview(const char *path, CWnd *parent)
    : FResizeDialog(IDD, parent, Variant::Mail), path_(path ? path : "")
{
}

CDialogHTMLPreview::~CDialogHTMLPreview() = default;

BOOL CDialogHTMLPreview::OnInitDialog()
{
    FResizeDialog::OnInitDialog();

    // The browser takes the place of the template's placeholder.
    RECT place = {};
    if (HWND placeholder = ::GetDlgItem(m_hWnd, IDC_PREVIEW_BROWSER)) {
        place = rectIn(m_hWnd, placeholder);
        ::DestroyWindow(placeholder);
    }
    browser_.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, place, this, IDC_PREVIEW_BROWSER);

    // Length -1 makes the count include the terminating zero. If the conversion fails, the buffer
    // is a single zero and the address is empty.
    const int n = ::MultiByteToWideChar(CP_ACP, 0, path_, -1, nullptr, 0);
    std::vector<wchar_t> wide(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_ACP, 0, path_, -1, wide.data(), n);
    BSTR url = ::SysAllocString(wide.data());
    if (!url)
        AfxThrowMemoryException();
    browser_.Navigate(url, nullptr, nullptr, nullptr, nullptr);
    ::SysFreeString(url);

    if (browser_.m_hWnd)
        browserRect_ = rectIn(m_hWnd, browser_.m_hWnd);
    if (HWND button = ::GetDlgItem(m_hWnd, IDOK))
        buttonRect_ = rectIn(m_hWnd, button);
    ::GetClientRect(m_hWnd, &lastClient_);
    // From here on OnSize may use the recorded rectangles; earlier size messages find them unset.
    laidOut_ = true;

    AddResizeControl(IDC_PREVIEW_GRIP, FResizeDialogData::Right | FResizeDialogData::Bottom);
    return TRUE;
}

void CDialogHTMLPreview::OnSize(UINT type, int cx, int cy)
{
    FResizeDialog::OnSize(type, cx, cy);
    // Skipping a minimised window keeps lastClient_ at the last real size, so restoring gives the
    // right difference.
    if (!laidOut_ || type == SIZE_MINIMIZED)
        return;
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    // Going from 400 by 300 to 450 by 280 gives dx 50 and dy -20: the browser becomes 50 wider and
    // 20 lower in height, and the button shifts by the same amounts at its old size.
    const int dx = (client.right - client.left) - (lastClient_.right - lastClient_.left);
    const int dy = (client.bottom - client.top) - (lastClient_.bottom - lastClient_.top);
    browserRect_.right += dx;
    browserRect_.bottom += dy;
    ::OffsetRect(&buttonRect_, dx, dy);
    if (browser_.m_hWnd)
        ::MoveWindow(browser_.m_hWnd, browserRect_.left, browserRect_.top, browserRect_.right - browserRect_.left,
                     browserRect_.bottom - browserRect_.top, TRUE);
    if (HWND button = ::GetDlgItem(m_hWnd, IDOK))
        ::MoveWindow(button, buttonRect_.left, buttonRect_.top, buttonRect_.right - buttonRect_.left,
                     buttonRect_.bottom - buttonRect_.top, TRUE);
    lastClient_ = client;
}
