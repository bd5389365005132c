// The document's commands over the album as a whole, sent through its
// command map on a real album of the generated data, with the dialogs
// answered by a recording dialog host: which commands are enabled where,
// pages added as copies or from a new layout at the right index, the page
// deleted only on Yes, the album settings, a page's background, the cover
// with and without its back-cover variant and the binding.
#include "album/model/AlbumFiles.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CDlgMakeSlideShow.h"
#include "album/model/CLumoroDoc.h"
#include "album/model/SlideShow.h"
#include "album/model/SlideShowIds.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/tiles/Plane8.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/display/cache/CacheView.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Undo.h"
#include "tests/album/model/AlbumDocFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace AlbumTest;

// The dialogs answered as the test sets them; what each was handed kept.
class AnsweringSide : public FakeWindowSide {
public:
    // The fake takes over request.pageCopy, as the dialog would, and releases it whether the
    // answer is OK or cancel. What the command offered is recorded before any answer is written
    // into the request.
    bool runNewPageDialog(NewPageRequest &request) override
    {
        handed.push_back(request);
        // The recorded request must not keep a pointer to a page that is deleted two lines further
        // on; copyHanded remembers whether there was one.
        handed.back().pageCopy = nullptr;
        copyHanded.push_back(request.pageCopy != nullptr);
        delete request.pageCopy;
        request.pageCopy = nullptr;
        if (!ok)
            return false;
        request.count = count;
        request.fromTemplate = fromTemplate;
        // An empty layout leaves the template, texture and binding in the request as the command
        // handed them. A test that wants a new layout has to set all three, since they are written
        // together.
        if (!layout.IsEmpty()) {
            request.innerTemplate = layout;
            request.innerTexture = texture;
            request.binding = binding;
        }
        return true;
    }
    bool runAlbumSettings(CAlbumBookInfo &record) override
    {
        // Kept before the answer overwrites the record, so a test can compare what was shown with
        // what came back.
        settingsShown = record;
        if (ok)
            record = settingsAnswer;
        return ok;
    }
    // One answer serves the background, cover and binding pickers, and pickerShown collects the
    // paths of all three in call order. On cancel the path is left untouched.
    bool choose(CString &path)
    {
        pickerShown.push_back(static_cast<const char *>(path));
        if (ok)
            path = chosen;
        return ok;
    }
    bool chooseBackground(CString &path) override { return choose(path); }
    bool chooseCover(CString &path) override { return choose(path); }
    bool chooseBinding(CString &path) override { return choose(path); }
    // The three searches share one list; the letter tells which dialog was run, and the lists are
    // stored by value so that a test can look at them after the command has returned.
    void runDateSearch(CAlbumBook *, AlbumSearch &s) override { searches.push_back({'d', s}); }
    void runTextSearch(CAlbumBook *, AlbumSearch &s) override { searches.push_back({'t', s}); }
    void runSamePhotoSearch(CAlbumBook *, AlbumSearch &s) override { searches.push_back({'s', s}); }
    bool runSlideShowDialog(CDlgMakeSlideShow &d) override
    {
        ++slideDialogs;
        // Without a callback the dialog counts as cancelled, which is the state each test starts
        // in.
        return slideDialog ? slideDialog(d) : false;
    }
    bool chooseSlideShowPath(CString &path) override
    {
        ++slidePathQuestions;
        // An empty path stands for a cancelled file question. The question is counted either way.
        if (slidePath.IsEmpty())
            return false;
        path = slidePath;
        return true;
    }
    std::function<bool(CDlgMakeSlideShow &)> slideDialog;
    CString slidePath;
    int slideDialogs = 0, slidePathQuestions = 0;

    struct Search {
        char kind;
        AlbumSearch lists;
    };
    std::vector<Search> searches;

    // Answers the new-page dialog, the album settings and the pickers alike. The slide-show dialog
    // and its file question do not look at it.
    bool ok = true;
    int count = 1;
    bool fromTemplate = true;
    CString layout, texture, binding, chosen;
    CAlbumBookInfo settingsShown, settingsAnswer;
    std::vector<NewPageRequest> handed;
    std::vector<bool> copyHanded;
    std::vector<std::string> pickerShown;
};

// Stands in for a menu item: it only records what the update handler decided. It starts as
// disabled, so a handler that never calls Enable reads as a disabled command.
class RecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    bool enabled = false;
};

