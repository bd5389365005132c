// The module protocol with an in-process fake module: the selectors each
// entry type receives, selection and detachment, refusals, the module's
// kernel, the host services record's head and services, and failures of a
// service that must not unwind through the module's frames.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/bitmap/undo/UndoSerial.h"
#include "framework/core/Err.h"
#include "framework/core/Memory.h"
#include "framework/core/QZGlobal.h"
#include "framework/filters/FilterDirect.h"
#include "framework/filters/MatrixFilters.h"
#include "framework/stroke/GStroke.h"
#include "framework/tiles/Plane16.h"
#include "framework/tools/PinselReadouts.h"
#include "tests/tools/EditKit.h"
#include "tests/filters/Snapshot.h"
#include "tests/support/Roads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace QZ;

namespace {

using Point = FBitmap::Point;
using Rec = Pinsel::FilterHostRec;

// The same size and seed give the same picture, and tests rely on that: they make a twin to
// compare with instead of copying the bitmap.
std::unique_ptr<FBitmap> randomRgb(int w, int h, unsigned seed)
{
    auto b = std::make_unique<FBitmapRGB>(w, h, 0, 16, true);
    std::mt19937 g(seed);
    std::vector<uint16_t> r(static_cast<size_t>(w)), gr(r), bl(r);
    uint16_t *rows[3] = {r.data(), gr.data(), bl.data()};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            r[x] = static_cast<uint16_t>(g());
            gr[x] = static_cast<uint16_t>(g());
            bl[x] = static_cast<uint16_t>(g());
        }
        b->writeSpan(Point(0, y), w, rows, false);
    }
    return b;
}

using FilterTest::snapshot;

// A host whose progress can be cancelled at a chosen tick and which keeps the last undo step it is
// handed. Tests declare it after the bitmap, so it and its step are gone before the target is.
class Host : public Pinsel {
public:
    explicit Host(FBitmap *t) : Pinsel(t, nullptr) { readoutSlots = -1; }
    ~Host() override { delete lastStep; }
    void advance(int steps) override
    {
        // Calls with zero steps aren't counted, as the && stops before the increment. The count
        // starts at 0 and goes up, so the default cancelAt of -1 is not met; with 2, the second
        // counted tick throws.
        if (steps && ++ticks == cancelAt)
            throw ErrCancelled;
        Pinsel::advance(steps);
    }
    void takeUndo(const void *, Pinsel *, FBitmap::UndoAry *step) override
    {
        // The host owns the steps it receives. Only the latest is kept, so the one before is
        // deleted here and the last one in the destructor; handed still tells how many came.
        delete lastStep;
        lastStep = step;
        ++handed;
    }
    int ticks = 0, cancelAt = -1, handed = 0;
    FBitmap::UndoAry *lastStep = nullptr;
};

// ---- The fake module ------------------------------------------------------------

struct Call {
    int selector;
    int type;
};

// What the fake module has seen and how it should behave. A test sets the fields before the run
// and reads the calls afterwards.
struct Fake {
    std::vector<Call> calls;
    // No selector is negative, so -1 refuses nothing.
    int refuseAt = -1;     // answer 1 to this selector
    bool invert = true;    // types 1, 2, 3 and 6 invert what they get
    std::function<void(Rec *, void *context)> onRun; // extra work at selector 6 (type 6)
    std::function<void(Rec *)> onStart;              // at selector 2
    FilterWholeBlock lastWhole{};
    void *lastHost = nullptr;
};

// The callback receives no pointer of the test's own, so it finds its state through this global.
// It has to be set whenever a filter with an entry selected can still call, its destruction
// included.
Fake *fake = nullptr;

// Finds the record by address alone, which holds only while the two members lie side by side in
// the filter. The first test of the records checks this.
Rec *recordOf(void *context)
{
    // The host services record follows the parameter block.
    return reinterpret_cast<Rec *>(static_cast<uint8_t *>(context) + sizeof(FilterParamBlock));
}

// Handles a single row of each plane, from source to destination, which may be different buffers.
// Type 3 passes its block straight in; type 4 calls this once for each row.
void invertRows(FilterRowsBlock &b)
{
    for (int k = 0; k < b.planeCount; ++k)
        for (int i = 0; i < b.width; ++i)
            b.destination[k][i] = static_cast<uint16_t>(0xFFFF - b.source[k][i]);
}

