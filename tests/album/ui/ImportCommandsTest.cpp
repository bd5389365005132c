// The album view's photo import commands on a real album of the generated
// data (inner pages of six cells), sent as the menu sends them: the list
// placed frame after frame, on through the next inner page and onto a page
// added before the back cover; undecodable files skipped and left out of
// the count; the folder import kept to its folder, the memory card's walked
// to the bottom; the drive prompt, the drive choice by count, and the two
// remembered folders. The dialogs are answered by the test; the memory card
// is a folder mapped as a removable drive.
#include "album/model/AlbumFiles.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CLumoroDoc.h"
#include "album/model/UnitTags.h"
#include "album/ui/CLumoroView.h"
#include "album/ui/ViewIds.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "tests/support/RemovableDrive.h"
#include "tests/album/model/AlbumDocFixture.h"
#include "tests/album/ui/RecordingViewSite.h"

#include <gtest/gtest.h>

#include <ole2.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using AlbumTest::dataPath;
using AlbumTest::startImageLibrary;

// The result is the number of units found. The array only satisfies the call and is thrown away.
int emptyCells(CAlbumPage *page)
{
    QZ::Array<KV::UnitInfo> units;
    return collectPageUnits(page->getVectorDocument(), units, kCategoryEmptyCell);
}

int photosOn(CAlbumPage *page)
{
    QZ::Array<KV::UnitInfo> units;
    return collectPageUnits(page->getVectorDocument(), units, kCategoryPhoto);
}

// The recording site over the real book: placements go to the book.
class ImportSite : public QZTest::RecordingViewSite {
public:
    // The book is held by reference and must outlive the site. The fixture ensures this by
    // resetting the site in TearDown, while its document still exists.
    explicit ImportSite(CAlbumBook &book) : theBook(book) { realBook = &book; }
    int pageCount() override { return theBook.getPageCount(); }
    int currentPageIndex() override { return theBook.getCurrentPageIndex(); }
    bool placePhotoFile(const CString &path, const CString &caption, QZ::FStroke::Unit *target) override
    {
        // The call is recorded first, so a file that the book then refuses still appears in the
        // record. The recorder's own result is dropped and the book's answer goes back to the
        // view.
        RecordingViewSite::placePhotoFile(path, caption, target);
        return theBook.placePhotoFile(path, CString(), caption, true, true, target);
    }
    CAlbumBook &theBook;
};

// The view with the dialogs and messages answered by the test.
class ImportView : public CLumoroView {
public:
    bool confirmMemoryCard() override
    {
        ++prompts;
        return confirm;
    }
    void removableDrives(QZ::Array<int> &drives) override
    {
        // A null pointer means the machine's real drives, while a pointer to an empty list means
        // no drive at all. Numbers count from A as 0, so 4 is E and 6 is G.
        if (!drives_)
            CLumoroView::removableDrives(drives);
        else
            for (int d : *drives_)
                drives.add(d);
    }
    bool chooseDrive(CString &path) override
    {
        // The proposed path is noted before the answer overwrites it, which lets a test see where
        // the dialog would have opened. An empty answer stands for Cancel and leaves the path as
        // it was.
        driveShown.push_back(static_cast<const char *>(path));
        if (driveAnswer.empty())
            return false;
        path = driveAnswer.c_str();
        return true;
    }
    bool chooseFolder(CString &path) override
    {
        // Same pattern as the drive dialog: the starting folder is noted first, and an empty
        // answer cancels.
        folderShown.push_back(static_cast<const char *>(path));
        if (folderAnswer.empty())
            return false;
        path = folderAnswer.c_str();
        return true;
    }
    bool chooseFiles(CStringArray &paths, const CString &folder) override
    {
        filesShown.push_back(static_cast<const char *>(folder));
        // Files are handed over in the order the test listed them, unsorted. An empty list counts
        // as Cancel.
        for (const std::string &p : filesAnswer)
            paths.Add(p.c_str());
        return !filesAnswer.empty();
    }
    void showMessage(const char *text, UINT type) override { messages.push_back({text, type}); }