class DocumentCommands : public AlbumRoot {
protected:
    // Runs once for the suite, and once more for the slide-show suite below, which inherits it.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(startImageLibrary());
    }
    void SetUp() override
    {
        AlbumRoot::SetUp();
        // Both hosts and the settings have to be in place before OnNewDocument, because the new
        // album takes its title and page size from these settings. Later tests rely on the width
        // of 1170 set here.
        LumoroDialogHost::install(&answers);
        answers.root = side.root;
        answers.settings = side.settings;
        answers.settings.pageWidth = 1170;
        answers.settings.pageHeight = 826;
        answers.settings.coverTemplate = dataPath("Template\\Cover\\002.fff");
        answers.settings.innerTemplate = dataPath("Template\\Page\\0506.fff");
        answers.settings.innerTexture = dataPath("Texture\\Page\\T01_0001\\1009001.png");
        answers.settings.backTemplate = CString();
        LumoroFrameHost::install(&answers);
        ASSERT_TRUE(doc.OnNewDocument());
        book = doc.getBook();
        // The smallest album here: the cover at index 0, one inner page at 1 and the back cover at
        // 2. The page arithmetic in the tests starts from this.
        ASSERT_EQ(book->getPageCount(), 3);
        // Creating the album must not count as a change; from here on IsModified tells what a
        // command did.
        doc.SetModifiedFlag(FALSE);
    }
    // The assertion leaves only this helper, not the test that called it, so a command that is not
    // routed is reported while the test runs on.
    void command(UINT id) { ASSERT_TRUE(doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)); }
    bool enabled(UINT id)
    {
        // Asks the document's own update handler, through the same routing the framework uses. The
        // routing itself must succeed even where the command turns out to be disabled.
        RecordingCmdUI ui;
        ui.m_nID = id;
        EXPECT_TRUE(doc.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        return ui.enabled;
    }
    // An album of n pages with page index current.
    void pages(int n, int current)
    {
        // Pages go in at index 1, directly behind the cover, so the back cover stays last. The
        // loop only adds: an album that already has more than n pages keeps them. From 3 pages to
        // 5 it inserts twice.
        while (book->getPageCount() < n)
            ASSERT_TRUE(book->insertPage(1, false, nullptr));
        ASSERT_TRUE(book->setCurrentPage(current, true));
    }
    std::vector<std::string> textures()
    {
        // Read afresh on every call, so an index into the result refers to the album as it is at
        // that moment.
        std::vector<std::string> out;
        for (int i = 0; i < book->getPageCount(); ++i)
            out.push_back(static_cast<const char *>(book->getPage(i)->getTexturePath()));
        return out;
    }

    // Declared before the document, so the installed host is built first and is still there while
    // the document is destroyed.
    AnsweringSide answers;
    CLumoroDoc doc;
    // Borrowed from the document and valid only as long as it holds this album; never deleted
    // here.
    CAlbumBook *book = nullptr;
};