void callback(int32_t selector, void *context, void *, int32_t *result)
{
    auto *pb = static_cast<FilterParamBlock *>(context);
    // The entry may be null, in which case the call is logged with type 0.
    const int type = pb->entry ? pb->entry->type : 0;
    // Logged before the refusal is looked at, so a refused selector shows up in the trace as well.
    fake->calls.push_back({selector, type});
    Rec *rec = recordOf(context);
    // A refusal answers 1 and does no work. On every other path the result is left as the caller
    // set it.
    if (selector == fake->refuseAt) {
        *result = 1;
        return;
    }
    if (selector == 2 && fake->onStart)
        fake->onStart(rec);
    if (selector != 6 || !fake->invert)
        return;
    switch (type) {
    case 1: {
        auto *b = static_cast<FilterTileBlock *>(pb->callBlock);
        // A type 1 block carries whole tiles, so each plane has 64 * 64 = 4096 samples, inverted
        // in place.
        for (int k = 0; k < b->planeCount; ++k)
            for (int i = 0; i < 4096; ++i)
                b->planes[k][i] = static_cast<uint16_t>(0xFFFF - b->planes[k][i]);
        b->mergeCode = 2;
        break;
    }
    case 2: {
        auto *b = static_cast<FilterSampleBlock *>(pb->callBlock);
        // Here the samples of all rows lie one after another with no gap, so width * rows covers
        // the plane in one loop, unlike type 4, whose rows are a pitch apart.
        for (int k = 0; k < b->planeCount; ++k)
            for (int i = 0; i < b->width * b->rows; ++i)
                b->planes[k][i] = static_cast<uint16_t>(0xFFFF - b->planes[k][i]);
        b->mergeCode = 2;
        break;
    }
    case 3:
        invertRows(*static_cast<FilterRowsBlock *>(pb->callBlock));
        break;
    case 4: {
        // The whole window in one call: every row of the area, then every
        // tile marked finished for the driver's tile flush.
        FilterRowsBlock b = *static_cast<FilterRowsBlock *>(pb->callBlock);
        // The area's bounds are inclusive, hence the + 1: top 0 and bottom 127 are 128 rows.
        const int rows = b.area.bottom - b.area.top + 1;
        uint16_t *src[4], *dst[4];
        for (int k = 0; k < b.planeCount; ++k) {
            src[k] = b.source[k];
            dst[k] = b.destination[k];
        }
        for (int y = 0; y < rows; ++y) {
            // Each row gets a copy of the block with pointer arrays of its own, so the driver's
            // pointers stay where they were. Row y starts y * pitch samples after the first.
            FilterRowsBlock r = b;
            uint16_t *s2[4], *d2[4];
            for (int k = 0; k < b.planeCount; ++k) {
                s2[k] = src[k] + static_cast<long>(y) * b.pitch;
                d2[k] = dst[k] + static_cast<long>(y) * b.pitch;
            }
            r.source = s2;
            r.destination = d2;
            invertRows(r);
        }
        rec->tileMapSetAll(rec, 1);
        break;
    }
    case 6: {
        auto *b = static_cast<FilterWholeBlock *>(pb->callBlock);
        // Copied by value so that a test can look at it after the run, when the driver's block may
        // be gone.
        fake->lastWhole = *b;
        // The test's own work replaces the inversion; it is not done on top of it.
        if (fake->onRun) {
            fake->onRun(rec, context);
            break;
        }
        const IntRect &a = b->area;
        const int w = a.right - a.left + 1;
        // Room for up to four planes; srcPixelRows returns how many it filled, and just that many
        // are inverted and written back.
        std::vector<std::vector<uint16_t>> rows(4, std::vector<uint16_t>(static_cast<size_t>(w)));
        uint16_t *ptrs[4] = {rows[0].data(), rows[1].data(), rows[2].data(), rows[3].data()};
        std::vector<uint16_t> mask(static_cast<size_t>(w));
        for (int y = a.top; y <= a.bottom; ++y) {
            const FilterPoint p{a.left, y};
            rec->maskRow(rec, &p, w, mask.data());
            const int n = rec->srcPixelRows(rec, &p, w, ptrs);
            for (int k = 0; k < n; ++k)
                for (int i = 0; i < w; ++i)
                    rows[k][i] = static_cast<uint16_t>(0xFFFF - rows[k][i]);
            rec->setDstPixelRows(rec, &p, w, ptrs, n);
        }
        break;
    }
    default:
        break;
    }
}

Pinsel::FilterEntry entryOf(int type)
{
    Pinsel::FilterEntry e;
    // Starts from all zeros, so each field not set below is zero or null. The cast to void * tells
    // the compiler that overwriting the object as raw bytes is intended.
    std::memset(static_cast<void *>(&e), 0, sizeof e);
    e.callback = callback;
    e.type = type;
    e.limitsToOpaqueArea = 1;
    // Every bit is set except 0x800, so both the grey and the RGB targets of these tests are
    // accepted without conversion.
    e.acceptedColorTypes = 0xFFFFF7FF;
    e.progressEnabled = 1;
    e.displayName = "module";
    return e;
}

// A filter with a table of entries of the given types.
struct ModuleFilter {
    // Fills the table only. No entry is selected yet and nothing has been sent, so a test can
    // still change an entry before it calls selectEntry.
    explicit ModuleFilter(std::vector<int> types)
    {
        for (int t : types)
            filter.entries.add(entryOf(t));
    }
    Pinsel::Filter filter;
};

// Has to be declared before the ModuleFilter. Locals are destroyed in reverse order, so the filter
// then sends its detach selector while the state is still there.
struct FakeScope {
    FakeScope() { fake = &state; }
    ~FakeScope() { fake = nullptr; }
    Fake state;
};

std::vector<int> selectors(const Fake &f)
{
    std::vector<int> s;
    for (const Call &c : f.calls)
        s.push_back(c.selector);
    return s;
}

// Builds the expected trace of a run: {2, 4}, 6, 4 and {5} give 2, 4, 6, 6, 6, 6, 5.
std::vector<int> repeat(std::vector<int> head, int selector, int n, std::vector<int> tail)
{
    head.insert(head.end(), static_cast<size_t>(n), selector);
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

void expectInverted(FBitmap &b, const std::vector<uint16_t> &before)
{
    const std::vector<uint16_t> now = snapshot(b);
    ASSERT_EQ(now.size(), before.size());
    // Wrong samples are counted and reported once, since a failure for each would flood the
    // output.
    size_t wrong = 0;
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != 0xFFFF - before[i])
            ++wrong;
    EXPECT_EQ(wrong, 0u);
}

