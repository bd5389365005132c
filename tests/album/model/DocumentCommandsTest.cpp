// The document's commands over the album as a whole, sent through its
// command map on a real album of the generated data, with the dialogs
// answered by a recording dialog host: which commands are enabled where,
// pages added as copies or from a new layout at the right index, the page
// deleted only on Yes, the album settings, a page's background, the cover
// with and without its back-cover variant and the binding.
#include "album/model/AlbumFiles.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CLumoroDoc.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/display/cache/CacheView.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Undo.h"
#include "tests/album/model/AlbumDocFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace AlbumTest;

CString dataPath(const char *relative)
{
    CString folder;
    getProgramFolder(folder);
    return folder + "Env\\Lumoro\\" + relative;
}

// The dialogs answered as the test sets them; what each was handed kept.
class AnsweringSide : public FakeWindowSide {
public:
    bool runNewPageDialog(NewPageRequest &request) override
    {
        handed.push_back(request);
        handed.back().pageCopy = nullptr;
        copyHanded.push_back(request.pageCopy != nullptr);
        delete request.pageCopy;
        request.pageCopy = nullptr;
        if (!ok)
            return false;
        request.count = count;
        request.fromTemplate = fromTemplate;
        if (!layout.IsEmpty()) {
            request.innerTemplate = layout;
            request.innerTexture = texture;
            request.binding = binding;
        }
        return true;
    }
    bool runAlbumSettings(CAlbumBookInfo &record) override
    {
        settingsShown = record;
        if (ok)
            record = settingsAnswer;
        return ok;
    }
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
    void runDateSearch(CAlbumBook *, AlbumSearch &s) override { searches.push_back({'d', s}); }
    void runTextSearch(CAlbumBook *, AlbumSearch &s) override { searches.push_back({'t', s}); }
    void runSamePhotoSearch(CAlbumBook *, AlbumSearch &s) override { searches.push_back({'s', s}); }

    struct Search {
        char kind;
        AlbumSearch lists;
    };
    std::vector<Search> searches;

    bool ok = true;
    int count = 1;
    bool fromTemplate = true;
    CString layout, texture, binding, chosen;
    CAlbumBookInfo settingsShown, settingsAnswer;
    std::vector<NewPageRequest> handed;
    std::vector<bool> copyHanded;
    std::vector<std::string> pickerShown;
};

class RecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    bool enabled = false;
};

class DocumentCommands : public AlbumRoot {
protected:
    static void SetUpTestSuite()
    {
        static QZTest::TempDir *settings = new QZTest::TempDir;
        static const bool started = YImageAccess::initImageLibrary(settings->file("imagelib.ini").c_str());
        ASSERT_TRUE(started);
    }
    void SetUp() override
    {
        AlbumRoot::SetUp();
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
        ASSERT_EQ(book->getPageCount(), 3);
        doc.SetModifiedFlag(FALSE);
    }
    void command(UINT id) { ASSERT_TRUE(doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)); }
    bool enabled(UINT id)
    {
        RecordingCmdUI ui;
        ui.m_nID = id;
        EXPECT_TRUE(doc.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        return ui.enabled;
    }
    // An album of n pages with page index current.
    void pages(int n, int current)
    {
        while (book->getPageCount() < n)
            ASSERT_TRUE(book->insertPage(1, false, nullptr));
        ASSERT_TRUE(book->setCurrentPage(current, true));
    }
    std::vector<std::string> textures()
    {
        std::vector<std::string> out;
        for (int i = 0; i < book->getPageCount(); ++i)
            out.push_back(static_cast<const char *>(book->getPage(i)->getTexturePath()));
        return out;
    }

    AnsweringSide answers;
    CLumoroDoc doc;
    CAlbumBook *book = nullptr;
};

TEST_F(DocumentCommands, EachCommandIsEnabledWhereItMayRun)
{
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
        for (UINT id : {CLumoroDoc::kAlbumSettings, CLumoroDoc::kCover, CLumoroDoc::kBinding})
            EXPECT_TRUE(enabled(id));
    }
}

TEST_F(DocumentCommands, CopiesAfterAnInnerPageGoAfterItAndTheLastIsCurrent)
{
    pages(5, 2);
    const CString marked = dataPath("Texture\\Page\\P_plain\\P01.png");
    ASSERT_TRUE(book->getPage(2)->changeTexture(marked));
    QZ::CacheView *zoom0 = book->getPage(0)->getViewCache();
    ASSERT_NE(zoom0, nullptr);
    zoom0->setZoom(2.0);
    answers.count = 3;
    answers.fromTemplate = false;

    command(CLumoroDoc::kAddPagesAfter);

    ASSERT_EQ(answers.handed.size(), 1u);
    EXPECT_TRUE(answers.copyHanded[0]);
    EXPECT_TRUE(answers.handed[0].canDuplicate);
    ASSERT_EQ(book->getPageCount(), 8);
    EXPECT_EQ(book->getCurrentPageIndex(), 3);
    const std::string inner = static_cast<const char *>(answers.settings.innerTexture);
    const std::string copy = static_cast<const char *>(marked);
    EXPECT_EQ(textures()[1], inner);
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
    pages(4, 2);
    answers.count = 2;
    answers.layout = dataPath("Template\\Page\\0506.fff");
    answers.texture = dataPath("Texture\\Page\\P_plain\\P02.png");
    answers.binding = dataPath("Texture\\Bind\\LumaroBind1_1.png");

    command(CLumoroDoc::kAddPagesBefore);

    EXPECT_EQ(book->getInnerTexture(), answers.texture);
    EXPECT_EQ(book->getBindingImage(), answers.binding);
    ASSERT_EQ(book->getPageCount(), 6);
    const std::string made = static_cast<const char *>(answers.texture);
    EXPECT_EQ(textures()[2], made);
    EXPECT_EQ(textures()[3], made);
    EXPECT_NE(textures()[4], made);
    EXPECT_EQ(book->getPage(book->getCurrentPageIndex())->getTexturePath(), answers.texture);
}

