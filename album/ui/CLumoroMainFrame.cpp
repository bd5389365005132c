/*
 * Runs the album's main window: it creates the bars and panels, restores and stores the window's
 * place, shows menu help and tool readouts, and carries panel changes to the open book. The book
 * is not kept here; getBook finds it through the active document on each call, and handlers do
 * nothing without it. The placement record is read in PreCreateWindow and written on closing, and
 * it also carries the last album path. Panels report changes as commands, while another program
 * hands over photos or asks for a close through WM_COPYDATA.
 */
#include "album/ui/CLumoroMainFrame.h"
#include "album/ui/YPreviewView.h"

#include "album/dialogs/CDlgSplash.h"
#include "album/dialogs/YCtrlThumbnailList.h"
#include "album/dialogs/YDialogBase.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/CLumoroApp.h"
#include "album/model/CLumoroDoc.h"
#include "album/model/PhotoListMessage.h"
#include "album/model/win32/AlbumWindows.h"
#include "album/model/StateStore.h"
#include "album/ui/resource.h"
#include "framework/display/cache/CacheView.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Undo.h"
#include "framework/tools/PinselCommands.h"
#include "framework/tools/PinselReadouts.h"

#include <dbt.h>

#include <cstdio>
#include <cstring>

IMPLEMENT_DYNCREATE(CLumoroMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CLumoroMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_GETMINMAXINFO()
ON_WM_DEVICECHANGE()
ON_WM_MENUSELECT()
ON_COMMAND(ID_VIEW_PARTS_PALETTE, onPartsPalette)
ON_UPDATE_COMMAND_UI(ID_VIEW_PARTS_PALETTE, onUpdatePartsPalette)
ON_COMMAND(ID_VIEW_RULERS, onRulers)
ON_UPDATE_COMMAND_UI(ID_VIEW_RULERS, onUpdateRulers)
ON_COMMAND(ID_FILE_CLOSE_ALBUM, onCloseAlbum)
ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE_ALBUM, onUpdateCloseAlbum)
ON_COMMAND(ID_TOOL_CHANGED, onToolChanged)
ON_COMMAND(ID_COLOR_CHANGED, onColorChanged)
ON_COMMAND(ID_LINEWIDTH_CHANGED, onLineWidthChanged)
ON_WM_COPYDATA()
ON_COMMAND(ID_LAYOUT_CHANGED, onPrintLayoutChanged)
ON_COMMAND(ID_PAPER_CHANGED, onPrintPaperChanged)
ON_NOTIFY(1, IDC_PAGE_LIST, onPageListClick)
ON_COMMAND(ID_HELP_FINDER, CFrameWnd::OnHelpFinder)
ON_COMMAND(ID_CONTEXT_HELP, CFrameWnd::OnContextHelp)
ON_COMMAND(ID_HELP, CFrameWnd::OnHelp)
ON_COMMAND(ID_DEFAULT_HELP, CFrameWnd::OnHelpFinder)
END_MESSAGE_MAP()