// ---- Records --------------------------------------------------------------------------

TEST(FilterModule, TheHostRecordFollowsTheParameterBlockAndStartsWithItsTags)
{
    Pinsel::Filter f;
    EXPECT_EQ(reinterpret_cast<uint8_t *>(&f.hostRecord),
              reinterpret_cast<uint8_t *>(&f.paramBlock) + sizeof(FilterParamBlock));
    EXPECT_EQ(f.paramBlock.tag1, 0x515A4269u);
    EXPECT_EQ(f.paramBlock.tag2, 0x46696C74u);
    EXPECT_EQ(f.paramBlock.version, 0x100u);
    // Nothing is selected in a new filter, which -1 stands for; 0 would already be the first
    // entry.
    EXPECT_EQ(f.entryIndex, -1);
    // These are the values a module finds if it sets nothing itself. The kernel test below leans
    // on them when it builds its comparison filter with gridSampling at 1.
    FilterModuleData d;
    EXPECT_EQ(d.version, 0x100);
    EXPECT_EQ(d.uniformShortcut, 1);
    EXPECT_EQ(d.passCount, 1);
    EXPECT_EQ(d.rowStep, 1);
    EXPECT_EQ(d.filterMode, 1);
    EXPECT_EQ(d.stepX, 1);
    EXPECT_EQ(d.measureThreshold, 0xFFFF);
    EXPECT_EQ(d.gridSampling, 1);
    EXPECT_FALSE(d.rect.isValid());
}

// ---- Selection --------------------------------------------------------------------

TEST(FilterModule, SelectingDetachesTheOldEntryThenAttachesTheNewOne)
{
    FakeScope scope;
    ModuleFilter m({1, 6, 7});
    // Differs from the first entry, so that showsProgress going from 1 to 0 shows the value was
    // taken over on selection.
    m.filter.entries[1].progressEnabled = 0;
    m.filter.selectEntry(0);
    ASSERT_NE(m.filter.subFilter, nullptr);
    EXPECT_STREQ(m.filter.subFilter->className(), "FilterPixBlk");
    EXPECT_EQ(m.filter.showsProgress, 1);
    {
        std::unique_ptr<FBitmap> t = randomRgb(8, 8, 1);
        Host host(t.get());
        EXPECT_EQ(m.filter.undoKind(host), 1);
    }
    m.filter.selectEntry(1);
    EXPECT_STREQ(m.filter.subFilter->className(), "FilterWhole");
    EXPECT_EQ(m.filter.showsProgress, 0); // copied from the entry
    EXPECT_STREQ(m.filter.displayName(), "module");
    ASSERT_EQ(scope.state.calls.size(), 3u);
    EXPECT_EQ(scope.state.calls[0].selector, 10);
    EXPECT_EQ(scope.state.calls[0].type, 1);
    // The logged type is read from the parameter block during the call. Selector 11 arriving with
    // type 1 shows that the old entry is still in place while it is detached, and the next 10
    // already sees type 6.
    EXPECT_EQ(scope.state.calls[1].selector, 11);
    EXPECT_EQ(scope.state.calls[1].type, 1);
    EXPECT_EQ(scope.state.calls[2].selector, 10);
    EXPECT_EQ(scope.state.calls[2].type, 6);

    // Type 7 builds nothing and is sent nothing (beyond the detach of 6).
    scope.state.calls.clear();
    m.filter.selectEntry(2);
    EXPECT_EQ(m.filter.subFilter, nullptr);
    EXPECT_EQ(selectors(scope.state), std::vector<int>({11}));
    scope.state.calls.clear();
    std::unique_ptr<FBitmap> t = randomRgb(64, 64, 1);
    const auto before = snapshot(*t);
    Host host(t.get());
    MaskList none;
    // With no sub-filter there is nothing to run: apply answers false, calls nobody and leaves the
    // target as it was.
    EXPECT_FALSE(m.filter.apply(host, none, nullptr, nullptr));
    EXPECT_TRUE(scope.state.calls.empty());
    EXPECT_EQ(snapshot(*t), before);
}

TEST(FilterModule, AnEntryWithoutACallbackIsNeverSelected)
{
    FakeScope scope;
    ModuleFilter m({3});
    m.filter.entries[0].callback = nullptr;
    m.filter.selectEntry(0);
    EXPECT_EQ(m.filter.entryIndex, -1);
    EXPECT_EQ(m.filter.entry, nullptr);
    EXPECT_EQ(m.filter.subFilter, nullptr);
    IntRect r(0, 0, 9, 9);
    m.filter.setup(r); // nothing to call
    EXPECT_TRUE(scope.state.calls.empty());
}

TEST(FilterModule, SetupSendsNineAndDestructionDetaches)
{
    FakeScope scope;
    {
        // The inner block ends the filter's life before the trace is read; otherwise the 11 sent
        // on destruction would be missing from it.
        ModuleFilter m({3});
        m.filter.selectEntry(0);
        IntRect r(0, 0, 9, 9);
        m.filter.setup(r);
    }
    EXPECT_EQ(selectors(scope.state), std::vector<int>({10, 9, 11}));
}

// ---- Selector traces ------------------------------------------------------------