TEST_F(DocumentCommands, EachCommandIsEnabledWhereItMayRun)
{
    // The rows must not go down in page count, as pages() cannot remove any. With four pages there
    // are two inner ones, which is what makes deleting possible in the fourth row.
    struct Case {
        int pages, current;
        bool before, after, remove, background;
    } cases[] = {
        {3, 0, false, true, false, false}, // the cover
        {3, 1, true, true, false, true},   // the only inner page: not deleted
        {3, 2, true, false, false, false}, // the back cover
        {4, 1, true, true, true, true},
        {4, 3, true, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, current " + std::to_string(c.current));
        pages(c.pages, c.current);
        EXPECT_EQ(enabled(CLumoroDoc::kAddPagesBefore), c.before);
        EXPECT_EQ(enabled(CLumoroDoc::kAddPagesAfter), c.after);
        EXPECT_EQ(enabled(CLumoroDoc::kDeletePage), c.remove);
        EXPECT_EQ(enabled(CLumoroDoc::kPageBackground), c.background);
        // These three concern the whole album, so they stay enabled on the covers too.
        for (UINT id : {CLumoroDoc::kAlbumSettings, CLumoroDoc::kCover, CLumoroDoc::kBinding})
            EXPECT_TRUE(enabled(id));
    }
}

TEST_F(DocumentCommands, CopiesAfterAnInnerPageGoAfterItAndTheLastIsCurrent)
{
    // Index 0 is the cover, 1 to 3 are inner pages and 4 is the back cover. Three copies behind
    // page 2 land at 3, 4 and 5, the old page 3 moves to 6 and the back cover to 7.
    pages(5, 2);
    const CString marked = dataPath("Texture\\Page\\P_plain\\P01.png");
    // A texture of its own tells page 2 and its copies from the other inner pages, which still
    // have the album's texture.
    ASSERT_TRUE(book->getPage(2)->changeTexture(marked));
    QZ::CacheView *zoom0 = book->getPage(0)->getViewCache();
    ASSERT_NE(zoom0, nullptr);
    // Set through the first page only. The loop at the end expects the same scale from every page,
    // so inserted pages must not come in at a default zoom.
    zoom0->setZoom(2.0);
    answers.count = 3;
    // Chooses duplicating the offered page instead of building from the template.
    answers.fromTemplate = false;

    command(CLumoroDoc::kAddPagesAfter);

    ASSERT_EQ(answers.handed.size(), 1u);
    EXPECT_TRUE(answers.copyHanded[0]);
    EXPECT_TRUE(answers.handed[0].canDuplicate);
    ASSERT_EQ(book->getPageCount(), 8);
    // The first index behind the marked page, where the copies begin.
    EXPECT_EQ(book->getCurrentPageIndex(), 3);
    const std::string inner = static_cast<const char *>(answers.settings.innerTexture);
    const std::string copy = static_cast<const char *>(marked);
    EXPECT_EQ(textures()[1], inner);
    // Four pages carry the marked texture: the original at 2 and its three copies.
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(textures()[size_t(i)], copy) << i;
    EXPECT_EQ(textures()[6], inner);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(book->getPage(i)->getPageType(), CAlbumPage::kInnerPage) << i;
    for (int i = 0; i < book->getPageCount(); ++i) {
        ASSERT_NE(book->getPage(i)->getViewCache(), nullptr);
        EXPECT_EQ(book->getPage(i)->getViewCache()->scale(), 2.0) << i;
    }
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentCommands, ANewLayoutIsStoredFirstAndPagesGoBeforeTheCurrentOne)
{
    // Two pages before index 2 take the places 2 and 3; the page that was current moves to 4, and
    // four pages become six.
    pages(4, 2);
    answers.count = 2;
    answers.layout = dataPath("Template\\Page\\0506.fff");
    answers.texture = dataPath("Texture\\Page\\P_plain\\P02.png");
    answers.binding = dataPath("Texture\\Bind\\LumaroBind1_1.png");

    command(CLumoroDoc::kAddPagesBefore);

    // The chosen layout becomes the book's own default, not just that of the pages added now.
    EXPECT_EQ(book->getInnerTexture(), answers.texture);
    EXPECT_EQ(book->getBindingImage(), answers.binding);
    ASSERT_EQ(book->getPageCount(), 6);
    const std::string made = static_cast<const char *>(answers.texture);
    EXPECT_EQ(textures()[2], made);
    EXPECT_EQ(textures()[3], made);
    // The old page keeps its texture although the album's inner texture has changed: existing
    // pages are not repainted.
    EXPECT_NE(textures()[4], made);
    // The current page is one of the new ones. It is recognised by its texture, so the check does
    // not depend on which of the two it is.
    EXPECT_EQ(book->getPage(book->getCurrentPageIndex())->getTexturePath(), answers.texture);
}

TEST_F(DocumentCommands, NextToACoverNoCopyIsOfferedAndBesideItNothingHappens)
{
    // After the cover and before the back cover: no inner page to copy.
    for (UINT id : {CLumoroDoc::kAddPagesAfter, CLumoroDoc::kAddPagesBefore}) {
        // The first round adds behind the cover and makes four pages, the second adds before the
        // back cover, then at index 3, and makes five. The index is therefore taken from the
        // present page count.
        ASSERT_TRUE(book->setCurrentPage(id == CLumoroDoc::kAddPagesAfter ? 0 : book->getPageCount() - 1, true));
        answers.fromTemplate = false; // the dialog's duplicate choice cannot hold
        command(id);
        ASSERT_FALSE(answers.handed.empty());
        EXPECT_FALSE(answers.copyHanded.back());
        EXPECT_FALSE(answers.handed.back().canDuplicate);
    }
    ASSERT_EQ(book->getPageCount(), 5);
    // The additions stay between the covers: with five pages the inner ones are 1 to 3.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(book->getPage(i)->getPageType(), CAlbumPage::kInnerPage) << i;
    // Before the cover and after the back cover: no dialog.
    answers.handed.clear();
    ASSERT_TRUE(book->setCurrentPage(0, true));
    command(CLumoroDoc::kAddPagesBefore);
    // Index 4 is the back cover of the five-page album. The command is still routed here, but it
    // has to return before the dialog opens.
    ASSERT_TRUE(book->setCurrentPage(4, true));
    command(CLumoroDoc::kAddPagesAfter);
    EXPECT_TRUE(answers.handed.empty());
    EXPECT_EQ(book->getPageCount(), 5);
    // Cancelled: nothing, the modified flag as it was.
    doc.SetModifiedFlag(FALSE);
    answers.ok = false;
    ASSERT_TRUE(book->setCurrentPage(2, true));
    command(CLumoroDoc::kAddPagesAfter);
    EXPECT_EQ(book->getPageCount(), 5);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentCommands, APageIsDeletedOnlyOnYes)
{
    pages(4, 2);
    // The message box of the fixture answers No first; the same command is then sent again with
    // Yes, so only the answer differs.
    app.answer = IDNO;
    command(CLumoroDoc::kDeletePage);
    EXPECT_EQ(book->getPageCount(), 4);
    // This also shows that pages(), which works on the book directly, leaves the document's
    // modified flag alone.
    EXPECT_FALSE(doc.IsModified());
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0], "ページ削除は元に戻すことができません。\nこのページを削除してもよろしいですか？");
    app.answer = IDYES;
    command(CLumoroDoc::kDeletePage);
    EXPECT_EQ(book->getPageCount(), 3);
    EXPECT_TRUE(doc.IsModified());
    // At three pages the command asks nothing and deletes nothing.
    ASSERT_TRUE(book->setCurrentPage(1, true));
    command(CLumoroDoc::kDeletePage);
    EXPECT_EQ(book->getPageCount(), 3);
    // Still the two questions from before, one answered No and one Yes; a third box would mean the
    // three-page album had been asked about.
    EXPECT_EQ(app.boxes.size(), 2u);
}

