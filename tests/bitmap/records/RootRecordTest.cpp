// Group and root records: the root body (settings, tint, path documents and
// the current one) against the independently written fixtures at every
// version, the group body's explicit model, and the bodies a reader refuses.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/records/BitmapCopy.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/PlaneValues.h"
#include "framework/stroke/Basis.h"
#include "tests/support/TestPaths.h"

#include "tests/bitmap/records/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace QZ;

namespace {

using namespace RecordBytes;

using Pt = FBitmap::Point;

// Colours settled, so that the stale flag of the record is 0 as in the
// fixtures (attaching a channel marks the root's colours stale).
void settleColours(FBitmapRoot &r)
{
    r.colors();
    // The slot below the fixture's channel stays empty, so childAt can give null here.
    for (int i = 0; i < r.childCount(); ++i)
        if (FBitmap *c = r.childAt(i))
            c->colors();
}

// The fixture root, built through the root's own operations.
std::unique_ptr<FBitmapRoot> fixtureRoot()
{
    auto r = std::make_unique<FBitmapRoot>(2, 2);
    // The argument is the highest slot index: 1 gives slots 0 and 1, which is why childCount() is
    // 2 later and slot 0 reads back as null.
    r->ensureChannelSlots(1);
    auto *channel = new FBitmap8Bit(2, 2, 0);
    PlaneValues v;
    // 0x8080 is 0x80 * 257, a 16-bit sample that an 8-bit plane holds exactly, so it can be
    // compared without rounding after the read.
    v.add(0x8080);
    channel->fill(v, 0);
    r->setChildAt(1, channel, true);
    r->currentChannel = 1;
    // Any value but 0 would do: versions below 3 must read back 0, and only a nonzero mode shows
    // the difference.
    r->setComposeMode(2);
    r->channelDisplay = 7;
    // Red alone is changed. The blue value 255 and the level 0x8000 checked after the read are
    // what an untouched tint holds.
    r->channelTint.red.setUniform(0x1234);
    auto *first = new FStroke::Basis;
    auto *second = new FStroke::Basis;
    // The counter tells the two documents apart after a read: 0 for the first, 7 for the second.
    second->roadCounter = 7;
    r->addDocument(first);
    r->addDocument(second);
    r->addDocument(second); // listed once
    r->setCurrentDocument(second);
    // Comes after both addDocument calls, so that both documents are listed when the value is
    // passed on.
    r->setResolution(72); // passed on to both documents
    // Stays last, because setChildAt above marks the colours stale and the stale flag is part of
    // the written bytes.
    settleColours(*r);
    return r;
}

// The parameter is the record version, used both to pick the fixture file and to write and read
// the record.
class RootRecordGolden : public ::testing::TestWithParam<int> {};

// Goes round in three steps: the built root must give the fixture's bytes, the fixture must read
// back to the same state, and that read root must give the fixture's bytes once more.
TEST_P(RootRecordGolden, WritesTheFixtureBytesAndReadsThemBack)
{
    const int v = GetParam();
    auto root = fixtureRoot();
    EXPECT_EQ(root->documents.count, 2);
    EXPECT_EQ(root->documents.items[1]->resolution, 72.0f);
    const std::string golden = fixture("root_docs_v" + std::to_string(v) + ".qzr");
    const std::string written = recordOf(*root, v);
    // Sizes are compared first, so a missing or extra field shows as two numbers. The bytes are
    // then compared as a plain bool, which keeps binary data out of the failure text.
    ASSERT_EQ(written.size(), golden.size());
    EXPECT_TRUE(written == golden);

    int used = 0;
    std::unique_ptr<FBitmap> back = readBack(golden, v, &used);
    ASSERT_TRUE(back);
    // The reader must use up the whole record. A smaller count would leave bytes that whatever
    // follows in an archive would misread.
    EXPECT_EQ(used, static_cast<int>(golden.size()));
    // Has to be an ASSERT: the static_cast below is valid just for a root.
    ASSERT_EQ(back->kind(), FBitmap::KindRoot);
    auto *r = static_cast<FBitmapRoot *>(back.get());
    EXPECT_EQ(r->root, r);
    EXPECT_EQ(r->currentChannel, 1);
    // Below version 3 the compose mode goes as 0.
    EXPECT_EQ(r->composeMode, v >= 3 ? 2 : 0);
    EXPECT_EQ(r->channelDisplay, 7);
    EXPECT_EQ(r->channelTint.red.value, 0x1234);
    EXPECT_EQ(r->channelTint.blue.value, 255);
    EXPECT_EQ(r->channelTintLevel.value, 0x8000);
    ASSERT_EQ(r->childCount(), 2);
    // An empty slot keeps its place, so the channel stays at index 1, where currentChannel points.
    EXPECT_EQ(r->childAt(0), nullptr);
    ASSERT_NE(r->childAt(1), nullptr);
    EXPECT_EQ(r->childAt(1)->getSample(Pt(1, 1)), 0x8080);
    EXPECT_TRUE(r->childAt(1)->childPlane);
    // The channel must come back attached to the root and not merely stored: marked as a child
    // plane, with its selection view, and counted by hasSelection().
    EXPECT_NE(r->childAt(1)->selectionView, nullptr);
    EXPECT_TRUE(r->hasSelection());
    if (v == 0) {
        // Version 0 has no documents.
        EXPECT_EQ(r->documents.count, 0);
        EXPECT_EQ(r->currentDocument, nullptr);
    } else {
        ASSERT_EQ(r->documents.count, 2);
        EXPECT_EQ(r->documents.items[0]->roadCounter, 0);
        EXPECT_EQ(r->documents.items[1]->roadCounter, 7);
        EXPECT_EQ(r->documents.items[1]->resolution, 72.0f);
        // The current document is the very object in the list that was read, not a second copy of
        // it.
        EXPECT_EQ(r->currentDocument, r->documents.items[1]);
    }
    // Written again at the same version: the same bytes.
    settleColours(*r);
    // Colours are settled again first, because reading attaches the channel anew. The bytes then
    // depend on the stored state alone.
    EXPECT_TRUE(recordOf(*r, v) == golden);
}

// Covers each side of the two version branches above: 0 against the rest for documents, and below
// 3 against 3 and 4 for the compose mode.
INSTANTIATE_TEST_SUITE_P(Versions, RootRecordGolden, ::testing::Values(0, 1, 2, 3, 4));

TEST(RootRecord, VersionZeroBodyThatAnnouncesDocumentsDropsTheOneThatFollows)
{
    const std::string bytes = fixture("root_v0_one_document.qzr");
    int used = 0;
    std::unique_ptr<FBitmap> back = readBack(bytes, 0, &used);
    ASSERT_TRUE(back);
    // The document is dropped but its bytes are still consumed: stopping before it would leave
    // used short of the record's size.
    EXPECT_EQ(used, static_cast<int>(bytes.size()));
    auto *r = static_cast<FBitmapRoot *>(back.get());
    EXPECT_EQ(r->documents.count, 0);
    EXPECT_EQ(r->currentDocument, nullptr);
}

// Offsets into the version-3 fixture's root body, found from its markers.
size_t rootBodyAt(const std::string &s)
{
    // The group body: 99999998, block length 8, no model, no extension;
    // the root body follows it.
    const std::string group("\xFE\xE0\xF5\x05\x08\0\0\0\0\0\0\0\0\0\0\0", 16);
    // The string was built with an explicit length of 16, since its zero bytes would otherwise end
    // it early. The first match counts.
    const size_t at = s.find(group);
    // npos is handed through as it is. Adding 16 to it would wrap round to 15 and look like a
    // valid offset, and the callers' check against npos would miss it.
    return at == std::string::npos ? at : at + group.size();
}

// Overwrites four bytes in place in the machine's byte order and leaves the length alone. The
// caller must make sure that at + 4 does not pass the end of the string.
void putWord(std::string &s, size_t at, int32_t v) { std::memcpy(&s[at], &v, 4); }

TEST(RootRecord, DamagedBodiesAreBadDataAndAStrayCurrentIndexGivesNone)
{
    const std::string good = fixture("root_docs_v3.qzr");
    const size_t body = rootBodyAt(good);
    ASSERT_NE(body, std::string::npos);
    // 2 + 1 + 1 + 4 + 32 = 40 bytes into the root body. The document count follows at marker + 4
    // and the current index at marker + 8.
    const size_t marker = body + 2 + 1 + 1 + 4 + 4 * 8; // after channel, bytes, display, tint
    int32_t w;
    std::memcpy(&w, good.data() + marker, 4);
    // Proves the computed offset before anything is damaged. If the body's layout changes, the
    // test stops here instead of patching the wrong words.
    ASSERT_EQ(w, 99999900);

    // One damaged word: where it goes, what is put there, and whether the reader must throw or
    // take the record all the same.
    struct Case {
        const char *what;
        size_t at;
        int32_t value;
        bool refused;
    };
    // The group block is 16 bytes, so body - 16 is its marker and body - 8 the model flag after
    // marker and length. With two documents the valid current indexes are 0 and 1, which makes 2
    // the first one past the end.
    const Case cases[] = {
        {"group marker", body - 16, 12345, true},
        {"model flag of the group block", body - 8, 2, true},
        {"document marker", marker, 99999901, true},
        {"negative document count", marker + 4, -1, true},
        {"document count beyond the data", marker + 4, 1000000, true},
        {"current index past the documents", marker + 8, 2, false},
        {"negative current index", marker + 8, -5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that the damage of one does not carry over into the next.
        std::string bad = good;
        putWord(bad, c.at, c.value);
        if (c.refused) {
            try {
                readBack(bad, 3);
                // Records the failure and goes on, so the remaining cases still run. Just Err is
                // caught below; another exception type fails the test.
                ADD_FAILURE() << "accepted";
            } catch (Err e) {
                EXPECT_EQ(e, ErrBadData);
            }
        } else {
            std::unique_ptr<FBitmap> back = readBack(bad, 3);
            ASSERT_TRUE(back);
            auto *r = static_cast<FBitmapRoot *>(back.get());
            // A stray index costs the current document alone: both documents are kept and the
            // pointer is null.
            EXPECT_EQ(r->documents.count, 2);
            EXPECT_EQ(r->currentDocument, nullptr);
        }
    }
}

TEST(RootRecord, ExtendedDocumentMarkerSkipsItsBlock)
{
    // A writer may put 99999998 and a block where the documents would be.
    const std::string good = fixture("root_docs_v3.qzr");
    // The same 40-byte offset as in the test of damaged bodies, for the same version-3 fixture.
    const size_t body = rootBodyAt(good);
    const size_t marker = body + 2 + 1 + 1 + 4 + 4 * 8;
    std::string docs; // from the marker to the end of the root body
    const std::string end("\xFE\xE0\xF5\x05\0\0\0\0\x02\0\0\0", 12); // end, then the plane count 2
    // The search starts at the document marker, past the group block that opens with the same
    // 99999998. The plane count in the pattern makes a chance match inside the documents less
    // likely.
    const size_t endAt = good.find(end, marker);
    ASSERT_NE(endAt, std::string::npos);
    std::string skipped = good.substr(0, marker);
    // Takes the 8 bytes of the end marker but not the plane count: the pattern is 12 bytes long,
    // and its last four belong to what follows the root body.
    const std::string block = good.substr(marker, endAt + 8 - marker);
    int32_t n = static_cast<int32_t>(block.size());
    // Marker, length, block. The length counts the block alone and not the eight bytes in front of
    // it, so a reader that skips n bytes lands exactly on the plane count.
    skipped += std::string("\xFE\xE0\xF5\x05", 4) + std::string(reinterpret_cast<const char *>(&n), 4) + block;
    skipped += good.substr(endAt + 8);
    // The size word of the record grows by the eight bytes added.
    int32_t size;
    // Copied out with memcpy, as the word sits in a character buffer that need not be aligned for
    // an int32_t.
    std::memcpy(&size, skipped.data() + 4, 4);
    putWord(skipped, 4, size + 8);
    std::unique_ptr<FBitmap> back = readBack(skipped, 3);
    ASSERT_TRUE(back);
    auto *r = static_cast<FBitmapRoot *>(back.get());
    // No documents, yet the planes below read correctly: a skip that was off by even one byte
    // would have spoiled the plane count or the samples.
    EXPECT_EQ(r->documents.count, 0);
    ASSERT_EQ(r->childCount(), 2);
    EXPECT_EQ(r->childAt(1)->getSample(Pt(0, 0)), 0x8080);
}

// The active layer sits inside a group, so the reader has to rebuild the root's list from nested
// layers and not just from the root's direct ones.
TEST(RootRecord, ActiveLayersComeBackInTheActiveList)
{
    FBitmapRoot root(32, 32);
    auto *group = new FBitmapGroup(32, 32, 0);
    FBitmap *inner = new FBitmap8Bit(8, 8, 0);
    group->addLayer(inner, false);
    root.addLayer(new FBitmap8Bit(8, 8, 0), false);
    root.addLayer(group, false);
    // Called after the group has joined the root, so that inner is already part of the root's
    // tree.
    root.toggleActive(inner, true);
    std::unique_ptr<FBitmap> back = readBack(recordOf(root, 3), 3);
    ASSERT_TRUE(back);
    auto *r = static_cast<FBitmapRoot *>(back.get());
    ASSERT_EQ(r->layerCount(), 2);
    ASSERT_EQ(r->layerAt(1)->layerCount(), 1);
    FBitmap *innerBack = r->layerAt(1)->layerAt(0);
    // A nested layer links to the top root, not to the group that holds it.
    EXPECT_EQ(innerBack->root, r);
    ASSERT_EQ(r->activeLayers.count, 1);
    // The list must point at the layer in the tree that was read. The plain layer at index 0 stays
    // inactive, so activity is not given to the whole tree.
    EXPECT_EQ(r->activeLayers.items[0], innerBack);
    EXPECT_FALSE(r->layerAt(0)->active);
}

TEST(GroupRecord, ReadsTheFixtureGroupWithItsExplicitModel)
{
    const std::string bytes = fixture("group_model_v3.qzr");
    int used = 0;
    std::unique_ptr<FBitmap> back = readBack(bytes, 3, &used);
    ASSERT_TRUE(back);
    EXPECT_EQ(used, static_cast<int>(bytes.size()));
    ASSERT_EQ(back->kind(), FBitmap::KindGroup);
    auto *g = static_cast<FBitmapGroup *>(back.get());
    ASSERT_NE(g->explicitModel, nullptr);
    // The model is checked twice: as stored, and below through colors(), which has to prefer it
    // over the model of the layers.
    EXPECT_EQ(g->explicitModel->kind, ColorModel::KindRGB);
    // The grey layer does not decide: the explicit model does.
    EXPECT_EQ(g->colors().kind, ColorModel::KindRGB);
    ASSERT_EQ(g->layerCount(), 1);
    EXPECT_EQ(g->layerAt(0)->getSample(Pt(1, 1)), 0x4040);
}

TEST(GroupRecord, ExplicitModelRoundTripsAndAGroupWithoutOneStaysWithout)
{
    // 0 and 3 stand for the two outcomes: no group body at all, and a body that carries the model.
    for (int v : {0, 3}) {
        SCOPED_TRACE(v);
        FBitmapGroup g(4, 4, 0);
        g.setColorModel(new ColorModel(ColorModel::KindRGB));
        g.addLayer(new FBitmap8Bit(4, 4, 0), false);
        std::unique_ptr<FBitmap> back = readBack(recordOf(g, v), v);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->kind(), FBitmap::KindGroup);
        auto *bg = static_cast<FBitmapGroup *>(back.get());
        // Version 0 stores no body, so no model.
        if (v == 0) {
            EXPECT_EQ(bg->explicitModel, nullptr);
        } else {
            ASSERT_NE(bg->explicitModel, nullptr);
            EXPECT_EQ(bg->explicitModel->kind, ColorModel::KindRGB);
            EXPECT_EQ(bg->colors().kind, ColorModel::KindRGB);
        }
        // The layers survive at both versions; version 0 loses the model and nothing else that is
        // checked here.
        EXPECT_EQ(bg->layerCount(), 1);
        FBitmapGroup plain(4, 4, 0);
        std::unique_ptr<FBitmap> plainBack = readBack(recordOf(plain, v), v);
        ASSERT_TRUE(plainBack);
        // The reader must not make up a model: a group without one reads back with null at version
        // 3 too, where the body is present.
        EXPECT_EQ(static_cast<FBitmapGroup *>(plainBack.get())->explicitModel, nullptr);
    }
}

TEST(RootCopy, CopyRectAsKeepsChannelSlotsAndDocumentsButNoLayers)
{
    auto root = fixtureRoot();
    // Raises the highest slot index from 1 to 3, so childCount() becomes 4. The copy has to keep
    // the empty slots as well, or channel indexes would shift.
    root->ensureChannelSlots(3); // slots 2 and 3 empty
    root->addLayer(new FBitmap8Bit(2, 2, 0), false);
    std::unique_ptr<FBitmap> copy(root->copyRectAs(nullptr, 0, 0, true, true, true, true, nullptr));
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->kind(), FBitmap::KindRoot);
    auto *c = static_cast<FBitmapRoot *>(copy.get());
    ASSERT_EQ(c->childCount(), 4);
    EXPECT_EQ(c->childAt(0), nullptr);
    EXPECT_EQ(c->childAt(2), nullptr);
    EXPECT_EQ(c->childAt(3), nullptr);
    ASSERT_NE(c->childAt(1), nullptr);
    // The channel is a new object with equal samples, so the copy can outlive the source root.
    EXPECT_NE(c->childAt(1), root->childAt(1));
    EXPECT_EQ(c->childAt(1)->getSample(Pt(0, 1)), 0x8080);
    EXPECT_EQ(c->layerCount(), 0);
    EXPECT_EQ(c->composeMode, 2);
    ASSERT_EQ(c->documents.count, 2);
    // Documents are copied too, not shared, and keep their order and counters. The choice of a
    // current one is not carried over, although the source has one.
    EXPECT_NE(c->documents.items[1], root->documents.items[1]);
    EXPECT_EQ(c->documents.items[1]->roadCounter, 7);
    EXPECT_EQ(c->currentDocument, nullptr);
    // A whole-tree copy of a root is a root with its layers.
    std::unique_ptr<FBitmap> tree(copyTreeFrom(*root, nullptr, 0, 0, true, true, true, true, nullptr, nullptr));
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->kind(), FBitmap::KindRoot);
    EXPECT_EQ(tree->layerCount(), 1);
    EXPECT_EQ(tree->childCount(), 4);
    // The copied layer must link to the new root. A link left on the source would dangle once that
    // root is gone.
    EXPECT_EQ(tree->layerAt(0)->root, static_cast<FBitmapRoot *>(tree.get()));
}

} // namespace