TEST(FilterModule, EachEntryTypeReceivesItsSelectorsDuringARun)
{
    // 128 x 128: four tiles, 128 rows.
    struct Case {
        int type;
        std::vector<int> run;
        bool inverts;
    };
    // Types 1 and 2 are called once a tile (4), type 3 once a row (128) and type 4 once for the
    // whole window. Type 5 gets the frame of 2, 4 and 5 but no 6, as the framework does the work,
    // and type 6 gets 6 alone.
    const Case cases[] = {
        {1, repeat({2, 4}, 6, 4, {5}), true},
        {2, repeat({2, 4}, 6, 4, {5}), true},
        {3, repeat({2, 4}, 6, 128, {5}), true},
        {4, {2, 4, 6, 5}, true},
        {5, {2, 4, 5}, false},
        {6, {6}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        FakeScope scope;
        ModuleFilter m({c.type});
        m.filter.selectEntry(0);
        // Drops the 10 from the selection, so the trace holds just what apply sends. It is
        // compared while the filter still lives, before its 11 is added.
        scope.state.calls.clear();
        std::unique_ptr<FBitmap> t = randomRgb(128, 128, 7);
        const auto before = snapshot(*t);
        Host host(t.get());
        MaskList none;
        m.filter.apply(host, none, nullptr, nullptr);
        EXPECT_EQ(selectors(scope.state), c.run);
        for (const Call &k : scope.state.calls)
            EXPECT_EQ(k.type, c.type);
        if (c.inverts)
            expectInverted(*t, before);
        if (c.type == 6) {
            const FilterWholeBlock &b = scope.state.lastWhole;
            EXPECT_EQ(b.version, 0x100);
            EXPECT_EQ(b.host, &host);
            EXPECT_EQ(b.kind, 1);
            EXPECT_TRUE(b.area.isValid());
            EXPECT_EQ(b.area.left, 0);
            EXPECT_EQ(b.area.top, 0);
            EXPECT_EQ(b.area.right, 127);
            EXPECT_EQ(b.area.bottom, 127);
        }
    }
}

TEST(FilterModule, ARefusalAtTwoOrFourChangesNothing)
{
    for (int type : {1, 3, 5})
        for (int refuse : {2, 4}) {
            // Type and selector in one number: 32 is type 3 refusing selector 2.
            SCOPED_TRACE(type * 10 + refuse);
            FakeScope scope;
            scope.state.refuseAt = refuse;
            ModuleFilter m({type});
            m.filter.selectEntry(0);
            scope.state.calls.clear();
            std::unique_ptr<FBitmap> t = randomRgb(100, 70, 3);
            const auto before = snapshot(*t);
            Host host(t.get());
            MaskList none;
            m.filter.apply(host, none, nullptr, nullptr);
            // This is the check that counts for type 5, which is sent no 6 even when it isn't
            // refused; for types 1 and 3 the loop below also shows that no work was asked for.
            EXPECT_EQ(snapshot(*t), before);
            for (const Call &k : scope.state.calls)
                EXPECT_NE(k.selector, 6);
        }
}

TEST(FilterModule, TheKernelTheModuleSetsIsTheOneThatConvolves)
{
    // A 3 x 3 kernel that weights the right neighbour heavily.
    static const int16_t weights[9] = {0, 1, 0, 1, 2, 6, 0, 1, 0};
    // Two identical pictures from one seed: the module's kernel works on the first and the matrix
    // filter on the second.
    std::unique_ptr<FBitmap> a = randomRgb(90, 80, 5), b = randomRgb(90, 80, 5);
    {
        FakeScope scope;
        // The kernel is set at selector 2, before the filtering starts. The right neighbour weighs
        // 6 out of a sum of 11, so a kernel that was mirrored or ignored would give a different
        // picture.
        scope.state.onStart = [](Rec *rec) { rec->matrixSetKernel(rec, 1, 1, 1, 1, 1, weights, 0, 0); };
        ModuleFilter m({5});
        m.filter.selectEntry(0);
        Host host(a.get());
        MaskList none;
        m.filter.apply(host, none, nullptr, nullptr);
    }
    // The same kernel on the matrix filter the entry builds, with the
    // module data record's defaults that the module left alone.
    Pinsel::FilterMatrix2 direct(0, 0);
    direct.setKernel(1, 1, 1, 1, 1, weights, 0, 0);
    direct.gridSampling = 1;
    Host host(b.get());
    MaskList none;
    direct.apply(host, none, nullptr, nullptr);
    const auto sa = snapshot(*a), sb = snapshot(*b);
    EXPECT_EQ(sa, sb);
    // Two filters that did nothing would agree as well, so the result must also differ from the
    // source.
    EXPECT_NE(sa, snapshot(*randomRgb(90, 80, 5)));
}

// ---- The head ----------------------------------------------------------------------

TEST(FilterModule, TheHeadDescribesTheTargetAndTheProcessor)
{
    // A target's kind in the head is a bit of the same sort as those in the accepted mask. Grey is
    // 2, which 0xFFFFF7FF contains, so it stays grey with one channel; the mask 4 has no bit in
    // common with 2, so the plane is shown to the module as RGB, kind 4 with three channels.
    struct Case {
        bool gray;
        uint32_t accepted;
        int kind, channels;
    };
    const Case cases[] = {
        {false, 0xFFFFF7FF, 4, 3},
        {true, 0xFFFFF7FF, 2, 1},
        {true, 4, 4, 3}, // an RGB-only entry converts the grey plane
    };
    for (const Case &c : cases) {
        FakeScope scope;
        Rec seen;
        std::memset(static_cast<void *>(&seen), 0, sizeof seen);
        // The record is copied whole during the call and checked after the run. It was zeroed
        // before, so a module that was not reached fails at the version.
        scope.state.onRun = [&](Rec *rec, void *) { std::memcpy(static_cast<void *>(&seen), rec, sizeof seen); };
        ModuleFilter m({6});
        m.filter.entries[0].acceptedColorTypes = c.accepted;
        m.filter.selectEntry(0);
        // Both branches must have the same type, so the RGB picture lets go of its unique_ptr and
        // t takes over whichever was made.
        std::unique_ptr<FBitmap> t(c.gray ? FBitmap::newPlane(70, 50, 0, 16, nullptr) : randomRgb(70, 50, 1).release());
        Host host(t.get());
        MaskList none;
        m.filter.apply(host, none, nullptr, nullptr);
        EXPECT_EQ(seen.version, 0x100);
        EXPECT_EQ(seen.reservedSize, 4096);
        EXPECT_EQ(seen.mode, 1);
        EXPECT_EQ(seen.host, &host);
        EXPECT_EQ(seen.filter, &m.filter);
        EXPECT_EQ(seen.kind, c.kind);
        EXPECT_EQ(seen.channelCount, c.channels);
        EXPECT_EQ(seen.width, 70);
        EXPECT_EQ(seen.height, 50);
        EXPECT_EQ(seen.hasAlphaMask, 0);
        // Bit 0 stands for useMMX and bit 1 for useSSE, so both together give 3.
        EXPECT_EQ(seen.cpuFlags, (theGlobal.useMMX ? 1u : 0u) | (theGlobal.useSSE ? 2u : 0u));
        ASSERT_NE(seen.valueWord, nullptr);
        ASSERT_NE(seen.programPath, nullptr);
        ASSERT_NE(seen.envFolder, nullptr);
#ifdef _WIN32
        const std::string env = seen.envFolder;
        EXPECT_EQ(env.substr(env.size() - 4), "Env\\");
        EXPECT_EQ(std::string(seen.programFolder) + "Env\\", env);
#endif
        for (size_t i = 0; i < sizeof seen.reserved; ++i)
            ASSERT_EQ(seen.reserved[i], 0);
    }
}

// ---- Services -----------------------------------------------------------------------

// Runs a type-6 entry over the target with body as the module's work.
void runWhole(FBitmap *, Host &host, std::function<void(Rec *, void *)> body, bool *completed = nullptr,
              const MaskList *masks = nullptr)
{
    // State and filter live for this one run. When the function returns or throws, the filter has
    // been detached and the global is null again.
    FakeScope scope;
    scope.state.onRun = std::move(body);
    ModuleFilter m({6});
    m.filter.selectEntry(0);
    MaskList none;
    const bool done = m.filter.apply(host, masks ? *masks : none, nullptr, nullptr);
    // Reached only if apply returns. When it throws, completed keeps the value the caller gave it.
    if (completed)
        *completed = done;
}

TEST(FilterHostServices, PlaneReadsWithoutSelectionOrAlphaGiveConstantPlanes)
{
    std::unique_ptr<FBitmap> t = randomRgb(100, 100, 2);
    Host host(t.get());
    runWhole(t.get(), host, [](Rec *rec, void *) {
        Plane16 *p = rec->planeNew(10, 10, 7);
        const FilterPoint at{5, 5};
        rec->readChannel(rec, &at, -3, p);
        // The plane was made with the constant 7. After the read it still has no samples of its
        // own, but its constant says that everything is selected.
        EXPECT_EQ(p->data, nullptr);
        EXPECT_EQ(p->constant, 0xFFFF);
        rec->readChannel(rec, &at, -1, p); // no alpha mask: constant 0
        EXPECT_EQ(p->constant, 0);
        // A real channel can't be told by one number, so the same plane now has to have samples.
        rec->readChannel(rec, &at, 1, p);
        ASSERT_NE(p->data, nullptr);
        rec->planeDelete(p);

        Plane16 *r = rec->planeNew(8, 4, 0), *g = rec->planeNew(8, 4, 0), *b = rec->planeNew(8, 4, 0),
                *a = rec->planeNew(8, 4, 0);
        rec->readComposedRGB(rec, &at, r, g, b, a);
        EXPECT_EQ(a->data, nullptr);
        EXPECT_EQ(a->constant, 0xFFFF);
        ASSERT_NE(g->data, nullptr);
        for (Plane16 *q : {r, g, b, a})
            rec->planeDelete(q);
    });
    // The readouts the service reads match the target.
    std::unique_ptr<FBitmap> copy = randomRgb(100, 100, 2);
    std::vector<uint16_t> want(3);
    uint16_t *ptrs[3] = {&want[0], &want[1], &want[2]};
    copy->readSpan(Point(6, 7), 1, ptrs);
    runWhole(t.get(), host, [&](Rec *rec, void *) {
        Plane16 *g = rec->planeNew(4, 4, 0);
        const FilterPoint at{5, 5};
        rec->readChannel(rec, &at, 1, g);
        // The plane's corner lies at (5, 5), so the target's point (6, 7) is column 1 of row 2, at
        // index 2 * 4 + 1 = 9.
        EXPECT_EQ(g->data[2 * 4 + 1], want[1]);
        Plane16 *r = rec->planeNew(4, 4, 0), *gg = rec->planeNew(4, 4, 0), *b = rec->planeNew(4, 4, 0);
        // The alpha plane may be null when the module doesn't want it.
        rec->readComposedRGB(rec, &at, r, gg, b, nullptr);
        EXPECT_EQ(r->data[2 * 4 + 1], want[0]);
        EXPECT_EQ(b->data[2 * 4 + 1], want[2]);
        for (Plane16 *q : {g, r, gg, b})
            rec->planeDelete(q);
    });
}

TEST(FilterHostServices, PixelServicesKeepToTheArea)
{
    // 100 x 100 in a tile-aligned area of 128 x 128; outside it is (-1, y).
    std::unique_ptr<FBitmap> t = randomRgb(100, 100, 4);
    const auto before = snapshot(*t);
    FBitmap::UndoFBitmapSerial record(t.get(), true);
    t->undoRecord = &record;
    Host host(t.get());
    runWhole(t.get(), host, [](Rec *rec, void *) {
        const FilterPoint outside{-1, 3};
        const uint16_t values[3] = {1, 2, 3};
        // The point lies left of the area; the write must be dropped, not land in a neighbouring
        // sample. The comparison with the first snapshot at the end proves it.
        rec->setDstPixel(rec, &outside, values);
        rec->setDstAlpha(rec, &outside, 0);
        // The nines are markers: a row that lies wholly above the area must leave the buffer
        // untouched.
        uint16_t buffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        const FilterPoint above{0, -1};
        rec->maskRow(rec, &above, 8, buffer);
        for (uint16_t v : buffer)
            EXPECT_EQ(v, 9);
        rec->srcAlphaRow(rec, &above, 8, buffer, 1);
        for (uint16_t v : buffer)
            EXPECT_EQ(v, 9);
        EXPECT_EQ(rec->maskAt(rec, &outside), 0u);
        EXPECT_EQ(rec->srcAlphaAt(rec, &outside, 1), 0u);
        uint16_t px[3] = {5, 5, 5};
        // The channel count is given even for a point outside, and the fives are replaced by
        // zeros.
        EXPECT_EQ(rec->dstPixelAt(rec, &outside, px), 3);
        EXPECT_EQ(px[0], 0);
        // A row that starts outside: 0xFFFF first, then what lies inside.
        const FilterPoint left{-2, 0};
        // Starting at x = -2, entries 0 and 1 lie outside and entries 2 and 3 are the columns 0
        // and 1 of the picture.
        rec->maskRow(rec, &left, 4, buffer);
        EXPECT_EQ(buffer[0], 0xFFFF);
        EXPECT_EQ(buffer[2], 0xFFFF); // no mask layers
        IntRect area;
        // The rectangle is the picture's own, 0 .. 99, and not the tile-aligned 128.
        EXPECT_TRUE(rec->areaRect(rec, &area));
        EXPECT_EQ(area.left, 0);
        EXPECT_EQ(area.right, 99);
    });
    // The record is a local that is destroyed before the bitmap, so the bitmap must not keep a
    // pointer to it.
    t->undoRecord = nullptr;
    EXPECT_EQ(snapshot(*t), before);
    EXPECT_EQ(record.memorySize() >= 0, true);
}

TEST(FilterHostServices, ReadoutsAreFiledByTheirKinds)
{
    std::unique_ptr<FBitmap> t = randomRgb(64, 64, 4);
    Host host(t.get());
    runWhole(t.get(), host, [](Rec *rec, void *) {
        rec->infoReset(rec);
        rec->infoShowValue(rec, 14, 2.5f);
        rec->infoShowValue(rec, 13, 1.0f); // not a value kind: nothing
        rec->infoShowPoint(rec, 7, 3.0f, 4.0f);
        rec->infoShowPoint(rec, 12, 3.0f, 4.0f); // not a point kind
        // Kind 12 is taken as a value although it was refused as a point just above: what counts
        // is the pair of call and kind. Of the five calls, three leave a readout, in the order
        // they were made.
        rec->infoShowValue(rec, 12, 45.0f);
    });
    std::vector<int> kinds;
    for (Pinsel::Info *i : host.readouts)
        kinds.push_back(i->kind());
    EXPECT_EQ(kinds, std::vector<int>({14, 7, 12}));
    auto *len = dynamic_cast<Pinsel::InfoLength *>(host.readouts.items[0]);
    ASSERT_NE(len, nullptr);
    EXPECT_EQ(len->value, 2.5f);
    auto *dist = dynamic_cast<Pinsel::InfoDist *>(host.readouts.items[1]);
    ASSERT_NE(dist, nullptr);
    EXPECT_EQ(dist->y, 4.0f);
}

TEST(FilterHostServices, AnUndoStepOfTheModuleRestoresTheLayer)
{
    std::unique_ptr<FBitmap> t = randomRgb(130, 70, 8);
    const auto before = snapshot(*t);
    Host host(t.get());
    runWhole(t.get(), host, [](Rec *rec, void *) {
        rec->undoBegin(rec, nullptr);
        // From (10, 5) this covers columns 10 .. 109 and rows 5 .. 64. It crosses the tile borders
        // at 64 both ways, so the undo step has to hold four tiles.
        Plane16 *p = rec->planeNew(100, 60, 0x1234);
        const FilterPoint at{10, 5};
        rec->writeChannel(rec, &at, 2, p, 0);
        rec->planeDelete(p);
        rec->undoEnd(rec);
    });
    ASSERT_EQ(host.handed, 1);
    ASSERT_NE(host.lastStep, nullptr);
    // Shows that the write took place; without it the undo below would have nothing to prove.
    EXPECT_NE(snapshot(*t), before);
    // Once the step is handed over, neither the bitmap nor the host may still point to a record.
    EXPECT_EQ(t->undoRecord, nullptr);
    EXPECT_EQ(host.paintRecord, nullptr);
    host.lastStep->toggle(true);
    EXPECT_EQ(snapshot(*t), before);
}

TEST(FilterHostServices, AFailingServiceEndsTheRunWithoutUnwindingThroughTheModule)
{
    // Cancellation of the progress: the run ends quietly.
    {
        std::unique_ptr<FBitmap> t = randomRgb(64, 64, 8);
        Host host(t.get());
        host.cancelAt = 2;
        // The starting values are the opposite of what is expected, so a service or a run that
        // sets nothing fails the checks.
        bool after = false, completed = true;
        uint8_t answer = 1;
        EXPECT_NO_THROW(runWhole(t.get(), host, [&](Rec *rec, void *) {
            rec->progressBegin(rec, 10);
            rec->progressAdvance(rec, 1);
            // The second tick throws inside the host's advance. The service has to catch that and
            // answer 0, so that the lambda goes on to its next line.
            answer = rec->progressAdvance(rec, 1);
            after = true; // still in the module's frame
            rec->progressEnd(rec);
        }, &completed));
        EXPECT_TRUE(after);
        EXPECT_EQ(answer, 0);
        EXPECT_FALSE(completed);
    }
    // A memory failure: answered as none, then thrown once the module is out.
    {
        std::unique_ptr<FBitmap> t = randomRgb(64, 64, 8);
        const auto before = snapshot(*t);
        Host host(t.get());
        bool after = false;
        // Any value but null will do; it is never dereferenced and only shows that alloc really
        // answered null.
        void *block = reinterpret_cast<void *>(1);
        int error = 0;
        try {
            runWhole(t.get(), host, [&](Rec *rec, void *) {
                // The C library refuses every block for the one call.
                const SystemAllocator failing{[](size_t) -> void * { return nullptr; },
                                              [](void *, size_t) -> void * { return nullptr; }, ::free};
                const SystemAllocator old = setSystemAllocator(failing);
                block = rec->alloc(100000);
                // Put back at once, as everything that allocates from here on, the framework
                // included, would fail as well.
                setSystemAllocator(old);
                after = true;
                const FilterPoint p{1, 1};
                const uint16_t v[3] = {0, 0, 0};
                // Further calls after the failure must still return to the module; the stored
                // error comes out of apply only when the module is done.
                rec->setDstPixel(rec, &p, v);
            });
        } catch (Err e) {
            error = e;
        }
        EXPECT_TRUE(after);
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(error, ErrNoMemory);
    }
}

TEST(FilterHostServices, WrittenPlanesReachTheTargetByEveryRoad)
{
    struct Case {
        bool rgb;
        int useSelection, replace;
    };
    const Case cases[] = {{false, 0, 1}, {false, 0, 0}, {false, 1, 1}, {true, 0, 1}, {true, 0, 0}};
    for (const Case &c : cases) {
        // Three digits name the case: 101 is writeRGB without selection and with replacement.
        SCOPED_TRACE(c.rgb * 100 + c.useSelection * 10 + c.replace);
        std::unique_ptr<FBitmap> t = randomRgb(100, 90, 9);
        auto before = snapshot(*t);
        Host host(t.get());
        runWhole(t.get(), host, [&](Rec *rec, void *) {
            Plane16 *p[3] = {rec->planeNew(20, 10, 0x1111), rec->planeNew(20, 10, 0x2222),
                             rec->planeNew(20, 10, 0x3333)};
            // A plane of 20 x 10 placed here covers columns 30 .. 49 and rows 40 .. 49.
            const FilterPoint at{30, 40};
            if (c.rgb)
                rec->writeRGB(rec, &at, p[0], p[1], p[2], nullptr, c.useSelection, c.replace, 0);
            else
                rec->writePlanes(rec, &at, p, nullptr, c.useSelection, c.replace, 0);
            for (Plane16 *q : p)
                rec->planeDelete(q);
        });
        const auto after = snapshot(*t);
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 100; ++x)
                for (int k = 0; k < 3; ++k) {
                    // A snapshot stores the three planes of a row one after another before the
                    // next row: (30, 40) in plane 1 is at (40 * 3 + 1) * 100 + 30 = 12130.
                    const size_t i = (static_cast<size_t>(y) * 3 + k) * 100 + x;
                    const bool inside = x >= 30 && x < 50 && y >= 40 && y < 50;
                    // On the vector road a write that is no replacement mixes:
                    // its edge fours (columns 28 .. 31 and 48 .. 51) take the mask mix's rule.
                    unsigned want = inside ? 0x1111 * (k + 1) : before[i];
                    if (inside && !c.replace && QZTest::vectorRoads() && !QZTest::fourWithin(x, 30, 49))
                        want = QZTest::fullMaskInMixedFour(want);
                    ASSERT_EQ(after[i], want) << x << "," << y << "," << k;
                }
    }
}