namespace {
// Overrides the dialogs' shared store while set; setting null goes back to the shared one. The
// frame does not own it.
StateStore *placementStore = nullptr;

StateStore *store() { return placementStore ? placementStore : YDialogBase::stateStore(); }

// Puts the number together from its lowest byte up, so the record needs no alignment: the bytes 80
// 02 00 00 (hexadecimal) give 640. The shifts are done unsigned because the top byte may set the
// sign bit.
int32_t readInt(const uint8_t *p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// The reverse of readInt. The value goes through an unsigned type, so -1 is written as four FF
// bytes.
void writeInt(uint8_t *p, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}
} // namespace

void CLumoroMainFrame::setStateStore(StateStore *s) { placementStore = s; }

CLumoroMainFrame::CLumoroMainFrame() { m_nIDHelp = IDR_MAINFRAME; }

// The frame owns these two panels, which are made with new; the other bars are members and go with
// the frame. Deleting a null pointer does nothing, so a frame whose creation stopped early needs
// no special case.
CLumoroMainFrame::~CLumoroMainFrame()
{
    delete printPanel;
    printPanel = nullptr;
    delete mainPanel;
    mainPanel = nullptr;
}

// The record holds five 32-bit numbers at bytes 0 to 19 and the path from byte 20 on. Null data or
// a size other than kPlacementSize is refused before out is touched, which also covers the case of
// no stored record.
bool CLumoroMainFrame::readPlacement(const uint8_t *data, int size, Placement &out)
{
    if (!data || size != kPlacementSize)
        return false;
    out.left = readInt(data);
    out.top = readInt(data + 4);
    out.width = readInt(data + 8);
    out.height = readInt(data + 12);
    out.showCmd = readInt(data + 16);
    // A damaged record may hold no NUL: the text ends at byte 259 at most.
    const char *text = reinterpret_cast<const char *>(data + 20);
    size_t length = 0;
    while (length < kPathField - 1 && text[length] != '\0')
        ++length;
    out.path = CString(text, static_cast<int>(length));
    return true;
}

void CLumoroMainFrame::writePlacement(const Placement &in, uint8_t out[kPlacementSize])
{
    // The zeros also end the path: the copy below brings no NUL of its own, and its length limit
    // leaves at least one zero byte in the field.
    std::memset(out, 0, kPlacementSize);
    writeInt(out, in.left);
    writeInt(out + 4, in.top);
    writeInt(out + 8, in.width);
    writeInt(out + 12, in.height);
    writeInt(out + 16, in.showCmd);
    // A path too long for the field is not stored: a cut path would name
    // another folder.
    if (in.path.GetLength() < kPathField)
        std::memcpy(out + 20, static_cast<LPCSTR>(in.path), static_cast<size_t>(in.path.GetLength()));
}

// Starts from the size of a maximised window less its borders, at the top-left corner, and
// replaces that only with a stored rectangle that still suits the screen. Without a readable
// record the default stands and lastAlbumPath keeps its value.
void CLumoroMainFrame::applyPlacement(const uint8_t *data, int size, int cxMax, int cyMax, int cxFrame, int cyFrame,
                                      CREATESTRUCTA &cs)
{
    cs.cx = cxMax - 2 * cxFrame;
    cs.cy = cyMax - 2 * cyFrame;
    cs.x = 0;
    cs.y = 0;
    Placement stored;
    if (!readPlacement(data, size, stored))
        return;
    // Guards against a screen that has become smaller. With cxMax 1936 and cxFrame 8 the default
    // width is 1920, so a stored width of up to 1932 is accepted and a left edge of 1936 or more
    // is not. One failed test rejects the whole rectangle, not just one side.
    if (cs.cx + 12 >= stored.width && cs.cy + 12 >= stored.height && stored.left < cxMax && stored.top < cyMax) {
        cs.cx = stored.width;
        cs.cy = stored.height;
        cs.x = stored.left;
        cs.y = stored.top;
    }
    // Brings back a window lying almost wholly off the left edge: at x = -795 with width 800 only
    // 5 pixels would show, so x becomes 0. The next test does the same for the top.
    if (cs.cx + cs.x <= 12)
        cs.x = 0;
    if (cs.cy + cs.y <= 12)
        cs.y = 0;
    // The path is taken over even when the rectangle was refused, since it does not depend on the
    // screen.
    lastAlbumPath = stored.path;
}

BOOL CLumoroMainFrame::PreCreateWindow(CREATESTRUCTA &cs)
{
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    // MFC puts its own window procedure in place when the window is created, so the class needs
    // only the default one.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    // AfxRegisterClass also succeeds when the class is already registered, so a second frame
    // passes here too.
    if (!AfxRegisterClass(&wc))
        return FALSE;
    cs.lpszClass = kClassName;
    // Without this style MFC does not add the document's title to the caption; OnUpdateFrameTitle
    // writes the whole text.
    cs.style &= ~FWS_ADDTOTITLE;
    // The frame shows no Windows menu: the menu bar control draws it. The
    // template's frame loading hands its menu resource in.
    if (cs.hMenu && !(cs.style & WS_CHILD)) {
        ::DestroyMenu(cs.hMenu);
        // Cleared so that the window is not created with the menu handle that was just destroyed.
        cs.hMenu = nullptr;
    }
    const uint8_t *data = nullptr;
    int size = 0;
    // Without a store, data stays null and size 0, which readPlacement refuses, so the default
    // place is used.
    if (StateStore *s = store())
        s->findState(kPlacementId, data, size);
    applyPlacement(data, size, ::GetSystemMetrics(SM_CXMAXIMIZED), ::GetSystemMetrics(SM_CYMAXIMIZED),
                   ::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME), cs);
    return TRUE;
}

// A result of -1 makes the creation of the window fail. The order of the Create calls matters to
// the layout, because MFC gives space to control bars in the order of the child windows.
int CLumoroMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    CDlgSplash::ShowSplash(this);
    if (!modeBar.Create(this, IDW_MODE_BAR) || !menuBar.Create(this, IDW_MENU_BAR) ||
        !toolBar.Create(this, IDW_TOOL_BAR))
        return -1;
    // The tool bar starts hidden; showToolBar in the frame host and setPrintModeBars bring it up
    // later.
    toolBar.ShowWindow(SW_HIDE);
    if (!statusBar.Create(this, LumoroStatusBar::kTemplate, 0x8238, IDW_STATUS_BAR))
        return -1;
    // Stored in the member before its Create is tried, so the destructor frees it if a later step
    // fails.
    mainPanel = new LumoroMainPanel;
    if (!mainPanel->Create(this, IDW_MAIN_PANEL) || !rulerVer.Create(this, IDW_RULER_VER) ||
        !rulerHor.Create(this, IDW_RULER_HOR) || !partsPalette.Create(this))
        return -1;
    mode = 0;
    return 0;
}