    struct Message {
        std::string text;
        UINT type;
    };
    int prompts = 0;
    bool confirm = true;
    // Not owned: the list it points to must live as long as commands are sent.
    const std::vector<int> *drives_ = nullptr;
    std::string driveAnswer, folderAnswer;
    std::vector<std::string> filesAnswer;
    std::vector<std::string> driveShown, folderShown, filesShown;
    std::vector<Message> messages;
};

// Gives each test a new album, a recording site on its book and a live view window inside a plain
// frame. Commands go in as window messages, and the results are read from the book, the site's
// record and the view's noted messages.
class ImportCommands : public AlbumTest::AlbumRoot {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(startImageLibrary());
    }
    void SetUp() override
    {
        AlbumRoot::SetUp();
        ::OleInitialize(nullptr);
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        // Page size and templates are filled in before OnNewDocument, and the book is fetched from
        // the document only afterwards.
        side.settings.pageWidth = 1170;
        side.settings.pageHeight = 826;
        side.settings.coverTemplate = dataPath("Template\\Cover\\002.fff");
        side.settings.innerTemplate = dataPath("Template\\Page\\0506.fff");
        side.settings.backTemplate = CString();
        photo = QZTest::readFileBytes(static_cast<const char *>(dataPath("Texture\\Page\\T01_0001\\1009001.png")));
        ASSERT_TRUE(doc.OnNewDocument());
        book = doc.getBook();
        book->setPhotoResolution(64);
        site = std::make_unique<ImportSite>(*book);
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW)), "import",
                                    WS_POPUP | WS_CLIPCHILDREN, 0, 0, 600, 400, nullptr, nullptr));
        view = new ImportView;
        // The site is set before the window is created, so messages sent during creation already
        // find it.
        view->setSite(site.get());
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), frame, 100));
        // These two folders are static and would carry over from the previous test. Emptied, they
        // make the first dialog open at My Pictures.
        CLumoroView::lastImportFolder.Empty();
        CLumoroView::lastFileFolder.Empty();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an ASSERT in SetUp failed, so the windows may not
        // have been made yet.
        if (view)
            view->DestroyWindow();
        if (frame)
            frame->DestroyWindow(); // deletes the frame
        // The view keeps a raw pointer to the site, so the site goes only after the windows are
        // destroyed.
        site.reset();
        ::OleUninitialize();
        AlbumRoot::TearDown();
    }
    // SendMessage returns after the handler has finished, so a test can check the outcome on the
    // next line.
    void command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }
    // n copies of the photo in the folder (made), named p00.png, p01.png …
    std::vector<std::string> photos(const std::string &folder, int n, const char *prefix = "p")
    {
        ::CreateDirectoryA(folder.c_str(), nullptr);
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            char name[32];
            // Two padded digits keep name order equal to number order: p02 sorts before p10, where
            // p2 would come after it.
            std::snprintf(name, sizeof name, "\\%s%02d.png", prefix, i);
            out.push_back(folder + name);
            QZTest::writeFileBytes(out.back(), photo);
        }
        return out;
    }
    // The current page inner page 1 of four pages with four empty cells.
    void fourThenSix()
    {
        // The new album has three pages: cover, one inner page and back cover. Inserting at index
        // 2 puts a second inner page in front of the back cover. Two photos on page 1 then leave
        // four of its six cells empty, while page 2 keeps all six.
        ASSERT_TRUE(book->insertPage(2, false, nullptr));
        ASSERT_EQ(book->getPageCount(), 4);
        ASSERT_TRUE(book->setCurrentPage(1, true));
        const CString one = dir.file("one.png").c_str();
        QZTest::writeFileBytes(static_cast<const char *>(one), photo);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(book->placePhotoFile(one, CString(), CString(), false, false, nullptr));
        ASSERT_EQ(emptyCells(book->getPage(1)), 4);
        ASSERT_EQ(emptyCells(book->getPage(2)), 6);
    }

    CLumoroDoc doc;
    CAlbumBook *book = nullptr;
    std::string photo;
    std::unique_ptr<ImportSite> site;
    CFrameWnd *frame = nullptr;
    ImportView *view = nullptr;
};