TEST_F(DocumentCommands, TheAlbumSettingsGoToTheBookAndTheTitle)
{
    // Starts from the book's present settings, so that only the fields changed below can make a
    // difference.
    answers.settingsAnswer = book->getSettings();
    answers.settingsAnswer.title = "夏の旅行";
    answers.settingsAnswer.photoResolution = 640;
    answers.settingsAnswer.titleColour = 0x123456;
    answers.settingsAnswer.pageWidth = 10; // not taken: the page size stays

    command(CLumoroDoc::kAlbumSettings);

    // The dialog was given the album's settings as they stood before the answer.
    EXPECT_EQ(answers.settingsShown.title, answers.settings.title);
    EXPECT_EQ(book->getTitle(), CString("夏の旅行"));
    EXPECT_EQ(book->getPhotoResolution(), 640);
    EXPECT_EQ(book->getSettings().titleColour, 0x123456);
    // The width of 10 in the answer is dropped and the value from the set-up remains.
    EXPECT_EQ(book->getSettings().pageWidth, 1170);
    EXPECT_EQ(doc.GetTitle(), CString("夏の旅行"));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentCommands, TheCoverTakesItsBackCoverVariantAsTheSpine)
{
    // The first cover has a matching picture in the B_basic folder, which becomes the spine with
    // option 1. The second has none, so the cover picture itself serves as the spine with option
    // 0.
    struct Case {
        const char *cover, *spine;
        int option;
    } cases[] = {
        {"Texture\\Page\\C_basic\\C02.png", "Texture\\Page\\B_basic\\B02.png", 1},
        {"Texture\\Page\\T01_0001\\color_4001.png", "Texture\\Page\\T01_0001\\color_4001.png", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cover);
        answers.chosen = dataPath(c.cover);
        command(CLumoroDoc::kCover);
        const CAlbumBookInfo &s = book->getSettings();
        EXPECT_EQ(s.coverTexture, answers.chosen);
        EXPECT_EQ(s.backTexture, answers.chosen);
        EXPECT_EQ(s.spineImage, dataPath(c.spine));
        EXPECT_EQ(s.coverTextureOption, c.option);
        EXPECT_EQ(s.backTextureOption, c.option);
        EXPECT_EQ(s.spineOption, c.option);
    }
    // The picker was handed the current cover.
    ASSERT_EQ(answers.pickerShown.size(), 2u);
    // The second picker shows what the first round stored, so the order of the rows matters here.
    EXPECT_EQ(answers.pickerShown[1], static_cast<const char *>(dataPath(cases[0].cover)));
}

