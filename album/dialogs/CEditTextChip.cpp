/*
 * Runs a text editor of its own inside a Win32 edit window: messages become calls such as
 * character, keyDown, pressAt and dragTo, and the key, character and focus handlers do not pass on
 * to CEdit. Position and size live in the TextChipEditor side (scrollX, scrollY, clientWidth,
 * clientHeight), and the window's scroll bars are kept in step with them. Copying uses two stores,
 * the process's own chip clipboard and the system clipboard, with a private format linking them.
 */
#include "album/dialogs/CEditTextChip.h"

#include <imm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

CEditTextChipSeam *installedSeam = nullptr;
UINT chipFormat = 0;

} // namespace

void CEditTextChipSeam::setCompositionWindow(HWND window, POINT at)
{
    // A window without an input context is left alone. The point is in client coordinates, and
    // each context obtained has to be released again.
    HIMC context = ::ImmGetContext(window);
    if (!context)
        return;
    COMPOSITIONFORM form = {};
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos = at;
    ::ImmSetCompositionWindow(context, &form);
    ::ImmReleaseContext(window, context);
}

CEditTextChipSeam &CEditTextChipSeam::current()
{
    static CEditTextChipSeam system;
    return installedSeam ? *installedSeam : system;
}

// Returns the seam installed before, so a caller can put it back. Null restores the built-in one.
// The pointer is only borrowed and must stay valid while installed.
CEditTextChipSeam *CEditTextChipSeam::install(CEditTextChipSeam *seam)
{
    CEditTextChipSeam *previous = installedSeam;
    installedSeam = seam;
    return previous;
}

IMPLEMENT_DYNAMIC(CEditTextChip, CEdit)

BEGIN_MESSAGE_MAP(CEditTextChip, CEdit)
ON_WM_CHAR()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_COMMAND(CEditTextChip::kCmdDelete, onDelete)
ON_COMMAND(CEditTextChip::kCmdCopy, onCopy)
ON_COMMAND(CEditTextChip::kCmdCut, onCut)
ON_COMMAND(CEditTextChip::kCmdPaste, onPaste)
ON_COMMAND(CEditTextChip::kCmdSelectAll, onSelectAll)
ON_COMMAND(CEditTextChip::kCmdUndo, onUndo)
ON_WM_PAINT()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_MOUSEWHEEL()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CEditTextChip::CEditTextChip() = default;

CEditTextChip::~CEditTextChip()
{
    if (backBuffer_)
        ::DeleteObject(backBuffer_);
}

void CEditTextChip::PreSubclassWindow()
{
    // An edit control attached to an existing window may get no WM_SIZE afterwards, so its size is
    // taken here.
    CEdit::PreSubclassWindow();
    updateClientSize();
    markDirty();
}

void CEditTextChip::updateClientSize()
{
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    setClientSize(r.right - r.left, r.bottom - r.top);
}

void CEditTextChip::repaint()
{
    if (!m_hWnd)
        return;
    // Draws straight to the client area instead of invalidating and waiting for WM_PAINT.
    CClientDC dc(this);
    paintText(&dc);
}

// ---- keys, characters and the mouse ------------------------------------------------------

// A double-byte character arrives as its lead and trail bytes, or (Wine's
// conversion of a character message for a code-page window) as one message
// holding both.
void CEditTextChip::OnChar(UINT ch, UINT, UINT)
{
    // For example 0x82A0 is passed on as 0x82, then 0xA0: lead byte first.
    if (ch > 0xFF) {
        character((ch >> 8) & 0xFF);
        character(ch & 0xFF);
        return;
    }
    character(ch);
}

// The dialog manager's character handling would only hand the character on
// (the editor wants them all), but under Wine it first converts a lone lead
// byte by itself and so breaks the pair.
BOOL CEditTextChip::PreTranslateMessage(MSG *msg)
{
    if (msg->message == WM_CHAR && msg->hwnd == m_hWnd) {
        ::DispatchMessageA(msg);
        // TRUE reports the message as handled, so it is not dispatched a second time.
        return TRUE;
    }
    return CEdit::PreTranslateMessage(msg);
}
void CEditTextChip::OnKeyDown(UINT ch, UINT, UINT) { keyDown(static_cast<int>(ch)); }
void CEditTextChip::OnKeyUp(UINT ch, UINT, UINT) { keyUp(static_cast<int>(ch)); }

