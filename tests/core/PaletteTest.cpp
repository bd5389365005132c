/*
 * Exercises Palette from its entries up to the objects around it: colour lookup through cached
 * maps, the stored record, shared references and copies, and the messages to bitmaps and views.
 * Lookups build the maps on demand, and changes to the palette have to drop them or later lookups
 * would answer from old colours. The record tests write into a BuffArc, compare raw bytes and read
 * them back after a seek to 0. Where a ColorModel is attached, the palette is made with new and
 * the test does not delete it itself.
 */
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/colour/ColorModel.h"
#include "framework/core/colour/FColorsView.h"
#include "framework/core/colour/InverseMap.h"
#include "framework/core/colour/Palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace QZ;

namespace {

std::string bytesOf(const BuffArc &a) { return std::string(reinterpret_cast<const char *>(a.data()), a.size()); }

void set(Palette &p, int i, uint8_t r, uint8_t g, uint8_t b)
{
    const uint8_t rgb[3] = {r, g, b};
    // This both stores the colour and marks the entry as used, which lookups and comparisons
    // depend on.
    p.setEntryRaw(i, rgb);
}

// The plain rule of the inverse map: nearest usable entry by squared
// distance of 5-bit components, the lower index winning ties.
int nearestCell(const uint8_t *entries, int count, int stride, const uint8_t *usable, int cell)
{
    // A cell number packs three 5-bit components with red lowest: (100, 200, 9) becomes 12, 25 and
    // 1, and 12 + 25 * 32 + 1 * 1024 = 1836.
    const int r = cell & 31, g = (cell >> 5) & 31, b = cell >> 10;
    int best = -1, bestD = 0;
    for (int i = 0; i < count; ++i) {
        // Only bit 0 counts, so a flag value of 2 means not usable.
        if (!(usable[i] & 1))
            continue;
        const uint8_t *e = entries + i * stride;
        const int dr = r - (e[0] >> 3), dg = g - (e[1] >> 3), db = b - (e[2] >> 3);
        const int d = dr * dr + dg * dg + db * db;
        if (best < 0 || d < bestD) {
            best = i;
            bestD = d;
        }
    }
    // Without a usable entry the answer is 0, the same value the inverse map holds in that case.
    return best < 0 ? 0 : best;
}

TEST(PaletteBasics, NewPaletteAndEntries)
{
    Palette p;
    EXPECT_EQ(p.usedEntries(), 0);
    EXPECT_EQ(p.transparentIndex, -1);
    EXPECT_EQ(p.matchFlags[200], 1);
    EXPECT_EQ(p.memoryUse(), 1416);
    // With no used entry lookup reports -1, while nearest falls back to 0.
    EXPECT_EQ(p.lookup(10, 20, 30), -1);
    EXPECT_EQ(p.nearest(0, 0, 0), 0);
    EXPECT_FALSE(p.getEntry(0));

    set(p, 9, 1, 2, 3);
    EXPECT_EQ(p.usedMask[1], 0x40); // index 9: bit 0x40 of byte 1
    uint8_t e[4] = {9, 9, 9, 9};
    EXPECT_TRUE(p.getEntry(9, e));
    // The buffer started as all nines, so the last 0 shows that getEntry writes the fourth byte
    // too.
    EXPECT_EQ(std::vector<int>(e, e + 4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_FALSE(p.getEntry(-1, e));
    EXPECT_FALSE(p.getEntry(256, e));
    p.setEntryRaw(256, e); // ignored
    p.setEntryRaw(-3);
    p.setEntryRaw(10); // used, colour unchanged (zero)
    // Only 9 and 10 count; the calls with 256 and -3 changed nothing.
    EXPECT_EQ(p.usedEntries(), 2);
    p.clearUsed();
    EXPECT_EQ(p.usedEntries(), 0);
    EXPECT_EQ(p.entries[9][1], 2); // entries untouched
    p.word0 = 5;
    p.reset();
    EXPECT_EQ(p.word0, 0u);
    EXPECT_EQ(p.entries[9][1], 0);
}

TEST(PaletteLookup, GrayAndColourMaps)
{
    Palette p;
    set(p, 0, 0, 0, 0);
    set(p, 1, 255, 255, 255);
    // (128 - 255)^2 * 3 = 48387 < 128^2 * 3 = 49152.
    EXPECT_EQ(p.lookup(128, 128, 128), 1);
    // Black is now the nearer one: 127^2 * 3 = 48387 against 128^2 * 3 = 49152 for white.
    EXPECT_EQ(p.lookup(127, 127, 127), 0);
    // Both maps exist after grey lookups alone: one byte for each of the 32768 cells and one for
    // each of the 256 grey levels.
    EXPECT_EQ(p.memoryUse(), 1416 + 32768 + 256);
    EXPECT_EQ(p.usedCount, 2);
    // The colour falls in cell (31, 1, 1): 961 + 1 + 1 = 963 from black, but 0 + 900 + 900 = 1800
    // from white.
    EXPECT_EQ(p.lookup(250, 10, 10), 0); // 5-bit cell distance decides

    // A change drops the maps; the next lookup rebuilds them.
    const uint8_t grey[3] = {120, 120, 120};
    p.setEntry(2, grey);
    EXPECT_EQ(p.inverseMap, nullptr);
    EXPECT_EQ(p.grayMap, nullptr);
    EXPECT_EQ(p.lookup(128, 128, 128), 2);

    // Equal distances: the lower index wins in both maps.
    Palette t;
    set(t, 3, 100, 100, 100);
    set(t, 4, 100, 100, 100);
    EXPECT_EQ(t.lookup(100, 100, 100), 3);
    // The unequal components take this lookup to the colour map, where the line before used the
    // grey one.
    EXPECT_EQ(t.lookup(10, 200, 30), 3);
    EXPECT_EQ(t.nearest(0, 0, 0), 3);
}

TEST(PaletteLookup, TransparentAndUnmatchedEntriesAreSkipped)
{
    Palette p;
    set(p, 0, 0, 0, 0);
    set(p, 5, 200, 200, 200);
    set(p, 6, 90, 90, 90);
    EXPECT_EQ(p.lookup(210, 210, 210), 5);
    // No dropMaps call is needed after this: the next lookup already passes over entry 5.
    p.setTransparentIndex(5);
    EXPECT_TRUE(p.getEntry(5)); // still used
    EXPECT_EQ(p.lookup(210, 210, 210), 6);
    EXPECT_EQ(p.nearest(200, 200, 200), 6);
    p.matchFlags[6] = 2; // bit 0 clear: not matched
    // matchFlags is written directly, which the palette cannot notice, so the maps must be dropped
    // by hand or lookups would still return 6.
    p.dropMaps();
    EXPECT_EQ(p.lookup(210, 210, 210), 0);
    EXPECT_EQ(p.lookup(10, 250, 10), 0);
    // Used entries but none usable: the maps exist and give 0.
    p.matchFlags[0] = 0;
    p.dropMaps();
    // This differs from an empty palette, which gives -1: entries are in use here, but none may be
    // matched.
    EXPECT_EQ(p.lookup(210, 20, 210), 0);
    EXPECT_EQ(p.nearest(1, 2, 3), 0);
}

TEST(PaletteLookup, InverseMapMatchesTheNearestRule)
{
    // A fixed seed gives the same palettes on each run, so the mismatch limits below stay
    // meaningful.
    std::mt19937 rng(5);
    for (int trial = 0; trial < 6; ++trial) {
        uint8_t entries[256][4] = {};
        uint8_t usable[256];
        // The first trial has just two candidate colours, where large regions meet; the others
        // have between 1 and 256.
        const int n = trial == 0 ? 2 : 1 + static_cast<int>(rng() % 256);
        for (int i = 0; i < 256; ++i) {
            for (int c = 0; c < 3; ++c)
                entries[i][c] = static_cast<uint8_t>(rng());
            // About one candidate in five is made unusable, and entries from n on never take part
            // although they hold random colours.
            usable[i] = i < n && rng() % 5 != 0 ? 1 : 0;
        }
        if (trial == 1) { // duplicate colours: the lower index keeps the cells
            std::memcpy(entries[7], entries[3], 4);
            usable[3] = usable[7] = 1;
        }
        std::vector<uint16_t> map(32768);
        inverseMapFromEntries(&entries[0][0], 256, map.data(), 4, usable);
        int mismatches = 0;
        for (int cell = 0; cell < 32768; ++cell) {
            const int v = map[cell];
            ASSERT_EQ(v >> 8, v & 0xFF) << cell; // both bytes hold the index
            ASSERT_TRUE(usable[v & 0xFF] & 1);
            // Adds 1 when the map disagrees with the exhaustive search, so a trial is judged by
            // its total and not by its first differing cell.
            mismatches += (v & 0xFF) != nearestCell(&entries[0][0], 256, 4, usable, cell);
        }
        // The flood reaches a cell only through cells the entry also takes;
        // on the lattice a region can be cut, so a rare cell keeps its older
        // entry.
        if (trial < 3)
            EXPECT_EQ(mismatches, 0) << "trial " << trial;
        else
            EXPECT_LE(mismatches, 16) << "trial " << trial;
    }
    // A 3-byte stride and no usable entry at all.
    const uint8_t packed[6] = {0, 0, 0, 255, 255, 255};
    // The 2 in neither has bit 0 clear, so it checks that other bits do not make an entry usable.
    const uint8_t both[2] = {1, 1}, neither[2] = {0, 2};
    // The filler value shows that cell 0 is really written and not merely left at zero.
    std::vector<uint16_t> map(32768, 0x5555);
    inverseMapFromEntries(packed, 2, map.data(), 3, both);
    EXPECT_EQ(map[0], 0);
    // The last cell is (31, 31, 31), white, which is entry 1 in both bytes.
    EXPECT_EQ(map[32767], 0x0101);
    inverseMapFromEntries(packed, 2, map.data(), 3, neither);
    // With nothing usable the old contents are overwritten with 0; the map still held 0x0101 from
    // the call before.
    EXPECT_EQ(map[32767], 0);
}

TEST(PaletteContent, EqualityAndAssignment)
{
    Palette a, b;
    set(a, 1, 1, 2, 3);
    set(b, 1, 1, 2, 3);
    b.entries[7][0] = 99; // unused: does not matter
    b.word0 = 4;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == a);
    set(b, 2, 0, 0, 0);
    EXPECT_FALSE(a == b); // used masks differ
    // Clearing the mask and setting entry 1 again makes the masks equal, so the next comparison
    // can fail only on the colour.
    b.clearUsed();
    set(b, 1, 1, 2, 4);
    EXPECT_FALSE(a == b);

    a.transparentIndex = 4;
    a.spare[63] = 0x77;
    a.matchFlags[0] = 0;
    Palette copy(a);
    EXPECT_TRUE(copy == a);
    EXPECT_EQ(copy.transparentIndex, 4);
    EXPECT_EQ(copy.spare[63], 0x77);
    EXPECT_EQ(copy.matchFlags[0], 0);
    // The settings are copied, but the list of users is not: nobody is attached to the new
    // palette.
    EXPECT_EQ(copy.users.count, 0);
    // This builds the maps in the copy, so that the check after assign can see them dropped.
    copy.lookup(1, 2, 3);
    copy.assign(b);
    EXPECT_EQ(copy.inverseMap, nullptr);
    EXPECT_TRUE(copy == b);
    // b never had a transparent index, and its -1 replaces the 4 that came from a.
    EXPECT_EQ(copy.transparentIndex, -1);
}

TEST(PaletteContent, SetEntriesAndAReadyInverseMap)
{
    Palette p;
    set(p, 200, 1, 1, 1);
    const uint8_t rgb[9] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    std::vector<uint16_t> ready(32768);
    for (int i = 0; i < 32768; ++i)
        ready[i] = static_cast<uint16_t>(0x0100 | (i % 3));
    // setEntries replaces the whole used set, so entry 200 is no longer used afterwards. The map
    // is taken over because its grid size is 32.
    p.setEntries(3, rgb, ready.data(), 32);
    EXPECT_EQ(p.usedEntries(), 3);
    EXPECT_FALSE(p.getEntry(200));
    uint8_t e[4];
    ASSERT_TRUE(p.getEntry(2, e));
    EXPECT_EQ(e[0], 70);
    ASSERT_NE(p.inverseMap, nullptr);
    // The installed map answers colour lookups (its low bytes).
    const int cell = (9 >> 3) << 10 | (200 >> 3) << 5 | (100 >> 3);
    // Cell 1836 gives 1836 % 3 = 0, while the nearest entry would be 2, so the answer must come
    // from the installed map. Its high bytes are all 1 and play no part.
    EXPECT_EQ(p.lookup(100, 200, 9), cell % 3);
    // Another grid size installs nothing.
    p.setEntries(3, rgb, ready.data(), 16);
    EXPECT_EQ(p.inverseMap, nullptr);
}

TEST(PaletteRecord, ImageLayoutAndRoundTrip)
{
    Palette p;
    p.word0 = 0x01020304;
    set(p, 0, 0x11, 0x22, 0x33);
    set(p, 255, 0xAA, 0xBB, 0xCC);
    p.transparentIndex = 255;
    p.matchFlags[1] = 0;
    p.spare[0] = 0x5A;
    BuffArc a;
    p.writeRecord(a);
    const std::string bytes = bytesOf(a);
    // The image is word0 at 0, the transparent index at 4, the used mask at 8, the entries at 40,
    // matchFlags at 1064 and spare at 1320, ending at 1384. Two empty extensions follow, each just
    // a four-byte length of 0.
    ASSERT_EQ(bytes.size(), 1384u + 8);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x04\x03\x02\x01\xff\x00\x00\x00", 8));
    EXPECT_EQ(static_cast<uint8_t>(bytes[8]), 0x80);       // index 0
    EXPECT_EQ(static_cast<uint8_t>(bytes[8 + 31]), 0x01);  // index 255
    EXPECT_EQ(bytes.substr(40, 4), std::string("\x11\x22\x33\x00", 4));
    EXPECT_EQ(bytes.substr(40 + 255 * 4, 4), std::string("\xaa\xbb\xcc\x00", 4));
    EXPECT_EQ(bytes[1064], 1);
    EXPECT_EQ(bytes[1065], 0);
    EXPECT_EQ(bytes[1320], 0x5A);
    EXPECT_EQ(bytes.substr(1384), std::string(8, '\0'));

    // Reading replaces the image, drops the maps and tells the users; the
    // extensions are skipped.
    BuffArc in;
    in.write(bytes.data(), 1384);
    in.writeInt32(3);
    in.write("xyz", 3);
    in.writeInt32(0);
    in.seek(0);
    Palette *q = new Palette;
    ColorModel m(11, q);
    FColorsView view(&m);
    // Clears the change bits, so that 0xFF after readRecord can only come from the palette's
    // message.
    view.clearAll();
    q->lookup(0, 0, 0);
    q->readRecord(in);
    EXPECT_EQ(in.tell(), in.size());
    EXPECT_EQ(q->inverseMap, nullptr);
    EXPECT_EQ(view.changed[17], 0xFF);
    BuffArc out;
    q->writeRecord(out);
    // The three extension bytes are not kept, so the palette writes two zero lengths again and
    // matches the original bytes.
    EXPECT_EQ(bytesOf(out), bytes);
}

TEST(PaletteRecord, ReferencesStoreEachPaletteOnce)
{
    Palette p, other;
    set(p, 0, 9, 8, 7);
    PaletteWriteTable wt;
    BuffArc a;
    wt.writeRef(a, &p);
    wt.writeRef(a, &p);
    wt.writeRef(a, nullptr);
    wt.writeRef(a, &other);
    ASSERT_EQ(wt.count, 2);
    const std::string bytes = bytesOf(a);
    // A first reference is a mode byte 2, a four-byte table position, the 1392-byte record and a
    // four-byte extension length, 1401 bytes together. A repeat is mode 1 with position and
    // extension, 9 bytes; a null pointer is mode 0 with the extension, 5 bytes.
    const size_t first = 1 + 4 + 1392 + 4;
    EXPECT_EQ(bytes.substr(0, 5), std::string("\x02\x00\x00\x00\x00", 5));
    EXPECT_EQ(bytes.substr(first, 9), std::string("\x01\x00\x00\x00\x00\x00\x00\x00\x00", 9));
    EXPECT_EQ(bytes.substr(first + 9, 5), std::string("\x00\x00\x00\x00\x00", 5));
    EXPECT_EQ(bytes.substr(first + 14, 5), std::string("\x02\x01\x00\x00\x00", 5));

    a.seek(0);
    // Positions count palettes in the order they were first met, so the references must be read in
    // the order they were written.
    PaletteReadTable rt;
    bool created = false;
    Palette *r1 = rt.readRef(a, &created);
    EXPECT_TRUE(created);
    Palette *r2 = rt.readRef(a, &created);
    EXPECT_FALSE(created);
    EXPECT_EQ(rt.readRef(a), nullptr);
    Palette *r3 = rt.readRef(a);
    EXPECT_EQ(a.tell(), a.size());
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1, r2);
    EXPECT_TRUE(*r1 == p);
    EXPECT_NE(r3, r1);
    EXPECT_EQ(rt.count, 2);
    // r1 and r2 are the same object, so it is deleted once; the palettes read belong to the
    // caller, not to the table.
    delete r1;
    delete r3;
}

TEST(PaletteRecord, BadReferences)
{
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"position past the table", std::string("\x01\x00\x00\x00\x00\x00\x00\x00\x00", 9)},
        {"negative position", std::string("\x01\xff\xff\xff\xff\x00\x00\x00\x00", 9)},
        {"negative extension", std::string("\x00\xff\xff\xff\xff", 5)},
        {"record cut short", std::string("\x02\x00\x00\x00\x00", 5) + std::string(100, '\0')},
        {"mode 2 with a bad extension", std::string("\x02\x00\x00\x00\x00", 5) + std::string(1392, '\0') +
                                            std::string("\xff\xff\xff\xff", 4)},
    };
    for (const Case &c : cases) {
        BuffArc a;
        a.write(c.bytes.data(), static_cast<int>(c.bytes.size()));
        // Writing leaves the position at the end, so reading has to start with a seek back.
        a.seek(0);
        PaletteReadTable rt;
        try {
            rt.readRef(a);
            ADD_FAILURE() << c.what;
        } catch (Err e) {
            EXPECT_EQ(e, ErrBadData) << c.what;
        }
        // The table starts empty, which also makes position 0 in the first case out of range. In
        // the mode 2 cases the new palette must be taken out again when the throw comes.
        EXPECT_EQ(rt.count, 0) << c.what; // nothing half-read stays listed
    }
    // Unknown modes read the extension and give none.
    BuffArc a;
    a.write("\x07\x02\x00\x00\x00zz", 7);
    a.seek(0);
    PaletteReadTable rt;
    EXPECT_EQ(rt.readRef(a), nullptr);
    // One mode byte, four length bytes and the two extension bytes make 7, so the next item in a
    // stream would still be found.
    EXPECT_EQ(a.tell(), 7);
}