void CLumoroMainFrame::OnClose()
{
    // The main window's close asks the documents first: a saved new album
    // gets its dated folder then, and the placement record must name it.
    CWinApp *app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // A cancelled save prompt ends the close here, with nothing stored and the window still
        // open.
        if (!app->SaveAllModified())
            return;
        // Has to run while the window exists, as it asks Windows for its placement.
        // CloseAllDocuments does not prompt, so the question to the user had to come earlier.
        storePlacement();
        app->CloseAllDocuments(FALSE);
        if (::IsWindow(m_hWnd) && FromHandlePermanent(m_hWnd))
            DestroyWindow();
        return;
    }
    storePlacement();
    CFrameWnd::OnClose();
}

void CLumoroMainFrame::storePlacement()
{
    WINDOWPLACEMENT wp{};
    // GetWindowPlacement needs the length filled in beforehand.
    wp.length = sizeof wp;
    if (::GetWindowPlacement(m_hWnd, &wp)) {
        Placement p;
        // The normal position is the restored rectangle, so closing a maximised or minimised
        // window still records its ordinary size. Right and bottom are turned into sizes: 100 to
        // 900 gives a width of 800.
        p.left = wp.rcNormalPosition.left;
        p.top = wp.rcNormalPosition.top;
        p.width = wp.rcNormalPosition.right - wp.rcNormalPosition.left;
        p.height = wp.rcNormalPosition.bottom - wp.rcNormalPosition.top;
        p.showCmd = static_cast<int32_t>(wp.showCmd);
        p.path = lastAlbumPath;
        uint8_t record[kPlacementSize];
        writePlacement(p, record);
        if (StateStore *s = store())
            s->storeState(kPlacementId, record, kPlacementSize);
    }
}

void CLumoroMainFrame::OnGetMinMaxInfo(MINMAXINFO *info)
{
    // Limits sizing by the user to 640 by 480 pixels; the other limits stay as Windows filled them
    // in.
    info->ptMinTrackSize.x = 640;
    info->ptMinTrackSize.y = 480;
}

BOOL CLumoroMainFrame::OnDeviceChange(UINT event, DWORD_PTR data)
{
    // Only arrival and completed removal matter, and both need the data pointer, because the
    // device type is read from the header behind it.
    if ((event == DBT_DEVICEARRIVAL || event == DBT_DEVICEREMOVECOMPLETE) && data) {
        const auto *header = reinterpret_cast<const DEV_BROADCAST_HDR *>(data);
        // The type must be tested before the cast, as only a volume record has dbcv_flags. The
        // media flag limits this to a disc or card put into or taken out of a drive, not the drive
        // itself.
        if (header->dbch_devicetype == DBT_DEVTYP_VOLUME &&
            (reinterpret_cast<const DEV_BROADCAST_VOLUME *>(data)->dbcv_flags & DBTF_MEDIA) && partsPalette.m_hWnd)
            partsPalette.onDeviceChange(event, header);
    }
    // TRUE for each event, which also grants requests to remove a device.
    return TRUE;
}

// Turns a menu item into the id of its help string, 0 meaning none. Sixteen system command values
// share one string: 0xF060 gives 0xEF00 + 0x60 / 16 = 0xEF06, and the last of the range, 0xF1EF,
// gives 0xEF1E. Ids from 0xFF00 on share 0xEF1F, and other items use their own id.
UINT CLumoroMainFrame::menuHelpStringId(UINT itemId, UINT flags)
{
    if (itemId == 0 || (flags & (MF_POPUP | MF_SEPARATOR)))
        return 0;
    if (itemId >= 0xF000 && itemId < 0xF1F0)
        return 0xEF00 + (itemId - 0xF000) / 16;
    if (itemId >= 0xFF00)
        return 0xEF1F;
    return itemId;
}

void CLumoroMainFrame::OnMenuSelect(UINT itemId, UINT flags, HMENU menu)
{
    // Windows sends a null menu with all flag bits set when the menu closes; the remembered state
    // and the help text are then cleared.
    if (!menu && flags == 0xFFFF) {
        menuSelectIsPopup = 0;
        menuSelectMenu = nullptr;
        if (statusBar.m_hWnd)
            statusBar.setMessage("");
        return;
    }
    menuSelectMenu = menu;
    menuSelectIsPopup = (flags & MF_POPUP) ? 1 : 0;
    const UINT id = menuHelpStringId(itemId, flags);
    CString text;
    if (id)
        text.LoadString(id);
    // Command strings hold the status text, a line break and the tool tip. "Open an album\nOpen"
    // therefore shows only its first part.
    const int nl = text.Find('\n');
    if (nl >= 0)
        text = text.Left(nl);
    if (text.IsEmpty())
        text = " ";
    if (statusBar.m_hWnd)
        statusBar.setMessage(text);
    CFrameWnd::OnMenuSelect(id, flags, menu);
}

