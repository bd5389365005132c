#pragma once
#include "mail/editor/FHText.h"

#include "framework/core/Array.h"
#include "framework/core/Rect.h"

#include <atomic>

namespace QZ {
class AlignedBuf;
class ARCBase;
} // namespace QZ
#include <cstdint>
#include <thread>

// The editing state of one document on screen: selection and caret, the
// vertical scroll position, a summary per laid-out line, the page bitmap of
// the visible area, and a background thread that lays out lines until the
// height of the whole document is known. The document window derives from
// it and overrides the notifications (the view's own do nothing).
//
// Every call into a view and every change of its document runs inside the
// update bracket (beginUpdate / endUpdate), which pauses the layout thread:
// inside it the user-interface thread alone touches the document, the
// summaries, the width cache and the view. The thread only records the
// scroll range it finds; the view reports it on the user-interface thread,
// at the next timer tick or update bracket.
class FHText::View {
public:
    struct LineSummary {
        int32_t itemCount;
        int32_t height;
        int32_t width;
        int32_t endMarkWidth;
        int32_t kind;
    };

    struct CaretInfo {
        int x;
        int y;      // baseline - 1
        int height; // ascent + descent of the element at the position
        int lineHeight;
        int lineIndex;
        int lineAscent;
        int lineTop;
        int ascent;
        int descent;
    };

    // Virtual keys the view handles.
    enum Key { KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40, KeyDelete = 46 };

    // The layout thread's pace: a line per lineDelayMs while it works,
    // idleDelayMs sleeps while it has nothing to do. Tests shorten them.
    static int lineDelayMs;
    static int idleDelayMs;

    // Registered with the document (which may be none); with startThread
    // the layout thread runs from here on.
    explicit View(FHText *document, bool startThread = true);
    // Stops the thread (waiting for it), leaves the document, frees the page
    // bitmap and the typing attribute.
    virtual ~View();
    View(const View &) = delete;
    View &operator=(const View &) = delete;

    // Notifications, in slot order.
    virtual void selectionChanged(int start, int end);
    virtual void hook1(int a, int b, int c, int d);
    virtual void scrollRangeChanged(bool enabled, int position, int page, int total);
    virtual void hook3(int a);
    virtual void scrollPosChanged(int position);
    virtual void beginMouseCapture();
    virtual void endMouseCapture();
    // Whether Shift is held (the system's key state; tests override).
    virtual bool isShiftDown();

    // Every field back to its initial value (the summaries, the thread and
    // the update depth kept).
    void init();

    // The update bracket and the thread.
    void beginUpdate();
    void endUpdate();
    // On: the thread is asked to pause and the call returns once it sleeps
    // or is parked; off: the request is withdrawn.
    void pauseLayout(bool on);
    void restartLayout(int item, int line, int y);
    void stopLayout();
    // Stops the thread and waits for it; later calls do nothing. A derived
    // window calls it before it takes its document apart.
    void endLayoutThread();
    // Whether the thread runs.
    bool layoutThreadRunning() const { return thread_.joinable(); }

    // The layout cache.

    // (0, -1) empties the summaries; otherwise they are cut before the line
    // that holds from (a position at a line's end belongs to it).
    void invalidate(int from, int to);
    // Lays out what the page (or the target item or line) needs.
    void ensureLayout(int targetItem, int targetLine);
    int firstVisible(int *y, int *line);
    void setPageWidth(int w);
    void setPageHeight(int h);
    // The line summary at i (0 .. lineCount() - 1).
    int lineCount() const { return lines.count; }
    const LineSummary &lineAt(int i) const { return lines.items[i]; }

    // Selection and caret.
    void setSelection(int start, int end, bool updateGoalX, bool notify);
    bool caretInfo(int item, CaretInfo &info, bool relative);
    int hitTestLine(int line, int x, bool relative, bool skipLineEnds);
    int hitTestPoint(int x, int y, bool relative, bool skipLineEnds);
    void setCaretBlink(bool on);
    // A free copy of attr (a full default for none) for typed items.
    void setTypingAttr(const Attr *attr);
    void ensureCaretVisible();
    void scrollToShow(int item);
    void setScrollY(int y);