TEST(PaletteCopies, CopyMapKeepsSharing)
{
    Palette a, b;
    set(a, 0, 1, 1, 1);
    PaletteCopyMap map;
    EXPECT_EQ(map.copyFor(nullptr), nullptr);
    Palette *ca = map.copyFor(&a);
    EXPECT_NE(ca, &a);
    EXPECT_TRUE(*ca == a);
    // A second request for the same source returns the first copy, which lets objects that shared
    // a palette share its copy too.
    EXPECT_EQ(map.copyFor(&a), ca);
    Palette *cb = map.copyFor(&b);
    EXPECT_NE(cb, ca);
    // The null request took no place in the map.
    EXPECT_EQ(map.count, 2);
    delete ca;
    delete cb;
}

// A view of a bitmap, as the layered-bitmap subsystem's views are.
class BitmapView : public FColorsView {
public:
    BitmapView(ColorModel *m, FBitmap *b) : FColorsView(m), bitmap(b) {}
    // The palette learns from this which bitmap needs its pixels remapped; views without one, like
    // plain below, cause no remap call.
    FBitmap *listenedBitmap() const override { return bitmap; }
    FBitmap *bitmap;
};

std::vector<std::pair<int, std::pair<int, int>>> remaps;
// The fake bitmaps lie 8 bytes apart in one 24-byte array, so the low address bytes are enough to
// tell them apart.
int fakeId(FBitmap *b) { return static_cast<int>(reinterpret_cast<uintptr_t>(b) & 0xFF); }