TEST(FilterHostServices, TheProgressIntervalWritesFinishedTilesBack)
{
    std::unique_ptr<FBitmap> t = randomRgb(130, 70, 12);
    const auto before = snapshot(*t);
    Host host(t.get());
    bool seenEarly = false;
    runWhole(t.get(), host, [&](Rec *rec, void *) {
        // Every tick is due.
        rec->filter->subFilter->interval = -1;
        const FilterPoint p{5, 6};
        const uint16_t v[3] = {1, 2, 3};
        rec->setDstPixel(rec, &p, v);
        rec->progressBegin(rec, 2);
        // With the interval at -1 this tick already triggers the write-back, so the pixel set
        // above can be read from the target itself while the module is still running.
        rec->progressAdvance(rec, 1);
        // The tile was written back while the module still runs.
        std::vector<uint16_t> px(3);
        uint16_t *rows[3] = {&px[0], &px[1], &px[2]};
        t->readSpan(Point(5, 6), 1, rows);
        seenEarly = px[0] == 1 && px[1] == 2 && px[2] == 3;
        rec->progressEnd(rec);
    });
    EXPECT_TRUE(seenEarly);
    auto after = snapshot(*t);
    EXPECT_EQ(after[(6 * 3 + 2) * 130 + 5], 3);
    // The three samples the module set are put back to their old values; if the rest then equals
    // the first snapshot, writing the tile back early changed nothing else.
    after[(6 * 3 + 0) * 130 + 5] = before[(6 * 3 + 0) * 130 + 5];
    after[(6 * 3 + 1) * 130 + 5] = before[(6 * 3 + 1) * 130 + 5];
    after[(6 * 3 + 2) * 130 + 5] = before[(6 * 3 + 2) * 130 + 5];
    EXPECT_EQ(after, before);
}