// The edit control shows no caret or selection of its own.
void CEditTextChip::OnSetFocus(CWnd *) {}
void CEditTextChip::OnKillFocus(CWnd *) {}
void CEditTextChip::OnRButtonDown(UINT, CPoint) {}

void CEditTextChip::OnLButtonDown(UINT, CPoint p)
{
    // Focus is asked for before SetFocus changes it, so pressAt can tell a click that brings the
    // focus from one in an editor that already has it. The capture keeps mouse moves coming when
    // the pointer leaves the window.
    pressAt(p.x, p.y, ::GetFocus() == m_hWnd);
    SetFocus();
    SetCapture();
}

void CEditTextChip::OnMouseMove(UINT, CPoint p) { dragTo(p.x, p.y); }

void CEditTextChip::OnLButtonUp(UINT, CPoint)
{
    // A button release with no drag under way is ignored, so a capture held for something else is
    // not given up.
    if (!dragging)
        return;
    ::ReleaseCapture();
    release();
}

void CEditTextChip::OnRButtonUp(UINT, CPoint p)
{
    CMenu menu;
    if (!menu.LoadMenu(kMenu))
        return;
    CMenu *popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // Anchor and caret at the same place mean an empty selection.
    const bool selection = text.anchor != text.caret;
    auto enable = [popup](UINT id, bool on) { popup->EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    enable(kCmdCut, selection);
    enable(kCmdCopy, selection);
    enable(kCmdDelete, selection);
    enable(kCmdPaste, ::IsClipboardFormatAvailable(CF_TEXT) != 0);
    enable(kCmdSelectAll, text.count > 0);
    enable(kCmdUndo, undoAvailable != 0);
    ClientToScreen(&p);
    // The menu wants screen coordinates, hence the conversion above. The chosen command comes back
    // to this window as WM_COMMAND and reaches its handler through the message map.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, p.x, p.y, this);
}

// ---- clipboard ---------------------------------------------------------------------------

UINT CEditTextChip::privateFormat() { return chipFormat; }

bool CEditTextChip::canPaste()
{
    return (chipFormat && ::IsClipboardFormatAvailable(chipFormat)) || ::IsClipboardFormatAvailable(CF_TEXT);
}

// The characters themselves stay in the chip clipboard of this process. The system clipboard gets
// their plain text for other programs and a one-byte block in the private format as a marker. When
// another program copies something, emptying the clipboard removes the marker, so paste() no
// longer takes the older chips. An empty selection leaves both clipboards as they were.
void CEditTextChip::copySelection()
{
    if (text.anchor == text.caret)
        return;
    if (!chipFormat) {
        // A name of this run only: no other process knows the characters.
        char name[40];
        std::snprintf(name, sizeof name, "QZCEditTextChip%lu", static_cast<unsigned long>(::GetTickCount()));
        chipFormat = ::RegisterClipboardFormatA(name);
    }
    copyToChipClipboard();
    if (!::OpenClipboard(m_hWnd))
        return;
    ::EmptyClipboard();
    const QZ::String bytes = selectionText();
    // One more for the closing zero: three bytes of text need a block of four.
    const size_t size = static_cast<size_t>(bytes.size()) + 1;
    if (HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size)) {
        if (void *p = ::GlobalLock(block)) {
            std::memcpy(p, bytes.c_str(), size);
            ::GlobalUnlock(block);
        }
        // Once SetClipboardData succeeds the system owns the block, so it is freed here only on
        // failure.
        if (!::SetClipboardData(CF_TEXT, block))
            ::GlobalFree(block);
    }
    if (HGLOBAL marker = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1))
        if (!::SetClipboardData(chipFormat, marker))
            ::GlobalFree(marker);
    ::CloseClipboard();
}

void CEditTextChip::paste()
{
    // Asked first because copySelection also offers CF_TEXT, which carries only the bytes of the
    // text.
    if (chipFormat && ::IsClipboardFormatAvailable(chipFormat)) {
        pasteChips();
        return;
    }
    if (!::OpenClipboard(m_hWnd))
        return;
    // Another program's block: read no further than its size, and end it.
    std::vector<char> bytes;
    if (HGLOBAL block = ::GetClipboardData(CF_TEXT)) {
        const SIZE_T size = ::GlobalSize(block);
        if (const char *p = size > 0 ? static_cast<const char *>(::GlobalLock(block)) : nullptr) {
            // Copied out, as the handle belongs to the clipboard and must not be used after
            // CloseClipboard.
            bytes.assign(p, p + size);
            ::GlobalUnlock(block);
        }
    }
    ::CloseClipboard();
    if (bytes.empty())
        return;
    bytes.push_back('\0');
    insertText(bytes.data());
}