void CLumoroMainFrame::getMenuSelectState(int &isPopup, HMENU &menu) const
{
    isPopup = menuSelectIsPopup;
    menu = menuSelectMenu;
}

BOOL CLumoroMainFrame::PreTranslateMessage(MSG *msg)
{
    // The frame has no Windows menu, so the menu bar control must see the keys before MFC does.
    // TRUE means the message has been dealt with and goes no further.
    if (menuBar.m_hWnd && menuBar.translateKey(msg))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(msg);
}

void CLumoroMainFrame::OnUpdateFrameTitle(BOOL)
{
    // The document's name is never shown, only the album's title.
    CString title = "ケストロ・アルバム";
    if (CAlbumBook *book = getBook())
        if (!book->getTitle().IsEmpty())
            title += " - " + book->getTitle();
    CString shown;
    GetWindowText(shown);
    // Written only when it differs, so repeated title updates do not make the caption redraw.
    if (shown != title)
        SetWindowText(title);
}

// MFC finds the active document through the active view, so without an active view this gives null
// and getBook does too. The dynamic_cast also gives null for a document of another class.
CLumoroDoc *CLumoroMainFrame::getAlbumDoc()
{
    CDocument *doc = GetActiveDocument();
    return doc ? dynamic_cast<CLumoroDoc *>(doc) : nullptr;
}

CAlbumBook *CLumoroMainFrame::getBook()
{
    CLumoroDoc *doc = getAlbumDoc();
    return doc ? doc->getBook() : nullptr;
}

bool CLumoroMainFrame::hasBook() { return getBook() != nullptr; }

void CLumoroMainFrame::pageChanged(CAlbumBook *book)
{
    CView *view = GetActiveView();
    if (!view || !book)
        return;
    // The book keeps one zoom on every page.
    CAlbumPage *first = book->getPage(0);
    // The first page's scale stands for the whole book; without that page or its cache the zoom is
    // left alone.
    if (QZ::CacheView *cache = first ? first->getViewCache() : nullptr)
        book->setDisplayZoom(cache->scale());
    // The null sender leaves no view out. The hint 1 is the one onPageListClick sends as well.
    if (CDocument *doc = view->GetDocument())
        doc->UpdateAllViews(nullptr, 1, nullptr);
}

void CLumoroMainFrame::captureForActiveView()
{
    if (CView *view = GetActiveView())
        view->SetCapture();
}

bool CLumoroMainFrame::bookInPrintPreview()
{
    CAlbumBook *book = getBook();
    return book && book->isPreviewMode();
}

QZ::Pinsel::Cmd *CLumoroMainFrame::makeTool() { return mainPanel ? mainPanel->makeTool() : nullptr; }

namespace {
// Copies a grid value into every page's display cache; a page whose value
// changes is redrawn when redraw is set.
template <typename T, typename Field>
void copyToPages(CAlbumBook *book, CView *view, T value, Field field, bool redraw)
{
    if (!book)
        return;
    bool changed = false;
    for (int i = 0; i < book->getPageCount(); ++i) {
        CAlbumPage *page = book->getPage(i);
        QZ::CacheView *cache = page ? page->getViewCache() : nullptr;
        // Pages that already hold the value are skipped, so their cached pictures are not drawn
        // again for nothing. The field comes as a pointer to a member, which lets one template
        // serve both the float steps and the bool flags.
        if (!cache || cache->*field == value)
            continue;
        cache->*field = value;
        if (redraw) {
            cache->markAll(true);
            changed = true;
        }
    }
    // One repaint is enough however many pages changed. FALSE leaves the background unerased,
    // which avoids flicker.
    if (changed && view && view->m_hWnd)
        view->Invalidate(FALSE);
}
} // namespace

void CLumoroMainFrame::setGridSpacingX(float spacing)
{
    // The frame's own value is set even when no book is open; copyToPages then does nothing. The
    // other grid setters work in the same way.
    gridSpacingX = spacing;
    copyToPages(getBook(), GetActiveView(), spacing, &QZ::CacheView::gridStepX, true);
}

void CLumoroMainFrame::setGridSpacingY(float spacing)
{
    gridSpacingY = spacing;
    copyToPages(getBook(), GetActiveView(), spacing, &QZ::CacheView::gridStepY, true);
}

void CLumoroMainFrame::setGridVisible(bool on)
{
    gridVisible = on ? 1 : 0;
    copyToPages(getBook(), GetActiveView(), on, &QZ::CacheView::showGrid, true);
}

