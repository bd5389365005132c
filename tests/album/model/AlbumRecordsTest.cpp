// The album's records written by another writer (tools/make-album-record-
// fixtures, from the byte layouts alone) read by ours, our writer's bytes
// and round trips, and damaged page records refused.
#include "album/model/CAlbumBookInfo.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/PageRecord.h"
#include "album/model/UnitTags.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/stroke/Basis.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Both folders end in a backslash because stored names are appended to them directly.
const char kDataFolder[] = "D:\\Program\\Env\\Lumoro\\";
const char kAlbumFolder[] = "D:\\Album\\";
// Chosen so that their stored bytes, low byte first, can be searched for in a record: FE CA AD 0B
// here and 92 10 00 00 for 4242.
constexpr int32_t kPhotoA = 0x0BADCAFE;
constexpr int32_t kPhotoB = 4242;

Bytes fixture(const char *name)
{
    const std::string s = QZTest::readFileBytes(QZTest::fixturePath(std::string("albumrecords/") + name));
    return Bytes(s.begin(), s.end());
}

// An archive filled with the given bytes and set back to its start, ready for a read. Empty input
// skips the write, since an empty vector may have no data pointer to pass.
struct Reading {
    explicit Reading(const Bytes &bytes)
    {
        if (!bytes.empty())
            arc.write(bytes.data(), static_cast<int>(bytes.size()));
        arc.seek(0);
    }
    QZ::BuffArc arc;
};

// Runs one write into a fresh archive and returns a copy of its bytes, so the result outlives the
// archive.
Bytes written(const std::function<void(QZ::ARCBase &)> &write)
{
    QZ::BuffArc arc;
    write(arc);
    return Bytes(arc.data(), arc.data() + arc.size());
}

// ---- Settings and photo records ---------------------------------------------------

TEST(AlbumRecords, SettingsOfAnotherWriterReadAndWriteBackByteForByte)
{
    const Bytes bytes = fixture("settings.rec");
    CAlbumBookInfo info;
    {
        Reading r(bytes);
        ASSERT_TRUE(info.readRecord(r.arc));
        // The reader must stop exactly at the end of the record, because in an album file the next
        // record would begin there.
        EXPECT_EQ(r.arc.tell(), static_cast<int64_t>(bytes.size()));
    }
    EXPECT_EQ(info.title, CString("\x83\x41\x83\x8B\x83\x6F\x83\x80")); // アルバム
    EXPECT_EQ(info.pageWidth, 1170);
    EXPECT_EQ(info.pageHeight, 826);
    EXPECT_EQ(info.coverTextureOption, 3);
    EXPECT_EQ(info.coverTexture, CString("Texture\\Page\\T00_0001\\color_4001.png"));
    EXPECT_EQ(info.coverBinding, CString("Bind\\b.png"));
    EXPECT_EQ(info.innerTemplate, CString("Template\\Page\\0506.fff"));
    EXPECT_EQ(info.backTextureOption, 5);
    EXPECT_EQ(info.spineOption, -1);
    EXPECT_EQ(info.spineThirdPath, CString("y\\z.png"));
    EXPECT_EQ(info.titleColour, 0x123456);
    EXPECT_EQ(info.photoResolution, 640);
    EXPECT_EQ(info.reserved[4], 77);
    // readRecord keeps the stored paths as they are, which is what lets the same bytes come out
    // again. The checked read below changes paths, so its result could not pass this comparison.
    EXPECT_EQ(written([&](QZ::ARCBase &a) { info.write(a); }), bytes);

    // The checked read places the paths below the data folder and drops the
    // paths the album does not use.
    CAlbumBookInfo checked;
    Reading r(bytes);
    ASSERT_TRUE(checked.read(r.arc, kDataFolder));
    EXPECT_EQ(checked.coverTexture, CString(kDataFolder) + "Texture\\Page\\T00_0001\\color_4001.png");
    EXPECT_EQ(checked.innerTemplate, CString(kDataFolder) + "Template\\Page\\0506.fff");
    EXPECT_TRUE(checked.innerTexture.IsEmpty());
    for (const CString *dropped :
         {&checked.coverBinding, &checked.backBinding, &checked.spineSecondPath, &checked.spineThirdPath})
        EXPECT_TRUE(dropped->IsEmpty());
    EXPECT_EQ(checked.spineImage, CString(kDataFolder) + "Texture\\Bind\\LumaroBind1_1.png");

    // A page side or resolution no page can have is the file's error.
    struct Damage {
        // Each row damages one field, named by a member pointer, in a copy of good settings. Page
        // sides are accepted from 1 to 32768, so the rows lie on both sides of that limit. The
        // resolution starts at 1 as well, and its largest 32-bit value is refused.
        const char *what;
        int32_t CAlbumBookInfo::*field;
        int32_t value;
        bool reads;
    } damages[] = {
        {"width 0", &CAlbumBookInfo::pageWidth, 0, false},
        {"width -5", &CAlbumBookInfo::pageWidth, -5, false},
        {"width 2^31-1", &CAlbumBookInfo::pageWidth, INT32_MAX, false},
        {"width 32768", &CAlbumBookInfo::pageWidth, 32768, true},
        {"height 32769", &CAlbumBookInfo::pageHeight, 32769, false},
        {"resolution 0", &CAlbumBookInfo::photoResolution, 0, false},
        {"resolution 1", &CAlbumBookInfo::photoResolution, 1, true},
        {"resolution 2^31-1", &CAlbumBookInfo::photoResolution, INT32_MAX, false},
    };
    for (const Damage &d : damages) {
        CAlbumBookInfo damaged = info;
        damaged.*d.field = d.value;
        // The writer stores the bad value without complaint. The refusal is the checked read's
        // task.
        const Bytes stored = written([&](QZ::ARCBase &a) { damaged.write(a); });
        Reading again(stored);
        CAlbumBookInfo back;
        EXPECT_EQ(back.read(again.arc, kDataFolder), d.reads) << d.what;
    }
}

