// Adjustment layers in the bitmap record: bytes against the independently
// written fixtures, the stored filter record kept unread and written back,
// the filter and host services of the libraries above, the level mask, and
// the reader's progress stages with a cancel at every step.
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapFilterPixBlk.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/records/BitmapRecord.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/Progress.h"
#include "tests/support/TestPaths.h"

#include "tests/bitmap/records/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A stand-in for the filters' library: a filter that keeps its record's
// class name and body.
class QZ::Pinsel::Filter {
public:
    std::string name;
    std::string body;
    QZ::FBitmap *nested = nullptr; // a bitmap record inside the filter's, owned
    Filter() = default;
    Filter(const Filter &o) : name(o.name), body(o.body) {}
    ~Filter() { delete nested; }
};

using namespace QZ;

namespace {

using namespace RecordBytes;

using Pt = FBitmap::Point;

FBitmapFilterPixBlk *asFilter(FBitmap *b) { return dynamic_cast<FBitmapFilterPixBlk *>(b); }

class FilterGolden : public ::testing::TestWithParam<int> {};

TEST_P(FilterGolden, ReadsTheFixtureKeepingTheFilterRecordAndWritesTheSameBytes)
{
    const int v = GetParam();
    const std::string golden = fixture("filter_bright_v" + std::to_string(v) + ".qzr");
    int used = 0;
    std::unique_ptr<FBitmap> back = readBack(golden, v, nullptr, &used);
    EXPECT_EQ(used, static_cast<int>(golden.size()));
    FBitmapFilterPixBlk *f = asFilter(back.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind(), FBitmap::KindFilter);
    EXPECT_TRUE(f->isFilterLayer());
    EXPECT_STREQ(f->name.c_str(), "adj");
    ASSERT_EQ(f->childCount(), 1);
    ASSERT_TRUE(f->childAt(0));
    EXPECT_EQ(f->childAt(0)->getSample(Pt(1, 1)), 0xC0C0);
    EXPECT_TRUE(f->childAt(0)->containerAlpha);
    EXPECT_EQ(f->colors().kind, ColorModel::KindGray);
    // No filter library: the record is kept as it was stored.
    EXPECT_FALSE(f->filter);
    const std::string stored(f->storedFilter.begin(), f->storedFilter.end());
    EXPECT_EQ(wordAt(stored, 0), 13);
    EXPECT_EQ(stored.substr(4, 13), std::string("FilterBright", 13));
    EXPECT_TRUE(recordOf(*back, v) == golden);
}

INSTANTIATE_TEST_SUITE_P(Versions, FilterGolden, ::testing::Values(0, 3, 4));

TEST(FilterLayer, WritesTheBytesOfTheIndependentWriter)
{
    FBitmapFilterPixBlk f(2, 2, 0);
    f.sendEvent(FBitmap::EvChildSlotAppended, nullptr, f.appendChild());
    f.setName("adj");
    f.setResolution(72);
    EXPECT_TRUE(recordOf(f, 3) == fixture("filter_empty_v3.qzr"));
}

// Filter layers are never flattened: not for a level without their type and
// not at version 0, whose readers know the kind.
TEST(FilterLayer, KeepsItsKindWhereColourLayersAreFlattened)
{
    std::unique_ptr<FBitmap> f = readBack(fixture("filter_bright_v3.qzr"), 3);
    ASSERT_TRUE(f);
    const std::string rgbOnly = recordOf(*f, 3, 1 << ColorModel::KindRGB);
    EXPECT_EQ(wordAt(rgbOnly, 0), 8192 + FBitmap::KindFilter);
    EXPECT_TRUE(rgbOnly == fixture("filter_bright_v3.qzr"));
    EXPECT_EQ(wordAt(recordOf(*f, 0), 0), FBitmap::KindFilter);
}

// A layer list holding a record of a kind without a reader and an
// adjustment layer: the first is skipped by its size word and leaves an
// empty slot, the second reads whole.
TEST(FilterLayer, FollowsASkippedRecordInALayerList)
{
    const std::string golden = fixture("rgb_layers_v3.qzr");
    int used = 0;
    std::unique_ptr<FBitmap> back = readBack(golden, 3, nullptr, &used);
    ASSERT_TRUE(back);
    EXPECT_EQ(used, static_cast<int>(golden.size()));
    ASSERT_EQ(back->layerCount(), 2);
    EXPECT_FALSE(back->layerAt(0));
    FBitmapFilterPixBlk *f = asFilter(back->layerAt(1));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->parent, back.get());
    EXPECT_FALSE(f->storedFilter.empty());
}