void CLumoroMainFrame::setSnapToGrid(bool on)
{
    snapToGrid = on ? 1 : 0;
    // Passes false for redraw, since snapping alters nothing that is drawn.
    copyToPages(getBook(), GetActiveView(), on, &QZ::CacheView::snapToGrid, false);
}

void CLumoroMainFrame::trackRulerCursor()
{
    rulerHor.setCursorMark();
    rulerVer.setCursorMark();
}

// The origins are given for the top-left corner of the active view, but a ruler's strip may start
// elsewhere on the screen. Each origin is therefore moved by the distance between the two corners,
// turned from pixels into page units by dividing by the zoom.
void CLumoroMainFrame::setRulerOrigin(double zoom, double resolution, double originX, double originY)
{
    CPoint view(0, 0);
    CView *active = GetActiveView();
    // The zoom is a divisor below, so it has to be above zero. Without a live view or such a zoom
    // the origins are passed on unshifted.
    const bool shift = active && active->m_hWnd && zoom > 0;
    if (shift)
        active->ClientToScreen(&view);
    auto place = [&](YGauge &ruler, double origin) {
        CPoint first(0, 0);
        if (shift && ruler.strip().m_hWnd) {
            ruler.strip().ClientToScreen(&first);
            // A strip that begins 10 pixels to the left of the view at zoom 2 moves an origin of 0
            // to -5.
            origin += (ruler.horizontal() ? first.x - view.x : first.y - view.y) / zoom;
        }
        ruler.setScale(1, static_cast<float>(origin), static_cast<float>(zoom), static_cast<int>(resolution));
    };
    place(rulerHor, originX);
    place(rulerVer, originY);
}

// Writes one readout's text and returns false for an unknown kind, leaving out and changedAfter
// untouched. A changedAfter of 1 makes showReadouts format the same readout again on the next
// pass, as the kinds showing a pair of coordinates need; with 0 it waits for a different readout
// object.
bool CLumoroMainFrame::formatReadout(int kind, const char *name, double x, double y, const uint16_t rgb[3], char *out,
                                     int outSize, int &changedAfter)
{
    // Lengths arrive in hundredths of an inch: 200 prints as 50.80 mm. Kinds 11 and 12 are printed
    // without this factor.
    const double mm = 25.4 / 100.0;
    const size_t n = static_cast<size_t>(outSize);
    switch (kind) {
    case -1:
        if (outSize > 0)
            out[0] = '\0';
        return true;
    case 1:
        // The high byte of each 16-bit channel is shown, so 65535 prints as 255.
        std::snprintf(out, n, " 色 R:%3d,G:%3d,B:%3d ", rgb[0] >> 8, rgb[1] >> 8, rgb[2] >> 8);
        changedAfter = 0;
        return true;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 13:
        std::snprintf(out, n, " %s(mm) X:%7.2f,Y:%7.2f ", name, x * mm, y * mm);
        changedAfter = 1;
        return true;
    case 11:
        std::snprintf(out, n, " %s X:%7.2f,Y:%7.2f ", name, x, y);
        changedAfter = 1;
        return true;
    case 12:
        std::snprintf(out, n, " %s %7.2f ", name, x);
        changedAfter = 0;
        return true;
    case 14:
        std::snprintf(out, n, " %s(mm) L:%7.2f ", name, x * mm);
        changedAfter = 0;
        return true;
    case 15:
        std::snprintf(out, n, " %s(mm) R:%7.2f ", name, x * mm);
        changedAfter = 0;
        return true;
    default:
        return false;
    }
}

void CLumoroMainFrame::updateStatusTexts()
{
    // Entry 0 belongs to no pane: the pane with index i takes its text from entry i + 1.
    statusTexts[0][0] = '\0';
    if (CAlbumBook *book = getBook())
        showReadouts(book->readouts);
}

