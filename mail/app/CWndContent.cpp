#include "mail/app/CWndContent.h"

#include "mail/app/CDocWnd.h"
#include "framework/core/AlignedBuf.h"
#include "framework/core/Sjis.h"
#include "mail/app/MailService.h"
#include "mail/app/PartPaletteIds.h"
#include "mail/app/PartPasteNotify.h"
#include "mail/app/PictureBlock.h"
#include "mail/editor/EditorHost.h"
#include "mail/skin/MailJpeg.h"
#include "mail/skin/SkinPlane8.h"
#include "mail/skin/win32/FDialog.h"

#include <cstring>
#include <shellapi.h>

extern CDocWnd *currentDocWnd;


namespace {

// The view's update bracket, closed also on early returns.
struct Update {
    explicit Update(FHText::View *v) : view(v) { view->beginUpdate(); }
    ~Update() { view->endUpdate(); }
    FHText::View *view;
};

} // namespace

BEGIN_MESSAGE_MAP(CWndContent, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_DROPFILES()
END_MESSAGE_MAP()

CWndContent::CWndContent(FHText *doc, FHText::View *v, CDocWnd *window)
    : document(doc), view(v), documentWindow(window)
{
}

const char *CWndContent::windowClass()
{
    static const char *const name = "Morlang:Corvane:WndContent";
    WNDCLASSA existing = {};
    if (!::GetClassInfoA(AfxGetInstanceHandle(), name, &existing)) {
        WNDCLASSA wc = {};
        wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
        wc.lpfnWndProc = AfxWndProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(153));
        if (!wc.hCursor)
            wc.hCursor = ::LoadCursorA(nullptr, IDC_IBEAM);
        wc.lpszClassName = name;
        ::RegisterClassA(&wc);
    }
    return name;
}

BOOL CWndContent::create(CWnd *parent, const RECT &rect, UINT id)
{
    return Create(windowClass(), "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, id);
}

int CWndContent::OnCreate(LPCREATESTRUCT)
{
    SetTimer(0, 50, nullptr);
    if (programMode == 0)
        DragAcceptFiles(TRUE);
    return 0;
}

void CWndContent::drawContent(HDC dc)
{
    const bool quiet = !documentWindow || documentWindow->modalGuardActive ||
                       documentWindow->keyPanel(true);
    if (quiet)
        view->draw(dc, nullptr, nullptr);
    else
        view->draw(dc, m_hWnd, view->typingAttr);
}

void CWndContent::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    {
        Update update(view);
        CRect client;
        GetClientRect(&client);
        view->setPageWidth(client.Width());
        view->setPageHeight(client.Height());
        drawContent(dc);
    }
    ::EndPaint(m_hWnd, &ps);
}

BOOL CWndContent::OnEraseBkgnd(CDC *) { return TRUE; }

void CWndContent::OnTimer(UINT_PTR)
{
    {
        Update update(view);
        view->onTimer();
        view->renderPage();
        if (view->dirtyRect.isValid()) {
            view->dirtyRect = QZ::IntRect();
            HDC dc = ::GetDC(m_hWnd);
            drawContent(dc);
            ::ReleaseDC(m_hWnd, dc);
        }
    }
    Default();
}

void CWndContent::OnLButtonDown(UINT, CPoint point)
{
    if (!documentWindow->acceptsCommands())
        return;
    documentWindow->SetFocus();
    {
        Update update(view);
        view->onLButtonDown(point.x, point.y);
    }
    documentWindow->BringWindowToTop();
    currentDocWnd = documentWindow;
    documentWindow->setFocusArea(0);
    for (const char *name : {"MGMenu", "MTBar", "TransmitBox", "MEditTBox"})
        if (QZ::FWindow::Component *c = documentWindow->panel(name))
            c->cancelMode();
}

void CWndContent::OnLButtonUp(UINT, CPoint point)
{
    if (!documentWindow->acceptsCommands())
        return;
    Update update(view);
    view->onLButtonUp(point.x, point.y);
}

void CWndContent::OnMouseMove(UINT, CPoint point)
{
    if (!documentWindow->acceptsCommands())
        return;
    Update update(view);
    view->onMouseMove(point.x, point.y);
}

void CWndContent::OnMButtonDown(UINT, CPoint) { OnRButtonDown(0, CPoint()); }

void CWndContent::OnRButtonDown(UINT, CPoint)
{
    if (!documentWindow->acceptsCommands())
        return;
    Update update(view);
    documentWindow->BringWindowToTop();
    documentWindow->SetFocus();
    currentDocWnd = documentWindow;
    for (const char *name : {"MGMenu", "editbar"})
        if (QZ::FWindow::Component *c = documentWindow->panel(name))
            c->killFocus();
}

void CWndContent::OnRButtonUp(UINT, CPoint point)
{
    Update update(view);
    HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(144));
    if (!menu)
        return;
    HMENU popup = ::GetSubMenu(menu, 0);
    CWnd *main = AfxGetMainWnd();
    if (popup && main) {
        ClientToScreen(&point);
        ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, main->GetSafeHwnd(), nullptr);
    }
    ::DestroyMenu(menu);
}

BOOL CWndContent::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    const auto *header = reinterpret_cast<const NMHDR *>(lParam);
    if (!header || header->idFrom != IDN_PART_PASTE)
        return CWnd::OnNotify(wParam, lParam, result);
    acceptPart(*reinterpret_cast<const PartPasteNotify *>(lParam));
    *result = 0;
    return TRUE;
}

void CWndContent::acceptPart(const PartPasteNotify &part)
{
    if (!part.block)
        return;
    QZ::SkinPlane8 red, green, blue, alpha;
    const bool split = splitPictureBlock(part.block, red, green, blue, alpha);
    freePictureBlock(part.block);
    QZ::AlignedBuf jpeg;
    if (!split || !QZ::encodeJpegToBuffer(red, green, blue, jpeg) || !documentWindow)
        return;
    documentWindow->insertPictureFile("FileName", jpeg.data, static_cast<int>(jpeg.count));
}

namespace {

// True when the file's own name (after the last separator, double-byte
// aware) holds a ".".
bool nameHasExtension(const char *path)
{
    const char *name = path;
    for (const char *p = path; *p; ++p) {
        if (QZ::isSjisLeadByte(static_cast<unsigned char>(*p)) && p[1]) {
            ++p;
            continue;
        }
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    }
    return std::strchr(name, '.') != nullptr;
}

} // namespace

void CWndContent::OnDropFiles(HDROP drop)
{
    if (documentWindow && documentWindow->acceptsCommands() && view) {
        Update update(view);
        const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char path[MAX_PATH] = {};
            if (!::DragQueryFileA(drop, i, path, sizeof path))
                break;
            if (!nameHasExtension(path))
                continue;
            QZ::SkinPlane8 red, green, blue;
            QZ::String error;
            const EditorHost::ReadResult read = EditorHost::current()->readPicture(path, red, green, blue, error);
            if (read == EditorHost::ReadLibraryError && error.c_str()[0])
                AfxMessageBox(error.c_str(), MB_OK);
            if (read != EditorHost::ReadDone)
                break;
            QZ::AlignedBuf jpeg;
            if (!QZ::encodeJpegToBuffer(red, green, blue, jpeg))
                break;
            documentWindow->insertPictureFile(path, jpeg.data, static_cast<int>(jpeg.count));
        }
    }
    ::DragFinish(drop);
}
