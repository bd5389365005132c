#include "mail/editor/FHTextView.h"

#include "framework/core/QZGlobal.h"

FHText::View::View(FHText *doc)
    : document(doc), selectionStart(0), selectionEnd(0), goalX(0), firstVisibleItem(-1), lastVisibleItem(-1),
      visibleLineCount(-1), pageDirty(1), restartPending(1), blinkStart(0), pageWidth(0), pageHeight(0)
{
    if (document)
        document->addView(this);
}

FHText::View::~View()
{
    if (document)
        document->removeView(this);
}

void FHText::View::selectionChanged(int, int) {}
void FHText::View::hook1(int, int, int, int) {}
void FHText::View::scrollRangeChanged(bool, int, int, int) {}
void FHText::View::hook3(int) {}
void FHText::View::scrollPosChanged(int) {}
void FHText::View::beginMouseCapture() {}
void FHText::View::endMouseCapture() {}

void FHText::View::invalidate(int, int)
{
    firstVisibleItem = lastVisibleItem = visibleLineCount = -1;
    pageDirty = 1;
    restartPending = 1;
}

void FHText::View::setSelection(int start, int end, bool, bool notify)
{
    selectionStart = start;
    selectionEnd = end < 0 ? start : end;
    blinkStart = QZ::QZGlobal::tickCount();
    dirtyRect = QZ::IntRect(0, 0, pageWidth - 1, pageHeight - 1);
    if (notify)
        selectionChanged(selectionStart, selectionEnd);
}