TEST_F(DocumentCommands, BackgroundAndBindingTakeThePickersAnswer)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    // Copied before the command replaces it; the picker has to have been opened on this path.
    const CString before = book->getCurrentPage()->getTexturePath();
    answers.chosen = dataPath("Texture\\Page\\P_plain\\P03.png");
    command(CLumoroDoc::kPageBackground);
    EXPECT_EQ(book->getCurrentPage()->getTexturePath(), answers.chosen);
    EXPECT_TRUE(doc.IsModified());
    // On a cover the command does nothing.
    ASSERT_TRUE(book->setCurrentPage(0, true));
    command(CLumoroDoc::kPageBackground);
    // Checked before the binding commands run, because their picker writes to the same list. One
    // entry means the cover did not open a picker.
    ASSERT_EQ(answers.pickerShown.size(), 1u);
    EXPECT_EQ(answers.pickerShown[0], static_cast<const char *>(before));

    doc.SetModifiedFlag(FALSE);
    answers.ok = false;
    // The cover is still current, which does not matter to the binding. A cancelled picker must
    // leave the modified flag clear.
    command(CLumoroDoc::kBinding);
    EXPECT_FALSE(doc.IsModified());
    answers.ok = true;
    answers.chosen = dataPath("Texture\\Bind\\LumaroBind1_1.png");
    command(CLumoroDoc::kBinding);
    EXPECT_EQ(book->getBindingImage(), answers.chosen);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentCommands, TheSearchesListTheAlbumsPhotosAndCaptionsInPageOrder)
{
    // No photos: the message, no dialog; the layout's captions are there.
    command(CLumoroDoc::kSearchDate);
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0], "アルバム内に写真がありません。");
    EXPECT_TRUE(answers.searches.empty());
    ASSERT_TRUE(book->setCurrentPage(1, true));
    command(CLumoroDoc::kSearchText);
    ASSERT_EQ(answers.searches.size(), 1u);
    // Refers into the list of searches, so it may be used only until the next search is added or
    // the list is cleared.
    const AlbumSearch &captions = answers.searches[0].lists;
    EXPECT_GT(captions.units.count, 0);
    // A caption search fills the units but has no picture files to list.
    EXPECT_EQ(captions.paths.count, 0);
    // Neighbours are compared, so equal page numbers are allowed: several captions may sit on one
    // page.
    for (int i = 1; i < captions.pages.count; ++i)
        EXPECT_LE(captions.pages[i - 1], captions.pages[i]);

    // One photo selected: the same-picture search needs a second one.
    const CString photo = dataPath("Texture\\Page\\T01_0001\\1009001.png");
    // The placed photo is left selected, which is what enables the same-picture search. With a
    // single photo the command still ends in a message, the second box of this test.
    ASSERT_TRUE(book->placePhotoFile(photo, CString(), CString(), false, false, nullptr));
    EXPECT_TRUE(enabled(CLumoroDoc::kSearchSamePhoto));
    command(CLumoroDoc::kSearchSamePhoto);
    EXPECT_EQ(app.boxes.size(), 2u);
    ASSERT_TRUE(book->placePhotoFile(photo, CString(), CString(), false, false, nullptr));
    // Emptied so that index 0 below is the same-picture search and index 1 the date search.
    answers.searches.clear();
    command(CLumoroDoc::kSearchSamePhoto);
    command(CLumoroDoc::kSearchDate);
    ASSERT_EQ(answers.searches.size(), 2u);
    for (const AnsweringSide::Search &s : answers.searches) {
        ASSERT_EQ(s.lists.units.count, 2);
        ASSERT_EQ(s.lists.paths.count, 2);
        EXPECT_EQ(s.lists.pages[0], 1);
        EXPECT_EQ(s.lists.pages[1], 1);
        // The stored copies in the album folder, not the source.
        for (const CString &path : s.lists.paths) {
            // The same file was placed twice, and neither entry may point back at it.
            EXPECT_NE(path, photo);
            EXPECT_TRUE(exists(path)) << static_cast<const char *>(path);
        }
    }
    // The second photo is the selected one.
    EXPECT_EQ(answers.searches[0].kind, 's');
    // An index into the lists, counted from 0, so 1 is the photo placed last.
    EXPECT_EQ(answers.searches[0].lists.selected, 1);
    EXPECT_EQ(answers.searches[1].lists.backward, 0);
    EXPECT_EQ(answers.searches[1].lists.forward, 2);
    // Nothing selected: the command is disabled.
    book->takeStrokeUndo(book->getCurrentPage(), book->getCurrentPage()->getVectorDocument()->deselectAll(true));
    EXPECT_FALSE(enabled(CLumoroDoc::kSearchSamePhoto));
}


// ---- slide-show export ------------------------------------------------------------------

int32_t le32(const Bytes &b, size_t at)
{
    // Each byte is widened to unsigned before the shift, so a high top byte does not run into the
    // sign bit of an int. The bytes 80 02 00 00 give 640. The caller makes sure that at + 3 lies
    // inside the buffer.
    return static_cast<int32_t>(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                                uint32_t(b[at + 3]) << 24);
}

