#pragma once
// Helpers of the paint and edit tests: a small page (a root with one grey
// layer and a selection), the bitmap record of a tree for byte comparisons,
// rectangle fills and a command that paints through a compose mode.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/BuffArc.h"
#include "framework/core/QZGlobal.h"
#include "framework/tools/Compose.h"
#include "framework/tools/Pinsel.h"

#include "framework/tools/PinselCommands.h"
#include "tests/tools/KeepingHost.h"

#include <cstdint>
#include <string>
#include <vector>

namespace EditKit {

using QZ::FBitmap;
using Pt = QZ::TmpPoint<int>;

// The whole bitmap record, as a file would hold it.
inline std::vector<uint8_t> recordOf(FBitmap *b)
{
    QZ::BuffArc arc;
    b->save(arc, nullptr, nullptr, nullptr);
    return std::vector<uint8_t>(arc.data(), arc.data() + arc.size());
}

inline void fillRect(FBitmap *b, int x, int y, int w, int h, uint16_t v)
{
    for (int r = y; r < y + h; ++r)
        b->fillSpan(Pt(x, r), w, v, false);
}

// Samples of a rectangle, row by row.
inline std::vector<uint16_t> samples(FBitmap *b, int x, int y, int w, int h)
{
    std::vector<uint16_t> out;
    for (int r = y; r < y + h; ++r)
        for (int c = x; c < x + w; ++c)
            out.push_back(b->getSample(Pt(c, r)));
    return out;
}

// The count of samples of value v in a rectangle.
inline int countOf(FBitmap *b, int x, int y, int w, int h, uint16_t v)
{
    int n = 0;
    for (uint16_t s : samples(b, x, y, w, h))
        n += s == v;
    return n;
}

// A host that keeps its messages instead of showing them.
class EditHost : public KeepingHost {
public:
    using KeepingHost::KeepingHost;
    void message(const char *text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

// The clipboard of the environment as the tests see it: what was announced,
// and a bitmap a paste takes (a copy each time).
class ClipboardEnv : public QZ::QZGlobal::Env {
public:
    ClipboardEnv() : saved(QZ::QZGlobal::env) { QZ::QZGlobal::env = this; }
    ~ClipboardEnv() override
    {
        QZ::QZGlobal::env = saved;
        delete offered;
    }
    void copyBitmap(FBitmap *bitmap, void *owner, bool) override
    {
        announced.push_back(owner);
        announcedBitmap = bitmap;
    }
    FBitmap *pasteBitmap(void *, bool) override { return offered ? offered->duplicate(true) : nullptr; }
    bool getClipboardBitmapInfo(void *, int *w, int *h, int *dpi) override
    {
        if (!offered)
            return false;
        *w = offered->width;
        *h = offered->height;
        *dpi = 300;
        return true;
    }
    QZ::QZGlobal::Env *saved;
    std::vector<void *> announced;
    FBitmap *announcedBitmap = nullptr;
    FBitmap *offered = nullptr; // owned
};

// A root of 128 x 96 holding a grey layer of 64 x 48 at (10, 8), filled
// with 0x4040, and selection channel 0 selecting (20, 18)-(39, 33) of the
// root. The host works on the layer.
struct Page {
    Page()
    {
        root = new QZ::FBitmapRoot(128, 96, 0);
        layer = new QZ::FBitmap8Bit(64, 48, 0);
        fillRect(layer, 0, 0, 64, 48, 0x4040);
        layer->setOffset(Pt(10, 8), false);
        root->addLayer(layer, false);
        host = new EditHost(root);
        host->target = layer;
    }
    ~Page()
    {
        delete host;
        delete root;
    }
    void select(int x, int y, int w, int h)
    {
        root->ensureChannel(0);
        fillRect(root->childAt(0), x, y, w, h, 0xFFFF);
    }
    QZ::FBitmapRoot *root;
    FBitmap *layer;
    EditHost *host;
};

// A command that paints one shape through its compose mode on a press, the
// way a drawing tool does.
class PaintCmd : public QZ::Pinsel::Cmd {
public:
    PaintCmd(QZ::Pinsel::Compose *mode, FBitmap *shape) : Cmd(mode), shape(shape) {}
    void buttonDown(void *view, QZ::Pinsel &host, const QZ::Pinsel::PointF &, int, uint32_t, int) override
    {
        host.paintCompose = compose;
        if (compose->begin(view, host))
            compose->compose(view, host, shape, nullptr, 0, 0xFFFF);
        compose->end(view, host);
        host.paintCompose = nullptr;
    }
    FBitmap *shape; // not owned
};

// A square shape of side n at (x, y) of the root, fully covered.
inline FBitmap *square(int x, int y, int n)
{
    auto *s = new QZ::FBitmap8Bit(n, n, 0);
    fillRect(s, 0, 0, n, n, 0xFFFF);
    s->setOffset(Pt(x, y), false);
    return s;
}

} // namespace EditKit
