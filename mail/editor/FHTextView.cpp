// The editing view: the layout cache with its thread, selection and caret,
// hit tests, mouse, keys and edits. Drawing is in win32/FHTextViewDraw.cpp.
#include "mail/editor/FHTextView.h"

#include "framework/core/Sjis.h"
#include "mail/editor/EditorScreen.h"
#include "mail/editor/FHTextAttr.h"
#include "mail/editor/FHTextCont.h"
#include "mail/editor/FHTextLine.h"
#include "mail/editor/FHTextUndo.h"
#include "mail/editor/ShiftKey.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

// Shows a document as lines and turns mouse and key input into selection changes and document
// edits. Lines are cached as summaries; ensureLayout extends the cache as far as its caller needs,
// and threadMain measures the remainder in the background. Caret placement and hit tests find
// their line in that cache and lay it out again to reach its elements. invalidate cuts the cache,
// and the next ensureLayout that stops short of the end restarts the background walk. The thread
// does not call the scroll range hook itself: it sets rangePending, and beginUpdate or onTimer
// makes the report.
int FHText::View::lineDelayMs = 30;
int FHText::View::idleDelayMs = 100;
// One value shared by all views; zero means that no lead byte is waiting for its second byte.
unsigned FHText::View::pendingLeadByte = 0;

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace

uint32_t FHText::View::now()
{
    using namespace std::chrono;
    // The cut to 32 bits makes the value wrap after about 49.7 days. Unsigned subtraction of two
    // readings still gives the right interval across the wrap.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// ---- Life ------------------------------------------------------------------

FHText::View::View(FHText *doc, bool startThread)
    : lines(0, 10000), totalHeight(-1), typingAttr(nullptr), document(doc), pageBitmap(nullptr), updateDepth(0),
      nextLine(0), nextItem(0), nextY(0), pending(0), stop(0), pauseCount(0), parked(0), busy(0), sleeping(0),
      rangePending(0)
{
    // init deletes typingAttr and drops pageBitmap, so the initializer list must have set both to
    // null before this call.
    init();
    if (document)
        document->addView(this);
    // Started last, because threadMain reads the document and layout fields as soon as it runs.
    if (startThread)
        thread_ = std::thread(&View::threadMain, this);
}

FHText::View::~View()
{
    // The thread has to be gone first, since it uses the document and the line cache that are
    // given up afterwards.
    endLayoutThread();
    if (document)
        document->removeView(this);
    dropPageBitmap();
    delete typingAttr;
}

void FHText::View::init()
{
    totalHeight = -1;
    scrollX = scrollY = 0;
    dragging = 0;
    delete typingAttr;
    typingAttr = nullptr;
    firstVisibleItem = lastVisibleItem = visibleLineCount = -1;
    firstVisibleY = firstVisibleLine = 0;
    pageDirty = restartPending = 1;
    caretState = 0;
    caretBlink = 1;
    goalX = 0;
    selectionStart = selectionEnd = 0;
    blinkStart = 0;
    dirtyRect = QZ::IntRect();
    pageWidth = pageHeight = 0;
    wrap = 1;
    mouseX = mouseY = downX = downY = 0;
    dragAnchor = -1;
    anchorGoalX = 0;
    dropPageBitmap();
    rangePending = 0;
}

void FHText::View::selectionChanged(int, int) {}
void FHText::View::hook1(int, int, int, int) {}
void FHText::View::scrollRangeChanged(bool, int, int, int) {}
void FHText::View::hook3(int) {}
void FHText::View::scrollPosChanged(int) {}
void FHText::View::beginMouseCapture() {}
void FHText::View::endMouseCapture() {}
bool FHText::View::isShiftDown() { return editorShiftDown(); }

// ---- The update bracket and the thread -------------------------------------

void FHText::View::beginUpdate()
{
    // Only the outermost bracket pauses the thread. A waiting scroll range is reported after that,
    // on the caller's thread.
    if (++updateDepth == 1) {
        pauseLayout(true);
        deliverPendingRange();
    }
}

void FHText::View::endUpdate()
{
    if (--updateDepth <= 0) {
        updateDepth = 0;
        pauseLayout(false);
    }
}

// Pauses are counted, so each pause needs its own release. Pausing returns only when the thread is
// asleep or parked, whereas releasing does not wait. A view without a thread never waits here.
void FHText::View::pauseLayout(bool on)
{
    if (!on) {
        --pauseCount;
        return;
    }
    ++pauseCount;
    // The thread checks the count after it marks itself awake, so once it
    // is seen asleep or parked here it will park before touching anything.
    while (thread_.joinable() && !sleeping && !parked)
        std::this_thread::yield();
}

void FHText::View::restartLayout(int item, int line, int y)
{
    nextItem = item;
    nextLine = line;
    nextY = y;
    // Set last, because threadMain works from the three positions once it sees pending.
    pending = 1;
}

void FHText::View::stopLayout() { pending = 0; }

void FHText::View::endLayoutThread()
{
    stop = 1;
    if (thread_.joinable())
        thread_.join();
}

// The summary leaves out the elements, so code that needs positions inside a line must call
// layoutLine again.
FHText::View::LineSummary FHText::View::summarise(int item, Line &line) const
{
    document->layoutLine(item, line, wrap ? pageWidth : 0);
    return LineSummary{line.end - line.start, line.height(), line.width, line.endMarkWidth, line.kind};
}

// Handles one line per pass and then sleeps for lineDelayMs, so at 30 ms a walk over 100 lines
// takes at least three seconds. The pause count is looked at again before each line, which bounds
// how long pauseLayout waits to the work on a single line.
void FHText::View::threadMain()
{
    Line line;
    while (!stop) {
        if (pauseCount > 0) {
            parked = 1;
            while (pauseCount > 0) {
                // Checked while parked too, so that endLayoutThread can join even if a pause is
                // never released.
                if (stop) {
                    parked = 0;
                    return;
                }
                sleepMs(1);
            }
            // Unmarked before the count is read again at the top.
            parked = 0;
            continue;
        }
        if (!pending || !document) {
            sleeping = 1;
            sleepMs(idleDelayMs);
            sleeping = 0;
            continue;
        }
        busy = 1;
        // Lays out a line only when the cache does not have it yet; a line that ensureLayout
        // already added is just stepped over.
        if (nextLine >= lines.count && nextItem < document->itemCount())
            lines.append(summarise(nextItem, line));
        if (nextLine < lines.count) {
            const LineSummary &s = lines.items[nextLine];
            nextItem += s.itemCount;
            nextY += s.height;
            ++nextLine;
        }
        // At the end the height is exact and may also shrink the total. Before the end it can only
        // raise it: with an old total of 500, reaching 300 changes nothing, but finishing at 420
        // sets 420.
        if (nextItem >= document->itemCount()) {
            if (nextY != totalHeight) {
                totalHeight = nextY;
                rangePending = 1;
            }
            pending = 0;
        } else if (nextY > totalHeight) {
            totalHeight = nextY;
            rangePending = 1;
        }
        busy = 0;
        sleeping = 1;
        sleepMs(lineDelayMs);
        sleeping = 0;
    }
}

void FHText::View::reportScrollRange()
{
    // Copied once, because the layout thread may change totalHeight between the test and the call.
    const int total = totalHeight;
    if (total > pageHeight)
        scrollRangeChanged(true, scrollY, pageHeight, total);
    else
        scrollRangeChanged(false, 0, 0, 0);
}

void FHText::View::deliverPendingRange()
{
    // Reading and clearing in one step means that a change flagged by the thread right afterwards
    // is kept for the next call.
    if (rangePending.exchange(0))
        reportScrollRange();
}

// ---- The layout cache ------------------------------------------------------

void FHText::View::invalidate(int from, int)
{
    // Drops cached lines from the one touched by from to the end; the second argument is unused
    // because nothing behind a change is kept.
    if (from == 0 || from < 0) {
        lines.removeAll();
    } else {
        int start = 0;
        for (int i = 0; i < lines.count; ++i) {
            const int end = start + lines.items[i].itemCount;
            // The end is included, so a change at the start of a line also drops the line before
            // it, where the changed text may now fit. With lines of 10 and 8 items, from 10 drops
            // both, while from 12 keeps the first.
            if (from >= start && from <= end) {
                lines.removeAt(i, lines.count - i);
                break;
            }
            start = end;
        }
    }
    firstVisibleItem = lastVisibleItem = visibleLineCount = -1;
    pageDirty = 1;
    restartPending = 1;
}

// Walks the lines from the top, adding missing ones, and notes which of them the page shows. It
// goes on at least until a line starts below the page, and further for a target; targetLine takes
// precedence over targetItem, and -1 means no target.
void FHText::View::ensureLayout(int targetItem, int targetLine)
{
    if (scrollY < 0 || !document)
        return;
    const int n = document->itemCount();
    int y = 0, item = 0, line = 0, counted = 0;
    bool toEnd = false;
    Line work;
    for (;;) {
        if (line >= lines.count)
            lines.append(summarise(item, work));
        const LineSummary s = lines.items[line];
        const bool below = y > pageRowLast();
        if ((targetLine >= 0 && below && line >= targetLine) || (targetLine < 0 && targetItem < 0 && below) ||
            (targetLine < 0 && targetItem >= 0 && below && item + s.itemCount >= targetItem))
            break;
        const int bottom = y + s.height - 1;
        if (scrollY >= y && scrollY <= bottom && firstVisibleItem == -1) {
            firstVisibleItem = item;
            firstVisibleY = y;
            firstVisibleLine = line;
        }
        if (pageRowLast() >= y && pageRowLast() <= bottom && lastVisibleItem == -1)
            lastVisibleItem = item + s.itemCount;
        if (y <= pageRowLast() && bottom >= scrollY)
            ++counted;
        item += s.itemCount;
        y += s.height;
        // A line of no items would never end the walk.
        if (item >= n || s.itemCount <= 0) {
            toEnd = true;
            break;
        }
        ++line;
    }
    if (visibleLineCount == -1)
        visibleLineCount = counted;
    // The text ends above the page's last row, so everything to the document's end counts as
    // visible.
    if (lastVisibleItem == -1)
        lastVisibleItem = n;
    if (!toEnd) {
        // The thread takes over at the line where this walk stopped, and only after an
        // invalidation, so that repeated calls do not send it back.
        if (restartPending)
            restartLayout(item, line, y);
    } else {
        totalHeight = y;
        // The height just found is final, so a range still waiting from the thread would only
        // repeat the report.
        rangePending = 0;
        reportScrollRange();
    }
    restartPending = 0;
}

int FHText::View::firstVisible(int *y, int *line)
{
    ensureLayout(-1, -1);
    if (y)
        *y = firstVisibleY;
    if (line)
        *line = firstVisibleLine;
    return firstVisibleItem;
}

void FHText::View::dropPageBitmap()
{
    if (pageBitmap)
        if (EditorScreen *screen = EditorScreen::current())
            screen->deleteBitmap(pageBitmap);
    pageBitmap = nullptr;
}

void FHText::View::setPageSize(int w, int h)
{
    // An unchanged size returns early, which spares the whole line cache from being thrown away.
    if (w == pageWidth && h == pageHeight)
        return;
    pageWidth = w;
    pageHeight = h;
    invalidate(0, -1);
    dropPageBitmap();
}

void FHText::View::setPageWidth(int w) { setPageSize(w, pageHeight); }

void FHText::View::setPageHeight(int h) { setPageSize(pageWidth, h); }

// Counts cached lines only, so the caller must run ensureLayout for line i first.
void FHText::View::lineTopAndStart(int i, int *top, int *start) const
{
    int y = 0, s = 0;
    for (int k = 0; k < i && k < lines.count; ++k) {
        y += lines.items[k].height;
        s += lines.items[k].itemCount;
    }
    *top = y;
    *start = s;
}

// ---- Selection and caret ---------------------------------------------------

void FHText::View::wholePageDirty() { dirtyRect = QZ::IntRect(0, 0, pageWidth - 1, pageHeight - 1); }

void FHText::View::setSelection(int start, int end, bool updateGoalX, bool notify)
{
    selectionStart = start;
    // A negative end makes a plain caret at start. Otherwise the two are not sorted: selectionEnd
    // is the end that moves and may lie below selectionStart.
    selectionEnd = end < 0 ? start : end;
    if (updateGoalX) {
        CaretInfo info;
        // goalX keeps its old value when the item is not found on any cached line.
        if (caretInfo(selectionEnd, info, false))
            goalX = info.x;
    }
    // Restarts the blink phase, so the caret does not vanish in the middle of a move.
    blinkStart = now();
    wholePageDirty();
    if (notify)
        selectionChanged(selectionStart, selectionEnd);
}

bool FHText::View::caretInfo(int item, CaretInfo &info, bool relative)
{
    ensureLayout(item, -1);
    int top = 0, start = 0, index = -1;
    for (int i = 0; i < lines.count; ++i) {
        const int count = lines.items[i].itemCount;
        if (item >= start && item <= start + count - 1) {
            index = i;
            break;
        }
        top += lines.items[i].height;
        start += count;
    }
    if (index < 0)
        return false;
    Line line;
    // The cache has no element positions, so the line is laid out again with the same width as in
    // summarise.
    document->layoutLine(start, line, wrap ? pageWidth : 0);
    int x = line.alignOffset(pageWidth);
    int height = 20, baseline = 0, ascent = 0, descent = 0;
    for (const Line::Element &e : line.elements) {
        height = e.ascent + e.descent;
        if (e.index >= item) {
            baseline = e.baseline;
            ascent = e.ascent;
            descent = e.descent;
            break;
        }
        // The caret stands at the left edge of its item, so the widths of all elements before it
        // are added up.
        x += e.width;
    }
    if (relative) {
        x -= scrollX;
        top -= scrollY;
        // Keeps a caret behind a full line inside the page's right edge.
        x = std::min(x, pageWidth - 1);
    }
    info.x = x;
    info.lineTop = top;
    info.height = height;
    info.y = baseline + top - 1;
    info.lineHeight = lines.items[index].height;
    info.lineIndex = index;
    info.lineAscent = line.lineAscent();
    info.ascent = ascent;
    info.descent = descent;
    return true;
}

int FHText::View::hitTestLine(int line, int x, bool relative, bool skipLineEnds)
{
    if (relative)
        x += scrollX;
    ensureLayout(-1, line);
    // A line past the end of the document gives -1, which is how the Down key finds out that there
    // is nowhere to go.
    if (line < 0 || line >= lines.count)
        return -1;
    int top = 0, start = 0;
    lineTopAndStart(line, &top, &start);
    Line l;
    document->layoutLine(start, l, wrap ? pageWidth : 0);
    const int left = l.alignOffset(pageWidth);
    int pos = start;
    for (const Line::Element &e : l.elements) {
        // Stops in front of the line end, so that a click to the right of the text does not put
        // the caret behind it.
        if (skipLineEnds && e.pair->item->getType() == Cont::TypeCR)
            break;
        // The middle of an element decides the side. For one at 10 with width 8 the middle is 14:
        // x 14 gives the place before it, x 15 the place behind it.
        if (left + e.x + e.width / 2 >= x)
            break;
        pos = e.index + 1;
    }
    // Keeps the position in front of the document's last item at the furthest.
    return std::min(pos, document->itemCount() - 1);
}

int FHText::View::hitTestPoint(int x, int y, bool relative, bool skipLineEnds)
{
    if (relative) {
        x += scrollX;
        y += scrollY;
    }
    ensureLayout(-1, -1);
    if (firstVisibleItem < 0 || visibleLineCount <= 0)
        return -1;
    int line = firstVisibleLine, top = firstVisibleY;
    const int last = std::min(firstVisibleLine + visibleLineCount, lines.count) - 1;
    int found = last;
    for (; line <= last; ++line) {
        const int h = lines.items[line].height;
        if (y >= top && y < top + h) {
            found = line;
            break;
        }
        top += h;
    }
    // x already includes scrollX, so false keeps it from being added twice.
    return hitTestLine(found, x, false, skipLineEnds);
}

void FHText::View::setCaretBlink(bool on) { caretBlink = on ? 1 : 0; }

void FHText::View::setTypingAttr(const Attr *attr)
{
    delete typingAttr;
    // The view owns this copy and deletes it on the next change; a null attr selects the full
    // default.
    typingAttr = attr ? Attr::clone(attr) : Attr::fullDefault();
}

void FHText::View::ensureCaretVisible()
{
    if (selectionStart >= 0)
        scrollToShow(selectionEnd);
}

void FHText::View::scrollToShow(int item)
{
    CaretInfo info;
    if (!caretInfo(item, info, false))
        return;
    // Scrolls by the least amount. A line at 300 with height 20 on a page of 200 gives scrollY
    // 120, which puts the line's last row on the page's last row.
    if (info.lineTop + info.lineHeight - 1 > pageRowLast())
        setScrollY(info.lineTop + info.lineHeight - pageHeight);
    else if (info.lineTop < scrollY)
        setScrollY(info.lineTop);
}

void FHText::View::setScrollY(int y)
{
    // Takes y as given without limiting it. The cached lines stay, since their heights do not
    // depend on scrolling; only the visible range is cleared.
    if (y == scrollY)
        return;
    scrollY = y;
    scrollPosChanged(y);
    firstVisibleItem = lastVisibleItem = visibleLineCount = -1;
    pageDirty = 1;
    wholePageDirty();
}

// ---- Mouse -----------------------------------------------------------------

void FHText::View::onLButtonDown(int x, int y)
{
    mouseX = x;
    mouseY = y;
    const int p = hitTestPoint(x, y, true, true);
    if (p < 0)
        return;
    downX = x;
    downY = y;
    dragAnchor = -1;
    // Shift extends an existing selection and leaves dragAnchor at -1, which keeps onLButtonUp
    // from treating the press as a click on a picture.
    if (isShiftDown() && caretState != 0) {
        if (p != selectionEnd)
            setSelection(selectionStart, p, true, true);
    } else {
        if (!(selectionStart == p && selectionEnd == p))
            setSelection(p, -1, true, true);
        dragAnchor = p;
        anchorGoalX = goalX;
    }
    wholePageDirty();
    beginMouseCapture();
    dragging = 1;
}

void FHText::View::onMouseMove(int x, int y)
{
    mouseX = x;
    mouseY = y;
    if (!dragging)
        return;
    const int p = hitTestPoint(x, y, true, true);
    // Only the active end follows the mouse; the unchanged case is skipped to avoid needless
    // notifications.
    if (p >= 0 && p != selectionEnd) {
        setSelection(selectionStart, p, true, true);
        wholePageDirty();
    }
}

void FHText::View::onLButtonUp(int x, int y)
{
    mouseX = x;
    mouseY = y;
    if (!dragging)
        return;
    endMouseCapture();
    if (dragAnchor >= 0 && selectionStart == dragAnchor && selectionEnd == dragAnchor) {
        // A click beside a picture, well inside it, selects the picture. The
        // press's x and the caret's are both page coordinates here.
        const int side = anchorGoalX < downX + scrollX ? 1 : 0;
        const int at = dragAnchor + side - 1;
        if (at >= 0 && at < document->itemCount() && document->itemAt(at)->getType() == Cont::TypeBitmap &&
            std::abs(anchorGoalX - (downX + scrollX)) > 9)
            setSelection(at, at + 1, true, true);
    }
    dragging = 0;
}

int FHText::View::computeCaretState() const
{
    if (selectionStart < 0)
        return 0;
    if (selectionStart != selectionEnd)
        return 3;
    if (!caretBlink)
        return 1;
    // Changes every 500 ms: 0 to 499 ms after the last selection change gives 2, 500 to 999 gives
    // 1.
    return ((now() - blinkStart) / 500) % 2 == 0 ? 2 : 1;
}

void FHText::View::onTimer()
{
    deliverPendingRange();
    const int state = computeCaretState();
    // Repaints only when the state changes, so most ticks of a resting caret cost no drawing.
    if (state != caretState) {
        caretState = static_cast<uint8_t>(state);
        wholePageDirty();
    }
    if (!dragging)
        return;
    ensureLayout(-1, -1);
    if (mouseY < 0) {
        if (firstVisibleItem >= 0)
            setSelection(selectionStart, firstVisibleItem, true, true);
        if (scrollY > 0)
            setScrollY(std::max(0, scrollY + mouseY));
    } else if (mouseY > pageHeight) {
        if (lastVisibleItem >= 0)
            setSelection(selectionStart, std::min(lastVisibleItem, document->itemCount() - 1), true, true);
        const int total = totalHeight;
        // Works the same way below the page: scrollY 100, mouseY 220 and a page of 200 give 120,
        // while a total of 310 limits it to 110.
        if (scrollY + pageHeight < total)
            setScrollY(std::min(total, scrollY + mouseY) - pageHeight);
    }
}

// ---- Keys ------------------------------------------------------------------

void FHText::View::onChar(unsigned ch)
{
    ch &= 0xFF;
    // Must come before the other tests, because a second byte can itself look like a lead byte, as
    // in the Shift_JIS pair 0x83 0x83.
    if (pendingLeadByte) {
        const char text[3] = {static_cast<char>(pendingLeadByte), static_cast<char>(ch), 0};
        pendingLeadByte = 0;
        insertText(text, typingAttr);
    } else if (ch == 8) {
        deleteChar(true);
    } else if (ch == 13) {
        insertText("\r", typingAttr);
    } else if (ch < 32) {
        return;
    } else if (QZ::isSjisLeadByte(static_cast<unsigned char>(ch))) {
        // Nothing is inserted until the second byte arrives, so the document does not receive half
        // a character.
        pendingLeadByte = ch;
        return;
    } else {
        const char text[2] = {static_cast<char>(ch), 0};
        insertText(text, typingAttr);
    }
    ensureCaretVisible();
}

void FHText::View::onKeyDown(int key)
{
    if (selectionStart < 0)
        return;
    const bool shift = isShiftDown();
    const int n = document->itemCount();
    const bool selected = selectionStart != selectionEnd;
    // The active end moves to p: extended with Shift, a caret without.
    auto moveTo = [&](int p, bool newGoal) {
        if (shift)
            setSelection(selectionStart, p, true, true);
        else
            setSelection(p, -1, newGoal, true);
    };
    switch (key) {
    case KeyLeft:
        // Without Shift, an arrow key first collapses the selection to the edge on its side and
        // moves no further.
        if (!shift && selected)
            moveTo(selectionLow(), true);
        else if (selectionEnd > 0)
            moveTo(selectionEnd - 1, true);
        break;
    case KeyRight:
        if (!shift && selected)
            moveTo(selectionHigh(), true);
        else if (selectionEnd < n - 1)
            moveTo(selectionEnd + 1, true);
        break;
    case KeyUp:
    case KeyDown: {
        CaretInfo info;
        if (!caretInfo(selectionEnd, info, false))
            return;
        const int target = info.lineIndex + (key == KeyUp ? -1 : 1);
        if (target < 0)
            return;
        const int p = hitTestLine(target, goalX, false, true);
        if (p < 0)
            return;
        // Passing false keeps goalX, so a plain caret crossing a short line returns to its old
        // column on the next long one.
        moveTo(p, false);
        break;
    }
    case KeyDelete:
        deleteChar(false);
        break;
    default:
        return;
    }
    ensureCaretVisible();
}

// ---- Edits -----------------------------------------------------------------

// The five inserts: one undo group in which the selection goes and the items
// come in at its lower end, the caret after them.
template <typename Insert>
void FHText::View::replaceSelection(Insert insert)
{
    if (selectionStart < 0)
        return;
    document->beginUndoGroup();
    // The lower end is taken before the deletion and stays valid, since only items from there on
    // go. Replacing 4 to 9 with three items leaves the caret at 7.
    const int pos = selectionLow();
    deleteSelection(false);
    const int n = insert(pos);
    setSelection(pos + n, -1, true, true);
    document->endUndoGroup();
}

void FHText::View::insertText(const char *text, const Attr *attr)
{
    replaceSelection([&](int pos) { return document->insertText(pos, text, attr); });
}

void FHText::View::insertField(const char *name, const char *label, const char *value, const Attr *attr)
{
    replaceSelection([&](int pos) { return document->insertField(pos, name, label, value, attr); });
}

void FHText::View::insertBitmap(const char *path, const void *bytes, int size, int align, const Attr *attr)
{
    replaceSelection([&](int pos) { return document->insertBitmap(pos, path, bytes, size, align, attr); });
}

void FHText::View::insertHR(const Attr *attr)
{
    replaceSelection([&](int pos) { return document->insertHR(pos, attr); });
}

void FHText::View::insertIModeChar(unsigned code, const Attr *attr)
{
    replaceSelection([&](int pos) { return document->insertIModeChar(pos, code, attr); });
}

void FHText::View::applyAttr(const Attr *attr)
{
    if (selectionStart < 0 || selectionStart == selectionEnd)
        return;
    // The record has to be built before the change, because its constructor saves the attributes
    // the items have at that moment.
    document->addUndo(new UndoAttr(document, selectionStart, selectionEnd));
    document->applyAttr(selectionStart, selectionEnd, attr);
}

void FHText::View::setParagraphKind(int kind)
{
    // A plain caret is enough here, unlike in applyAttr, which needs a selected range.
    if (selectionStart >= 0)
        document->setParagraphKind(selectionStart, selectionEnd, kind);
}

void FHText::View::deleteSelection(bool moveCaret)
{
    if (selectionStart < 0 || selectionStart == selectionEnd)
        return;
    const int low = selectionLow();
    document->deleteRange(selectionStart, selectionEnd, true);
    // replaceSelection passes false because it sets the caret itself once the new items are in.
    if (moveCaret) {
        setSelection(low, -1, true, true);
        ensureCaretVisible();
    }
}

void FHText::View::deleteChar(bool backward)
{
    if (selectionStart < 0)
        return;
    if (selectionStart != selectionEnd) {
        deleteSelection(true);
        return;
    }
    const int p = selectionEnd;
    if (backward && p > 0) {
        const int removed = document->deleteRange(p - 1, p, true);
        // Moves back by the number of items reported as removed, so the caret stays put if that
        // number is 0.
        setSelection(p - removed, -1, true, true);
    } else if (!backward && p < document->itemCount() - 1) {
        document->deleteRange(p, p + 1, true);
    }
}