    // Input, in page coordinates relative to the visible area.
    void onLButtonDown(int x, int y);
    void onMouseMove(int x, int y);
    void onLButtonUp(int x, int y);
    // Every 50 milliseconds: the caret's blink, the drag's scrolling and a
    // scroll range the thread found.
    void onTimer();
    void onChar(unsigned ch);
    void onKeyDown(int key);

    // Edits: the five inserts each in one undo group, replacing the
    // selection; the caret after what went in.
    void insertText(const char *text, const Attr *attr);
    void insertField(const char *name, const char *label, const char *value, const Attr *attr);
    void insertBitmap(const char *path, const void *bytes, int size, int align, const Attr *attr);
    void insertHR(const Attr *attr);
    void insertIModeChar(unsigned code, const Attr *attr);
    void applyAttr(const Attr *attr);
    void setParagraphKind(int kind);
    void deleteSelection(bool moveCaret);
    void deleteChar(bool backward);

    // The view block of mail documents (FHTextFile.cpp): scroll offsets,
    // page size, wrap, selection and a JPEG preview of the page (the page
    // rendered now; none without a page bitmap or a screen).
    void writeState(QZ::ARCBase &archive);
    // Re-initialises the view from a view block, bound to document: the
    // page size given when above 0 (the stored one is not used), the
    // preview's bytes into previewOut when given. ErrBadData for a short
    // block.
    void readState(QZ::ARCBase &archive, FHText *document, int width, int height, QZ::AlignedBuf *previewOut);

    // The clipboard with the selection (FHTextClipboard.cpp): cut leaves the
    // caret at the lower end, paste after the pasted items; both then make
    // it visible.
    void copy();
    void cut();
    void paste();

    // Drawing (win32/FHTextViewDraw.cpp, Windows tree only): the visible
    // lines into the page bitmap; the page with the selection or caret into
    // the device context (an HDC), the input method's composition window
    // placed at the caret of imeWindow (an HWND, none: not placed) in the
    // font of imeAttr (none: the attribute at the selection).
    void renderPage();
    void draw(void *dc, void *imeWindow, const Attr *imeAttr);
    void drawSelection(void *dc);

    // The lower and upper ends of the selection.
    int selectionLow() const { return selectionStart < selectionEnd ? selectionStart : selectionEnd; }
    int selectionHigh() const { return selectionStart < selectionEnd ? selectionEnd : selectionStart; }
    // 0 nothing, 1 caret hidden, 2 caret shown, 3 selection.
    int computeCaretState() const;

    QZ::Array<LineSummary> lines;
    std::atomic<int> totalHeight;
    int scrollX, scrollY;
    uint8_t dragging;
    Attr *typingAttr;
    int firstVisibleItem, lastVisibleItem, visibleLineCount;
    int firstVisibleY, firstVisibleLine;
    uint8_t pageDirty;
    uint8_t restartPending;
    uint8_t caretState;
    uint8_t caretBlink;
    int goalX;
    int selectionStart;
    int selectionEnd;
    uint32_t blinkStart;
    QZ::IntRect dirtyRect;
    int pageWidth, pageHeight;
    FHText *document;
    uint8_t wrap;
    int mouseX, mouseY, downX, downY;
    int dragAnchor, anchorGoalX;
    void *pageBitmap;
    int updateDepth;

    // The layout thread's block.
    int nextLine, nextItem, nextY;
    std::atomic<uint8_t> pending;
    std::atomic<uint8_t> stop;
    std::atomic<int> pauseCount;
    std::atomic<uint8_t> parked;
    std::atomic<uint8_t> busy;
    std::atomic<uint8_t> sleeping;
    // A height the thread found and the view has not reported yet.
    std::atomic<uint8_t> rangePending;

    // The lead byte of a double-byte character typed in two messages,
    // shared by every view; 0 for none.
    static unsigned pendingLeadByte;

    // Milliseconds of a steady clock (the caret's blink).
    static uint32_t now();

private:
    void threadMain();
    void dropPageBitmap();
    void setPageSize(int w, int h);
    // Lays out the line at item and returns its summary.
    LineSummary summarise(int item, Line &line) const;
    int pageRowLast() const { return scrollY + pageHeight - 1; }
    void reportScrollRange();
    void deliverPendingRange();
    void wholePageDirty();
    // The top of summarised line i, and its start item.
    void lineTopAndStart(int i, int *top, int *start) const;
    template <typename Insert>
    void replaceSelection(Insert insert);

    std::thread thread_;
};