// Follows eleven photos through the book: four fill page 1, six fill page 2, and the last needs a
// new page. That page takes index 3 and pushes the back cover to 4.
TEST_F(ImportCommands, TenPhotosFillFourAndSixCellsAndAnEleventhAddsAPageBeforeTheBackCover)
{
    fourThenSix();
    // The folder name is not ASCII, so the import and the remembered folder are also tried with
    // multi-byte characters.
    const std::string folder = dir.file("写真");
    photos(folder, 11);
    // A file of a picture extension that does not decode: listed, skipped,
    // not counted.
    QZTest::writeFileBytes(folder + "\\broken.jpg", "not a picture");
    view->folderAnswer = folder + "\\";
    command(ID_VIEW_IMPORT_FOLDER);

    ASSERT_EQ(book->getPageCount(), 5);
    EXPECT_EQ(emptyCells(book->getPage(1)), 0);
    EXPECT_EQ(emptyCells(book->getPage(2)), 0);
    // Six, not four, because the two photos placed by fourThenSix are counted as well.
    EXPECT_EQ(photosOn(book->getPage(1)), 6);
    EXPECT_EQ(photosOn(book->getPage(2)), 6);
    EXPECT_EQ(book->getPage(3)->getPageType(), CAlbumPage::kInnerPage);
    EXPECT_EQ(photosOn(book->getPage(3)), 1);
    EXPECT_EQ(book->getPage(4)->getPageType(), CAlbumPage::kBackCover);
    ASSERT_EQ(view->messages.size(), 1u);
    EXPECT_EQ(view->messages[0].text, "11枚取り込みました。");
    EXPECT_EQ(view->messages[0].type, static_cast<UINT>(MB_ICONINFORMATION));
    // The progress runs over the twelve listed files.
    EXPECT_EQ(site->only("beginProgress"), (std::vector<std::string>{"beginProgress 0 11 0"}));
    // Positions 0 to 11 make twelve steps: eleven photos and the broken file, which moves the
    // progress on although the message leaves it out.
    EXPECT_EQ(site->only("progress").size(), 12u);
    const std::vector<std::string> steps = site->only("progress");
    for (int i = 0; i < 12; ++i) {
        // The trailing space matters: without it "progress 1" would also match a step at position
        // 10 or 11.
        const std::string position = "progress " + std::to_string(i) + " ";
        EXPECT_EQ(steps[i].compare(0, position.size(), position), 0) << steps[i];
    }
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(),
                            [](const std::string &t) { return t.find(" 写真の追加中 ： p00.png") != std::string::npos; }),
              1);
    EXPECT_EQ(site->only("endProgress").size(), 1u);
    EXPECT_STREQ(CLumoroView::lastImportFolder, (folder + "\\").c_str());
}

