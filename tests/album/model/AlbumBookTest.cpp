// The album book: page order, settings, the data file's frame and its
// refusals, the info file.
#include "album/model/CAlbumBook.h"

#include "album/model/CAlbumPage.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "tests/album/model/AlbumDocFixture.h"

#include <memory>

namespace {

using namespace AlbumTest;

// SetUp in AlbumRoot creates the folders, fills side.settings and installs side as both hosts, so
// a test can change the settings first and then build its book from them.
class AlbumBook : public AlbumRoot {};

CAlbumPage *emptyPage(int kind) { return new CAlbumPage(kind, 0, 0, 0, 0, nullptr, nullptr, nullptr, false); }

// Lists the page types in page order, so one comparison checks both the number of pages and their
// order.
std::vector<int> kinds(const CAlbumBook &book)
{
    std::vector<int> out;
    for (int i = 0; i < book.getPageCount(); ++i)
        out.push_back(book.getPage(i)->getPageType());
    return out;
}

TEST_F(AlbumBook, AddPageByKind)
{
    CAlbumBook book(nullptr, side.settings);
    CAlbumPage *back = emptyPage(3);
    // False does not mean the page was turned away: the same pointer is found at index 3 further
    // down.
    EXPECT_FALSE(book.addPage(back, false));
    book.addPage(emptyPage(2), false);
    EXPECT_EQ(kinds(book), (std::vector<int>{2, 3})); // before the closing back cover
    book.addPage(emptyPage(1), false);
    EXPECT_EQ(kinds(book), (std::vector<int>{1, 2, 3}));
    book.addPage(emptyPage(2), false);
    EXPECT_EQ(kinds(book), (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(book.getPage(3), back);
    EXPECT_EQ(book.getPage(4), nullptr);
    EXPECT_EQ(book.getPage(-1), nullptr);
    EXPECT_FALSE(book.addPage(nullptr, true));

    // An index appends when negative or past the end, else inserts there.
    CAlbumPage *inserted = emptyPage(2);
    EXPECT_TRUE(book.insertPage(1, false, inserted));
    EXPECT_EQ(book.getPage(1), inserted);
    CAlbumPage *last = emptyPage(2);
    // The list now has six pages and this one is at index 5, behind the kind 3 page. Unlike
    // addPage, an insert by index does not keep that page last.
    EXPECT_TRUE(book.insertPage(-1, false, last));
    EXPECT_EQ(book.getPage(book.getPageCount() - 1), last);
}

TEST_F(AlbumBook, CurrentPageBeforeAnyIsNone)
{
    CAlbumBook book(nullptr, side.settings);
    book.addPage(emptyPage(1), false);
    // Adding a page does not select it. The index stays -1 until setCurrentPage accepts one.
    EXPECT_EQ(book.getCurrentPageIndex(), -1);
    EXPECT_EQ(book.getCurrentPage(), nullptr);
    // With one page, index 1 is just past the end and must be refused.
    EXPECT_FALSE(book.setCurrentPage(1, false));
    EXPECT_TRUE(book.setCurrentPage(0, false));
    EXPECT_EQ(book.getCurrentPage(), book.getPage(0));
}

TEST_F(AlbumBook, PhotoResolutionIsClamped)
{
    CAlbumBook book(nullptr, side.settings);
    const struct {
        int given, stored;
    } cases[] = {{10, 64}, {63, 64}, {64, 64}, {640, 640}, {1600, 1600}, {5000, 1600}};
    // Values are held to 64 through 1600: 63 is raised to 64, 5000 is lowered to 1600, and both
    // limits pass unchanged.
    for (const auto &c : cases) {
        book.setPhotoResolution(c.given);
        EXPECT_EQ(book.getPhotoResolution(), c.stored) << c.given;
    }
}

TEST_F(AlbumBook, SpinePictureDefaultsToWhite64)
{
    // Set before the book is made, because the picture is checked straight after construction.
    side.settings.spineImage = root + "missing.png";
    CAlbumBook book(nullptr, side.settings);
    ASSERT_NE(book.spinePicture, nullptr);
    EXPECT_EQ(book.spinePicture->width, 64);
    EXPECT_EQ(book.spinePicture->height, 64);
    // A spine picture that does not load changes nothing.
    QZ::FBitmap *before = book.spinePicture;
    book.setSpineImage(root + "missing2.png", 3);
    EXPECT_EQ(book.spinePicture, before);
    // The option is passed along with the picture, so a failed load must leave both as they were.
    EXPECT_NE(book.getSettings().spineOption, 3);
}

TEST_F(AlbumBook, PhotoRecordsOfTheBookAreFound)
{
    CAlbumBook book(nullptr, side.settings);
    EXPECT_FALSE(book.addPhotoInfo(nullptr));
    CAlbumPhotoInfo *a = new CAlbumPhotoInfo, *b = new CAlbumPhotoInfo;
    a->id = 7;
    b->id = 7; // ids need not be unique: the first wins
    book.addPhotoInfo(a);
    book.addPhotoInfo(b);
    EXPECT_EQ(book.findPhotoInfo(7), a);
    EXPECT_EQ(book.findPhotoInfo(8), nullptr);
}

// ---- The data file's frame ------------------------------------------------------------

Bytes settingsRecord(const CAlbumBookInfo &info)
{
    // Goes through the settings' own writer, so the tests need not know the record's length or
    // layout.
    QZ::BuffArc arc;
    EXPECT_TRUE(info.write(arc));
    return Bytes(arc.data(), arc.data() + arc.size());
}

// Header, settings, page count, photo count, representative "", current 0.
Bytes dataFileStart(const CAlbumBookInfo &info, const char *tag, int version, int32_t pages)
{
    Bytes b = albumHeader(tag, version);
    const Bytes s = settingsRecord(info);
    b.insert(b.end(), s.begin(), s.end());
    // Stored as the unsigned 32-bit pattern, low byte first: -5 becomes FB FF FF FF.
    append32(b, pages);
    append32(b, 0);
    // The length counts the terminator, so an empty string is a 1 followed by a single zero byte.
    append32(b, 1);
    b.push_back(0);
    append32(b, 0);
    return b;
}

TEST_F(AlbumBook, DataFileRefusals)
{
    const CString path = root + "データ.qza";
    const struct {
        const char *name;
        const char *tag;
        int version;
        int32_t pages;
    } cases[] = {
        {"later version", "BRMW1", 0x0101, 3},
        {"other tag", "BRMW2", 0x0100, 3},
        {"two pages", "BRMW1", 0x0100, 2},
        {"negative page count", "BRMW1", 0x0100, -5},
    };
    // Each case spoils one thing only. A count of 2 is refused here, while the 3 used in
    // ShortDataIsBadData gets past this check.
    for (const auto &c : cases) {
        // Nothing follows the page count: a reader that went on to the pages
        // would throw instead of refusing.
        writeBytes(path, dataFileStart(side.settings, c.tag, c.version, c.pages));
        CAlbumBook book(nullptr, side.settings);
        // Starts as true so that a read that throws also fails the check for false below.
        bool read = true;
        EXPECT_NO_THROW(read = withArchive(path, false, [&](CArchive &ar) { return book.read(ar); })) << c.name;
        EXPECT_FALSE(read) << c.name;
        EXPECT_EQ(book.getPageCount(), 0) << c.name;
        // beginProgress raises the depth and endProgress lowers it, so zero means that every
        // display opened was closed again.
        EXPECT_EQ(side.progressDepth, 0) << c.name;
    }
}

TEST_F(AlbumBook, ShortDataIsBadData)
{
    const CString path = root + "短い.qza";
    const Bytes whole = dataFileStart(side.settings, "BRMW1", 0x0100, 3);
    // The cuts leave an empty file, part of the header, a header one byte short, eight bytes after
    // the header, and a current page index lacking its last byte.
    for (size_t cut : {size_t(0), size_t(10), size_t(31), size_t(40), whole.size() - 1}) {
        writeBytes(path, Bytes(whole.begin(), whole.begin() + cut));
        CAlbumBook book(nullptr, side.settings);
        try {
            withArchive(path, false, [&](CArchive &ar) { return book.read(ar); });
            ADD_FAILURE() << "no error at " << cut;
        } catch (QZ::Err e) {
            EXPECT_EQ(e, QZ::ErrBadData) << cut;
        } catch (CException *e) {
            // Class-library exceptions arrive as pointers and are released with Delete, not with
            // the delete operator.
            e->Delete();
            ADD_FAILURE() << "class-library error at " << cut;
        }
        // The progress display is closed on the way out.
        EXPECT_EQ(side.progressDepth, 0) << cut;
    }
}

TEST_F(AlbumBook, FailedReadKeepsTheListOfFilesInUse)
{
    // What the folder's data file on disk names stays protected when a read
    // of it fails.
    clearPhotoFilesInUse(temporary);
    // The list is kept per folder; temporary is also the folderPath that SetUp puts in the
    // settings given to the book.
    registerPhotoFile(temporary, "写真.jpg");
    const CString path = root + "壊れた.qza";
    const Bytes start = dataFileStart(side.settings, "BRMW1", 0x0100, 3);
    // Six bytes go: the current index (4), the string's zero byte (1) and the last byte of its
    // length (1). The page and photo counts before them stay whole.
    writeBytes(path, Bytes(start.begin(), start.end() - 6)); // cut in the representative string
    CAlbumBook book(nullptr, side.settings);
    EXPECT_TRUE(isPhotoFileInUse(temporary, "写真.jpg")); // making a book keeps it
    EXPECT_THROW(withArchive(path, false, [&](CArchive &ar) { return book.read(ar); }), QZ::Err);
    EXPECT_TRUE(isPhotoFileInUse(temporary, "写真.jpg"));
    // The other way to fail: two pages make the read return false instead of throwing.
    writeBytes(path, dataFileStart(side.settings, "BRMW1", 0x0100, 2));
    EXPECT_FALSE(withArchive(path, false, [&](CArchive &ar) { return book.read(ar); }));
    EXPECT_TRUE(isPhotoFileInUse(temporary, "写真.jpg"));
    // The list is not a member of the fixture, so the entry is removed here and not left to
    // TearDown.
    clearPhotoFilesInUse(temporary);
}

// ---- The info file ----------------------------------------------------------------------

TEST_F(AlbumBook, InfoFileWithoutCoverBitmapIsHeaderAndTitle)
{
    const CString path = root + "Bramwick.INI";
    const struct {
        std::string title;
        Bytes field;
    } cases[] = {
        {"旅行", Bytes{0x97, 0xB7, 0x8D, 0x73}},
        {std::string(64, 'A'), Bytes(64, 'A')}, // exactly 64 bytes: no terminator
        {std::string(70, 'B'), Bytes(64, 'B')},
        {"", Bytes{}},
    };
    for (const auto &c : cases) {
        // Must come before the book is made, since the book gets its settings at construction.
        side.settings.title = c.title.c_str();
        // No pages at all, and a first page without a page bitmap (an empty
        // page as the reader makes it).
        for (bool withPage : {false, true}) {
            CAlbumBook book(nullptr, side.settings);
            if (withPage)
                book.insertPage(0, false, new CAlbumPage);
            // The file is opened with modeCreate, which empties it, so nothing from the round
            // before counts towards the size.
            EXPECT_TRUE(withArchive(path, true, [&](CArchive &ar) { return book.writeInfoFile(ar); }));
            const Bytes b = readBytes(path);
            // 32 header bytes plus a 64-byte title field. A wrong size ends the test here, before
            // the ranges below could run past the data.
            ASSERT_EQ(b.size(), 96u) << c.title;
            EXPECT_EQ(Bytes(b.begin(), b.begin() + 32), albumHeader("lmth", 0x0100));
            Bytes field = c.field;
            // Short titles are padded with zeros: four title bytes are followed by 60 zeros, and
            // an empty title gives 64.
            field.resize(64, 0);
            EXPECT_EQ(Bytes(b.begin() + 32, b.end()), field) << c.title;
        }
    }
}

} // namespace