TEST(FilterHostServices, OutlineShapesGoToTheRootsLists)
{
    // Outline lists belong to the root of a picture, so this test needs a full page instead of a
    // single bitmap.
    EditKit::Page page;
    FakeScope scope;
    scope.state.onRun = [](Rec *rec, void *) {
        const FilterPoint a{1, 2}, b{30, 40}, anchor{5, 5};
        const IntRect r(3, 4, 20, 30);
        const FilterPoint poly[3] = {{0, 0}, {10, 0}, {5, 8}};
        rec->outlineAddLine(rec, &a, &b, 7, 1);
        rec->outlineAddRect(rec, &r, 0, 8, 1);
        rec->outlineAddAnchoredOval(rec, &r, &anchor, 1, 9, 1);
        rec->outlineAddPolygon(rec, 3, poly, 1, 10, 1);
        // The last argument picks the list. This line goes to list 2 and is removed by the next
        // call, which must leave the four shapes in list 1 alone.
        rec->outlineAddLine(rec, &a, &b, 11, 2);
        rec->outlineClear(rec, 2);
    };
    ModuleFilter m({6});
    m.filter.selectEntry(0);
    MaskList none;
    m.filter.apply(*page.host, none, nullptr, nullptr);
    FBitmap::ShapeList *list = page.root->outlineList(1);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 4);
    const int kinds[4] = {3, 5, 4, -1};
    // Compares the kinds of the first three shapes; the polygon is recognised by its id. The ids 7
    // .. 10 also show that the list keeps the order of the calls.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->items[i]->kind(), kinds[i]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list->items[i]->shapeId, 7 + i);
    EXPECT_EQ(list->items[2]->anchored, 1);
    FBitmap::ShapeList *cleared = page.root->outlineList(2);
    // A cleared list may be empty or not exist at all; both are accepted.
    EXPECT_TRUE(!cleared || cleared->count == 0);
}

