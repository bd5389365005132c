// Edit and selection aids with the N-th allocation failing, for every N
// until a run meets no failure: the entry catches the failure and
// hands the step as far as it got to the host, and that step, undone, gives
// the bitmap record of the start back, byte for byte. This program links
// the framework's own operator new, so that every allocation goes through
// the seam.
#include "framework/core/QZGlobal.h"
#include "framework/tools/AidEdit.h"
#include "framework/tools/PinselAids.h"
#include "tests/support/AllocFailure.h"

#include "tests/tools/EditKit.h"

#include <gtest/gtest.h>

#include <functional>

using namespace QZ;
using namespace EditKit;

namespace {

// A host whose slots allocate nothing, so that they run while allocations
// fail: it keeps the last step and counts messages.
class SweepHost : public Pinsel {
public:
    explicit SweepHost(FBitmap *b) : Pinsel(b, nullptr) {}
    ~SweepHost() override { delete step; }
    void takeUndo(const void *, Pinsel *, FBitmap::UndoAry *s) override
    {
        delete step;
        step = s;
        ++steps;
    }
    void message(const char *) override { ++messages; }
    FBitmap::UndoAry *step = nullptr;
    int steps = 0, messages = 0;
};

struct SweepPage {
    SweepPage()
    {
        root = new FBitmapRoot(128, 96, 0);
        layer = new FBitmap8Bit(64, 48, 0);
        fillRect(layer, 0, 0, 64, 48, 0x4040);
        layer->setOffset(Pt(10, 8), false);
        root->addLayer(layer, false);
        host = new SweepHost(root);
        host->target = layer;
    }
    ~SweepPage()
    {
        delete host;
        delete root;
    }
    void select(int x, int y, int w, int h)
    {
        root->ensureChannel(0);
        fillRect(root->childAt(0), x, y, w, h, 0xFFFF);
    }
    // A bitmap in the host's paste buffer, cut from the layer.
    void buffer(int w, int h)
    {
        auto *b = new FBitmap8Bit(w, h, 0);
        fillRect(b, 0, 0, w, h, 0x9090);
        host->clipboardBitmaps.append(b);
        host->clipboardSources.append(layer);
    }
    FBitmap *floating(int x, int y)
    {
        auto *l = new FBitmap8Bit(8, 8, 0);
        fillRect(l, 0, 0, 8, 8, 0x9090);
        l->setOffset(Pt(x, y), false);
        root->addLayer(l, false);
        root->toggleActive(l, false);
        return l;
    }
    FBitmapRoot *root;
    FBitmap *layer;
    SweepHost *host;
};

using Setup = std::function<void(SweepPage &)>;
using MakeAid = std::function<Pinsel::Aid *(SweepPage &)>;

void sweep(const Setup &setup, const MakeAid &make)
{
    std::vector<uint8_t> start, done;
    {
        SweepPage reference;
        setup(reference);
        start = recordOf(reference.root);
        reference.host->startAid(make(reference), 0);
        done = recordOf(reference.root);
        ASSERT_NE(start, done);
    }
    QZTest::AllocFailure failure;
    const int reserveSlot = QZGlobal::nextReserve;
    int failures = 0;
    for (long n = 1; n < 100000; ++n) {
        SweepPage page;
        setup(page);
        // Saved first as the reference was: a save can change how equal
        // samples are stored, and so what the edit writes.
        EXPECT_EQ(recordOf(page.root), start);
        Pinsel::Aid *aid = make(page);
        failure.armAt(n);
        page.host->startAid(aid, 0);
        failure.disarm();
        const bool refused = failure.refused();
        QZGlobal::nextReserve = reserveSlot;
        const std::vector<uint8_t> now = recordOf(page.root);
        if (!refused) {
            EXPECT_EQ(now, done);
            break;
        }
        ++failures;
        if (page.host->step) {
            page.host->step->toggle(true);
            EXPECT_EQ(recordOf(page.root), start) << "allocation " << n;
        } else {
            EXPECT_EQ(now, start) << "allocation " << n << ": changed without a step";
        }
        EXPECT_EQ(page.root->childAt(0) ? page.root->childAt(0)->undoRecord : nullptr, nullptr);
        EXPECT_EQ(page.layer->undoRecord, nullptr);
        EXPECT_EQ(page.host->undoDepth(), 0);
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(failures, 3);
}

TEST(EditAllocSweep, DeleteOfFloatingLayers)
{
    sweep([](SweepPage &p) { p.floating(30, 20); }, [](SweepPage &) { return new Pinsel::AidEditClear(nullptr); });
}

TEST(EditAllocSweep, SelectAllWithoutAChannel)
{
    sweep([](SweepPage &) {}, [](SweepPage &) { return new Pinsel::AidEditAll(nullptr); });
}

TEST(EditAllocSweep, SelectAllOverFloatingLayers)
{
    sweep([](SweepPage &p) { p.floating(30, 20); }, [](SweepPage &) { return new Pinsel::AidEditAll(nullptr); });
}

TEST(EditAllocSweep, PasteOfTheBuffer)
{
    sweep([](SweepPage &p) { p.buffer(10, 10); }, [](SweepPage &) { return new Pinsel::AidEditPaste(nullptr, nullptr); });
}

TEST(EditAllocSweep, PasteIntoTheSelection)
{
    sweep(
        [](SweepPage &p) {
            p.buffer(10, 10);
            p.select(20, 18, 20, 16);
        },
        [](SweepPage &) {
            auto *aid = new Pinsel::AidEditPaste(nullptr, nullptr);
            aid->useMask = true;
            return aid;
        });
}

TEST(EditAllocSweep, DuplicateOfFloatingLayers)
{
    sweep([](SweepPage &p) { p.floating(30, 20); }, [](SweepPage &) { return new Pinsel::AidEditDup(nullptr); });
}

TEST(EditAllocSweep, DuplicateOfTheSelection)
{
    sweep([](SweepPage &p) { p.select(20, 18, 20, 16); }, [](SweepPage &) { return new Pinsel::AidEditDup(nullptr); });
}

TEST(EditAllocSweep, CutOfTheSelection)
{
    sweep([](SweepPage &p) { p.select(20, 18, 20, 16); },
          [](SweepPage &) { return new Pinsel::AidEditCut(nullptr, nullptr); });
}

TEST(EditAllocSweep, CutOfFloatingLayers)
{
    sweep([](SweepPage &p) { p.floating(30, 20); }, [](SweepPage &) { return new Pinsel::AidEditCut(nullptr, nullptr); });
}

} // namespace