// ---- scrolling ---------------------------------------------------------------------------

void CEditTextChip::applyScroll(const TextChipScroll &wanted)
{
    // ShowScrollBar can send WM_SIZE before it returns. The flag makes OnSize skip its own
    // scrolling meanwhile, and a nested call here goes only to the base class, so the bars are not
    // toggled recursively.
    if (!m_hWnd || inScroll_) {
        TextChipEditor::applyScroll(wanted);
        return;
    }
    inScroll_ = true;
    eraseCaret();
    TextChipScroll target = wanted;
    // Showing or hiding a bar changes the client area: aim again once.
    const int w = clientWidth, h = clientHeight;
    ShowScrollBar(SB_HORZ, target.horizontal);
    if (multiLine)
        ShowScrollBar(SB_VERT, target.vertical);
    updateClientSize();
    // A client 200 wide may shrink to 183 when a vertical bar appears, so the target worked out
    // for 200 no longer fits. It is computed once more only, which rules out endless switching of
    // the bars.
    if (w != clientWidth || h != clientHeight)
        target = scrollTarget();
    if (target.horizontal) {
        SetScrollRange(SB_HORZ, 0, target.horizontalRange, FALSE);
        SetScrollPos(SB_HORZ, target.x);
    }
    if (multiLine && target.vertical) {
        SetScrollRange(SB_VERT, 0, target.verticalRange, FALSE);
        SetScrollPos(SB_VERT, target.y);
    }
    // Old minus new, taken before the base class applies the target. Going from 40 to 100 gives
    // -60: the contents move left by 60 pixels.
    const int dx = scrollX - target.x, dy = scrollY - target.y;
    TextChipEditor::applyScroll(target);
    if (dx || dy)
        ScrollWindow(dx, dy);
    inScroll_ = false;
}

void CEditTextChip::scrollBy(int bar, UINT code, UINT pos)
{
    const bool horizontal = bar == SB_HORZ;
    int low = 0, high = 0;
    GetScrollRange(bar, &low, &high);
    const int now = horizontal ? scrollX : scrollY;
    // A page is half the visible size: with a client width of 300, paging right from 40 aims at
    // 190, which the clamp below limits to the bar's range.
    const int line = horizontal ? 16 : 32, page = (horizontal ? clientWidth : clientHeight) / 2;
    int to = now;
    switch (code) {
    case SB_LINEUP: to = now - line; break;
    case SB_LINEDOWN: to = now + line; break;
    case SB_PAGEUP: to = now - page; break;
    case SB_PAGEDOWN: to = now + page; break;
    case SB_TOP: to = low; break;
    case SB_BOTTOM: to = high; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: to = static_cast<int>(pos); break;
    // Other codes, such as the end of a scroll, leave the position as it is.
    default: break;
    }
    to = std::max(low, std::min(to, high));
    // Erased before the pixels move, or ScrollWindow would carry the caret's image along.
    eraseCaret();
    SetScrollPos(bar, to);
    if (to == now)
        return;
    if (horizontal) {
        scrollX = to;
        ScrollWindow(now - to, 0);
    } else {
        scrollY = to;
        ScrollWindow(0, now - to);
    }
}

void CEditTextChip::OnHScroll(UINT code, UINT pos, CScrollBar *) { scrollBy(SB_HORZ, code, pos); }
void CEditTextChip::OnVScroll(UINT code, UINT pos, CScrollBar *) { scrollBy(SB_VERT, code, pos); }

BOOL CEditTextChip::OnMouseWheel(UINT, short delta, CPoint)
{
    // Only the sign of the delta counts: 120 and 240 both scroll one line of 32 pixels. A
    // single-line editor ignores the wheel.
    if (multiLine && delta != 0)
        scrollBy(SB_VERT, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    return TRUE;
}

void CEditTextChip::OnSize(UINT, int, int)
{
    updateClientSize();
    markDirty();
    // During applyScroll the new size comes from the bars themselves, and that method aims again
    // on its own.
    if (!inScroll_)
        ensureCaretVisible();
}

void CEditTextChip::OnTimer(UINT_PTR id)
{
    if (id == kCaretTimer) {
        // A changed layout is painted first, so that the caret is not updated against an outdated
        // one.
        if (layoutDirty)
            repaint();
        updateCaret();
    }
    // Passes the message on, so that timers of the edit control itself keep working.
    Default();
}