void CLumoroMainFrame::showReadouts(const QZ::Array<QZ::PinselInfo *> &readouts)
{
    // At most four readouts are shown; further ones are ignored.
    const int count = readouts.count < 4 ? readouts.count : 4;
    for (int i = 0; i < count; ++i) {
        const QZ::PinselInfo *info = readouts[i];
        if (!info)
            continue;
        // The host keeps no changed flag: a readout not seen before counts
        // as changed, and the kinds that stay changed are formatted again
        // on every pass.
        if (info == shownReadouts[i] && !readoutChanged[i])
            continue;
        shownReadouts[i] = info;
        const int kind = info->kind();
        double x = 0, y = 0;
        uint16_t rgb[3] = {0, 0, 0};
        // The kind decides which class the readout is cast to, so the test has to come before the
        // cast. The kinds must agree with the cases in formatReadout: one listed there but not
        // here would print zeros.
        if (kind == 1) {
            const auto *c = static_cast<const QZ::Pinsel::InfoRGB *>(info);
            rgb[0] = c->red;
            rgb[1] = c->green;
            rgb[2] = c->blue;
        } else if ((kind >= 4 && kind <= 11) || kind == 13) {
            const auto *p = static_cast<const QZ::Pinsel::InfoPoint *>(info);
            x = p->x;
            y = p->y;
        } else if (kind == 12 || kind == 14 || kind == 15) {
            x = static_cast<const QZ::Pinsel::InfoValue<12> *>(info)->value;
        }
        int changed = readoutChanged[i];
        char text[kStatusTextChars];
        const char *name = info->label() ? info->label() : "";
        // For an unknown kind the pane keeps its earlier text, at the default width.
        if (!formatReadout(kind, name, x, y, rgb, text, kStatusTextChars, changed)) {
            if (statusBar.m_hWnd)
                statusBar.setPane(i, statusTexts[i + 1], kDefaultPaneWidth);
            continue;
        }
        readoutChanged[i] = changed;
        std::memcpy(statusTexts[i + 1], text, sizeof text);
        // The width allows 6 for each byte of text. A kind 12 readout with a four-byte label and
        // the value 100 takes 1 + 4 + 1 + 7 + 1 = 14 bytes, so 84.
        const int width = kind == -1 ? kDefaultPaneWidth : 6 * static_cast<int>(std::strlen(text));
        if (statusBar.m_hWnd)
            statusBar.setPane(i, statusTexts[i + 1], width);
    }
}