// A sink over memory that refuses every write from the n-th on.
class FailingSink : public SlideShowSink {
public:
    // The number of writes let through before the refusals begin: with 2 the first two succeed and
    // the third and all later ones fail; with 0 none succeeds.
    explicit FailingSink(int failAt) : failAt_(failAt) {}
    // Seeking never fails, so a failure seen by a test comes from a write. The position may lie
    // behind the end; the next write fills the gap with zeros.
    bool seek(int32_t position) override
    {
        position_ = position;
        return true;
    }
    bool write(const void *data, int32_t size) override
    {
        // Refused writes are counted too, and they change neither the bytes nor the position.
        if (writes++ >= failAt_)
            return false;
        // The buffer only grows. Going back to rewrite something earlier, as the writer does with
        // its header, overwrites in place and keeps what follows.
        if (bytes.size() < size_t(position_) + size_t(size))
            bytes.resize(size_t(position_) + size_t(size));
        std::memcpy(bytes.data() + position_, data, size_t(size));
        position_ += size;
        return true;
    }
    int writes = 0;
    Bytes bytes;

private:
    int failAt_;
    int32_t position_ = 0;
};

class SlideShowExport : public DocumentCommands {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it prepares the folder and the document that the rest of
        // this set-up and the tests build on.
        DocumentCommands::SetUp();
        CString folder;
        getProgramFolder(folder);
        player = folder + "Env\\Lumoro\\SlideShow\\Vistelle.exe";
        library = folder + "Transition.dll";
        ASSERT_TRUE(exists(player)) << "the player stand-in beside the tests";
        ASSERT_TRUE(exists(library));
        ::SetFileAttributesA(player, FILE_ATTRIBUTE_NORMAL);
        package = CString(dir.file("show.exe").c_str());
    }
    void TearDown() override
    {
        ::SetFileAttributesA(player, FILE_ATTRIBUTE_NORMAL);
        DocumentCommands::TearDown();
    }
    // The dialog answered as OK with the choices.
    void choose(int interval, int loop, int sizeRadio, const CString &music)
    {
        // Nothing happens until the command opens the dialog. The choices are captured by value,
        // and the callback stays installed, so one call serves several exports with the same
        // answers.
        answers.slideDialog = [=](CDlgMakeSlideShow &d) {
            shownPreviews.clear();
            for (QZ::FBitmap *p : {d.previewA, d.previewB})
                shownPreviews.push_back(p ? std::make_pair(p->width, p->height) : std::make_pair(-1, -1));
            previewLeftGrey = d.previewA ? leftGrey(d.previewA) : -1;
            d.m_interval = interval;
            d.m_loopMode = loop;
            d.m_sizeRadio = sizeRadio;
            d.m_musicPath = music;
            // The dialog's own check decides the answer: an interval that does not fit counts as
            // not accepted, as if OK had not gone through.
            return d.fillSettings();
        };
        // A test that wants another path or none has to set slidePath after calling choose().
        answers.slidePath = package;
    }
    // The brightest red sample of the picture's left half.
    static int leftGrey(QZ::FBitmap *picture)
    {
        QZ::Plane8Set planes;
        // Only the left half is read, 585 of 1170 columns for a page of the standard width here.
        planes.width = picture->width / 2;
        planes.height = picture->height;
        picture->readRect8Planes(QZ::FBitmap::Point(0, 0), QZ::FBitmap::Point(0, 0), planes.width, planes.height,
                                 planes);
        const QZ::Plane8 &red = *planes.plane(0);
        // A plane may hold one value for all its samples instead of a buffer; that value is then
        // the maximum.
        if (!red.data)
            return red.constant;
        int most = 0;
        for (int i = 0; i < planes.width * planes.height; ++i)
            most = std::max(most, int(red.data[i]));
        return most;
    }

    // Filled by the dialog callback; -1 for the grey means that no first preview has been seen
    // yet.
    CString player, library, package;
    std::vector<std::pair<int, int>> shownPreviews;
    int previewLeftGrey = -1;
};

