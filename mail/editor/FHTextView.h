#pragma once
#include "mail/editor/FHText.h"

#include "framework/core/Rect.h"

#include <cstdint>

// The editing state of one document on screen: the selection and caret and
// the notifications to its owner (the document window derives from it and
// overrides them; the view's own do nothing). The layout, the page and the
// input come with the line layout.
class FHText::View {
public:
    // Registered with the document; the destructor leaves it again.
    explicit View(FHText *document);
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

    // Called by the document for every change: (0, -1) is the whole.
    void invalidate(int from, int to);
    // selectionStart = start, selectionEnd = end (start when end < 0); the
    // caret's blink restarts; the owner told when notify is set.
    void setSelection(int start, int end, bool updateGoalX, bool notify);

    FHText *document;
    int selectionStart;
    int selectionEnd;
    int goalX;
    int firstVisibleItem, lastVisibleItem, visibleLineCount;
    uint8_t pageDirty;
    uint8_t restartPending;
    uint32_t blinkStart;
    QZ::IntRect dirtyRect;
    int pageWidth, pageHeight;
};