// ---- Services of the libraries above -------------------------------------------

int filtersDeleted = 0;

Pinsel::Filter *readTestFilter(ARCBase &a)
{
    auto f = std::make_unique<Pinsel::Filter>();
    const int32_t n = a.readInt32();
    f->name.resize(static_cast<size_t>(n));
    a.readExact(&f->name[0], n);
    const int32_t b = a.readInt32();
    f->body.resize(static_cast<size_t>(b));
    a.readExact(&f->body[0], b);
    // A class it does not know: read past, none.
    if (f->name != std::string("FilterBright", 13))
        return nullptr;
    return f.release();
}

void writeTestFilter(Pinsel::Filter &f, ARCBase &a)
{
    a.writeInt32(static_cast<int32_t>(f.name.size()));
    a.write(f.name.data(), static_cast<int>(f.name.size()));
    a.writeInt32(static_cast<int32_t>(f.body.size()));
    a.write(f.body.data(), static_cast<int>(f.body.size()));
}

void deleteTestFilter(Pinsel::Filter *f)
{
    ++filtersDeleted;
    delete f;
}

struct FilterForm {
    FilterForm(FBitmapFilterPixBlk::FilterReader read = readTestFilter)
    {
        filtersDeleted = 0;
        FBitmapFilterPixBlk::setFilterForm(read, writeTestFilter, deleteTestFilter);
    }
    ~FilterForm() { FBitmapFilterPixBlk::setFilterForm(nullptr, nullptr, nullptr); }
};

TEST(FilterLayer, ReadsAndWritesItsFilterThroughTheInstalledForm)
{
    FilterForm form;
    const std::string golden = fixture("filter_bright_v4.qzr");
    {
        std::unique_ptr<FBitmap> back = readBack(golden, 4);
        FBitmapFilterPixBlk *f = asFilter(back.get());
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->filter);
        EXPECT_TRUE(f->storedFilter.empty());
        EXPECT_EQ(f->filter->name, std::string("FilterBright", 13));
        EXPECT_TRUE(recordOf(*f, 4) == golden);
        // Replacing with deleteOld deletes the old filter once.
        f->setFilter(new Pinsel::Filter(*f->filter), true);
        EXPECT_EQ(filtersDeleted, 1);
        // Letting go of it without deleting: the caller keeps it.
        std::unique_ptr<Pinsel::Filter> kept(f->filter);
        f->setFilter(nullptr, false);
        EXPECT_EQ(filtersDeleted, 1);
        // Without a filter the presence word is 0.
        const std::string none = recordOf(*f, 4);
        EXPECT_LT(none.size(), golden.size());
        f->setFilter(kept.release(), false);
    }
    // The layer deletes its filter with itself.
    EXPECT_EQ(filtersDeleted, 2);
}

Pinsel::Filter *readNoFilter(ARCBase &a)
{
    delete readTestFilter(a);
    return nullptr;
}

TEST(FilterLayer, AFilterOfAnUnknownClassIsKeptAndWrittenBackUnchanged)
{
    FilterForm form(readNoFilter);
    const std::string golden = fixture("filter_bright_v3.qzr");
    std::unique_ptr<FBitmap> back = readBack(golden, 3);
    FBitmapFilterPixBlk *f = asFilter(back.get());
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->filter);
    // The filter's record of 46 bytes stays with the layer.
    EXPECT_EQ(f->storedFilter.size(), 46u);
    EXPECT_TRUE(recordOf(*f, 3) == golden);
    EXPECT_EQ(f->childAt(0)->getSample(Pt(0, 0)), 0xC0C0);
}

// A filter whose record holds a bitmap record, as a colour-replace filter's
// does: the reader re-enters the bitmap record reader.
Pinsel::Filter *readNestingFilter(ARCBase &a)
{
    a.skip(a.readInt32()); // the class name
    a.readInt32();         // the body's length
    auto f = std::make_unique<Pinsel::Filter>();
    f->nested = FBitmap::readOptionalRecord(a, nullptr, nullptr);
    return f.release();
}