TEST_F(SlideShowExport, ThePackageIsThePlayerWithTheDataAreaBehindIt)
{
    // An even page count with an inner page current. The export below takes all four pages,
    // whichever one is current.
    pages(4, 1);
    EXPECT_TRUE(enabled(CLumoroDoc::kSlideShowExport));
    choose(7, 1, IDC_SLIDE_SIZE_640, CString());
    command(CLumoroDoc::kSlideShowExport);
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_EQ(answers.progressDepth, 0);
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "スライドショーを出力しています");
    // One progress step for each of the four pages, starting at 0.
    EXPECT_EQ(answers.positions, (std::vector<int>{0, 1, 2, 3}));
    // Four pages: the previews are pages 1 and 2 at their own size.
    EXPECT_EQ(shownPreviews, (std::vector<std::pair<int, int>>{{1170, 826}, {1170, 826}}));
    EXPECT_GT(previewLeftGrey, 0);

    const Bytes playerBytes = readBytes(player), out = readBytes(package);
    // The data area starts right behind the player's bytes. Offsets stored inside it count from D,
    // not from the start of the file.
    const size_t D = playerBytes.size();
    // The reads below would run past the end of a package that is too short, so this stops the
    // test first.
    ASSERT_GT(out.size(), D + 36);
    Bytes head(out.begin(), out.begin() + D);
    const uint8_t marker[5] = {0x0D, 0x0D, 0x0A, 0x24, 0x00};
    EXPECT_EQ(std::memcmp(&head[112], marker, 5), 0);
    // The marker takes the bytes 112 to 116, and the player's size follows in 117 to 120.
    EXPECT_EQ(le32(head, 117), int32_t(D));
    Bytes original = playerBytes;
    // The marker and the size, 5 + 4 = 9 bytes, are taken over from the package, so the comparison
    // covers all the other bytes of the player.
    std::memcpy(&original[112], &head[112], 9);
    EXPECT_EQ(head, original) << "the player's bytes but the marker";
    const int32_t directory = le32(out, D + 16);
    ASSERT_LT(size_t(directory) + D, out.size());
    EXPECT_EQ(le32(out, D + directory + 16), 7) << "four pages, EFFECTDLL, EFFECTINFO and HEADER";

    // Three pages: the cover with its left half black, then page 1.
    book->deletePage(1);
    ASSERT_EQ(book->getPageCount(), 3);
    command(CLumoroDoc::kSlideShowExport);
    EXPECT_EQ(shownPreviews, (std::vector<std::pair<int, int>>{{1170, 826}, {1170, 826}}));
    // The brightest sample being 0 means the whole left half is black in the red plane, where the
    // four-page export had picture content.
    EXPECT_EQ(previewLeftGrey, 0);
}

TEST_F(SlideShowExport, CancelOrNoNameWritesNothing)
{
    command(CLumoroDoc::kSlideShowExport); // the dialog cancelled
    EXPECT_EQ(answers.slideDialogs, 1);
    EXPECT_EQ(answers.slidePathQuestions, 0);
    choose(5, 0, IDC_SLIDE_SIZE_800, CString());
    // Set after choose(), which would otherwise have supplied a path. The dialog is accepted and
    // only the file question is cancelled.
    answers.slidePath = CString();
    command(CLumoroDoc::kSlideShowExport);
    EXPECT_EQ(answers.slidePathQuestions, 1);
    EXPECT_FALSE(exists(package));
    // Progress has not even been started, so the cancel is noticed before any output begins.
    EXPECT_TRUE(answers.ranges.empty());
    EXPECT_TRUE(app.boxes.empty());
}