TEST(FilterHostServices, ColoursAndPlanesBelongToTheModuleUntilReturned)
{
    std::unique_ptr<FBitmap> t = randomRgb(64, 64, 8);
    Host host(t.get());
    // Bit 1 alone is set, which the services must report as Ctrl held and Shift not.
    host.modifierKeys = 2;
    runWhole(t.get(), host, [](Rec *rec, void *context) {
        // A block the module keeps on the parameter block is freed with the
        // filter, once (the sanitizers see a leak or a second free).
        static_cast<FilterParamBlock *>(context)->moduleBlock = rec->alloc(64);
        EXPECT_EQ(rec->isShiftDown(rec), 0);
        EXPECT_EQ(rec->isCtrlDown(rec), 1);
        FColor *c = rec->currentColor(rec);
        ASSERT_NE(c, nullptr);
        // The current colour's kind isn't fixed by this test, so the bit is worked out from it.
        // The new colour below has kind 1, so its bit is 1 << 1 = 2.
        EXPECT_EQ(rec->colorKindBit(c), 1u << c->kind);
        rec->colorDelete(c);
        FColor *w = rec->colorNew(1, 0);
        EXPECT_EQ(w->kind, 1);
        EXPECT_EQ(rec->colorKindBit(w), 2u);
        rec->colorDelete(w);
        FColor *rgb = rec->colorNew(0, 4);
        EXPECT_EQ(rgb->kind, 2);
        const uint16_t v[3] = {1, 2, 3};
        uint16_t *got = rec->colorSetValues(rgb, v);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got[2], 3);
        rec->colorDelete(rgb);
        Plane16 *p = rec->planeNew(3, 2, 9);
        rec->planeResize(p, 4, 2);
        int32_t w2 = 0, h2 = 0;
        rec->planeSize(p, &w2, &h2);
        EXPECT_EQ(w2, 4);
        uint16_t *s = rec->planeSamples(p);
        // The plane grew from 3 x 2 to 4 x 2, so index 7 is the last of 8 samples and lies in the
        // added column; it too must hold the fill value 9.
        EXPECT_EQ(s[7], 9);
        rec->planeDelete(p);
    });
}

} // namespace
