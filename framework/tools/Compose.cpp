#include "framework/tools/Compose.h"

#include "framework/core/Err.h"
#include "framework/filters/FilterFace.h"
#include "framework/tools/AidGrad.h"

namespace QZ {

Pinsel::Compose::~Compose() { delete ownMask; }

FBitmap *Pinsel::Compose::target(Pinsel &host) { return host.target; }

FBitmap *Pinsel::Compose::paintBitmap(Pinsel &host)
{
    FBitmap *t = target(host);
    if (t && paintClipMask)
        return t->getClipMask();
    return t;
}

void Pinsel::Compose::setRecorder(Pinsel &host, FBitmap::UndoBase *record)
{
    if (!record) {
        if (recorded)
            recorded->undoRecord = nullptr;
        recorded = nullptr;
        return;
    }
    FBitmap *b = paintBitmap(host);
    if (!b)
        return;
    b->undoRecord = record;
    recorded = b;
}

FBitmap::Undo *Pinsel::Compose::newRecorder(Pinsel &host, bool withMask)
{
    FBitmap *b = paintBitmap(host);
    return b ? new FBitmap::Undo(b, withMask) : nullptr;
}

void Pinsel::Compose::dropRecorder(Pinsel &host)
{
    setRecorder(host, nullptr);
    host.paintRecord = nullptr;
}

void Pinsel::Compose::paintMasks(Pinsel &, FBitmap *, FBitmap *, MaskList &) {}

void Pinsel::Compose::end(void *, Pinsel &host)
{
    dropRecorder(host);
    host.endUndo(true);
}

bool Pinsel::ComposeBitmap::isDirect(int32_t) { return true; }
void Pinsel::ComposeBitmap::stageMark(int32_t, int32_t) { params.staged = true; }
void Pinsel::ComposeBitmap::stageReset(int32_t) { params.staged = false; }
bool Pinsel::ComposeBitmap::stageQuery(int32_t) { return false; }
FBitmap *Pinsel::ComposeBitmap::target(Pinsel &host) { return host.target; }
bool Pinsel::ComposeBitmap::begin(void *, Pinsel &) { return false; }
void Pinsel::ComposeBitmap::compose(void *, Pinsel &, FBitmap *, const IntRect *, int32_t, int32_t) {}
void Pinsel::ComposeBitmap::end(void *view, Pinsel &host) { Compose::end(view, host); }

Pinsel::ComposeErase::~ComposeErase() { delete eraseColour; }
bool Pinsel::ComposeErase::begin(void *, Pinsel &) { return true; }
void Pinsel::ComposeErase::compose(void *, Pinsel &, FBitmap *, const IntRect *, int32_t, int32_t) {}

bool Pinsel::ComposeFilter::isDirect(int32_t a) { return filter ? filter->isDirect(a) : true; }
void Pinsel::ComposeFilter::stageMark(int32_t a, int32_t b)
{
    if (filter)
        filter->stageMark(a, b);
}
void Pinsel::ComposeFilter::stageReset(int32_t a)
{
    if (filter)
        filter->stageReset(a);
}
bool Pinsel::ComposeFilter::begin(void *, Pinsel &) { return false; }
void Pinsel::ComposeFilter::compose(void *, Pinsel &, FBitmap *, const IntRect *, int32_t, int32_t) {}
FBitmap::UndoBase *Pinsel::ComposeFilter::newFilterRecorder(Pinsel &host, bool flag)
{
    return newRecorder(host, flag);
}

const char *Pinsel::AidGrad::displayName() const { return "グラデーション"; }

} // namespace QZ