TEST_F(SlideShowExport, AFailureIsReportedAndLeavesNoPackage)
{
    // The player's copy failing (a package in a folder that is not there:
    // the player itself is shared with the shards running beside this one);
    // a music file that does not open, after the pages were written (the
    // partial package goes). The writer's own write failures are planted
    // below.
    const CString nowhere(dir.file("missing\\show.exe").c_str());
    const struct {
        const char *what;
        CString path, music;
    } cases[] = {
        {"the player's copy", nowhere, CString()},
        {"music", package, CString(dir.file("missing.wav").c_str())},
    };
    for (const auto &c : cases) {
        app.boxes.clear();
        choose(5, 0, IDC_SLIDE_SIZE_640, c.music);
        // Replaces the path that choose() has just set.
        answers.slidePath = c.path;
        command(CLumoroDoc::kSlideShowExport);
        EXPECT_FALSE(exists(c.path)) << c.what;
        ASSERT_EQ(app.boxes.size(), 1u) << c.what;
        EXPECT_EQ(app.boxes[0], "スライドショーを出力できませんでした。") << c.what;
        // Progress has to be closed on the failure path as well, or the window would stay in its
        // busy state.
        EXPECT_EQ(answers.progressDepth, 0) << c.what;
        ::SetFileAttributesA(package, FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileA(package);
    }
}

TEST_F(SlideShowExport, EveryWriteThatFailsFailsTheWriter)
{
    SlideShowSettings settings;
    settings.width = 320;
    settings.height = 240;
    SlideShowEffect effect;
    CString folder;
    getProgramFolder(folder);
    // marker, header, three pages, EFFECTDLL, EFFECTINFO, HEADER, directory,
    // header again: ten writes.
    FailingSink all(1000);
    SlideShowPackageWriter writer;
    // A limit of 1000 is never reached, so this run succeeds and counts the writes. The loop below
    // takes its bound from that count.
    ASSERT_TRUE(writer.write(*book, package, CString(), settings, effect, folder, &all));
    EXPECT_EQ(all.writes, 10);
    EXPECT_EQ(settings.pageCounter, 3);
    for (int n = 0; n < all.writes; ++n) {
        // The writer changes the settings it is given, as the page counter shows, so each run
        // starts from fresh ones.
        SlideShowSettings again;
        again.width = 320;
        again.height = 240;
        // Every n from 0 to 9 makes another write the first to fail, so each of the ten results
        // has to be checked by the writer.
        FailingSink sink(n);
        EXPECT_FALSE(writer.write(*book, package, CString(), again, effect, folder, &sink)) << n;
    }
}

TEST_F(SlideShowExport, TheDialogsChoicesBecomeTheSettings)
{
    SlideShowSettings settings;
    SlideShowEffect effect;
    EXPECT_EQ(effect.params[0], 38);
    // The dialog works on these two objects themselves. Resetting the settings in the loop
    // therefore resets what the dialog fills.
    CDlgMakeSlideShow dialog(settings, effect, nullptr, nullptr);
    EXPECT_EQ(dialog.m_interval, 5);
    EXPECT_EQ(dialog.m_loopMode, 0);
    // Seconds become milliseconds in 32 bits: 2147483 gives 2147483000 and still fits below
    // 2147483647, while 2147484 would give 2147484000. The negative limit is tried in the same
    // way, and a negative interval that fits is accepted.
    const struct {
        int interval, radio, width, height;
        bool fits;
        int32_t milliseconds;
    } cases[] = {
        {0, IDC_SLIDE_SIZE_640, 640, 480, true, 0},
        {7, IDC_SLIDE_SIZE_800, 800, 600, true, 7000},
        {-3, IDC_SLIDE_SIZE_1024, 1024, 768, true, -3000},
        {2147483, IDC_SLIDE_SIZE_1280, 1280, 1024, true, 2147483000},
        {2147484, IDC_SLIDE_SIZE_640, 0, 0, false, 0},
        {-2147484, IDC_SLIDE_SIZE_640, 0, 0, false, 0},
        {1, IDC_SLIDE_SIZE_SCREEN, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), true, 1000},
    };
    for (const auto &c : cases) {
        settings = SlideShowSettings();
        dialog.m_interval = c.interval;
        dialog.m_sizeRadio = c.radio;
        dialog.m_loopMode = 1;
        EXPECT_EQ(dialog.fillSettings(), c.fits) << c.interval;
        if (!c.fits) {
            // The settings were reset just before, so 0 shows that the refused interval did not
            // reach them.
            EXPECT_EQ(settings.interval, 0) << "nothing filled";
            continue;
        }
        EXPECT_EQ(settings.interval, c.milliseconds) << c.interval;
        EXPECT_EQ(settings.width, c.width) << c.interval;
        EXPECT_EQ(settings.height, c.height) << c.interval;
        EXPECT_EQ(settings.loopMode, 1);
        EXPECT_EQ(settings.musicItem, -1);
    }

    // The transition library's dialog over the previews: its answer is
    // copied back.
    std::unique_ptr<QZ::FBitmap> a(book->renderPageImage(0, 0, 0, 2, true));
    std::unique_ptr<QZ::FBitmap> b(book->renderPageImage(1, 0, 0, 0, true));
    // The dialog only borrows the two pictures. Their owners are declared before it and so outlive
    // it.
    CDlgMakeSlideShow withPreviews(settings, effect, a.get(), b.get());
    ASSERT_TRUE(withPreviews.runEffectDialog());
    // The first parameter was 38 before the call, so the values were written into the caller's
    // effect and not into a copy.
    EXPECT_EQ(std::vector<int32_t>(effect.params, effect.params + 5), (std::vector<int32_t>{21, 38, 0, 0, 0}));
}

// Writes the packages the independent reader checks (slideshow_check.py),
// when it asks for them.
TEST_F(SlideShowExport, PackagesForTheReader)
{
    const char *out = std::getenv("QZ_SLIDESHOW_OUT");
    const char *music = std::getenv("QZ_SLIDESHOW_MUSIC");
    // Both variables are needed. An ordinary run has neither and skips, so no packages are left
    // behind.
    if (!out || !music)
        GTEST_SKIP() << "run by slideshow_check.py";
    pages(4, 1);
    choose(7, 0, IDC_SLIDE_SIZE_640, CString(music));
    answers.slidePath = CString(out) + "\\four.exe";
    command(CLumoroDoc::kSlideShowExport);
    EXPECT_TRUE(app.boxes.empty());
    // The second package differs in every choice: no music, interval 0, the other loop mode and a
    // larger picture size.
    choose(0, 1, IDC_SLIDE_SIZE_800, CString());
    answers.slidePath = CString(out) + "\\silent.exe";
    command(CLumoroDoc::kSlideShowExport);
    EXPECT_TRUE(app.boxes.empty());
}

} // namespace
