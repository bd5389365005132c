// The album document: folder names, new, open, save, the save question and
// the folder a saved new album ends in on every road that closes it.
#include "album/model/CLumoroDoc.h"

#include "album/model/CAlbumBook.h"
#include "framework/core/Err.h"
#include "tests/album/model/AlbumDocFixture.h"

#include <memory>

namespace {

using namespace AlbumTest;

// The test compares the last 16 bytes of the path, ignoring case, and the closing backslash is one
// of them. So the bare name with its backslash passes, while a path without the backslash or with
// anything after it does not.
TEST(AlbumDocFolders, TemporaryFolderTest)
{
    const struct {
        const char *folder;
        bool temporary;
    } cases[] = {
        {"C:\\Albums\\_CreateNow_tmp_\\", true},
        {"C:\\Albums\\_createnow_TMP_\\", true},
        {"_CreateNow_tmp_\\", true},
        {"C:\\Albums\\_CreateNow_tmp_", false},
        {"C:\\Albums\\X_CreateNow_tmp_\\x", false},
        {"C:\\Albums\\Lumoro_20261227_00001234\\", false},
        // The 16 bytes begin on the trail byte of a double-byte character.
        {"C:\\\x95_CreateNow_tmp_\\", false},
        {"C:\\\x95\x5C_CreateNow_tmp_\\", true},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CLumoroDoc::isTemporaryFolder(c.folder), c.temporary) << c.folder;
}

// The tick count fills at least eight characters with leading zeros and is not cut when longer, so
// 1234 gives 00001234 and 123456789 stays whole. The sign counts towards the eight: 0xFFFFFFFF
// reads as -1 and comes out as -0000001.
TEST(AlbumDocFolders, DatedNames)
{
    const struct {
        int year, month, day;
        uint32_t tick;
        const char *name;
    } cases[] = {
        {2026, 12, 27, 1234, "Lumoro_20261227_00001234"},
        {2027, 1, 5, 0, "Lumoro_20270105_00000000"},
        {2026, 6, 30, 123456789, "Lumoro_20260630_123456789"},
        {2026, 6, 30, 0x7FFFFFFFu, "Lumoro_20260630_2147483647"},
        // Above 2^31 the tick count is formatted as a signed number.
        {2026, 6, 30, 0x80000001u, "Lumoro_20260630_-2147483647"},
        {2026, 6, 30, 0xFFFFFFFFu, "Lumoro_20260630_-0000001"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(CLumoroDoc::datedFolderName(c.year, c.month, c.day, c.tick), c.name) << c.tick;
}

// The ticks that nextTick hands out, front first. Set it before each use, since nextTick reads the
// front without looking whether there is one.
std::vector<uint32_t> g_ticks;
uint32_t nextTick()
{
    const uint32_t t = g_ticks.front();
    // The last tick stays in the list and repeats, so a list of one value is a clock that stands
    // still.
    if (g_ticks.size() > 1)
        g_ticks.erase(g_ticks.begin());
    return t;
}

class AlbumDoc : public AlbumRoot {
protected:
    void TearDown() override
    {
        // The clock is a static member and outlives the test, so a clock left in place would feed
        // later tests from g_ticks.
        CLumoroDoc::datedNameClock = nullptr;
        AlbumRoot::TearDown();
    }

    // Joins the real local date with a chosen tick to the path the document should pick. The
    // result ends in a backslash, which callers cut off before they use it as a plain file or
    // directory name.
    CString today(uint32_t tick)
    {
        SYSTEMTIME now;
        GetLocalTime(&now);
        return root + CLumoroDoc::datedFolderName(now.wYear, now.wMonth, now.wDay, tick) + "\\";
    }

    // A new document saved into the temporary folder, as a new album is
    // after its first save.
    std::unique_ptr<CLumoroDoc> savedNewAlbum()
    {
        std::unique_ptr<CLumoroDoc> doc(new CLumoroDoc);
        EXPECT_TRUE(doc->OnNewDocument());
        EXPECT_TRUE(doc->OnSaveDocument(temporary + "Bramwick.qza"));
        // OnSaveDocument is called directly here, so the path is set by hand afterwards, as MFC's
        // own save does once the handler succeeds.
        doc->SetPathName(temporary + "Bramwick.qza");
        EXPECT_EQ(doc->savedFlag, 1);
        EXPECT_TRUE(app.boxes.empty());
        return doc;
    }
};

TEST_F(AlbumDoc, TakenDatedNameTakesALaterTick)
{
    // The folder for tick 5 exists, so the clock is read again through the repeated 5s until 6
    // gives a free name.
    g_ticks = {5, 5, 5, 6};
    CreateDirectoryA(today(5).Left(today(5).GetLength() - 1), nullptr);
    EXPECT_EQ(CLumoroDoc::makeDatedFolderPath(root, nextTick), today(6));
    // A file of that name counts as taken too.
    writeBytes(today(6).Left(today(6).GetLength() - 1), Bytes{1});
    g_ticks = {6, 7};
    EXPECT_EQ(CLumoroDoc::makeDatedFolderPath(root, nextTick), today(7));
}

TEST_F(AlbumDoc, NewDocumentPathAndBook)
{
    CLumoroDoc doc;
    // Starting from -1 shows that getPageSize writes 0 for a document without a book instead of
    // leaving its arguments alone.
    int w = -1, h = -1;
    doc.getPageSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_NE(doc.getBook(), nullptr);
    EXPECT_EQ(doc.GetPathName(), temporary + "LumoroData.qza");
    EXPECT_FALSE(doc.IsModified());
    doc.getPageSize(w, h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(doc.getBook()->getDocument(), &doc);
}

TEST_F(AlbumDoc, CancelKeepsTheAlbumOpenAndUnsaved)
{
    CLumoroDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CAlbumBook *book = doc.getBook();
    doc.SetModifiedFlag(TRUE);
    // Cancel must stop the close before anything is written: the same book stays open, the
    // modified flag stays set and neither file appears in the folder.
    app.answer = IDCANCEL;
    EXPECT_FALSE(doc.SaveModified());
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0], "旅行 2026 への変更を保存しますか？");
    EXPECT_EQ(doc.getBook(), book);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(exists(temporary + "Bramwick.INI"));
    EXPECT_FALSE(exists(temporary + "LumoroData.qza"));
}

TEST_F(AlbumDoc, UnmodifiedCloseNeverAsks)
{
    CLumoroDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // The album is neither modified nor saved, so the close succeeds without a question. The same
    // call on a saved album moves its folder, as the closing roads further down show.
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_TRUE(exists(temporary)); // never saved: nothing moves
}

TEST_F(AlbumDoc, RejectedFileLeavesThePreviousAlbum)
{
    CLumoroDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // The same pointer must still be there after each refusal, so a load may not release the open
    // book until the new file has been read.
    CAlbumBook *book = doc.getBook();
    const CString path = temporary + "Bramwick.qza";
    // A foreign tag, a later version and an empty file are refused without a box. A file that
    // breaks off inside the header or before the settings counts as a failed read and shows one.
    const struct {
        const char *name;
        Bytes bytes;
        bool message;
    } cases[] = {
        {"other tag", albumHeader("BRMW2", 0x0100), false},
        {"later version", albumHeader("BRMW1", 0x0101), false},
        {"empty", Bytes{}, false},
        {"short header", Bytes(20, 0x4D), true},
        {"short settings", albumHeader("BRMW1", 0x0100), true},
    };
    for (const auto &c : cases) {
        // Cleared for each file, so that the count below belongs to this case alone.
        app.boxes.clear();
        writeBytes(path, c.bytes);
        EXPECT_FALSE(doc.OnOpenDocument(path)) << c.name;
        EXPECT_EQ(doc.getBook(), book) << c.name;
        if (c.message) {
            ASSERT_EQ(app.boxes.size(), 1u) << c.name;
            EXPECT_EQ(app.boxes[0], "ﾄﾞｷｭﾒﾝﾄを開くことに失敗しました。");
        } else {
            EXPECT_TRUE(app.boxes.empty()) << c.name;
        }
    }
    app.boxes.clear();
    EXPECT_FALSE(doc.OnOpenDocument(root + "missing\\Bramwick.qza"));
    EXPECT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(doc.getBook(), book);
}

TEST_F(AlbumDoc, FailedFileWriteFailsTheSaveAndKeepsTheFolder)
{
    CLumoroDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetModifiedFlag(TRUE);
    // The hook makes every file write fail. It is lifted straight after the save, before the
    // checks, so that nothing later in the process runs with it.
    afxFileWriteFault = [](const CFile &) { return true; };
    const BOOL saved = doc.OnSaveDocument(temporary + "Bramwick.qza");
    afxFileWriteFault = nullptr;
    EXPECT_FALSE(saved);
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0], "ﾄﾞｷｭﾒﾝﾄの保存に失敗しました。");
    // The album stays modified and not marked as saved, so a later close still asks and has no
    // saved folder to move.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.savedFlag, 0);
    // Nothing was put in place, and no temporary file stays behind.
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(temporary + "*", &found);
    int files = 0;
    if (h != INVALID_HANDLE_VALUE) {
        // The search also returns the "." and ".." entries, so directories are left out of the
        // count.
        do
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ++files;
        while (FindNextFileA(h, &found));
        FindClose(h);
    }
    EXPECT_EQ(files, 0);
}