TEST(PaletteRemap, TransparentIndexTellsEachBitmapOnce)
{
    alignas(8) static char bitmaps[3][8];
    // The pointers serve only as identities; the test's hook never looks inside them.
    FBitmap *b1 = reinterpret_cast<FBitmap *>(bitmaps[0]);
    FBitmap *b2 = reinterpret_cast<FBitmap *>(bitmaps[1]);
    remaps.clear();
    Palette::replaceIndex = [](FBitmap *b, int from, int to) { remaps.push_back({fakeId(b), {from, to}}); };

    Palette *p = new Palette;
    {
        ColorModel m1(11, p), m2(11, p);
        // v1 and v3 show the same bitmap through different models, so the palette has to recognise
        // b1 across its users.
        BitmapView v1(&m1, b1), v2(&m1, b2), v3(&m2, b1);
        FColorsView plain(&m2);
        p->setTransparentIndex(5);
        ASSERT_EQ(remaps.size(), 2u); // b1 once, then b2
        EXPECT_EQ(remaps[0], std::make_pair(fakeId(b1), std::make_pair(5, -1)));
        EXPECT_EQ(remaps[1], std::make_pair(fakeId(b2), std::make_pair(5, -1)));
        remaps.clear();
        p->setTransparentIndex(5); // unchanged: nothing
        EXPECT_TRUE(remaps.empty());
        p->setTransparentIndex(7); // the old index comes back first
        // Two steps for two bitmaps: -1 back to 5 for both, then 7 to -1 for both. In the opposite
        // order the pixels just turned to -1 would become 5 as well.
        ASSERT_EQ(remaps.size(), 4u);
        EXPECT_EQ(remaps[0].second, std::make_pair(-1, 5));
        EXPECT_EQ(remaps[2].second, std::make_pair(7, -1));
        remaps.clear();
        p->setTransparentIndex(-1);
        ASSERT_EQ(remaps.size(), 2u);
        EXPECT_EQ(remaps[1].second, std::make_pair(-1, 7));
        remaps.clear();
        p->remapIndex(3, 3);
        EXPECT_TRUE(remaps.empty());
    }
    // The hook is static and would otherwise stay installed for later palettes.
    Palette::replaceIndex = nullptr;
    Palette q;
    q.setTransparentIndex(2); // no hook: the index still changes
    EXPECT_EQ(q.transparentIndex, 2);
}

TEST(PaletteViews, EntryChangesReachTheViews)
{
    Palette *p = new Palette;
    ColorModel m(11, p);
    FColorsView v(&m);
    v.clearAll();
    const uint8_t rgb[3] = {1, 2, 3};
    p->setEntry(9, rgb);
    // Entry 9 is bit 0x80 >> 1 of byte 1, the same layout as the palette's used mask.
    EXPECT_EQ(v.changed[1], 0x40);
    EXPECT_EQ(v.changed[0], 0);
    v.clearChanged(9);
    EXPECT_EQ(v.changed[1], 0);
    Palette src;
    // src has no used entries, yet the assignment marks all 256 entries as changed, 8 in each of
    // the 32 bytes.
    p->assign(src);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(v.changed[i], 0xFF);
}

} // namespace