void CLumoroMainFrame::onPartsPalette()
{
    if (!partsPalette.m_hWnd)
        return;
    partsPalette.ShowWindow(partsPalette.IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

void CLumoroMainFrame::onUpdatePartsPalette(CCmdUI *ui)
{
    ui->SetCheck(partsPalette.m_hWnd && partsPalette.IsWindowVisible() ? 1 : 0);
}

void CLumoroMainFrame::onRulers()
{
    // Each ruler is switched by its own style bit. IsWindowVisible would also depend on whether
    // the parent windows are visible.
    for (YGauge *ruler : {static_cast<YGauge *>(&rulerHor), static_cast<YGauge *>(&rulerVer)})
        if (ruler->m_hWnd)
            ShowControlBar(ruler, (ruler->GetStyle() & WS_VISIBLE) == 0, FALSE);
    // ShowControlBar was told not to delay, so the style read here is already the new one. The
    // horizontal ruler stands for both.
    rulersShown = rulerHor.m_hWnd && (rulerHor.GetStyle() & WS_VISIBLE) ? 1 : 0;
}

void CLumoroMainFrame::onUpdateRulers(CCmdUI *ui)
{
    ui->Enable(TRUE);
    ui->SetCheck(rulerHor.m_hWnd && (rulerHor.GetStyle() & WS_VISIBLE) ? 1 : 0);
}

// An album is closed by asking for a new file. The command is posted, so it runs after this
// handler has returned, and it is withheld in print preview, where the menu item is disabled too.
void CLumoroMainFrame::onCloseAlbum()
{
    if (!bookInPrintPreview())
        PostMessage(WM_COMMAND, ID_FILE_NEW);
}

void CLumoroMainFrame::onUpdateCloseAlbum(CCmdUI *ui) { ui->Enable(!bookInPrintPreview()); }

LumoroPrintPanel *CLumoroMainFrame::newPrintPanel() { return new LumoroPrintPanel; }

namespace {

// The message is sent, not posted, because the data behind WM_COPYDATA is valid only during the
// call; the bytes may therefore be the caller's locals. A sender that has closed its window in the
// meantime gets no reply. The receiver must not change the data, which loses its const only to fit
// the structure.
void replyTo(CWnd *to, HWND from, uint32_t code, const void *bytes, DWORD size)
{
    if (!to || !::IsWindow(to->m_hWnd))
        return;
    COPYDATASTRUCT reply = {code, size, const_cast<void *>(bytes)};
    ::SendMessageA(to->m_hWnd, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&reply));
}

void replyTo(CWnd *to, HWND from, uint32_t code, uint32_t value)
{
    // Written lowest byte first whatever the processor's own order: 1 goes out as 01 00 00 00.
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    replyTo(to, from, code, bytes, sizeof bytes);
}

} // namespace

// Answers a state query, a photo list and a close request with a reply to the sending window. The
// incoming data is valid only until this returns, so the photos are read and placed before the
// reply. Other codes get no reply, and the base class sees each message in the end.
BOOL CLumoroMainFrame::OnCopyData(CWnd *from, COPYDATASTRUCT *data)
{
    if (data) {
        switch (static_cast<uint32_t>(data->dwData)) {
        case PhotoList::kStateQuery: {
            const uint8_t state[8] = {0, 0, 0, 0, 1, 0, 0, 0};
            replyTo(from, m_hWnd, PhotoList::kStateReply, state, sizeof state);
            break;
        }
        case PhotoList::kPhotoList: {
            // A null pointer counts as no bytes whatever cbData says, so the parser is not given a
            // length without data.
            const size_t size = data->lpData ? data->cbData : 0;
            const std::vector<PhotoList::PhotoListEntry> entries =
                PhotoList::parse(static_cast<const uint8_t *>(data->lpData), size);
            CLumoroApp *app = CLumoroApp::get();
            const int count = static_cast<int>(entries.size());
            // The position is the entry's index, so a list of 3 runs from 0 to 2. Entries that are
            // not present are skipped, and the position jumps over them.
            if (app)
                app->beginProgress(nullptr, 0, count - 1, 0);
            for (int i = 0; i < count; ++i) {
                const PhotoList::PhotoListEntry &e = entries[size_t(i)];
                if (!e.present)
                    continue;
                if (app) {
                    CString name(e.image.c_str());
                    stripFolder(name);
                    app->setProgressText(CString("写真の追加中 ： ") + name);
                    app->setProgressPos(i);
                }
                placeCompanionPhoto(e.image.c_str(), e.alternative.c_str(), e.caption.c_str());
            }
            if (app)
                app->endProgress();
            replyTo(from, m_hWnd, PhotoList::kPhotoListReply, 0);
            break;
        }
        case PhotoList::kCloseRequest:
            replyTo(from, m_hWnd, PhotoList::kCloseReply, answerCloseRequest());
            break;
        default:
            break;
        }
    }
    return CFrameWnd::OnCopyData(from, data);
}

void CLumoroMainFrame::placeCompanionPhoto(const CString &image, const CString &alternative, const CString &caption)
{
    if (CAlbumBook *book = getBook())
        book->placePhotoFile(image, alternative, caption, true, true, nullptr);
}

// Returns 0 when the program will quit, or the refusal code while an external editor runs, while a
// dialog is open, or when the save step does not succeed.
uint32_t CLumoroMainFrame::answerCloseRequest()
{
    CLumoroApp *app = CLumoroApp::get();
    // GetLastActivePopup returns the frame itself when no pop-up is open, so a different window
    // means the user is still busy with one.
    if ((app && app->isExternalEditorRunning()) || GetLastActivePopup() != this)
        return PhotoList::kCloseRefused;
    // Brought to the front before SaveModified, whose question to the user could otherwise stay
    // hidden behind the calling program.
    forceForegroundWindow(this);
    CLumoroDoc *doc = getAlbumDoc();
    if (doc && doc->SaveModified() != TRUE)
        return PhotoList::kCloseRefused;
    // This only asks the message loop to end, so the reply can still be sent after the return.
    postQuit();
    return 0;
}

void CLumoroMainFrame::postQuit() { ::PostQuitMessage(0); }

bool CLumoroMainFrame::showPrintPanel(CView *previewView)
{
    // Removes an earlier panel first, so a second call replaces it and there is never more than
    // one. If the new panel then cannot be created, the frame is left without one.
    hidePrintPanel();
    // The unique_ptr frees the panel if Create fails; only a panel with a window is released into
    // the member.
    std::unique_ptr<LumoroPrintPanel> panel(newPrintPanel());
    if (!panel || !panel->Create(this, WS_CHILD | WS_VISIBLE | LumoroPrintPanel::kBarStyle, LumoroPrintPanel::kBarId))
        return false;
    printPanel = panel.release();
    printPreviewView = previewView;
    // The layout is redone once the panel exists, so that the frame makes room for it.
    RecalcLayout();
    printPanel->ShowWindow(SW_SHOW);
    printPanel->UpdateWindow();
    return true;
}

void CLumoroMainFrame::hidePrintPanel()
{
    if (printPanel) {
        if (printPanel->m_hWnd) {
            printPanel->ShowWindow(SW_HIDE);
            // The window goes before the object, and the pointer is cleared before the layout is
            // redone, so nothing reached from there can meet a deleted panel.
            printPanel->DestroyWindow();
        }
        delete printPanel;
        printPanel = nullptr;
        RecalcLayout();
    }
    // Cleared even when there was no panel, so refreshPreview does not hold on to a view whose
    // preview has ended.
    printPreviewView = nullptr;
}

void CLumoroMainFrame::refreshPreview()
{
    if (!printPreviewView || !printPreviewView->m_hWnd)
        return;
    // The preview view has a refresh of its own. Other views are invalidated with their background
    // and painted at once, without waiting for the next paint message.
    if (auto *preview = dynamic_cast<YPreviewView *>(printPreviewView)) {
        preview->refresh();
        return;
    }
    printPreviewView->Invalidate(TRUE);
    printPreviewView->UpdateWindow();
}

void CLumoroMainFrame::setPrintModeBars(bool printing)
{
    // The main panel's pointer may be null, so the loop tests the pointer as well as the window
    // handle.
    CControlBar *bars[] = {mainPanel, &menuBar, &toolBar};
    for (CControlBar *bar : bars)
        if (bar && bar->m_hWnd)
            ShowControlBar(bar, !printing, FALSE);
    // Mode 2 stands for printing and 1 for the return from it; the 0 of a new frame is not
    // restored here.
    mode = printing ? 2 : 1;
}

void CLumoroMainFrame::onPrintLayoutChanged()
{
    if (!printPanel)
        return;
    // Renderings made for the old layout are dropped before the refresh, which might otherwise
    // show them again. A change of paper keeps them and only refreshes.
    if (CAlbumBook *book = getBook())
        book->dropPreviewRenderings();
    refreshPreview();
}

void CLumoroMainFrame::onPrintPaperChanged()
{
    if (!printPanel)
        return;
    refreshPreview();
}

void CLumoroMainFrame::onToolChanged()
{
    // The book is tested first, so no tool is made when there is nothing to hand it to. If the
    // panel gives no tool, the book keeps the one it has.
    if (CAlbumBook *book = getBook())
        if (QZ::Pinsel::Cmd *tool = makeTool())
            book->setTool(tool);
}

void CLumoroMainFrame::onColorChanged() { applyToSelection(false); }

void CLumoroMainFrame::onLineWidthChanged() { applyToSelection(true); }

void CLumoroMainFrame::applyToSelection(bool lineWidth)
{
    CAlbumBook *book = getBook();
    if (!book)
        return;
    // The book gets a tool made from the panel's new values as well, so the change is not limited
    // to what is selected.
    if (QZ::Pinsel::Cmd *tool = makeTool())
        book->setTool(tool);
    if (!mainPanel)
        return;
    CPanelColor &panel = mainPanel->colorPanel();
    applyPanelValues(book->drafter, book->getCurrentPage(), lineWidth, panel.getColor(), panel.getOpacity(),
                     panel.getLineWidth());
}

// Applies either the line width or the colour with opacity to the drafter's selection as one undo
// step. Without a basis or an active colour it returns false and opens no undo step. The view is
// passed on only to mark where the undo belongs.
bool CLumoroMainFrame::applyPanelValues(QZ::FStroke::Drafter &drafter, void *view, bool lineWidth,
                                        const QZ::WRGBColor &colour, int opacity, float width)
{
    QZ::FStroke::Basis *basis = drafter.basis;
    if (!basis)
        return false;
    QZ::FStroke::AttrColor *attr = basis->activeColor(true);
    if (!attr)
        return false;
    if (lineWidth) {
        // The mask names just the fields set in this branch, so a change of width does not bring a
        // colour along, nor a colour a width.
        attr->mask = QZ::FStroke::AttrColor::MaskPenExtent1 | QZ::FStroke::AttrColor::MaskPenExtent2;
        // The width is split evenly between the two extents: 3 gives 1.5 and 1.5.
        attr->penExtent1 = attr->penExtent2 = width * 0.5f;
    } else {
        QZ::FColor c;
        c.kind = 2;
        c.red = colour.red;
        c.green = colour.green;
        c.blue = colour.blue;
        c.extra = 0xFFFF;
        // The attribute owns its line colour through a plain pointer, so the old one is freed
        // before the new one takes its place.
        delete attr->lineCat;
        attr->lineCat = new QZ::FStroke::CatColor(c);
        attr->mask = QZ::FStroke::AttrColor::MaskLine | QZ::FStroke::AttrColor::MaskOpacity;
        // The panel's opacity runs up to 65535, which becomes 1.0; 32768 becomes about 0.5.
        attr->opacity = static_cast<float>(opacity) / 65535.0f;
    }
    drafter.beginUndo(view);
    // The change is made while the undo step is open, and what setActiveColor returns is handed to
    // the drafter as the way back.
    drafter.addUndo(basis->setActiveColor(attr, true, true));
    drafter.endUndo();
    // The attribute from activeColor belongs to this method and only carried the values, so it is
    // freed here.
    delete attr;
    return true;
}

void CLumoroMainFrame::onPageListClick(NMHDR *header, LRESULT *result)
{
    *result = 0;
    CAlbumBook *book = getBook();
    if (!book)
        return;
    // The notification header is the start of the list's larger click record. The cast relies on
    // the message map, which sends only code 1 from the page list here.
    const auto *click = reinterpret_cast<const YCtrlThumbnailList::ClickNotify *>(header);
    book->setCurrentPage(click->index, true);
    if (CLumoroDoc *doc = getAlbumDoc())
        doc->UpdateAllViews(nullptr, 1, nullptr);
}