// ---- The roads that close a saved new album -------------------------------------------

TEST_F(AlbumDoc, EveryClosingRoadGivesTheDatedFolder)
{
    // Each road must move the whole temporary folder to the dated one. Answering No drops the
    // latest changes, not the album already saved. An answer of 0 stands on the roads where no
    // question is expected.
    const struct {
        const char *road;
        bool modified;
        int answer;
    } roads[] = {
        {"new document", false, 0},
        {"unmodified close", false, 0},
        {"modified, No", true, IDNO},
        {"modified, Yes", true, IDYES},
    };
    uint32_t tick = 1000;
    for (const auto &r : roads) {
        // The road before has moved the temporary folder away, so it is made again. On the first
        // pass it already exists and the call changes nothing.
        CreateDirectoryA(temporary.Left(temporary.GetLength() - 1), nullptr);
        std::unique_ptr<CLumoroDoc> doc = savedNewAlbum();
        // Each road gets its own tick, 1001 to 1004, so no dated folder is taken by an earlier
        // road and today(tick) names the exact target.
        g_ticks = {++tick};
        CLumoroDoc::datedNameClock = nextTick;
        doc->SetModifiedFlag(r.modified ? TRUE : FALSE);
        app.answer = r.answer;
        if (std::string(r.road) == "new document")
            EXPECT_TRUE(doc->OnNewDocument()) << r.road;
        else
            EXPECT_TRUE(doc->SaveModified()) << r.road;
        const CString dated = today(tick);
        EXPECT_FALSE(exists(temporary)) << r.road;
        EXPECT_TRUE(exists(dated + "Bramwick.qza")) << r.road;
        EXPECT_TRUE(exists(dated + "Bramwick.INI")) << r.road;
        EXPECT_EQ(side.lastAlbumPath, dated) << r.road;
        app.boxes.clear();
    }
}

TEST_F(AlbumDoc, FailedMoveIsReportedAndKeepsTheAlbumOpen)
{
    std::unique_ptr<CLumoroDoc> doc = savedNewAlbum();
    CAlbumBook *book = doc->getBook();
    side.root = root + "missing\\"; // the move has nowhere to go
    // A marker value: it must survive, since the last album path may only change once the move has
    // succeeded.
    side.lastAlbumPath = "unchanged";
    EXPECT_FALSE(doc->SaveModified());
    ASSERT_EQ(app.boxes.size(), 1u);
    // The second road meets the same failure and reports it again. The saved flag stays 1, so a
    // later close can try the move once more.
    EXPECT_FALSE(doc->OnNewDocument());
    EXPECT_EQ(app.boxes.size(), 2u);
    EXPECT_EQ(doc->getBook(), book);
    EXPECT_TRUE(exists(temporary + "Bramwick.qza"));
    EXPECT_EQ(side.lastAlbumPath, "unchanged");
    EXPECT_EQ(doc->savedFlag, 1);
}

} // namespace
