// The album's save writes what changed: a page whose vector layer is the same
// as when it was last written or read copies that stream instead of coding
// it again, and the data file stays byte for byte what a save that codes
// every page writes (the generated templates: a cover with one cell, inner
// pages with six cells).
#include "album/model/CAlbumBook.h"

#include "album/model/AlbumFolder.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CLumoroDoc.h"
#include "album/model/UnitTags.h"
#include "tests/album/model/AlbumDocFixture.h"

#include <functional>
#include <memory>

namespace {

using namespace AlbumTest;

class AlbumSave : public AlbumRoot {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(startImageLibrary()); }
    void SetUp() override
    {
        AlbumRoot::SetUp();
        useGeneratedTemplates();
        side.settings.photoResolution = 160;
        photo = dataPath("Texture\\Page\\T01_0001\\1009001.png"); // 256 x 256
        other = dataPath("Texture\\Page\\T01_0001\\color_4001.png");
        path = temporary + AlbumFolder::kDataFile;
        CAlbumPage::keepWrittenStreams = true;
    }
    void TearDown() override
    {
        CAlbumPage::keepWrittenStreams = true;
        AlbumRoot::TearDown();
    }

    // The document saved; the streams coded anew by the save (the pages'
    // and the info file's picture) and the data file, the info file after it.
    Bytes save(CLumoroDoc &doc, int &coded)
    {
        const int before = CAlbumPage::streamsEncoded;
        EXPECT_TRUE(doc.OnSaveDocument(path));
        coded = CAlbumPage::streamsEncoded - before;
        Bytes bytes = readBytes(path);
        const Bytes info = readBytes(temporary + AlbumFolder::kInfoFile);
        EXPECT_FALSE(info.empty());
        bytes.insert(bytes.end(), info.begin(), info.end());
        return bytes;
    }
    // The same document saved with every page coded, as a save did before
    // streams were kept; the kept streams go with it.
    Bytes savedCodingEverything(CLumoroDoc &doc)
    {
        CAlbumPage::keepWrittenStreams = false;
        int coded = 0;
        const Bytes bytes = save(doc, coded);
        CAlbumPage::keepWrittenStreams = true;
        EXPECT_EQ(coded, doc.getBook()->getPageCount() + 1);
        return bytes;
    }
    void placeOn(CAlbumBook &book, int page, const CString &picture, QZ::FStroke::Unit *cell = nullptr)
    {
        ASSERT_TRUE(book.setCurrentPage(page, true));
        ASSERT_TRUE(book.placePhotoFile(picture, CString(), CString(), false, false, cell));
    }

    CString photo, other, path;
};

TEST_F(AlbumSave, AnUnchangedAlbumIsSavedAgainWithoutCodingAPage)
{
    CLumoroDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    placeOn(*doc.getBook(), 0, photo);
    int coded = 0;
    const Bytes first = save(doc, coded);
    EXPECT_EQ(coded, 4);
    const Bytes again = save(doc, coded);
    EXPECT_EQ(coded, 0);
    EXPECT_TRUE(again == first);
    // What a save coding every page writes, byte for byte.
    EXPECT_TRUE(savedCodingEverything(doc) == first);
    save(doc, coded);
    EXPECT_EQ(coded, 4) << "the save coding everything kept nothing";
    save(doc, coded);
    EXPECT_EQ(coded, 0);
}

