/*
 * Joins the mail editor's parts: the window owns the document, the content window showing it and
 * up to seven skin panels. Skin events arrive in onEvent, which applies attributes itself and
 * passes button clicks on to onClick, where the object's name selects the command. Keys are
 * offered to the panels first and reach the editor when no panel wants them. Selection and scroll
 * changes travel the other way, from the view into the panels' objects. Loading, saving and
 * sending start here too, and panel lookups may give null because the window also runs without a
 * skin.
 */
#include "mail/app/CDocWnd.h"

#include "mail/app/CCorvaneApp.h"
#include "mail/app/CDlgQuensoAddressBook.h"
#include "mail/app/CDlgSendAddress.h"
#include "mail/app/CMainFrame.h"
#include "mail/app/CWndContent.h"
#include "mail/app/DocSendSeam.h"
#include "mail/app/MailDocumentFile.h"
#include "mail/app/MailSettings.h"
#include "mail/app/SendDialogs.h"
#include "mail/editor/CDialogBackground.h"
#include "mail/editor/CDialogHTMLPreview.h"
#include "mail/editor/CDialogLink.h"
#include "mail/editor/CDialogResizeBitmap.h"
#include "mail/editor/CDialogTemplate.h"
#include "mail/editor/Dlg_iModePictChar.h"
#include "mail/editor/FHTextAttr.h"
#include "mail/editor/MailPart.h"
#include "mail/skin/Bank.h"
#include "mail/skin/ObjGraphic.h"
#include "mail/skin/ObjComboBox.h"
#include "mail/skin/ObjList.h"
#include "mail/skin/ObjSlider.h"
#include "mail/skin/Value.h"
#include "mail/skin/win32/FDialog.h"
#include "platform/mfc/win32/ColorDialog.h"
#include "platform/mfc/win32/FileDialog.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <windows.h>

extern CDocWnd *currentDocWnd;

// The index is the slot in panels: create loads panels[i] under kPanelNames[i], and panelWindow
// searches in the same order. Both loops count to 7, so a new name needs them changed as well.
const char *const CDocWnd::kPanelNames[7] = {"vscrollbar", "status",  "editbar", "MEditTBox",
                                            "TransmitBox", "MGMenu", "MTBar"};
// The panels that setObjEnable and its siblings search for an object by name. Objects in the
// status line, the edit bar and the scroll bar panel are not reached that way and are addressed
// through panel().
const char *const CDocWnd::kToolPanels[4] = {"MEditTBox", "TransmitBox", "MGMenu", "MTBar"};