TEST_F(DocumentCommands, NextToACoverNoCopyIsOfferedAndBesideItNothingHappens)
{
    // After the cover and before the back cover: no inner page to copy.
    for (UINT id : {CLumoroDoc::kAddPagesAfter, CLumoroDoc::kAddPagesBefore}) {
        ASSERT_TRUE(book->setCurrentPage(id == CLumoroDoc::kAddPagesAfter ? 0 : book->getPageCount() - 1, true));
        answers.fromTemplate = false; // the dialog's duplicate choice cannot hold
        command(id);
        ASSERT_FALSE(answers.handed.empty());
        EXPECT_FALSE(answers.copyHanded.back());
        EXPECT_FALSE(answers.handed.back().canDuplicate);
    }
    ASSERT_EQ(book->getPageCount(), 5);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(book->getPage(i)->getPageType(), CAlbumPage::kInnerPage) << i;
    // Before the cover and after the back cover: no dialog.
    answers.handed.clear();
    ASSERT_TRUE(book->setCurrentPage(0, true));
    command(CLumoroDoc::kAddPagesBefore);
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
    app.answer = IDNO;
    command(CLumoroDoc::kDeletePage);
    EXPECT_EQ(book->getPageCount(), 4);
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
    EXPECT_EQ(app.boxes.size(), 2u);
}

TEST_F(DocumentCommands, TheAlbumSettingsGoToTheBookAndTheTitle)
{
    answers.settingsAnswer = book->getSettings();
    answers.settingsAnswer.title = "夏の旅行";
    answers.settingsAnswer.photoResolution = 640;
    answers.settingsAnswer.titleColour = 0x123456;
    answers.settingsAnswer.pageWidth = 10; // not taken: the page size stays

    command(CLumoroDoc::kAlbumSettings);

    EXPECT_EQ(answers.settingsShown.title, answers.settings.title);
    EXPECT_EQ(book->getTitle(), CString("夏の旅行"));
    EXPECT_EQ(book->getPhotoResolution(), 640);
    EXPECT_EQ(book->getSettings().titleColour, 0x123456);
    EXPECT_EQ(book->getSettings().pageWidth, 1170);
    EXPECT_EQ(doc.GetTitle(), CString("夏の旅行"));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentCommands, TheCoverTakesItsBackCoverVariantAsTheSpine)
{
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
    EXPECT_EQ(answers.pickerShown[1], static_cast<const char *>(dataPath(cases[0].cover)));
}

TEST_F(DocumentCommands, BackgroundAndBindingTakeThePickersAnswer)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    const CString before = book->getCurrentPage()->getTexturePath();
    answers.chosen = dataPath("Texture\\Page\\P_plain\\P03.png");
    command(CLumoroDoc::kPageBackground);
    EXPECT_EQ(book->getCurrentPage()->getTexturePath(), answers.chosen);
    EXPECT_TRUE(doc.IsModified());
    // On a cover the command does nothing.
    ASSERT_TRUE(book->setCurrentPage(0, true));
    command(CLumoroDoc::kPageBackground);
    ASSERT_EQ(answers.pickerShown.size(), 1u);
    EXPECT_EQ(answers.pickerShown[0], static_cast<const char *>(before));

    doc.SetModifiedFlag(FALSE);
    answers.ok = false;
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
    const AlbumSearch &captions = answers.searches[0].lists;
    EXPECT_GT(captions.units.count, 0);
    EXPECT_EQ(captions.paths.count, 0);
    for (int i = 1; i < captions.pages.count; ++i)
        EXPECT_LE(captions.pages[i - 1], captions.pages[i]);

    // One photo selected: the same-picture search needs a second one.
    const CString photo = dataPath("Texture\\Page\\T01_0001\\1009001.png");
    ASSERT_TRUE(book->placePhotoFile(photo, CString(), CString(), false, false, nullptr));
    EXPECT_TRUE(enabled(CLumoroDoc::kSearchSamePhoto));
    command(CLumoroDoc::kSearchSamePhoto);
    EXPECT_EQ(app.boxes.size(), 2u);
    ASSERT_TRUE(book->placePhotoFile(photo, CString(), CString(), false, false, nullptr));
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
            EXPECT_NE(path, photo);
            EXPECT_TRUE(exists(path)) << static_cast<const char *>(path);
        }
    }
    // The second photo is the selected one.
    EXPECT_EQ(answers.searches[0].kind, 's');
    EXPECT_EQ(answers.searches[0].lists.selected, 1);
    EXPECT_EQ(answers.searches[1].lists.backward, 0);
    EXPECT_EQ(answers.searches[1].lists.forward, 2);
    // Nothing selected: the command is disabled.
    book->takeStrokeUndo(book->getCurrentPage(), book->getCurrentPage()->getVectorDocument()->deselectAll(true));
    EXPECT_FALSE(enabled(CLumoroDoc::kSearchSamePhoto));
}

} // namespace