TEST_F(AlbumSave, OnlyTheChangedPageIsCodedAgain)
{
    CLumoroDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CAlbumBook &book = *doc.getBook();
    placeOn(book, 0, photo);
    int coded = 0;
    save(doc, coded);

    struct Case {
        const char *what;
        std::function<void()> edit;
        int coded; // the page, and the info file's picture with the cover
    };
    const Case cases[] = {
        {"a photo into an inner page's cell", [&] { placeOn(book, 1, photo); }, 1},
        {"the cover's photo replaced by another picture",
         [&] {
             ASSERT_TRUE(book.setCurrentPage(0, true));
             QZ::Array<KV::UnitInfo> photos;
             collectPageUnits(book.getPage(0)->getVectorDocument(), photos, kCategoryPhoto);
             ASSERT_EQ(photos.count, 1);
             placeOn(book, 0, other, photos[0].unit);
         },
         2},
        {"the inner page's placement undone",
         [&] {
             ASSERT_TRUE(book.setCurrentPage(1, true));
             book.getPage(1)->getUndoControl()->undo();
         },
         1},
    };
    for (const Case &c : cases) {
        c.edit();
        const Bytes written = save(doc, coded);
        EXPECT_EQ(coded, c.coded) << c.what;
        EXPECT_TRUE(save(doc, coded) == written) << c.what;
        EXPECT_EQ(coded, 0) << c.what;
        EXPECT_TRUE(written == savedCodingEverything(doc)) << c.what;
        save(doc, coded); // keeps the streams again
    }
}

TEST_F(AlbumSave, AReadAlbumKeepsTheStreamsItWasReadFrom)
{
    Bytes stored;
    {
        CLumoroDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        placeOn(*doc.getBook(), 0, photo);
        placeOn(*doc.getBook(), 1, other);
        // A read makes the first page current.
        ASSERT_TRUE(doc.getBook()->setCurrentPage(0, true));
        stored = savedCodingEverything(doc);
    }
    CLumoroDoc read;
    ASSERT_TRUE(read.OnOpenDocument(path));
    int coded = 0;
    EXPECT_TRUE(save(read, coded) == stored);
    EXPECT_EQ(coded, 0);
    // (Coded again, the pages read would not give the stored bytes back:
    // a read and its write are not each other's inverse, so an unchanged
    // album keeps the streams it was read from.)

    // A page edited after the read is coded again.
    CLumoroDoc edited;
    ASSERT_TRUE(edited.OnOpenDocument(path));
    placeOn(*edited.getBook(), 1, photo);
    ASSERT_TRUE(edited.getBook()->setCurrentPage(0, true));
    const Bytes written = save(edited, coded);
    EXPECT_EQ(coded, 1);
    EXPECT_FALSE(written == stored);
    CLumoroDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path));
    QZ::Array<KV::UnitInfo> photos;
    collectPageUnits(again.getBook()->getPage(1)->getVectorDocument(), photos, kCategoryPhoto);
    EXPECT_EQ(photos.count, 2);
    EXPECT_TRUE(save(again, coded) == written);
    EXPECT_EQ(coded, 0);
    // An info file whose picture is not the cover's is written anew.
    Bytes info = readBytes(temporary + AlbumFolder::kInfoFile);
    ASSERT_GT(info.size(), 2000u);
    info[info.size() - 1000] ^= 0x55;
    writeBytes(temporary + AlbumFolder::kInfoFile, info);
    CLumoroDoc damaged;
    ASSERT_TRUE(damaged.OnOpenDocument(path));
    EXPECT_TRUE(save(damaged, coded) == written);
    EXPECT_EQ(coded, 1);
}

} // namespace

namespace {

TEST_F(AlbumSave, AReadAlbumIsNotModifiedAndClosingAsksNothing)
{
    {
        CLumoroDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        placeOn(*doc.getBook(), 0, photo);
        placeOn(*doc.getBook(), 1, other);
        int coded = 0;
        save(doc, coded);
    }
    CLumoroDoc read;
    ASSERT_TRUE(read.OnOpenDocument(path));
    EXPECT_FALSE(read.IsModified());
    for (int page : {1, 2, 0}) {
        ASSERT_TRUE(read.getBook()->setCurrentPage(page, true));
        EXPECT_FALSE(read.IsModified()) << page;
    }
    EXPECT_TRUE(read.SaveModified());
    EXPECT_TRUE(app.boxes.empty());
}

} // namespace