TEST(AlbumRecords, PhotoOfAnotherWriterReadsAndWritesBackByteForByte)
{
    const Bytes bytes = fixture("photo.rec");
    CAlbumPhotoInfo info;
    Reading r(bytes);
    ASSERT_TRUE(info.readRecord(r.arc, kAlbumFolder));
    EXPECT_EQ(r.arc.tell(), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(info.id, kPhotoA);
    EXPECT_EQ(info.sourcePath, CString("C:\\\x8E\xCA\x90\x5E\\\x95\x5C.jpg")); // C:\写真\表.jpg
    // With true the getters put the album folder in front, and with false they return the bare
    // stored name. This name begins with the 95 5C character, whose second byte must not be taken
    // for a separator.
    EXPECT_EQ(info.getOriginalPath(true), CString(kAlbumFolder) + "\x95\x5C.jpg");
    EXPECT_EQ(info.getEditedPath(true), CString(kAlbumFolder) + "e.png");
    EXPECT_EQ(info.getMaskPath(false), CString("m.qzf"));
    // The fixture numbers these fields 101 to 114 in the order of the record, so two fields
    // swapped by the reader show up at once.
    const int32_t numbers[] = {info.sourceTime, info.sourceSize,  info.reserved1,  info.reserved2, info.reserved3,
                               info.pictureTime, info.pictureSize, info.reserved4, info.reserved5, info.reserved6,
                               info.editedTime,  info.editedSize,  info.reserved7, info.reserved8};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(numbers[i], 101 + i) << i;
    EXPECT_EQ(info.getThumbnailSize(), 640);
    EXPECT_EQ(written([&](QZ::ARCBase &a) { EXPECT_TRUE(info.writeRecord(a)); }), bytes);
    // Ids made after the read stay above the one read.
    EXPECT_GT(CAlbumPhotoInfo::allocateId(), kPhotoA);
}

// An album holding the largest id: later ids are positive, unused ones.
TEST(AlbumRecords, IdsPastTheLargestTakeUnusedOnesAboveZero)
{
    // One above the largest id would overflow, so the allocator has to look for a free id further
    // down. Noting 1 afterwards marks that id as used too. The ids are kept in static state and
    // not by an album.
    CAlbumPhotoInfo::noteId(INT32_MAX);
    CAlbumPhotoInfo::noteId(1);
    const int32_t a = CAlbumPhotoInfo::allocateId();
    // Takes the id that would naturally come next, so the second allocation has to step over it.
    CAlbumPhotoInfo::noteId(a + 1);
    const int32_t b = CAlbumPhotoInfo::allocateId();
    for (const int32_t id : {a, b}) {
        EXPECT_GT(id, 1);
        EXPECT_NE(id, INT32_MAX);
    }
    EXPECT_NE(a, b);
    EXPECT_NE(b, a + 1);
}

// ---- Page records ---------------------------------------------------------------

struct Unit {
    uint32_t category, tagId;
};

// Lists category and tag id of each unit in a vector layer. A missing layer or one without a path
// document gives an empty list, which is right for pages that have no units. The all-ones argument
// lets photo, empty-cell and text units through alike.
std::vector<Unit> unitsOf(QZ::FBitmap *layer)
{
    std::vector<Unit> out;
    QZ::Array<KV::UnitInfo> infos;
    if (layer && layer->pathDocument)
        collectPageUnits(layer->pathDocument.get(), infos, 0xFFFFFFFFu);
    for (const KV::UnitInfo &u : infos)
        out.push_back({u.category, u.tagId});
    return out;
}

struct PictureSize {
    int width, height; // 0, 0: none
};

struct PageCase {
    // What one fixture page must hold. Codes and pictures share an index, and a code of 1 means
    // that the record stores a stream there. With 0 or 2 there is none, and the expected size is
    // 0x0.
    const char *file;
    int32_t kind, reservedA, reservedB;
    const char *texture, *binding, *templ; // below the data folder; "" for none
    int32_t width, height;
    int32_t codes[4];
    PictureSize pictures[4];
    std::vector<Unit> units;
    std::vector<int32_t> photoIds;
    bool marker;
    const char *label;
    int32_t rgb[3];
};

const std::vector<PageCase> &pageCases()
{
    // The codes have to come from the record and not from its kind: back.rec has 2, 2, 0, 1, while
    // our writer gives that kind 2, 1, 1, 0. inner.rec is the fullest case, with units, two photo
    // records and a marker.
    static const std::vector<PageCase> cases = {
        {"inner.rec", 2, 7, -3, "Texture\\Page\\T01_0001\\1009001.png", "", "Template\\Page\\0506.fff", 240, 160,
         {1, 2, 1, 0}, {{16, 8}, {0, 0}, {240, 160}, {0, 0}},
         {{kCategoryPhoto, uint32_t(kPhotoA)}, {kCategoryEmptyCell, 9}, {kCategoryTextObject, 9}},
         {kPhotoA, kPhotoB}, true, "\x82\xB5\x82\xA8\x82\xE8", {65535, 0, 4660}}, // しおり
        {"cover.rec", 1, 0, 0, "Texture\\Page\\T00_0001\\color_4001.png", "Texture\\Bind\\LumaroBind1_1.png",
         "Template\\Cover\\002.fff", 300, 200, {2, 1, 1, 0}, {{0, 0}, {8, 200}, {300, 200}, {0, 0}},
         {{kCategoryEmptyCell, 1}}, {}, false, "", {0, 0, 0}},
        {"back.rec", 3, 1, 2, "", "", "", 300, 200, {2, 2, 0, 1}, {{0, 0}, {0, 0}, {0, 0}, {150, 200}}, {}, {},
         false, "x", {1, 2, 3}},
        // A texture stream without a picture: none.
        {"blank.rec", 2, 0, 0, "", "", "", 100, 50, {1, 2, 1, 0}, {{0, 0}, {0, 0}, {100, 50}, {0, 0}}, {}, {},
         false, "", {0, 0, 0}},
    };
    return cases;
}

// An empty path stays empty and does not turn into the bare data folder, which would look like a
// path that is set.
CString below(const char *path) { return *path ? CString(kDataFolder) + path : CString(); }

void expectPage(const PageCase &c, const PageRecord &page, const char *what)
{
    // The same checks run for several files and for both the first and the second read, so each
    // failure has to say which one it belongs to.
    SCOPED_TRACE(std::string(c.file) + " " + what);
    EXPECT_EQ(page.kind, c.kind);
    EXPECT_EQ(page.reservedA, c.reservedA);
    EXPECT_EQ(page.reservedB, c.reservedB);
    EXPECT_EQ(page.texturePath, below(c.texture));
    EXPECT_EQ(page.bindingPath, below(c.binding));
    EXPECT_EQ(page.templatePath, below(c.templ));
    EXPECT_EQ(page.width, c.width);
    EXPECT_EQ(page.height, c.height);
    for (int i = 0; i < PageRecord::kPictureCount; ++i) {
        EXPECT_EQ(page.codes[i], c.codes[i]) << "code " << i;
        // A missing picture counts as 0x0, so the table needs no separate flag for it.
        QZ::FBitmap *p = page.pictures[i].get();
        EXPECT_EQ(p ? p->width : 0, c.pictures[i].width) << "picture " << i;
        EXPECT_EQ(p ? p->height : 0, c.pictures[i].height) << "picture " << i;
    }
    const std::vector<Unit> units = unitsOf(page.pictures[PageRecord::kVector].get());
    // The sizes must agree before the loop uses one index for both lists. The assertion leaves
    // only this function, and the caller goes on with its next case.
    ASSERT_EQ(units.size(), c.units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(units[i].category, c.units[i].category) << "unit " << i;
        EXPECT_EQ(units[i].tagId, c.units[i].tagId) << "unit " << i;
    }
    ASSERT_EQ(page.photos.size(), c.photoIds.size());
    for (size_t i = 0; i < page.photos.size(); ++i) {
        EXPECT_EQ(page.photos[i]->id, c.photoIds[i]);
        EXPECT_EQ(page.photos[i]->albumFolder, CString(kAlbumFolder));
    }
    EXPECT_EQ(page.markerFlag, c.marker);
    EXPECT_EQ(page.markerLabel, CString(c.label));
    EXPECT_EQ(page.markerRed, c.rgb[0]);
    EXPECT_EQ(page.markerGreen, c.rgb[1]);
    EXPECT_EQ(page.markerBlue, c.rgb[2]);
}

bool readPage(PageRecord &page, const Bytes &bytes)
{
    Reading r(bytes);
    const bool ok = page.read(r.arc, kDataFolder, kAlbumFolder);
    // A page that is accepted must use up its bytes exactly. A refused page may stop anywhere, and
    // an error thrown by the read passes through to the caller.
    EXPECT_TRUE(!ok || r.arc.tell() == static_cast<int64_t>(bytes.size()));
    return ok;
}

Bytes writePage(PageRecord &page)
{
    // write takes the picture streams as an array of its own, so they are passed as plain pointers
    // while the page keeps ownership.
    QZ::FBitmap *const streams[PageRecord::kPictureCount] = {
        page.pictures[0].get(), page.pictures[1].get(), page.pictures[2].get(), page.pictures[3].get()};
    return written([&](QZ::ARCBase &a) { EXPECT_TRUE(page.write(a, streams)); });
}

TEST(AlbumRecords, PagesOfAnotherWriterRead)
{
    for (const PageCase &c : pageCases()) {
        PageRecord page;
        ASSERT_TRUE(readPage(page, fixture(c.file))) << c.file;
        expectPage(c, page, "as read");
    }
}

TEST(AlbumRecords, PagesWrittenReadBackEqual)
{
    // Not those that lack a picture their kind stores (the back cover's
    // vector layer, the blank page's texture).
    for (const PageCase &c : pageCases()) {
        // A kind that stores a picture at some index cannot be written without one there. back.rec
        // and blank.rec therefore drop out, and the inner page and the cover remain.
        bool complete = true;
        for (int i = 0; i < PageRecord::kPictureCount; ++i)
            if (PageRecord::writtenCode(c.kind, i) == 1 && c.pictures[i].width == 0)
                complete = false;
        if (!complete)
            continue;
        PageRecord page;
        ASSERT_TRUE(readPage(page, fixture(c.file))) << c.file;
        // These bytes are not compared with the fixture, because the stored paths may differ in
        // the part above the data folder. The stable form is reached after one write, and the
        // second write is held against it.
        const Bytes bytes = writePage(page);
        PageRecord back;
        ASSERT_TRUE(readPage(back, bytes)) << c.file;
        // The paths come back cut to their data-folder part; the codes are
        // the kind's, which these records already had.
        expectPage(c, back, "written and read");
        // Byte for byte once written by us.
        EXPECT_EQ(writePage(back), bytes) << c.file;
    }
}

TEST(AlbumRecords, WritesTakeTheKindsCodesAndNeedTheirPictures)
{
    PageRecord source;
    ASSERT_TRUE(readPage(source, fixture("inner.rec")));
    QZ::FBitmap *texture = source.pictures[PageRecord::kTexture].get();
    QZ::FBitmap *vector = source.pictures[PageRecord::kVector].get();
    struct Case {
        int32_t kind;
        int32_t codes[4];
    } cases[] = {{1, {2, 1, 1, 0}}, {2, {1, 2, 1, 0}}, {3, {2, 1, 1, 0}}};
    for (const Case &c : cases) {
        PageRecord page;
        page.kind = c.kind;
        page.width = 240;
        page.height = 160;
        page.markerLabel = ""; // length 1 and a NUL
        // Streams are offered at all four places, so it is the kind that decides which are stored.
        // For kind 2, code 2 at index 1 leaves that stream out and the page reads back with no
        // picture there.
        QZ::FBitmap *const streams[4] = {texture, texture, vector, vector};
        const Bytes bytes = written([&](QZ::ARCBase &a) { EXPECT_TRUE(page.write(a, streams)); });
        PageRecord back;
        ASSERT_TRUE(readPage(back, bytes)) << c.kind;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(back.codes[i], c.codes[i]) << c.kind << " code " << i;
            EXPECT_EQ(back.pictures[i] != nullptr, c.codes[i] == 1) << c.kind << " picture " << i;
        }
        // The marker: its flag, the empty label as length 1 and its NUL, the
        // colour, then the two record ends.
        const Bytes tail(bytes.end() - 45, bytes.end());
        // The flag, the length and the NUL make 9 bytes, the three colour words 12, and each
        // record end 12 more: eight zero bytes and a mark of four FF. That is the 45 bytes taken
        // from the end.
        Bytes expected = {0, 0, 0, 0, 1, 0, 0, 0, 0};
        expected.resize(expected.size() + 12);
        for (int end = 0; end < 2; ++end) {
            expected.resize(expected.size() + 8);
            expected.insert(expected.end(), 4, 0xFF);
        }
        EXPECT_EQ(tail, expected) << c.kind;

        // A picture the kind stores that is missing fails the write.
        QZ::FBitmap *const none[4] = {nullptr, nullptr, vector, nullptr};
        // Only the vector stream is given here, so each kind lacks a picture it has to store, the
        // texture or the binding.
        EXPECT_FALSE(page.write(*std::make_unique<QZ::BuffArc>(), none)) << c.kind;
    }
    // So does a missing photo record.
    PageRecord page;
    page.kind = 2;
    page.width = page.height = 10;
    // Every picture is present this time, so the null photo entry is the one thing that can fail
    // the write.
    page.photos.emplace_back(nullptr);
    QZ::FBitmap *const streams[4] = {texture, nullptr, vector, nullptr};
    QZ::BuffArc arc;
    EXPECT_FALSE(page.write(arc, streams));
}