namespace {

using QZ::FWindow::Component;
using QZ::FWindow::Obj;

// A panel's component and window to the inclusive rectangle (parent's
// client coordinates), redrawn at the new size.
void placePanel(QZ::FDialog *p, const QZ::IntRect &r, const QZ::IntRect *window = nullptr)
{
    // A panel that did not load is passed over, so layout need not test each one before placing
    // it.
    if (!p)
        return;
    p->setRect(r, true);
    p->updateComponent();
    p->drawDirty();
    p->moveWindow(window ? *window : r);
}

// A null object matches no name, which lets onEvent ask about events that carry no object.
bool named(const Obj *o, const char *name) { return o && std::strcmp(o->name.c_str(), name) == 0; }

// The six names of the transmission panel's fields, in Tab order.
const char *const kTransmitFields[6] = {"SMTP", "Saver", "Account", "Password", "SendFrom", "Name"};

int CALLBACK addFontFace(const LOGFONTA *font, const TEXTMETRICA *, DWORD, LPARAM user)
{
    auto *names = reinterpret_cast<QZ::Array<QZ::String> *>(user);
    // A leading @ marks the variant of a font for vertical writing, which is left out of the list.
    if (font->lfFaceName[0] != '@') {
        // One family is reported once for each character set it supports, so a name that is
        // already listed is skipped.
        for (int i = 0; i < names->count; ++i)
            if (std::strcmp(names->items[i].c_str(), font->lfFaceName) == 0)
                return 1;
        names->append(QZ::String(font->lfFaceName));
    }
    // A nonzero result keeps the enumeration going; 0 would end the font list here.
    return 1;
}

// A combo box is asked first for the list it carries. A plain list is returned as it is, and any
// other object, or null, gives null.
QZ::FWindow::ObjList *listOf(Obj *o)
{
    if (auto *combo = dynamic_cast<QZ::FWindow::ObjComboBox *>(o))
        return combo->list;
    return dynamic_cast<QZ::FWindow::ObjList *>(o);
}

int selectedIndex(Obj *o)
{
    QZ::FWindow::ObjList *list = listOf(o);
    // An object without a list gives -1, and onEvent ignores negative indices for fonts, sizes and
    // marquees.
    return list ? list->firstSelected() : -1;
}

void selectIndex(Obj *o, int index)
{
    if (auto *combo = dynamic_cast<QZ::FWindow::ObjComboBox *>(o)) {
        // A negative index leaves the box blank. selectionChanged uses this when the selection has
        // no common font or size.
        if (index < 0) {
            if (combo->list)
                combo->list->clearSelection();
            combo->setPartText("", false);
        } else {
            combo->selectItem(index, false);
        }
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CDocWnd, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_MOUSEWHEEL()
ON_WM_COPYDATA()
END_MESSAGE_MAP()

CDocWnd::CDocWnd() : FHText::View(new FHText, true), fontNames(0, 16)
{
    subject = QZ::String("無題");
}

CDocWnd::~CDocWnd()
{
    // The thread may be laying out a line of the document freed below.
    endLayoutThread();
    // The child windows go first, while the window that they belong to still exists.
    content.reset();
    for (auto &p : panels)
        p.reset();
    if (m_hWnd)
        DestroyWindow();
    FHText *doc = document;
    if (doc) {
        // The view is taken off the document before the document is deleted, so the document's end
        // does not reach a view that is itself being destroyed.
        doc->removeView(this);
        document = nullptr;
        delete doc;
    }
}

// Passing a rectangle here means that savedRect is not considered.
BOOL CDocWnd::create(CWnd *parent, const RECT &rect) { return create(parent, &rect, "document window", false); }

// Builds in dependent steps: the window, the content, the panels, their layout, then selection and
// subject. FALSE comes back only when the window itself cannot be created; a panel that fails to
// load just stays null.
BOOL CDocWnd::create(CWnd *parent, const RECT *rect, const char *title, bool hidden)
{
    // The caller's rectangle comes first, then savedRect if it is valid, and last this default of
    // 400 by 200 at (100, 100).
    CRect r(100, 100, 500, 300);
    if (rect)
        r = *rect;
    else if (savedRect.isValid())
        r = CRect(savedRect.left, savedRect.top, savedRect.right, savedRect.bottom);
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                     reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr);
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (hidden ? 0 : WS_VISIBLE);
    if (!Create(cls, title, style, r, parent, 256))
        return FALSE;
    parentWindow = parent;

    content.reset(new CWndContent(document, this, this));
    // Without a loadable skin the window runs without panels.
    if (QZ::FWindow::currentBank()) {
        for (int i = 0; i < 7; ++i) {
            // Each panel is loaded in its own try, so one that fails leaves its slot null and the
            // rest still load.
            try {
                panels[i].reset(new QZ::FDialog(kPanelNames[i], nullptr, this, QZ::FWindow::StateFromFile, false,
                                                nullptr, 0x46000000, 0));
            } catch (CException *e) {
                // MFC throws its exceptions as pointers, and the handler that keeps one has to
                // delete it.
                e->Delete();
            } catch (...) {
            }
        }
    }
    setObjVisible("ResizeBoxForTest", false);
    content->create(this, CRect(0, 0, 100, 100), 100);

    // SW_SHOWNA shows a panel without activating it. Key messages are meant to arrive at this
    // window, which hands them out in keyToPanels.
    auto show = [&](const char *name, bool visible) {
        if (QZ::FDialog *p = panelWindow(name)) {
            p->ShowWindow(visible ? SW_SHOWNA : SW_HIDE);
            p->EnableWindow(TRUE);
            p->setEnable(true);
            p->focusOnClick = false;
        }
    };
    show("MEditTBox", true);
    // Starts hidden because layout puts it on the same rectangle as MEditTBox; the Edit and
    // Transmit buttons swap the two.
    show("TransmitBox", false);
    show("MGMenu", true);
    show("MTBar", true);
    show("vscrollbar", true);
    show("status", true);
    show("editbar", true);
    if (Component *m = panel("MGMenu"))
        m->setRadioID(1, 1, 1, 0, true);
    // The mode in group 301 starts at 1, the value that modeOfPanels also falls back to.
    if (Component *t = panel("TransmitBox"))
        t->setRadioID(1, 301, 1, 0, true);

    if (Component *box = panel("MEditTBox")) {
        if (QZ::FWindow::ObjList *list = listOf(box->findObj("Font"))) {
            // Entry 0 stands for no particular face: choosing it applies an empty face name, and
            // an empty face selects it again. The installed fonts follow from index 1.
            fontNames.append(QZ::String("標準"));
            HDC dc = ::GetDC(nullptr);
            LOGFONTA want = {};
            // With this character set and an empty face name, the fonts of all character sets are
            // enumerated.
            want.lfCharSet = DEFAULT_CHARSET;
            ::EnumFontFamiliesExA(dc, &want, addFontFace, reinterpret_cast<LPARAM>(&fontNames), 0);
            ::ReleaseDC(nullptr, dc);
            // Entries that came with the skin are dropped, so that a position in the list equals
            // the index in fontNames.
            while (list->itemCount() > 0)
                list->items.pop_back();
            for (int i = 0; i < fontNames.count; ++i)
                list->addItem(fontNames.items[i].c_str(), nullptr, nullptr, nullptr, nullptr, i, false);
        }
    }

    content->ShowWindow(SW_SHOW);
    content->EnableWindow(TRUE);
    SetFocus();
    for (const char *name : {"MEditTBox", "TransmitBox", "MGMenu", "MTBar", "vscrollbar", "editbar"})
        if (Component *p = panel(name))
            p->setComponentInfo(this, false);

    // Has to follow the loading of the panels, whose sizes are the input of the layout.
    layoutPanels();
    BringWindowToTop();
    if (selectionStart >= 0 && selectionEnd >= 0) {
        LayoutPause pause(this);
        setSelection(selectionStart, selectionEnd, true, true);
    }
    if (Component *bar = panel("editbar"))
        bar->setObjText("Subject", subject.c_str(), true);
    setObjEnable("EditUndo", false);
    setObjEnable("EditRedo", false);
    updateReserveControls();
    if (hidden) {
        content->KillTimer(0);
        for (auto &p : panels)
            if (p)
                p->KillTimer(0);
    }
    // onEvent counts changes of the subject and of radio group 301 as edits. Both have been set
    // above, so the mark is cleared last.
    document->modified = 0;
    return TRUE;
}

QZ::FDialog *CDocWnd::panelWindow(const char *name) const
{
    // Null has two causes, a name that is not in kPanelNames or a panel that did not load. Callers
    // handle both with one test.
    for (int i = 0; i < 7; ++i)
        if (std::strcmp(kPanelNames[i], name) == 0)
            return panels[i].get();
    return nullptr;
}

Component *CDocWnd::panel(const char *name) const { return panelWindow(name); }

CString CDocWnd::subjectText() const
{
    // The edit bar holds the current subject. The member subject can lag behind it and is brought
    // up to date in saveDocument, so code that needs the typed text asks here.
    Component *bar = panel("editbar");
    const char *text = bar ? bar->getObjText("Subject") : nullptr;
    return CString(text ? text : "");
}

void CDocWnd::setStatusMessage(const char *text)
{
    // The text is kept even without a status panel. What the panel shows is short-lived, since
    // selectionChanged writes the link at the caret, or an empty text, over it.
    statusMessage = text ? text : "";
    if (Component *s = panel("status"))
        s->setObjText("Message", text ? text : "", false);
}

void CDocWnd::OnPaint()
{
    // Nothing is drawn here. Without the validation the update region would remain and Windows
    // would go on asking for a repaint.
    ValidateRect(nullptr);
}

void CDocWnd::OnSize(UINT, int cx, int cy) { layout(cx, cy); }

void CDocWnd::layoutPanels()
{
    CRect client;
    GetClientRect(&client);
    layout(client.Width(), client.Height());
}

void CDocWnd::layout(int width, int height)
{
    // A missing panel counts as size 0. That matters early too, because the first WM_SIZE arrives
    // while the window is being created, before panels and content exist.
    auto h = [](const Component *c) { return c ? c->getRect().bottom - c->getRect().top : 0; };
    auto w = [](const Component *c) { return c ? c->getRect().right - c->getRect().left : 0; };
    Component *status = panel("status"), *menu = panel("MGMenu"), *box = panel("MEditTBox");
    Component *edit = panel("editbar"), *vbar = panel("vscrollbar");
    DocLayoutInput in;
    in.width = width;
    in.height = height;
    in.statusHeight = h(status);
    in.statusLeft = status ? status->getRect().left : 0;
    in.menuHeight = h(menu);
    in.toolBoxWidth = w(box);
    in.toolBoxRight = box ? box->getRect().right : 0;
    in.editBarHeight = h(edit);
    in.editBarLeft = edit ? edit->getRect().left : 0;
    in.scrollBarWidth = w(vbar);
    // The menu bar is not one of the panels but a child of this window's parent, found there by
    // its id. Without it hasMenuBar is left alone, and no region is set below.
    HWND pane = ::GetParent(m_hWnd);
    HWND bar = pane ? ::GetDlgItem(pane, kMenuBarId) : nullptr;
    if (bar) {
        RECT r = {};
        ::GetWindowRect(bar, &r);
        in.hasMenuBar = true;
        in.menuBarHeight = r.bottom - r.top;
    }
    const DocLayout out = computeDocLayout(in);

    if (QZ::FDialog *p = panelWindow("status")) {
        placePanel(p, out.status);
        if (Obj *grip = p->findObj("Resize")) {
            // A maximised main window cannot be sized by dragging, so the grip is hidden then.
            CWnd *main = AfxGetMainWnd();
            grip->setVisible(!(main && main->GetSafeHwnd() && ::IsZoomed(main->GetSafeHwnd())));
        }
    }
    placePanel(panelWindow("MGMenu"), out.menu);
    if (bar) {
        ::MoveWindow(bar, out.menuBar.x, out.menuBar.y, out.menuBar.w, out.menuBar.h, TRUE);
        // The window is clipped to the union of two bands. Whatever lies between them is neither
        // painted nor hit by the mouse in this window.
        HRGN region = ::CreateRectRgn(out.upperBand.left, out.upperBand.top, out.upperBand.right,
                                      out.upperBand.bottom);
        // CombineRgn writes the union into region, so this second one is a temporary and is
        // deleted after the combining, whereas region must not be.
        HRGN lower = ::CreateRectRgn(out.lowerBand.left, out.lowerBand.top, out.lowerBand.right,
                                     out.lowerBand.bottom);
        ::CombineRgn(region, region, lower, RGN_OR);
        ::DeleteObject(lower);
        // The system owns the region from here on.
        ::SetWindowRgn(m_hWnd, region, TRUE);
    }
    placePanel(panelWindow("MTBar"), out.toolBar);
    // Both boxes get the same place, whichever is visible, so switching between them needs no new
    // layout.
    for (const char *name : {"MEditTBox", "TransmitBox"})
        placePanel(panelWindow(name), out.toolBox);
    const QZ::IntRect editWindow(out.editBarWindow.x, out.editBarWindow.y, out.editBarWindow.x + out.editBarWindow.w,
                                 out.editBarWindow.y + out.editBarWindow.h);
    placePanel(panelWindow("editbar"), out.editBar, &editWindow);
    if (QZ::FDialog *p = panelWindow("vscrollbar")) {
        const QZ::IntRect r(out.scrollBarWindow.x, out.scrollBarWindow.y, out.scrollBarWindow.x + out.scrollBarWindow.w,
                            out.scrollBarWindow.y + out.scrollBarWindow.h);
        // The bar fills its panel's height.
        if (Obj *bar = p->findObj("vbar")) {
            const QZ::IntRect b = bar->getRect();
            bar->setRect(QZ::IntRect(b.left, 0, b.right, r.bottom - r.top), true);
        }
        placePanel(p, out.scrollBar, &r);
    }
    if (content && content->GetSafeHwnd()) {
        // A window smaller than its bars can yield a negative content size, which is raised to 0
        // for the content window and the page alike.
        const int cw = out.content.w > 0 ? out.content.w : 0, ch = out.content.h > 0 ? out.content.h : 0;
        content->MoveWindow(out.content.x, out.content.y, cw, ch, TRUE);
        // Page width and height are both set under the pause before ensureLayout runs, so the
        // lines are laid out for the final size.
        LayoutPause pause(this);
        setPageWidth(cw);
        setPageHeight(ch);
        ensureLayout(-1, -1);
    }
}

// ---- Keys -----------------------------------------------------------------

Component *CDocWnd::keyPanel(bool withSubject) const
{
    // The order decides when several panels want the keys. The edit bar comes last, so that a
    // caller who leaves the subject out can stop there.
    for (const char *name : {"MGMenu", "TransmitBox", "editbar"}) {
        if (!withSubject && std::strcmp(name, "editbar") == 0)
            break;
        if (Component *c = panel(name))
            if (c->wantsKeys())
                return c;
    }
    return nullptr;
}

// kind is 0 for a character, 1 for key down, 2 for key up and 3 for the wheel. True means that a
// panel took the input and the editor must not act on it too. The menu and the transmit box come
// before the subject.
bool CDocWnd::keyToPanels(int kind, UINT key)
{
    Component *menu = keyPanel(false);
    if (menu) {
        switch (kind) {
        case 0:
            // Tab first moves the focus between the transmission fields; the character is still
            // passed to the panel afterwards.
            if (key == '\t')
                tabInTransmitBox((::GetKeyState(VK_SHIFT) & 0x8000) != 0);
            menu->keyChar(key);
            break;
        case 1: menu->keyDown(key); break;
        case 2: menu->keyUp(key); break;
        // The wheel's signed delta travels as an unsigned key and is turned back here: -120 comes
        // in as 4294967176 and becomes -120 again.
        default: menu->mouseWheel(static_cast<int32_t>(key)); break;
        }
        return true;
    }
    Component *bar = panel("editbar");
    // The wheel is not offered to the subject. False goes back for it, and OnMouseWheel scrolls
    // the document instead.
    if (bar && bar->wantsKeys() && kind != 3) {
        switch (kind) {
        case 0: bar->keyChar(key); break;
        case 1: bar->keyDown(key); break;
        default: bar->keyUp(key); break;
        }
        return true;
    }
    return false;
}

void CDocWnd::tabInTransmitBox(bool backwards)
{
    Component *menu = panel("MGMenu"), *box = panel("TransmitBox");
    // Tab moves between the fields only while the Transmit button is on, that is, in state 1.
    if (!menu || !box || menu->getObjState("Transmit") != 1)
        return;
    int at = -1;
    for (int i = 0; i < 6 && at < 0; ++i)
        if (Obj *o = box->findObj(kTransmitFields[i]))
            if (o->isActive())
                at = i;
    // With none of the six fields active there is no starting point, and the focus stays where it
    // is.
    if (at < 0)
        return;
    // Adding 5 modulo 6 is one step back without a negative number: field 0 goes back to (0 + 5) %
    // 6 = 5, and field 5 goes forward to (5 + 1) % 6 = 0.
    const int next = (at + (backwards ? 5 : 1)) % 6;
    // The next field may sit in the menu or in the box; the first of them that has it receives the
    // focus.
    for (Component *holder : {menu, box})
        if (Obj *o = holder->findObj(kTransmitFields[next])) {
            holder->setFocusObj(o, true);
            break;
        }
}

void CDocWnd::OnChar(UINT ch, UINT, UINT)
{
    // commandsAccepted is 0 while a DisableEvent lives. The test stands before keyToPanels, so the
    // key is then dropped for the panels as well.
    if (!commandsAccepted || keyToPanels(0, ch))
        return;
    LayoutPause pause(this);
    onChar(ch);
}

void CDocWnd::OnKeyDown(UINT key, UINT, UINT)
{
    if (!commandsAccepted || keyToPanels(1, key))
        return;
    LayoutPause pause(this);
    onKeyDown(static_cast<int>(key));
    // The page keys reach the editor above and in addition move the scroll bar by its large step,
    // which scrollRangeChanged sets to half a page.
    if (key == VK_PRIOR || key == VK_NEXT) {
        Component *v = panel("vscrollbar");
        auto *bar = v ? dynamic_cast<QZ::FWindow::ObjScrollBar *>(v->findObj("vbar")) : nullptr;
        if (bar)
            scrollBarStep(key == VK_PRIOR ? -bar->largeStep : bar->largeStep);
    }
}

void CDocWnd::OnKeyUp(UINT key, UINT, UINT)
{
    if (!commandsAccepted)
        return;
    // The result is not needed, as the editor does nothing when a key is released.
    keyToPanels(2, key);
}

BOOL CDocWnd::OnMouseWheel(UINT, short delta, CPoint)
{
    if (!commandsAccepted)
        return TRUE;
    if (!keyToPanels(3, static_cast<UINT>(static_cast<int>(delta))) && delta != 0) {
        LayoutPause pause(this);
        Component *v = panel("vscrollbar");
        auto *bar = v ? dynamic_cast<QZ::FWindow::ObjScrollBar *>(v->findObj("vbar")) : nullptr;
        // One message is one small step, however large delta is. Zero is ruled out above, so delta
        // < 1 means a negative delta, which moves towards the end of the document; a positive one
        // moves towards the start.
        if (bar)
            scrollBarStep(delta < 1 ? bar->smallStep : -bar->smallStep);
    }
    // Hands the original message to the default procedure, which passes a wheel message on to the
    // parent window.
    return static_cast<BOOL>(Default());
}

void CDocWnd::scrollBarStep(int delta)
{
    Component *v = panel("vscrollbar");
    Obj *bar = v ? v->findObj("vbar") : nullptr;
    if (!bar || !bar->isEnabledInTree())
        return;
    auto *value = dynamic_cast<QZ::FWindow::ValueLong *>(bar->getValue());
    if (!value)
        return;
    // The target is held within the bar's range: at 380 with a maximum of 400, a step of 40 gives
    // 420 and is cut to 400.
    int next = value->value + delta;
    if (next > value->max)
        next = value->max;
    if (next < value->min)
        next = value->min;
    // At either end nothing changes and no value is set. Otherwise the bar reports the change, and
    // the EvChgValue case of onEvent does the actual scrolling.
    if (next != value->value)
        bar->setValue(new QZ::FWindow::ValueLong(next, value->min, value->max, value->step, value->radix), true);
}

// TRUE reports the message as processed; the data is not looked at.
BOOL CDocWnd::OnCopyData(CWnd *, COPYDATASTRUCT *) { return TRUE; }

// ---- The view's notifications -----------------------------------------------

void CDocWnd::selectionChanged(int start, int end)
{
    // Brings the panels, the status line and the typing attribute into line with the range. A
    // negative end means that there is no selection to show. The ends may come in either order, as
    // after selecting backwards, and are sorted into lo and hi.
    if (start < 0 || end < 0 || !document)
        return;
    LayoutPause pause(this);
    const int lo = start < end ? start : end, hi = start < end ? end : start;
    // A bit in the mask says that the attribute has one common value for the range. The object
    // belongs to this method and is deleted at its end.
    FHText::Attr *a = document->getCommonAttr(lo, hi);
    if (lo == hi) {
        setObjEnable("EditCut", false);
        setObjEnable("EditCopy", false);
        // At a caret a link counts only if the item right at the caret carries the same one.
        // Behind the last character of a link the next item lacks it, so the bit is cleared and
        // text typed there does not lengthen the link.
        if (a && (a->mask & (FHText::Attr::Link | FHText::Attr::MailTo))) {
            // The last item is not asked for its attribute. With 5 items that concerns position 4
            // and beyond, where a link is therefore always dropped.
            const bool last = lo >= document->itemCount() - 1;
            FHText::Attr *here = last ? nullptr : document->attrAt(lo);
            auto keeps = [&](int bit, const QZ::String FHText::Attr::*text) {
                return here && (here->mask & bit) && std::strcmp((here->*text).c_str(), (a->*text).c_str()) == 0;
            };
            if ((a->mask & FHText::Attr::Link) && !keeps(FHText::Attr::Link, &FHText::Attr::link)) {
                a->mask &= ~FHText::Attr::Link;
                a->link = QZ::String();
            }
            if ((a->mask & FHText::Attr::MailTo) && !keeps(FHText::Attr::MailTo, &FHText::Attr::mailto)) {
                a->mask &= ~FHText::Attr::MailTo;
                a->mailto = QZ::String();
            }
        }
    } else {
        setObjEnable("EditCut", true);
        setObjEnable("EditCopy", true);
    }
    setObjEnable("BitmapSize", document->rangeHasImage(lo, hi));
    // Without a common attribute the defaults stand in, so the code below has an object to read
    // and to delete.
    if (!a)
        a = FHText::Attr::fullDefault();
    // State 2 shows a range in which the attribute differs. The states are set without
    // notification, since onEvent would otherwise apply them to the selection as if the button had
    // been pressed.
    setObjState("Bold", (a->mask & FHText::Attr::Bold) ? a->bold : 2, false);
    setObjState("Italic", (a->mask & FHText::Attr::Italic) ? a->italic : 2, false);
    setObjState("Blink", (a->mask & FHText::Attr::Blink) ? a->blink : 2, false);
    if (Component *s = panel("status")) {
        QZ::String message;
        // A link takes precedence over a mail address; with neither, the message is emptied.
        if ((a->mask & FHText::Attr::Link) && !a->link.isEmpty())
            message = a->link;
        else if ((a->mask & FHText::Attr::MailTo) && !a->mailto.isEmpty())
            {
            message = QZ::String("mailto:");
            message.append(a->mailto);
        }
        s->setObjText("Message", message.c_str(), false);
    }
    if (Component *box = panel("MEditTBox")) {
        // Kinds 1 to 3 are the alignments and light a radio button, higher kinds are marquees.
        // Kind 5, for example, clears the radio with -1 and selects marquee entry 5 - 3 = 2, which
        // onEvent turns back into 2 + 3 = 5.
        const int k = document->getParagraphKind(lo, hi);
        box->setRadioID(k >= 1 && k <= 3 ? k : -1, 2, 1, 0, false);
        if (k >= 1 && k <= 3)
            selectIndex(box->findObj("Marquee"), 0);
        else if (k > 3)
            selectIndex(box->findObj("Marquee"), k - 3);
        const bool image = document->rangeHasImage(lo, hi);
        for (int id = 1; id <= 3; ++id)
            box->setEnableById(id, 229, image);
        // The stored values do not follow the order of the buttons: 3, 5 and 4 belong to top,
        // centre and bottom, as in onClick. Any other value leaves all three unlit.
        const int p = document->getImageAlign(lo, hi);
        box->setRadioID(p == 3 ? 1 : p == 5 ? 2 : p == 4 ? 3 : -1, 229, 1, 0, false);
        // Stays -1, and the box blank, when the range mixes fonts or uses a face that is not in
        // fontNames. The search starts at 1 because entry 0 is reserved for the empty face.
        int font = -1;
        if (a->mask & FHText::Attr::Face) {
            if (a->face.isEmpty())
                font = 0;
            else
                for (int i = 1; i < fontNames.count && font < 0; ++i)
                    if (std::strcmp(fontNames.items[i].c_str(), a->face.c_str()) == 0)
                        font = i;
        }
        selectIndex(box->findObj("Font"), font);
        // Sizes are relative and start at -2, so size 0 is entry 2. onEvent subtracts the 2 again.
        selectIndex(box->findObj("Size"), (a->mask & FHText::Attr::Size) ? a->size + 2 : -1);
    }
    showColour(a);
    // What is typed next takes on the attributes that the panels now show.
    setTypingAttr(a);
    delete a;
}

void CDocWnd::scrollRangeChanged(bool enabled, int position, int page, int total)
{
    // The greatest scroll position is total - page. With a total of 1000 and a page of 300 it is
    // 700, so a position of 800 is pulled back to 700. If everything fits on the page, the
    // position becomes 0 and the bar is disabled.
    int range = total - page;
    if (range <= 0) {
        setScrollY(0);
        position = range = 0;
    } else if (total < position + page) {
        setScrollY(range);
        position = range;
    }
    if (range == 0)
        enabled = false;
    Component *v = panel("vscrollbar");
    Obj *bar = v ? v->findObj("vbar") : nullptr;
    if (!bar)
        return;
    bar->setEnable(enabled);
    if (!enabled)
        return;
    // Set without notification: the view already stands at this position and would otherwise be
    // scrolled again through onEvent.
    bar->setValue(new QZ::FWindow::ValueLong(position, 0, range, 1, 10), false);
    if (auto *sb = dynamic_cast<QZ::FWindow::ObjScrollBar *>(bar)) {
        sb->smallStep = 40;
        sb->largeStep = page / 2;
        // The thumb takes the visible share of the document, so 300 of 1000 gives 0.3.
        sb->setThumbProportion(page < total ? static_cast<float>(page) / static_cast<float>(total) : 0.0f, false);
    }
}

void CDocWnd::scrollPosChanged(int position)
{
    Component *v = panel("vscrollbar");
    Obj *bar = v ? v->findObj("vbar") : nullptr;
    // A disabled bar keeps its old value, and scrollRangeChanged sets a fresh one when it enables
    // the bar again.
    if (bar && bar->isEnable())
        bar->setValueLong(position, false);
}

// The capture goes to the content window, so a selection being dragged goes on receiving mouse
// moves outside its edges.
void CDocWnd::beginMouseCapture()
{
    if (content && content->GetSafeHwnd())
        content->SetCapture();
}

void CDocWnd::endMouseCapture() { ::ReleaseCapture(); }

// ---- Panels -------------------------------------------------------------------

void CDocWnd::setObjEnable(const char *name, bool enabled)
{
    // There is no stop after the first hit, so an object that exists under this name in several
    // tool panels is switched in each. A name found nowhere has no effect.
    for (const char *p : kToolPanels)
        if (Component *c = panel(p))
            if (Obj *o = c->findObj(name))
                o->setEnable(enabled);
}

void CDocWnd::setObjVisible(const char *name, bool visible)
{
    for (const char *p : kToolPanels)
        if (Component *c = panel(p))
            if (Obj *o = c->findObj(name))
                o->setVisible(visible);
}

void CDocWnd::setObjState(const char *name, int state, bool notify)
{
    for (const char *p : kToolPanels)
        if (Component *c = panel(p))
            if (Obj *o = c->findObj(name))
                o->setState(state, notify);
}

void CDocWnd::setPanelsRadio(int id, int group)
{
    for (const char *p : kToolPanels)
        if (Component *c = panel(p))
            c->setRadioID(id, group, 1, 0, true);
}

void CDocWnd::updateReserveControls()
{
    // The null pointer asks only whether a reservation can be read, not for its time. The lamp and
    // the open button follow from the one answer.
    const bool exists = readReservationTime(nullptr);
    setObjState("ReserveLamp", exists ? 1 : 0, true);
    setObjEnable("OpenReserve", exists);
}

void CDocWnd::setFocusArea(int area)
{
    // Area 0 is the editor, 1 the subject, and anything else the text fields of the transmission
    // side. The early return also protects editorImeOpen from being taken anew when the area does
    // not change.
    if (area == focusArea)
        return;
    HWND self = m_hWnd;
    // Leaving the editor remembers whether its input method was open, so this has to run before
    // focusArea is overwritten.
    if (focusArea == 0 && self) {
        HIMC imc = ::ImmGetContext(self);
        if (imc) {
            editorImeOpen = ::ImmGetOpenStatus(imc) ? 1 : 0;
            ::ImmReleaseContext(self, imc);
        }
    }
    auto look = [&](const char *name, bool on) {
        if (Component *c = panel(name)) {
            if (on)
                c->setFocus();
            else
                c->killFocus();
            c->setActive(on);
        }
    };
    focusArea = area;
    switch (area) {
    // Back in the editor the caret blinks again and the input method returns to the state
    // remembered on leaving.
    case 0:
        for (const char *p : kToolPanels)
            look(p, false);
        look("editbar", false);
        setCaretBlink(true);
        if (self)
            if (HIMC imc = ::ImmGetContext(self)) {
                ::ImmSetOpenStatus(imc, editorImeOpen);
                ::ImmReleaseContext(self, imc);
            }
        break;
    // The subject leaves the input method as it is, so Japanese text can go on being typed there.
    case 1:
        for (const char *p : kToolPanels)
            look(p, false);
        look("editbar", true);
        setCaretBlink(false);
        break;
    // The transmission fields close the input method; the editor's own state is already saved and
    // comes back with area 0.
    default:
        look("editbar", false);
        look("MGMenu", true);
        setCaretBlink(false);
        if (self)
            if (HIMC imc = ::ImmGetContext(self)) {
                ::ImmSetOpenStatus(imc, FALSE);
                ::ImmReleaseContext(self, imc);
            }
        break;
    }
}

void CDocWnd::insertPictureFile(const char *path, const void *bytes, int size)
{
    LayoutPause pause(this);
    // Declared outside the block below because bytes points into it until insertBitmap has
    // returned.
    QZ::AlignedBuf read;
    if (!bytes) {
        HANDLE f = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE)
            return;
        const DWORD n = ::GetFileSize(f, nullptr);
        read.resize(static_cast<int>(n));
        DWORD got = 0;
        // A file counts only if it was read in full. One that cannot be opened or comes up short
        // inserts nothing, and no message is shown.
        const bool ok = n != INVALID_FILE_SIZE && ::ReadFile(f, read.data, n, &got, nullptr) && got == n;
        ::CloseHandle(f);
        if (!ok)
            return;
        bytes = read.data;
        size = static_cast<int>(n);
    }
    insertBitmap(path, bytes, size, 4, typingAttr);
}

// Gives the typing attribute the same change as the selection, so that text typed afterwards
// matches. combine returns a new object, which is deleted here once it has been set.
void CDocWnd::applyToSelection(const FHText::Attr &attr)
{
    applyAttr(&attr);
    FHText::Attr *typed = FHText::Attr::combine(typingAttr, &attr, true);
    setTypingAttr(typed);
    delete typed;
}

void CDocWnd::runLinkDialog(bool mailTo)
{
    FHText::Attr none, result;
    const FHText::Attr &current = typingAttr ? *typingAttr : none;
    INT_PTR answer;
    {
        // The guard's block ends with the dialog, before the document is changed below.
        ModalGuard guard(this);
        if (mailTo) {
            CDialogMailTo dialog(current, result, this);
            answer = dialog.DoModal();
        } else {
            CDialogLink dialog(current, result, this);
            answer = dialog.DoModal();
        }
    }
    if (answer != IDOK)
        return;
    const QZ::String &text = mailTo ? result.mailto : result.link;
    // Text goes in only at a bare caret and with a non-empty answer. Selected text stays as it is
    // and receives the attribute instead.
    if (selectionLow() == selectionHigh() && !text.isEmpty()) {
        // The URL or address itself goes in at the caret, carrying it.
        FHText::Attr *attr = FHText::Attr::combine(typingAttr, &result, true);
        insertText(text.c_str(), attr);
        delete attr;
    } else {
        applyToSelection(result);
    }
}

void CDocWnd::runPictureSizeDialog()
{
    if (!document)
        return;
    // The range is fixed before the dialog opens, so the answer applies to the pictures whose
    // scale was shown.
    const int low = selectionLow(), high = selectionHigh();
    CDialogResizeBitmap dialog(this);
    // The document keeps tenths of a percent and the dialog whole percents: 1000 shows as 100.
    // Tenths are cut off, so 755 shows as 75 and OK stores 750.
    dialog.percent = document->getImageScale(low, high) / 10;
    ModalGuard guard(this);
    if (dialog.DoModal() == IDOK)
        document->setImageScale(low, high, dialog.percent * 10);
}

void CDocWnd::runBackgroundDialog()
{
    if (!document)
        return;
    ModalGuard guard(this);
    CDialogBackground dialog(document, this);
    if (dialog.DoModal() == IDOK && content && content->GetSafeHwnd())
        content->Invalidate(FALSE);
}

// The colour chooser, open in full, on the typing colour (else black); OK
// colours the selection and the typing attribute and shows the colour in
// "ColorBox".
void CDocWnd::runColourDialog()
{
    const bool coloured = typingAttr && (typingAttr->mask & FHText::Attr::Colour);
    const COLORREF initial = coloured ? RGB(typingAttr->red, typingAttr->green, typingAttr->blue) : 0;
    CColorDialog dialog(initial, CC_FULLOPEN, this);
    INT_PTR answer;
    {
        ModalGuard guard(this);
        answer = dialog.DoModal();
    }
    if (answer != IDOK)
        return;
    const COLORREF chosen = dialog.GetColor();
    FHText::Attr attr;
    // With the colour bit alone in the mask, font, size and style of the selection are left
    // untouched.
    attr.mask = FHText::Attr::Colour;
    attr.red = GetRValue(chosen);
    attr.green = GetGValue(chosen);
    attr.blue = GetBValue(chosen);
    applyToSelection(attr);
    showColour(&attr);
}

// "ColorBox" shows the attribute's colour, or no colour (black) without one.
void CDocWnd::showColour(const FHText::Attr *a)
{
    Component *box = panel("MEditTBox");
    auto *shown = box ? dynamic_cast<QZ::FWindow::ObjGraphic *>(box->findObj("ColorBox")) : nullptr;
    if (!shown)
        return;
    if (a && (a->mask & FHText::Attr::Colour)) {
        shown->setColorMode(QZ::FWindow::ObjGraphic::Solid);
        shown->setColor1(a->red, a->green, a->blue);
    } else {
        shown->setColorMode(QZ::FWindow::ObjGraphic::NoColour);
        shown->setColor1(0, 0, 0);
    }
}

void CDocWnd::runPictographDialog()
{
    // The answer of DoModal is not used. The dialog reports a chosen character to notifyTarget,
    // and OnNotify inserts it while the dialog is still open.
    Dlg_iModePictChar dialog(this);
    dialog.notifyTarget = m_hWnd;
    ModalGuard guard(this);
    dialog.DoModal();
}

BOOL CDocWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    const auto *notify = reinterpret_cast<const IModePictNotify *>(lParam);
    // Other notifications share only the header with this structure, so id and code are checked
    // before the character code behind the header is read.
    if (notify && notify->hdr.idFrom == Dlg_iModePictChar::IDD && notify->hdr.code == Dlg_iModePictChar::kInsert) {
        if (document) {
            insertIModeChar(notify->code, typingAttr);
            if (content && content->GetSafeHwnd())
                content->Invalidate(FALSE);
        }
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

int CDocWnd::modeOfPanels() const
{
    Component *box = panel("TransmitBox");
    const int mode = box ? box->getRadioID(301, 1) : 1;
    // Without the panel, or with no button lit, the mode is 1, so saving has a usable value in
    // either case.
    return mode > 0 ? mode : 1;
}

// ---- Skin events ----------------------------------------------------------------

void CDocWnd::onEvent(Component *component, int32_t code, int32_t, int32_t groupId, Obj *object, intptr_t a,
                      intptr_t)
{
    // One pause covers the whole event, including the edits made by onClick and by the dialogs it
    // opens.
    LayoutPause pause(this);
    switch (code) {
    case QZ::FWindow::EvChgState:
        // Group 301 is the mode that saveDocument writes into the file, so changing it counts as
        // an edit.
        if (groupId == 301 && document)
            document->modified = 1;
        if (named(object, "Bold") || named(object, "Italic") || named(object, "Blink")) {
            const int state = object->getState();
            // The mixed state 2 is not something to apply; only a clear on or off changes the
            // text.
            if (state == 0 || state == 1) {
                FHText::Attr attr;
                if (named(object, "Bold")) {
                    attr.mask = FHText::Attr::Bold;
                    attr.bold = static_cast<uint8_t>(state);
                } else if (named(object, "Italic")) {
                    attr.mask = FHText::Attr::Italic;
                    attr.italic = static_cast<uint8_t>(state);
                } else {
                    attr.mask = FHText::Attr::Blink;
                    attr.blink = static_cast<uint8_t>(state);
                }
                applyToSelection(attr);
            }
        } else if (named(object, "AutoCheck")) {
            mailSettings.protectInput = object->getState() == 1;
        } else if (named(object, "PopBeforeSmtp")) {
            mailSettings.popBeforeSmtp = object->getState() == 1;
        }
        break;
    case QZ::FWindow::EvChgValue:
        // The user's side of scrolling: the bar's value becomes the view's position. The view's
        // own changes come back without notification, so the two do not chase each other.
        if (named(object, "vbar")) {
            setScrollY(object->getValueLong());
            if (content && content->GetSafeHwnd())
                content->Invalidate(FALSE);
        }
        break;
    case QZ::FWindow::EvChgText:
        if (named(object, "Subject") && document)
            document->modified = 1;
        break;
    case QZ::FWindow::EvIdle:
        onIdle(component);
        break;
    case QZ::FWindow::EvChgSelect: {
        if (!object)
            break;
        const int index = selectedIndex(object);
        if (named(object, "Font") && index >= 0) {
            FHText::Attr attr;
            attr.mask = FHText::Attr::Face;
            // For entry 0 the face stays empty while its mask bit is set, which removes a face and
            // returns the text to the standard font.
            if (index > 0 && index < fontNames.count)
                attr.face = fontNames.items[index];
            applyToSelection(attr);
        } else if (named(object, "Size") && index >= 0) {
            FHText::Attr attr;
            attr.mask = FHText::Attr::Size;
            // The size is relative to the normal one: entry 0 is -2, entry 2 is 0 and entry 4 is
            // 2.
            attr.sizeIsAbsolute = 0;
            attr.size = index - 2;
            applyToSelection(attr);
        } else if (named(object, "Marquee")) {
            // Entry 0 ends a marquee by making the paragraph an ordinary left-aligned one, kind 1.
            // Entries from 1 on become kinds 4 and up, and the alignment buttons in group 2 go out
            // because a paragraph has only one kind.
            if (index == 0 || !listOf(object)) {
                setParagraphKind(1);
            } else if (index >= 1) {
                setParagraphKind(index + 3);
                setPanelsRadio(-1, 2);
            }
        }
        break;
    }
    case QZ::FWindow::EvKeyDown:
        // The address is taken over on Enter (13), so a half-typed one does not reach the text.
        if (named(object, "Link") && a == 13) {
            FHText::Attr attr;
            attr.mask = FHText::Attr::Link;
            const char *text = object->getText();
            attr.link = QZ::String(text ? text : "");
            applyToSelection(attr);
        }
        break;
    case QZ::FWindow::EvClicked:
    case 40960:
        // An object that is disabled itself, or sits inside a disabled one, causes no command.
        if (object && object->isEnabledInTree())
            onClick(object);
        break;
    case QZ::FWindow::EvLButtonDown:
        // Asked before the general test for text fields, so that the subject gets its own area
        // whatever type its object has.
        if (named(object, "Subject"))
            setFocusArea(1);
        else if (object && object->getType() == QZ::FWindow::TypeObjEditText)
            setFocusArea(2);
        else
            setFocusArea(0);
        break;
    case QZ::WndLButtonDown:
    case 0x8008:
    case QZ::WndRButtonDown:
        // The focus is kept on one side, either the subject bar or the menu with the transmit box.
        // Giving it to one side takes it from the other.
        if (component == panel("editbar")) {
            for (const char *p : kToolPanels)
                if (Component *c = panel(p))
                    c->killFocus();
            component->setFocus();
        } else if (component) {
            if (Component *m = panel("MGMenu"))
                m->setFocus();
            // The account fields are in the transmit box beside the menu.
            if (component == panel("TransmitBox"))
                component->setFocus();
            if (Component *e = panel("editbar"))
                e->killFocus();
        }
        break;
    case QZ::WndLButtonUp:
    case 0x8009:
    case QZ::WndRButtonUp:
        // The press may have left the Windows focus on a panel. It is brought back because the key
        // handlers of this window are what distributes the keys.
        BringWindowToTop();
        currentDocWnd = this;
        SetFocus();
        break;
    default:
        break;
    }
}

// Runs for the idle event of whichever panel sends one, so it is repeated often and its steps only
// bring panels and caret to the state that currently applies.
void CDocWnd::onIdle(Component *from)
{
    if (!idleActive)
        return;
    Component *menu = keyPanel(false), *bar = panel("editbar");
    // Panels are shown active only while this window has the Windows focus. The menu side is asked
    // before the subject, the same order as in keyToPanels.
    const bool focused = ::GetFocus() == m_hWnd;
    bool panelHasKeys = false;
    if (focused && menu) {
        menu->setFocus();
        for (const char *p : kToolPanels)
            if (Component *c = panel(p))
                c->setActive(true);
        setCaretBlink(false);
        panelHasKeys = true;
    } else if (focused && bar && bar->wantsKeys()) {
        bar->setFocus();
        bar->setActive(true);
        setCaretBlink(false);
        panelHasKeys = true;
    } else if (focused) {
        setCaretBlink(true);
    }
    // Reached when the editor has the keys and also when the whole window has lost the focus. In
    // the second case the caret's blinking is left unchanged.
    if (!panelHasKeys) {
        for (const char *p : {"MGMenu", "TransmitBox"})
            if (Component *c = panel(p))
                c->killFocus();
        for (const char *p : kToolPanels)
            if (Component *c = panel(p))
                c->setActive(false);
    }
    // The clipboard is asked only on the idle event of the panel MTBar, not once more for each of
    // the others.
    if (from && from == panel("MTBar"))
        setObjEnable("EditPaste", ::IsClipboardFormatAvailable(CF_TEXT) != 0);
    if (document) {
        setObjEnable("EditRedo", document->canRedo());
        setObjEnable("EditUndo", document->canUndo());
    }
}

void CDocWnd::onClick(Obj *object)
{
    CWnd *main = AfxGetMainWnd();
    // The command is posted and not sent, so the main window acts on it after this skin event has
    // returned.
    auto post = [&](UINT command) {
        if (main && main->GetSafeHwnd())
            main->PostMessage(WM_COMMAND, command, 0);
    };
    const char *n = object->name.c_str();
    auto is = [&](const char *name) { return std::strcmp(n, name) == 0; };
    if (is("insJPEG"))
        post(32798);
    else if (is("MemCard"))
        post(32808);
    else if (is("insField"))
        insertField("name", "名前", nullptr, typingAttr);
    else if (is("insHR"))
        post(32799);
    else if (is("Edit")) {
        // The two boxes share one place, so the wanted one is shown and the other hidden.
        if (QZ::FDialog *p = panelWindow("MEditTBox"))
            p->ShowWindow(SW_SHOWNA);
        if (QZ::FDialog *p = panelWindow("TransmitBox"))
            p->ShowWindow(SW_HIDE);
    } else if (is("Transmit")) {
        if (QZ::FDialog *p = panelWindow("TransmitBox"))
            p->ShowWindow(SW_SHOWNA);
        if (QZ::FDialog *p = panelWindow("MEditTBox"))
            p->ShowWindow(SW_HIDE);
    } else if (is("End"))
        post(57665);
    else if (is("OpenReserve")) {
        // The button's state dates from the last updateReserveControls, so the reservation is
        // looked up again before anything is replaced.
        if (readReservationTime(nullptr)) {
            // Unsaved edits are not replaced without asking.
            {
                ModalGuard guard(this);
                if (!askToSave())
                    return;
            }
            // The path and the title change only after a successful opening; on failure the old
            // document stays under its own name.
            if (openDocument(reserveDocumentPath.c_str()))
                setDocumentPath(reserveDocumentPath.c_str());
        }
    } else if (is("FileSave"))
        post(57603);
    else if (is("FileSaveAs"))
        post(32774);
    else if (is("EditCut"))
        cut();
    else if (is("EditCopy"))
        copy();
    else if (is("EditPaste"))
        paste();
    else if (is("EditUndo")) {
        if (document)
            document->undo();
    } else if (is("EditRedo")) {
        if (document)
            document->redo();
    } else if (is("HTMLPreview")) {
        ModalGuard guard(this);
        showHtmlPreview();
    } else if (is("Quenso")) {
        CDlgQuensoAddressBook dialog(sendRequest, this);
        dialog.DoModal();
    } else if (is("MailAdd")) {
        // The recipients chosen here stay in sendRequest, where fillSendRequest counts them when a
        // send command follows.
        CDlgSendAddress dialog(sendRequest, this);
        dialog.DoModal();
    } else if (is("HyperLink") || is("MailTo"))
        runLinkDialog(is("MailTo"));
    else if (is("BitmapSize"))
        runPictureSizeDialog();
    else if (is("Background"))
        runBackgroundDialog();
    else if (is("IModeChar"))
        runPictographDialog();
    else if (is("Color"))
        runColourDialog();
    else if (is("SendMail"))
        sendNow();
    else if (is("SendMail2"))
        sendReserved();
    else if (is("AlignLeft") || is("AlignCenter") || is("AlignRight")) {
        // Alignment and marquee are both stored as the paragraph's kind, so choosing an alignment
        // ends a marquee and its box returns to entry 0.
        setParagraphKind(is("AlignLeft") ? 1 : is("AlignCenter") ? 2 : 3);
        if (Component *box = panel("MEditTBox"))
            selectIndex(box->findObj("Marquee"), 0);
    } else if (is("ImageAlignTop") || is("ImageAlignCenter") || is("ImageAlignBottom")) {
        if (selectionStart >= 0 && document)
            document->setImageAlign(selectionLow(), selectionHigh(),
                                    is("ImageAlignTop") ? 3 : is("ImageAlignCenter") ? 5 : 4);
    }
    // Repaints after any click, whether or not its command changed the text. The early return of a
    // declined save question skips this.
    if (content && content->GetSafeHwnd())
        content->Invalidate(FALSE);
}

// ---- Document commands ------------------------------------------------------------

void CDocWnd::setMainTitle(const char *title)
{
    CWnd *main = AfxGetMainWnd();
    if (auto *frame = dynamic_cast<CMainFrame *>(main))
        frame->setTitle(title);
    else if (main && main->GetSafeHwnd())
        main->SetWindowText(title);
}

void CDocWnd::setDocumentPath(const char *path)
{
    documentPath = QZ::String(path ? path : "");
    if (path && *path) {
        SetWindowText(path);
        const char *name = path;
        // Steps by character and not by byte, because in a Japanese code page the second byte of a
        // character can equal the backslash. The name is what follows the last real backslash:
        // C:\mail\a.ftx gives a.ftx.
        for (const char *p = path; *p; p = ::CharNextA(p))
            if (*p == '\\')
                name = p + 1;
        QZ::String title("ケストロ・メール - ");
        title.append(QZ::String(name));
        setMainTitle(title.c_str());
    } else {
        SetWindowText("");
        setMainTitle("ケストロ・メール - 新規");
    }
}

bool CDocWnd::askToSave()
{
    // True means that the caller may replace the document, either because nothing is unsaved or
    // because the question was settled.
    if (!isModified())
        return true;
    CString name = subjectText();
    if (name.IsEmpty())
        name = "untitled";
    char text[1200];
    std::snprintf(text, sizeof text, "｢%s｣は編集されています。\n変更を保存しますか？", static_cast<LPCSTR>(name));
    int answer;
    {
        ModalGuard guard(this);
        answer = AfxMessageBox(text, MB_YESNOCANCEL);
    }
    // Yes counts only if the saving succeeds. A document without a path goes through the save
    // dialog, and cancelling that stops the caller too. No gives true, cancel gives false.
    if (answer == IDYES)
        return saveDocument(documentPath.c_str());
    return answer == IDNO;
}

// Takes ownership of next. The old document loses its view, and both this window and the content
// window are pointed at the new one before the old is deleted, so neither is left with a freed
// document.
void CDocWnd::replaceDocument(FHText *next)
{
    FHText *old = document;
    if (old)
        old->removeView(this);
    document = next;
    if (next)
        next->addView(this);
    if (content)
        content->document = next;
    delete old;
}

void CDocWnd::newDocument()
{
    ModalGuard guard(this);
    if (!askToSave())
        return;
    setDocumentPath(nullptr);
    subject = QZ::String("無題");
    LayoutPause pause(this);
    // The page size belongs to the window and not to the document. It is carried across init and
    // set again on the new document.
    const int w = pageWidth, h = pageHeight;
    init();
    replaceDocument(new FHText);
    setPageWidth(w);
    setPageHeight(h);
    setSelection(0, 0, true, false);
    if (Component *bar = panel("editbar"))
        bar->setObjText("Subject", subject.c_str(), true);
    invalidate(0, -1);
    if (content && content->GetSafeHwnd())
        content->Invalidate(FALSE);
    // Cleared after the subject has been set, as a subject change marks the document as edited.
    document->modified = 0;
    // Called directly so that the buttons, boxes and status line show the new, empty document.
    selectionChanged(0, 0);
}

void CDocWnd::openFromFolder()
{
    ModalGuard guard(this);
    // Guards nest here: askToSave, and openDocument when it reports an error, create their own
    // inside this one.
    if (!askToSave())
        return;
    CDialogTemplate dialog(mailSettings.documentFolder, this);
    if (dialog.DoModal() != IDOK || dialog.selectedPath.isEmpty())
        return;
    const QZ::String path = dialog.selectedPath;
    if (openDocument(path.c_str()))
        setDocumentPath(path.c_str());
}

// Replaces the document without asking about unsaved edits and without setting the path; both are
// the caller's part.
bool CDocWnd::openDocument(const char *path)
{
    LayoutPause pause(this);
    MailDocument read;
    // The file is read into a separate object first, so a failure leaves the current document,
    // selection and subject as they were.
    if (!openMailDocument(path, pageWidth, pageHeight, read)) {
        ModalGuard guard(this);
        char text[1200];
        std::snprintf(text, sizeof text, "%s を開けません。", path ? path : "");
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    setPanelsRadio(read.mode, 301);
    const int w = pageWidth, h = pageHeight;
    init();
    // The stored view is copied in after init, which would otherwise be free to overwrite it, and
    // the page size then comes from the window and not from the file.
    scrollX = read.view->scrollX;
    scrollY = read.view->scrollY;
    wrap = read.view->wrap;
    selectionStart = read.view->selectionStart;
    selectionEnd = read.view->selectionEnd;
    setPageWidth(w);
    setPageHeight(h);
    // release hands the document over to this window, so the object that read the file no longer
    // deletes it.
    replaceDocument(read.document.release());
    subject = read.subject;
    savedRect = read.rect;
    invalidate(0, -1);
    if (Component *bar = panel("editbar"))
        bar->setObjText("Subject", subject.c_str(), true);
    // Setting the mode and the subject above counts as an edit in onEvent; a document just opened
    // starts unmodified.
    document->modified = 0;
    const int n = document->itemCount();
    // A stored selection beyond the document goes back to the start. With 5 items the positions up
    // to 4 are kept, and 5 at either end resets both.
    if (selectionStart >= n || selectionEnd >= n)
        selectionStart = selectionEnd = 0;
    setSelection(selectionStart, selectionEnd, true, false);
    selectionChanged(selectionStart, selectionEnd);
    if (content && content->GetSafeHwnd())
        content->Invalidate(FALSE);
    return true;
}

bool CDocWnd::saveDocument(const char *path)
{
    // Without a path the save dialog takes over and calls back here with the chosen one.
    if (!path || !*path)
        return saveDocumentAs("名前を付けて保存");
    LayoutPause pause(this);
    subject = QZ::String(static_cast<LPCSTR>(subjectText()));
    QZ::IntRect rect;
    CRect r;
    GetWindowRect(&r);
    // The rectangle is stored in the parent's client coordinates, the ones that create needs when
    // it places the child window by savedRect.
    if (parentWindow && parentWindow->GetSafeHwnd())
        parentWindow->ScreenToClient(&r);
    rect = QZ::IntRect(r.left, r.top, r.right, r.bottom);
    if (!saveMailDocument(path, modeOfPanels(), *this, subject.c_str(), *document, rect)) {
        ModalGuard guard(this);
        char text[1200];
        std::snprintf(text, sizeof text, "%s に保存できません。", path);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Reached only after the file was written; a failed save keeps the mark, so askToSave asks
    // again.
    document->modified = 0;
    return true;
}

bool CDocWnd::saveDocumentAs(const char *title)
{
    CFileDialog dialog(FALSE, "ftx", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING,
                       "*.ftx ケストロ・メール ドキュメント|*.ftx||", this);
    // The dialog writes the chosen path into this buffer, so it has to live until GetPathName has
    // been read. It starts empty to offer no name.
    char file[1000] = "";
    dialog.m_ofn.lpstrFile = file;
    dialog.m_ofn.nMaxFile = sizeof file;
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.lpstrInitialDir = mailSettings.documentFolder.c_str();
    INT_PTR answer;
    {
        ModalGuard guard(this);
        answer = dialog.DoModal();
    }
    if (answer != IDOK)
        return false;
    const CString chosen = dialog.GetPathName();
    // The new path is taken on only once the file exists under it; otherwise the document keeps
    // its old name.
    if (!saveDocument(chosen))
        return false;
    setDocumentPath(chosen);
    QZ::String folder(static_cast<LPCSTR>(chosen));
    const char *s = folder.c_str(), *cut = nullptr;
    for (const char *p = s; *p; p = ::CharNextA(p))
        if (*p == '\\')
            cut = p + 1;
    if (cut)
        mailSettings.documentFolder = QZ::String(std::string(s, static_cast<size_t>(cut - s)).c_str());
    return true;
}

void CDocWnd::showHtmlPreview()
{
    if (!document)
        return;
    // toHtml delivers the page and its pictures as separate parts. They are written side by side,
    // the pictures named after their content ids, and the preview then opens the page from disk.
    QZ::Array<MailPart> parts(0, 16);
    document->toHtml(parts, true, nullptr, nullptr, nullptr, nullptr, nullptr);
    char folder[1000];
    const DWORD n = ::GetTempPathA(sizeof folder, folder);
    // 0 means failure, and a value of at least the buffer size means that the path did not fit. A
    // valid path ends in a backslash, so file names are simply appended.
    if (n == 0 || n >= sizeof folder)
        return;
    auto write = [](const std::string &path, const void *bytes, int count) {
        HANDLE f = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE)
            return false;
        DWORD done = 0;
        // An empty part counts as written and leaves an empty file. Otherwise every byte must have
        // arrived.
        const bool ok = count <= 0 || (::WriteFile(f, bytes, static_cast<DWORD>(count), &done, nullptr) &&
                                       done == static_cast<DWORD>(count));
        ::CloseHandle(f);
        return ok;
    };
    bool page = false;
    for (int i = 0; i < parts.count; ++i) {
        const MailPart &part = parts.items[i];
        if (part.type == MailPart::Html)
            page = write(std::string(folder) + "tmp.html", part.data.data, part.textLength()) || page;
        else if (part.type == MailPart::Jpeg)
            write(std::string(folder) + part.contentId.c_str() + ".jpg", part.data.data, part.data.count);
        else if (part.type == MailPart::Gif)
            write(std::string(folder) + part.contentId.c_str() + ".gif", part.data.data, part.data.count);
    }
    // Without a written page there is nothing to show, whereas a picture that could not be written
    // does not stop the preview.
    if (!page)
        return;
    ModalGuard guard(this);
    CDialogHTMLPreview dialog((std::string(folder) + "tmp.html").c_str(), this);
    dialog.DoModal();
}

// ---- Send commands --------------------------------------------------------------

int CDocWnd::fillSendRequest()
{
    // Subject, sender and server are taken afresh for each send, so changed settings take effect
    // at once. The recipients remain as the dialogs left them, and their number is returned
    // because 0 makes both send commands refuse.
    sendRequest.subject = QZ::String(static_cast<LPCSTR>(subjectText()));
    sendRequest.senderAddress = mailSettings.senderAddress;
    sendRequest.smtpServer = mailSettings.smtpServer;
    sendRequest.senderName = mailSettings.senderName;
    return sendRequest.recipients.count;
}

// A null reservation means sending now, otherwise it names the day.
void CDocWnd::sendMail(const std::tm *reservation) { runDocumentSend(*this, reservation); }

void CDocWnd::sendNow()
{
    ModalGuard guard(this);
    // The checks run in a fixed order, recipients, server, sender address, and only the first one
    // that fails is reported.
    if (fillSendRequest() == 0)
        AfxMessageBox("メール送信できません。以下をチェックしてください。\n\n・送信先メールアドレスが指定されていない\n・["
                      "ファイル]-[環境設定]で環境設定が済んでいない");
    else if (mailSettings.smtpServer.isEmpty())
        AfxMessageBox("SMTPサーバ名が設定されていません。");
    else if (mailSettings.senderAddress.isEmpty())
        AfxMessageBox("送信者のメールアドレスが設定されていません。");
    else
        sendMail(nullptr);
}

void CDocWnd::sendReserved()
{
    // A document of length 1 already counts as empty.
    if (documentLength() <= 1) {
        ModalGuard guard(this);
        AfxMessageBox("内容文がありません。");
        return;
    }
    ModalGuard guard(this);
    CDialogSendReserve reserve(this, this);
    if (reserve.DoModal() != IDOK)
        return;
    // The request is filled only after the reservation dialog was confirmed, so it takes in
    // settings as they are at that moment.
    if (fillSendRequest() == 0) {
        AfxMessageBox("メール送信できません。以下をチェックしてください。\n\n・住所録カードにメールアドレスが入力されていな"
                      "い\n・メール送信を指定した住所録カードがない");
        return;
    }
    if (mailSettings.smtpServer.isEmpty()) {
        AfxMessageBox("SMTPサーバ名が設定されていません。");
        return;
    }
    if (mailSettings.senderAddress.isEmpty()) {
        AfxMessageBox("送信者のメールアドレスが設定されていません。");
        return;
    }
    std::tm when = {};
    // If no time can be read back after the dialog, the command ends without a message.
    if (!readReservationTime(&when))
        return;
    std::time_t now = std::time(nullptr);
    // localtime returns a shared buffer, so the result is copied at once.
    std::tm today = *std::localtime(&now);
    // Year, month and day form one number that compares like a calendar: tm_year 100, tm_mon 1 and
    // tm_mday 3 give 20000203. The added 1900 and 1 are due to how tm counts years and months.
    const int date = (when.tm_year + 1900) * 10000 + (when.tm_mon + 1) * 100 + when.tm_mday;
    const int todayDate = (today.tm_year + 1900) * 10000 + (today.tm_mon + 1) * 100 + today.tm_mday;
    // Equal dates are refused as well, so the earliest day accepted is tomorrow. The time of day
    // plays no part.
    if (date <= todayDate) {
        AfxMessageBox("指定期日は明日以降でないといけません。");
        return;
    }
    sendMail(&when);
}

// ---- The send guard -----------------------------------------------------------------

CDocWnd::DisableEvent::DisableEvent(CDocWnd *window) : window_(window)
{
    // This is a flag and not a count. The destructor sets it to 1 whatever it was before, so of
    // two overlapping guards the first to end would let input through again.
    window_->commandsAccepted = 0;
    for (const char *name : {"MEditTBox", "TransmitBox", "MGMenu", "MTBar", "editbar", "status", "vscrollbar"})
        if (Component *c = window_->panel(name))
            c->setInputDevice(false);
}

// Runs however the scope is left, by return or by exception, and gives input back to the same
// seven panels. The guard holds a bare pointer, so the window has to outlive it.
CDocWnd::DisableEvent::~DisableEvent()
{
    window_->commandsAccepted = 1;
    for (const char *name : {"MEditTBox", "TransmitBox", "MGMenu", "MTBar", "editbar", "status", "vscrollbar"})
        if (Component *c = window_->panel(name))
            c->setInputDevice(true);
}