// Runs four folder imports in a row, each checked for where its dialog opened: cancelled, with
// pictures, without pictures, and once more to see which folder was kept.
TEST_F(ImportCommands, TheFolderImportStaysInItsFolderAndRemembersOnlyAFolderWithPictures)
{
    CString pictures;
    getMyPicturesFolder(pictures);
    ASSERT_FALSE(pictures.IsEmpty());
    const std::string folder = dir.file("top");
    photos(folder, 2);
    photos(folder + "\\sub", 3);
    ASSERT_TRUE(book->setCurrentPage(1, true));

    // Cancelled: nothing, and the dialog opened at My Pictures.
    command(ID_VIEW_IMPORT_FOLDER);
    ASSERT_EQ(view->folderShown.size(), 1u);
    EXPECT_STREQ(view->folderShown[0].c_str(), pictures);
    EXPECT_TRUE(view->messages.empty());

    view->folderAnswer = folder + "\\";
    command(ID_VIEW_IMPORT_FOLDER);
    // Two of the five photos written; the three in the sub-folder stay out.
    EXPECT_EQ(photosOn(book->getPage(1)), 2) << "the sub-folder is not looked into";
    ASSERT_EQ(view->messages.size(), 1u);
    EXPECT_EQ(view->messages[0].text, "2枚取り込みました。");

    // A folder without pictures: the message, and the last folder stays.
    const std::string empty = dir.file("empty");
    ::CreateDirectoryA(empty.c_str(), nullptr);
    view->folderAnswer = empty + "\\";
    command(ID_VIEW_IMPORT_FOLDER);
    // The dialog opened at the folder remembered from the import before, not at the empty one,
    // which was only the answer given to it.
    EXPECT_STREQ(view->folderShown.back().c_str(), (folder + "\\").c_str());
    ASSERT_EQ(view->messages.size(), 2u);
    EXPECT_EQ(view->messages[1].text, "画像ファイルがありませんでした。");
    EXPECT_STREQ(CLumoroView::lastImportFolder, (folder + "\\").c_str());
    // Opens once more after the failed import. Had the empty folder been remembered, it would be
    // the one shown here.
    command(ID_VIEW_IMPORT_FOLDER);
    EXPECT_STREQ(view->folderShown.back().c_str(), (folder + "\\").c_str());
}

// Goes through the memory card's path in order: the prompt, then no drive, one real drive, and two
// drives with Cancel and with a choice. Page 1 keeps its photos between the steps, so later counts
// build on earlier ones.
TEST_F(ImportCommands, TheMemoryCardIsWalkedToTheBottomAndTheDriveChoiceFollowsTheCount)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    // The prompt answered with Cancel: nothing else.
    view->confirm = false;
    command(ID_VIEW_IMPORT_MEMORY);
    EXPECT_EQ(view->prompts, 1);
    EXPECT_TRUE(view->messages.empty());
    view->confirm = true;

    // No removable drive.
    const std::vector<int> none;
    // A pointer to an empty list, unlike a null one, keeps the real drives out of this step.
    view->drives_ = &none;
    command(ID_VIEW_IMPORT_MEMORY);
    ASSERT_EQ(view->messages.size(), 1u);
    EXPECT_EQ(view->messages[0].text, "メディアが接続されていません。");
    EXPECT_TRUE(view->driveShown.empty());

    // A camera's card: pictures in nested folders.
    const std::string card = dir.file("card");
    photos(card, 1, "top");
    // Zero photos just makes the folder. CreateDirectoryA creates one level only, so DCIM must
    // exist before 100CAMERA.
    photos(card + "\\DCIM", 0);
    photos(card + "\\DCIM\\100CAMERA", 3);
    // The next import asks for the real drives. A mapping left over from elsewhere would make two
    // drives and bring up the dialog this step expects not to see.
    ASSERT_EQ(QZTest::removableDrivesLeft(), "") << "removable drives of another test";
    QZTest::RemovableDrive e('E', card);
    ASSERT_TRUE(e.ok());
    view->drives_ = nullptr; // the real drives: E alone
    command(ID_VIEW_IMPORT_MEMORY);
    EXPECT_TRUE(view->driveShown.empty()) << "one drive starts at once";
    // One photo at the top of the card and three in 100CAMERA, two levels down.
    EXPECT_EQ(photosOn(book->getPage(1)), 4);
    ASSERT_EQ(view->messages.size(), 2u);
    EXPECT_EQ(view->messages[1].text, "4枚取り込みました。");

    // Two drives: the dialog, shown the last one found; Cancel ends it.
    const std::vector<int> two = {4, 6};
    view->drives_ = &two;
    command(ID_VIEW_IMPORT_MEMORY);
    ASSERT_EQ(view->driveShown.size(), 1u);
    EXPECT_EQ(view->driveShown[0], "G:\\");
    EXPECT_EQ(view->messages.size(), 2u);
    // Chosen: the drive's pictures.
    view->driveAnswer = "E:\\";
    command(ID_VIEW_IMPORT_MEMORY);
    // Four photos were already here, so two of the card's four fill the page and the other two
    // move on. The message still counts all four.
    EXPECT_EQ(photosOn(book->getPage(1)), 6);
    ASSERT_EQ(view->messages.size(), 3u);
    EXPECT_EQ(view->messages[2].text, "4枚取り込みました。") << "two cells free, the rest on a new page";
}