// The record's frame (name, body length) around a presence word and the
// nested bitmap record.
void writeNestingFilter(Pinsel::Filter &f, ARCBase &a)
{
    BuffArc body(0x1000, 0x1000);
    body.version = a.version;
    body.writeInt32(f.nested ? 1 : 0);
    if (f.nested)
        f.nested->save(body, nullptr, nullptr, nullptr);
    a.writeInt32(5);
    a.write("Nest", 5);
    a.writeInt32(body.size());
    a.write(body.data(), body.size());
}

void deleteNestingFilter(Pinsel::Filter *f) { delete f; }

struct NestingForm {
    NestingForm() { FBitmapFilterPixBlk::setFilterForm(readNestingFilter, writeNestingFilter, deleteNestingFilter); }
    ~NestingForm() { FBitmapFilterPixBlk::setFilterForm(nullptr, nullptr, nullptr); }
};

// Layers nested through their filters' records count against the reader's
// depth limit like any other nesting: a deep chain is bad data, not a
// stack overflow.
TEST(FilterLayer, RecordsNestedThroughFiltersAreBoundedInDepth)
{
    NestingForm form;
    auto chainOf = [](int n) {
        std::unique_ptr<FBitmapFilterPixBlk> top;
        for (int i = 0; i < n; ++i) {
            auto f = std::make_unique<FBitmapFilterPixBlk>(1, 1, 0);
            auto *filter = new Pinsel::Filter;
            filter->nested = top.release();
            f->setFilter(filter, true);
            top = std::move(f);
        }
        return recordOf(*top, 3);
    };
    std::unique_ptr<FBitmap> shallow = readBack(chainOf(BitmapRecord::kMaxDepth), 3);
    ASSERT_TRUE(asFilter(shallow.get()));
    ASSERT_TRUE(asFilter(shallow.get())->filter);
    EXPECT_TRUE(asFilter(shallow.get())->filter->nested);
    int error = 0;
    try {
        readBack(chainOf(BitmapRecord::kMaxDepth + 2), 3);
    } catch (Err e) {
        error = e;
    }
    EXPECT_EQ(error, ErrBadData);
    // The count is back at zero after the failure.
    EXPECT_TRUE(readBack(chainOf(3), 3));
}

int hostToken;
int hostsMade = 0;
int hostsDeleted = 0;
Pinsel *makeTestHost()
{
    ++hostsMade;
    return reinterpret_cast<Pinsel *>(&hostToken);
}
void deleteTestHost(Pinsel *host)
{
    EXPECT_EQ(host, reinterpret_cast<Pinsel *>(&hostToken));
    ++hostsDeleted;
}

TEST(FilterLayer, MakesItsPrivateHostThroughTheToolLibrary)
{
    FBitmapFilterPixBlk::setHostMaker(makeTestHost, deleteTestHost);
    {
        std::unique_ptr<FBitmap> back = readBack(fixture("filter_bright_v3.qzr"), 3);
        ASSERT_TRUE(asFilter(back.get()));
        EXPECT_EQ(asFilter(back.get())->host, reinterpret_cast<Pinsel *>(&hostToken));
        std::unique_ptr<FBitmap> same(back->newSameKind(4, 4, 0));
        ASSERT_TRUE(asFilter(same.get()));
        EXPECT_EQ(same->childCount(), 1);
        ASSERT_TRUE(same->childAt(0));
        EXPECT_EQ(same->childAt(0)->width, 4);
        EXPECT_FALSE(asFilter(same.get())->filter);
    }
    FBitmapFilterPixBlk::setHostMaker(nullptr, nullptr);
    EXPECT_EQ(hostsMade, 2);
    EXPECT_EQ(hostsDeleted, 2);
    FBitmapFilterPixBlk none(1, 1, 0);
    EXPECT_FALSE(none.host);
}

// ---- Progress of the reader -------------------------------------------------------

// Records every call; with cancelAt > 0 the advance of that number throws
// the cancel error.
class RecordingProgress : public Progress {
public:
    explicit RecordingProgress(int cancel = 0) : cancelAt(cancel) {}
    void advance(int steps) override
    {
        calls.push_back("a" + std::to_string(steps) + "@" + std::to_string(depth));
        if (++advances == cancelAt)
            throw ErrCancelled;
    }
    int beginStage(int total, const char *title) override
    {
        EXPECT_EQ(title, nullptr);
        calls.push_back("b" + std::to_string(total));
        return ++depth;
    }
    void endStage() override
    {
        calls.push_back("e");
        if (depth > 0)
            --depth;
    }
    std::string joined() const
    {
        std::string s;
        for (const std::string &c : calls)
            s += (s.empty() ? "" : " ") + c;
        return s;
    }
    std::vector<std::string> calls;
    int depth = 0;
    int advances = 0;
    int cancelAt;
};