// A page record rebuilt by our writer from the inner page with one change.
Bytes innerWith(const std::function<void(PageRecord &)> &change)
{
    PageRecord page;
    EXPECT_TRUE(readPage(page, fixture("inner.rec")));
    // The change goes into a page that was read correctly, so the rest of the record stays valid
    // and a refusal comes from the change alone.
    change(page);
    return writePage(page);
}

TEST(AlbumRecords, StoredPathsAreCutAndKeptBelowTheDataFolder)
{
    // The texture path keeps four components and the other two keep three, counted from the end.
    // That makes "..\\..\\Texture\\Bind\\b.png" harmless, but "a\\b\\..\\..\\b.png" becomes
    // "..\\..\\b.png" and still climbs. A colon or a leading backslash in what is left is refused
    // too.
    struct Case {
        const char *texture, *binding, *templ;
        bool accepted;
        const char *readTexture, *readBinding, *readTemplate;
    } cases[] = {
        // Cut to their last components: what lay above them is gone.
        {"C:\\P\\Env\\Lumoro\\Texture\\Page\\G\\t.png", "..\\..\\Texture\\Bind\\b.png",
         "\\\\h\\s\\Template\\Page\\p.fff", true, "Texture\\Page\\G\\t.png", "Texture\\Bind\\b.png",
         "Template\\Page\\p.fff"},
        // What is left still reaches out.
        {"..\\t.png", "", "", false, nullptr, nullptr, nullptr},
        {"", "a\\b\\..\\..\\b.png", "", false, nullptr, nullptr, nullptr},
        {"", "", "C:\\t.fff", false, nullptr, nullptr, nullptr},
        {"", "", "\\t.fff", false, nullptr, nullptr, nullptr},
        {"", "", "Template\\a:b\\t.fff", false, nullptr, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        const Bytes bytes = innerWith([&](PageRecord &p) {
            p.texturePath = c.texture;
            p.bindingPath = c.binding;
            p.templatePath = c.templ;
        });
        PageRecord back;
        EXPECT_EQ(readPage(back, bytes), c.accepted) << c.texture << c.binding << c.templ;
        // The expected paths of the refused rows are null, so they may only be used for an
        // accepted page.
        if (c.accepted) {
            EXPECT_EQ(back.texturePath, below(c.readTexture));
            EXPECT_EQ(back.bindingPath, below(c.readBinding));
            EXPECT_EQ(back.templatePath, below(c.readTemplate));
        }
    }
}

// Offset of the first occurrence of a byte string, -1 when absent.
int findBytes(const Bytes &in, const Bytes &what, size_t from = 0)
{
    // Comparing i plus the length with the size keeps the last comparison inside the data, and a
    // pattern longer than the data is simply not found.
    for (size_t i = from; i + what.size() <= in.size(); ++i)
        if (std::memcmp(in.data() + i, what.data(), what.size()) == 0)
            return static_cast<int>(i);
    return -1;
}

void put32(Bytes &b, int at, int32_t v)
{
    // Stores the low byte first. The cast to unsigned gives negative values fixed bytes, so -8
    // becomes F8 FF FF FF.
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
}

int32_t get32(const Bytes &b, int at)
{
    // Each byte is widened to unsigned before the shift, since a high byte moved up by 24 places
    // would not fit a signed int.
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

TEST(AlbumRecords, DamagedPagesAreRefused)
{
    const Bytes good = fixture("inner.rec");
    const int n = static_cast<int>(good.size());
    // Three words and three strings, then the pair.
    int pairAt = 12;
    // Each string is a 4-byte length followed by that many bytes, the NUL included. An empty one
    // has length 1 and moves the offset on by 5.
    for (int i = 0; i < 3; ++i)
        pairAt += 4 + get32(good, pairAt);
    const Bytes pairAndSize = {0, 0, 0, 0, 0, 0, 0, 0, 240, 0, 0, 0, 160, 0, 0, 0};
    // Confirms that the computed offset really meets the empty pair and the page size 240 by 160.
    // Otherwise the table below would damage some other field and could pass for the wrong reason.
    ASSERT_EQ(Bytes(good.begin() + pairAt, good.begin() + pairAt + 16), pairAndSize);
    // The photo count lies before the first photo record (its id).
    const int photosAt = findBytes(good, {0xFE, 0xCA, 0xAD, 0x0B}) - 4;
    // Also catches an id that was not found: the offset would then be -5.
    ASSERT_GT(photosAt, pairAt);
    struct Case {
        // A place in the record and the words to write there. The last 24 bytes are the two record
        // ends, each a pair of words and a mark, which puts the marks at n - 16 and n - 4 and the
        // first pair at n - 24.
        const char *what;
        int at;
        std::vector<int32_t> words;
    } cases[] = {
        {"pair: a size without the flag", pairAt, {0, 5}},
        {"pair: a negative size", pairAt, {1, -8}},
        {"width 0", pairAt + 8, {0}},
        {"height -1", pairAt + 12, {-1}},
        {"negative photo count", photosAt, {-1}},
        {"first record end", n - 16, {0}},
        {"second record end", n - 4, {7}},
        {"first end's pair", n - 24, {0, 3}},
    };
    for (const Case &c : cases) {
        // Each case starts from the undamaged record, so one damage at a time is tested.
        Bytes bad = good;
        for (size_t i = 0; i < c.words.size(); ++i)
            put32(bad, c.at + 4 * static_cast<int>(i), c.words[i]);
        PageRecord page;
        bool ok = true;
        try {
            ok = readPage(page, bad);
        } catch (QZ::Err e) {
            // Damage may show as a refusal or as an error, but the error has to be the bad-data
            // one.
            EXPECT_EQ(e, QZ::ErrBadData) << c.what;
            ok = false;
        }
        EXPECT_FALSE(ok) << c.what;
    }

    // A negative photo count, where what follows would read as the marker
    // (the cover has no photo records: its marker takes the last 45 bytes).
    Bytes negative = fixture("cover.rec");
    // The 45 marker bytes and the 4 of the count place it at 49 from the end. If -1 were treated
    // as no photos, the rest would read as a valid page, so the count itself must be refused.
    ASSERT_EQ(get32(negative, static_cast<int>(negative.size()) - 49), 0);
    put32(negative, static_cast<int>(negative.size()) - 49, -1);
    {
        PageRecord page;
        EXPECT_FALSE(readPage(page, negative));
    }

    // A panel stream without a picture.
    {
        PageRecord page;
        // A texture stream without a picture is accepted as none, as blank.rec shows. For the
        // panel the same state refuses the page.
        EXPECT_FALSE(readPage(page, fixture("blankpanel.rec")));
    }

    // A damaged photo record does not refuse the page: the page's own marks
    // decide.
    Bytes photoEnd = good;
    const int secondPhoto = findBytes(good, {0x92, 0x10, 0, 0}, photosAt); // 4242
    ASSERT_GT(secondPhoto, photosAt);
    // The four bytes before the second photo's id are the end mark of the first. Both photos are
    // still expected, so the reader must go on after the broken mark and find the second record in
    // its place.
    put32(photoEnd, secondPhoto - 4, 0); // the first photo's end mark
    PageRecord page;
    EXPECT_TRUE(readPage(page, photoEnd));
    EXPECT_EQ(page.photos.size(), 2u);
}

TEST(AlbumRecords, CutPageRecordsNeverRead)
{
    for (const PageCase &c : pageCases()) {
        const Bytes whole = fixture(c.file);
        // Tries every shorter length from 0 up to one byte less than the whole. No cut may pass as
        // a page, and none may raise anything but the bad-data error.
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            PageRecord page;
            try {
                EXPECT_FALSE(readPage(page, Bytes(whole.begin(), whole.begin() + cut))) << c.file << " " << cut;
            } catch (QZ::Err e) {
                EXPECT_EQ(e, QZ::ErrBadData) << c.file << " " << cut;
            }
        }
    }
}

} // namespace