// Both folders hold a file called p00.png, so the record is compared by full path and not by name
// alone.
TEST_F(ImportCommands, TheFileImportRemembersTheFolderOfTheFirstFile)
{
    CString pictures;
    getMyPicturesFolder(pictures);
    ASSERT_TRUE(book->setCurrentPage(1, true));
    const std::vector<std::string> chosen = photos(dir.file("a"), 2);
    const std::vector<std::string> other = photos(dir.file("b"), 1);
    // Nothing chosen: nothing happens, no message.
    command(ID_VIEW_IMPORT_FILES);
    ASSERT_EQ(view->filesShown.size(), 1u);
    EXPECT_STREQ(view->filesShown[0].c_str(), pictures);
    EXPECT_TRUE(view->messages.empty());
    // Even a cancelled dialog leaves its starting folder, My Pictures, as the remembered one.
    EXPECT_STREQ(CLumoroView::lastFileFolder, pictures);

    // In the order chosen; the folder of the first file remembered.
    view->filesAnswer = {chosen[1], other[0], chosen[0]};
    command(ID_VIEW_IMPORT_FILES);
    EXPECT_EQ(photosOn(book->getPage(1)), 3);
    ASSERT_EQ(view->messages.size(), 1u);
    EXPECT_EQ(view->messages[0].text, "3枚取り込みました。");
    const std::vector<std::string> placed = site->only("place ");
    ASSERT_EQ(placed.size(), 3u);
    // A position of 0 means the entry begins with this text; whatever the site records after the
    // path is ignored.
    EXPECT_EQ(placed[0].find("place " + chosen[1]), 0u);
    EXPECT_EQ(placed[1].find("place " + other[0]), 0u);
    command(ID_VIEW_IMPORT_FILES);
    // Folder a belongs to the first file chosen; the second came from b and must not win.
    EXPECT_STREQ(view->filesShown.back().c_str(), (dir.file("a") + "\\").c_str());
}

// Asks for each command's state twice, first with a document and then without, and then sends the
// commands anyway to see that no prompt, folder dialog or file dialog comes up.
TEST_F(ImportCommands, WithoutACurrentPageTheCommandsAreDisabledAndDoNothing)
{
    struct Probe : CCmdUI {
        void Enable(BOOL on) override { enabled = on; }
        // Starts at -1, neither TRUE nor FALSE, so a command whose handler never calls Enable
        // fails both checks.
        BOOL enabled = -1;
    };
    for (UINT id : {ID_VIEW_IMPORT_MEMORY, ID_VIEW_IMPORT_FOLDER, ID_VIEW_IMPORT_FILES}) {
        Probe p;
        p.m_nID = id;
        // This is the notification MFC itself routes to find a menu item's state, so the view's
        // real update handlers answer.
        view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        EXPECT_EQ(p.enabled, TRUE) << id;
    }
    site->document = false;
    // A folder answer is ready, so an import that wrongly started would not be stopped by the
    // test's own Cancel.
    view->folderAnswer = dir.path() + "\\";
    for (UINT id : {ID_VIEW_IMPORT_MEMORY, ID_VIEW_IMPORT_FOLDER, ID_VIEW_IMPORT_FILES}) {
        Probe p;
        p.m_nID = id;
        view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        EXPECT_EQ(p.enabled, FALSE) << id;
        command(id);
    }
    EXPECT_EQ(view->prompts, 0);
    EXPECT_TRUE(view->folderShown.empty());
    EXPECT_TRUE(view->filesShown.empty());
}

} // namespace