void fill(FBitmap *b, uint16_t value)
{
    PlaneValues v;
    v.add(value);
    b->fill(v, 0);
}

// An 8-bit plane with two layers, the second an RGB container.
std::string layeredPlane()
{
    FBitmap8Bit base(2, 2, 0);
    fill(&base, 0x1010);
    auto *l0 = new FBitmap8Bit(2, 2, 0);
    fill(l0, 0x2020);
    base.addLayer(l0, false);
    base.addLayer(new FBitmapRGB(2, 2, 0, 8, true), false);
    return recordOf(base, 3);
}

// One stage per bitmap: for a plane a step for its planes and one for its
// layers (each a stage of its own), for a container only the planes. The
// plane body reports its super-blocks; masks and the layers of a
// container report nothing.
TEST(RecordProgress, OpensTheStagesOfEachLevel)
{
    // A plane's record read at stage depth d.
    auto plane = [](int d) { return "b2 b1 a1@" + std::to_string(d + 2) + " e b0 e b0 e e"; };
    RecordingProgress p;
    std::unique_ptr<FBitmap> b = readBack(layeredPlane(), 3, &p);
    ASSERT_TRUE(b);
    const std::string rgb = "b1 b3 " + plane(4) + " a1@4 " + plane(4) + " a1@4 " + plane(4) + " a1@4 e e";
    EXPECT_EQ(p.joined(), "b2 b1 a1@2 e b0 e b2 " + plane(2) + " a1@2 " + rgb + " a1@2 e e");
    EXPECT_EQ(p.depth, 0);

    // The container's alpha mask reads without progress.
    RecordingProgress q;
    std::unique_ptr<FBitmap> c = readBack(fixture("rgb_alpha_v3.qzr"), 3, &q);
    ASSERT_TRUE(c && c->alphaMask);
    EXPECT_EQ(q.joined(), "b1 b3 " + plane(2) + " a1@2 " + plane(2) + " a1@2 " + plane(2) + " a1@2 e e");
}

// The writer: one stage over the planes, the layers and the masks, a step
// per plane and per layer; nested records report nothing.
TEST(RecordProgress, TheWriterStepsThroughPlanesAndLayers)
{
    std::unique_ptr<FBitmap> b = readBack(layeredPlane(), 3);
    ASSERT_TRUE(b);
    b->createAlphaMask(0xFFFF, 8);
    BuffArc arc;
    arc.version = 3;
    RecordingProgress p;
    b->save(arc, &p, nullptr, nullptr);
    EXPECT_EQ(p.joined(), "b3 a1@1 a1@1 e");
    RecordingProgress rgb;
    BuffArc arc2;
    arc2.version = 3;
    FBitmapRGB(2, 2, 0, 8, true).save(arc2, &rgb, nullptr, nullptr);
    EXPECT_EQ(rgb.joined(), "b3 a1@1 a1@1 a1@1 e");
}

// A cancel at any step ends the read with the cancel error, every stage
// closed and nothing left behind (the sanitizer tree checks for leaks).
TEST(RecordProgress, ACancelAtAnyStepLeavesNothing)
{
    const std::string bytes = layeredPlane();
    RecordingProgress all;
    readBack(bytes, 3, &all);
    ASSERT_GT(all.advances, 5);
    for (int k = 1; k <= all.advances; ++k) {
        SCOPED_TRACE(k);
        RecordingProgress p(k);
        int error = 0;
        try {
            readBack(bytes, 3, &p);
        } catch (Err e) {
            error = e;
        }
        EXPECT_EQ(error, ErrCancelled);
        EXPECT_EQ(p.depth, 0);
    }
}

// A record cut short anywhere fails with every stage closed, those of the
// plane bodies included.
TEST(RecordProgress, DamagedDataLeavesEveryStageClosed)
{
    const std::string bytes = layeredPlane();
    for (size_t cut = 8; cut < bytes.size(); cut += 7) {
        SCOPED_TRACE(cut);
        RecordingProgress p;
        int error = 0;
        try {
            readBack(bytes.substr(0, cut), 3, &p);
        } catch (Err e) {
            error = e;
        }
        EXPECT_EQ(error, ErrBadData);
        EXPECT_EQ(p.depth, 0);
    }
}

} // namespace
