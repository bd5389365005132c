// The album book over built pages: a new book's pages, the data file's bytes
// and round trip, the representative photo, undo steps reaching the page,
// the text editor's refusal, the document's new, save and open, and the
// fault sweep over the save.
#include "album/model/CAlbumBook.h"

#include "album/model/CAlbumPage.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/CLumoroDoc.h"
#include "album/model/StagedFiles.h"
#include "album/model/UnitTags.h"
#include "album/model/YUndo.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Undo.h"
#include "tests/album/model/AlbumDocFixture.h"
#include "tests/album/model/TaggedUnits.h"
#include "framework/display/cache/CacheView.h"

#include <map>
#include <memory>

namespace {

using namespace AlbumTest;
using namespace QZ::FStroke;

class AlbumBookPages : public AlbumRoot {};

Unit *addPhotoUnit(CAlbumPage *page, uint32_t id)
{
    return addTaggedUnit(page->getVectorDocument(), new AttrBitmap(nullptr), "BP  ", id);
}

size_t settingsSize(const CAlbumBookInfo &info)
{
    QZ::BuffArc arc;
    info.write(arc);
    return static_cast<size_t>(arc.size());
}

TEST_F(AlbumBookPages, CreatePagesGivesCoverInnerPagesAndBackCover)
{
    const struct {
        int asked;
        std::vector<int> kinds;
    } cases[] = {
        {1, {1, 2, 3}}, {2, {1, 2, 3}}, {3, {1, 2, 3}}, {6, {1, 2, 2, 2, 2, 3}},
    };
    for (const auto &c : cases) {
        CAlbumBook book(nullptr, side.settings);
        EXPECT_TRUE(book.createPages(c.asked));
        std::vector<int> kinds;
        for (int i = 0; i < book.getPageCount(); ++i) {
            kinds.push_back(book.getPage(i)->getPageType());
            int w, h;
            book.getPage(i)->getPageSize(w, h);
            EXPECT_EQ(w, 400);
            EXPECT_EQ(h, 300);
        }
        EXPECT_EQ(kinds, c.kinds) << c.asked;
        EXPECT_EQ(book.getCurrentPageIndex(), 0);
        // The current page is the tool host's: its vector layer the target.
        ASSERT_NE(book.getPage(0)->getBitmap(), nullptr);
        EXPECT_EQ(book.base, book.getPage(0)->getBitmap());
        EXPECT_EQ(book.target, book.getPage(0)->getVectorLayer());
        EXPECT_TRUE(book.needsPanelRefresh());
    }
}

TEST_F(AlbumBookPages, DeletedPageHandsItsPhotoRecordsToTheBook)
{
    CAlbumBook book(nullptr, side.settings);
    book.createPages(4);
    ASSERT_EQ(book.getPageCount(), 4);
    CAlbumPhotoInfo *photo = new CAlbumPhotoInfo;
    photo->id = 4242;
    book.getPage(2)->getPhotoInfos().append(photo);
    CAlbumPage *next = book.getPage(3);
    book.deletePage(2);
    ASSERT_EQ(book.getPageCount(), 3);
    EXPECT_EQ(book.getCurrentPageIndex(), 2);
    EXPECT_EQ(book.getCurrentPage(), next);
    EXPECT_EQ(book.findPhotoInfo(4242), photo);
    ASSERT_EQ(book.getPhotoInfos().count, 1);
    book.deletePage(7); // out of range: nothing
    EXPECT_EQ(book.getPageCount(), 3);
}

// The display zoom reaches every page cache's engine, which maps by it.
TEST_F(AlbumBookPages, DisplayZoomReachesTheCachesEngines)
{
    CAlbumBook book(nullptr, side.settings);
    ASSERT_TRUE(book.createPages(1));
    EXPECT_EQ(book.setDisplayZoom(0.5), 3);
    for (int i = 0; i < book.getPageCount(); ++i) {
        QZ::CacheView *cache = book.getPage(i)->getViewCache();
        if (!cache)
            continue;
        EXPECT_EQ(cache->scale(), 0.5);
        EXPECT_EQ(cache->engine.zoomX, 0.5);
        EXPECT_EQ(cache->engine.zoomY, 0.5);
        EXPECT_EQ(cache->engine.kind, 1); // an integer reduction by 2
        EXPECT_EQ(cache->engine.factor, 2);
    }
}

TEST_F(AlbumBookPages, DataFileBytesAndRoundTrip)
{
    const CString path = temporary + "Bramwick.qza";
    CAlbumBook book(nullptr, side.settings);
    book.createPages(3);
    ASSERT_TRUE(withArchive(path, true, [&](CArchive &ar) { return book.write(ar); }));
    EXPECT_EQ(side.progressDepth, 0);
    ASSERT_FALSE(side.ranges.empty());
    EXPECT_EQ(side.ranges[0].high, 2);
    const Bytes b = readBytes(path);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 32), albumHeader("BRMW1", 0x0100));
    const size_t at = 32 + settingsSize(side.settings);
    ASSERT_GT(b.size(), at + 24);
    EXPECT_EQ(le32(b, at), 3u);     // page count
    EXPECT_EQ(le32(b, at + 4), 0u); // photo count
    EXPECT_EQ(Bytes(b.begin() + at + 8, b.begin() + at + 13), (Bytes{1, 0, 0, 0, 0}));
    EXPECT_EQ(le32(b, at + 13), 0u); // current page
    EXPECT_EQ(le32(b, b.size() - 12), 0u);
    EXPECT_EQ(le32(b, b.size() - 8), 0u);
    EXPECT_EQ(le32(b, b.size() - 4), 0xFFFFFFFFu);

    CAlbumBook back(nullptr, side.settings);
    ASSERT_TRUE(withArchive(path, false, [&](CArchive &ar) { return back.read(ar); }));
    ASSERT_EQ(back.getPageCount(), 3);
    EXPECT_EQ(back.getPage(0)->getPageType(), 1);
    EXPECT_EQ(back.getPage(1)->getPageType(), 2);
    EXPECT_EQ(back.getPage(2)->getPageType(), 3);
    EXPECT_EQ(back.getTitle(), side.settings.title);
    EXPECT_EQ(side.progressDepth, 0);

    // Short data anywhere after the header: the archive's bad-data error.
    for (size_t cut : {at + 2, at + 20, b.size() / 2, b.size() - 1}) {
        writeBytes(path, Bytes(b.begin(), b.begin() + cut));
        CAlbumBook shortBook(nullptr, side.settings);
        EXPECT_THROW(withArchive(path, false, [&](CArchive &ar) { return shortBook.read(ar); }), QZ::Err) << cut;
        EXPECT_EQ(side.progressDepth, 0);
    }
}

TEST_F(AlbumBookPages, RepresentativePhotoSkipsAPageWhoseFirstPhotoHasNoRecord)
{
    CAlbumBook book(nullptr, side.settings);
    book.createPages(4);
    ASSERT_EQ(book.getPageCount(), 4);
    addPhotoUnit(book.getPage(1), 111); // no record anywhere
    addPhotoUnit(book.getPage(2), 222);
    addPhotoUnit(book.getPage(2), 333);
    CAlbumPhotoInfo *second = new CAlbumPhotoInfo;
    second->id = 222;
    second->albumFolder = temporary;
    second->pictureName = "二枚目.jpg";
    book.addPhotoInfo(second);
    const CString path = temporary + "Bramwick.qza";
    // Page 1's photo without a record fails the write, after the summary.
    EXPECT_FALSE(withArchive(path, true, [&](CArchive &ar) { return book.write(ar); }));
    EXPECT_EQ(side.progressDepth, 0);
    const Bytes b = readBytes(path);
    const size_t at = 32 + settingsSize(side.settings);
    ASSERT_GT(b.size(), at + 30);
    EXPECT_EQ(le32(b, at + 4), 3u); // photo units over all pages
    const std::string name = "二枚目.jpg";
    EXPECT_EQ(le32(b, at + 8), name.size() + 1);
    EXPECT_EQ(std::string(b.begin() + at + 12, b.begin() + at + 12 + name.size()), name);

    // The edited copy's name comes first.
    second->editedName = "編集.jpg";
    EXPECT_FALSE(withArchive(path, true, [&](CArchive &ar) { return book.write(ar); }));
    const Bytes c = readBytes(path);
    EXPECT_EQ(std::string(c.begin() + at + 12, c.begin() + at + 12 + 8), "編集.jpg");
}

TEST_F(AlbumBookPages, UndoStepsReachTheCurrentPage)
{
    CLumoroDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CAlbumBook *book = doc.getBook();
    ASSERT_EQ(book->getPageCount(), 3);
    CAlbumPage *page = book->getCurrentPage();
    ASSERT_NE(page->getUndoControl(), nullptr);
    EXPECT_FALSE(doc.IsModified());

    // Steps that move something, as the tool host hands them over.
    auto strokeMove = [] {
        auto *step = new QZ::FStroke::UndoAry;
        step->append(new QZ::FStroke::UndoMove(nullptr, QZ::TmpPoint<float>(4, 0)));
        return step;
    };
    auto rasterMove = [&strokeMove] {
        auto *step = new QZ::FBitmap::UndoAry;
        step->append(new QZ::FBitmap::UndoPath(strokeMove()));
        return step;
    };

    // An empty step is kept for undo but changes nothing.
    book->takeUndo(page, book, new QZ::FBitmap::UndoAry);
    EXPECT_EQ(page->getUndoControl()->undoableCount(), 1);
    EXPECT_FALSE(doc.IsModified());

    // The empty step takes the next one: merged, and the move marks the
    // document.
    book->takeUndo(page, book, rasterMove());
    EXPECT_EQ(page->getUndoControl()->undoableCount(), 1);
    EXPECT_TRUE(doc.IsModified());

    doc.SetModifiedFlag(FALSE);
    book->takeStrokeUndo(page, strokeMove());
    EXPECT_EQ(page->getUndoControl()->undoableCount(), 2);
    EXPECT_TRUE(doc.IsModified());

    // A step for a view that is none of the book's pages is dropped.
    doc.SetModifiedFlag(FALSE);
    int stranger = 0;
    book->takeUndo(&stranger, book, new QZ::FBitmap::UndoAry);
    EXPECT_EQ(page->getUndoControl()->undoableCount(), 2);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(AlbumBookPages, TextEditorNeedsExactlyOneText)
{
    CAlbumBook book(nullptr, side.settings);
    book.createPages(3);
    Basis *doc = book.getPage(0)->getVectorDocument();
    ASSERT_NE(doc, nullptr);
    Unit *a = addTaggedUnit(doc, new KindAttr(KindAttrString), "SP  ", 1);
    Unit *b = addTaggedUnit(doc, new KindAttr(KindAttrString), "SP  ", 2);
    delete doc->select(a, false, false);
    delete doc->select(b, false, false);
    QZ::FStroke::ObjectList attrs;
    EXPECT_EQ(book.editStrings(attrs), 0x8000);
    EXPECT_EQ(side.textDialogs, 0);
    EXPECT_FALSE(book.isTextEditPending());

    delete doc->deselect(b, false);
    EXPECT_EQ(book.editStrings(attrs), 0x8001);
    EXPECT_EQ(side.textDialogs, 1);
    EXPECT_TRUE(book.isTextEditPending());
    EXPECT_EQ(book.getPage(0)->undoGroup(false), 0); // the group the editor opened
}

// ---- The document over built pages --------------------------------------------------

class AlbumDocPages : public AlbumRoot {
protected:
    std::map<std::string, Bytes> folderFiles(const CString &folder)
    {
        std::map<std::string, Bytes> files;
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA(folder + "*", &found);
        if (h == INVALID_HANDLE_VALUE)
            return files;
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                for (auto &f : folderFiles(folder + name.c_str() + "\\"))
                    files[name + "\\" + f.first] = f.second;
            } else {
                files[name] = readBytes(folder + name.c_str());
            }
        } while (FindNextFileA(h, &found));
        FindClose(h);
        return files;
    }
};

TEST_F(AlbumDocPages, NewSaveAndOpen)
{
    CLumoroDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_EQ(doc.getBook()->getPageCount(), 3);
    const CString path = temporary + "Bramwick.qza";
    ASSERT_TRUE(doc.OnSaveDocument(path));
    for (const char *name : {"Parts\\AlbumCover.qzb", "Parts\\AlbumSpine.qzb", "Parts\\AlbumBind.qzb",
                             "Bramwick.INI", "Bramwick.qza"})
        EXPECT_TRUE(exists(temporary + name)) << name;
    EXPECT_EQ(doc.savedFlag, 1);
    EXPECT_FALSE(doc.IsModified());

    CLumoroDoc other;
    ASSERT_TRUE(other.OnNewDocument());
    other.getBook()->setCurrentPage(2, true);
    ASSERT_TRUE(other.OnOpenDocument(path));
    ASSERT_EQ(other.getBook()->getPageCount(), 3);
    EXPECT_EQ(other.getBook()->getCurrentPageIndex(), 0);
    EXPECT_EQ(other.getBook()->getFolderPath(), temporary);
    EXPECT_EQ(other.GetTitle(), side.settings.title);
    EXPECT_TRUE(app.boxes.empty());
}

TEST_F(AlbumDocPages, OpeningAnotherAlbumGivesASavedNewAlbumItsDatedFolder)
{
    // Another album to open.
    const CString otherFolder = root + "別のアルバム\\";
    CreateDirectoryA(otherFolder.Left(otherFolder.GetLength() - 1), nullptr);
    {
        side.settings.folderPath = otherFolder;
        CLumoroDoc maker;
        ASSERT_TRUE(maker.OnNewDocument());
        ASSERT_TRUE(maker.OnSaveDocument(otherFolder + "Bramwick.qza"));
        side.settings.folderPath = temporary;
    }
    CLumoroDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(doc.OnSaveDocument(temporary + "Bramwick.qza"));
    side.settings.folderPath = otherFolder; // the album commands set it before opening
    ASSERT_TRUE(doc.OnOpenDocument(otherFolder + "Bramwick.qza"));
    EXPECT_FALSE(exists(temporary));
    EXPECT_TRUE(CLumoroDoc::isTemporaryFolder(temporary));
    EXPECT_NE(side.lastAlbumPath, "");
    EXPECT_TRUE(exists(side.lastAlbumPath + "Bramwick.qza"));
    EXPECT_EQ(doc.getBook()->getFolderPath(), otherFolder);
}

TEST_F(AlbumDocPages, ASaveRemovesTheTemporariesOfOneThatNeverFinished)
{
    CLumoroDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    const CString path = temporary + "Bramwick.qza";
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const auto saved = folderFiles(temporary);
    // What a save killed part-way leaves: staged temporaries beside their
    // targets and the data file's own temporary; a file of the user's with a
    // like name stays.
    const CString left[] = {temporary + "qzt1A2B.tmp", temporary + "Parts\\qztFFFF.tmp",
                            temporary + "Bramwick.qza.~tmp"};
    for (const CString &f : left)
        writeBytes(f, Bytes(10, 1));
    writeBytes(temporary + "qz-notes.tmp", Bytes(3, 2));
    doc.SetModifiedFlag(TRUE);
    ASSERT_TRUE(doc.OnSaveDocument(path));
    for (const CString &f : left)
        EXPECT_FALSE(exists(f)) << static_cast<const char *>(f);
    EXPECT_TRUE(exists(temporary + "qz-notes.tmp"));
    DeleteFileA(temporary + "qz-notes.tmp");
    EXPECT_TRUE(folderFiles(temporary) == saved) << "the same album saved again";
}

TEST_F(AlbumDocPages, EveryFailedSaveKeepsTheFolderAsItWas)
{
    // An album of its own folder with one photo copy, saved once.
    temporary = root + "写真のアルバム\\";
    CreateDirectoryA(temporary.Left(temporary.GetLength() - 1), nullptr);
    side.settings.folderPath = temporary;
    const CString source = root + "元の写真.jpg";
    writeBytes(source, Bytes(300, 0x5A));
    CLumoroDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CAlbumBook *book = doc.getBook();
    CAlbumPhotoInfo *photo = new CAlbumPhotoInfo;
    ASSERT_TRUE(photo->importFiles(source, "", "", temporary, 320));
    const int32_t photoId = photo->id;
    const CString photoName = photo->pictureName;
    CAlbumPage *inner = book->getPage(1);
    inner->getPhotoInfos().append(photo);
    addPhotoUnit(inner, static_cast<uint32_t>(photo->id));
    const CString path = temporary + "Bramwick.qza";
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const auto before = folderFiles(temporary);
    ASSERT_TRUE(before.count(static_cast<const char *>(photoName)));

    // Then an edit, and the N-th file write failing, for every N.
    book->setTitle("二度目の保存");
    static int countdown;
    int failures = 0;
    for (int n = 1; n < 200; ++n) {
        doc.SetModifiedFlag(TRUE);
        app.boxes.clear();
        countdown = n;
        afxFileWriteFault = [](const CFile &) { return --countdown == 0; };
        const BOOL saved = doc.OnSaveDocument(path);
        afxFileWriteFault = nullptr;
        if (saved) {
            EXPECT_GT(countdown, 0); // no write failed
            break;
        }
        ++failures;
        ASSERT_EQ(app.boxes.size(), 1u) << n;
        EXPECT_EQ(app.boxes[0], "ﾄﾞｷｭﾒﾝﾄの保存に失敗しました。") << n;
        EXPECT_TRUE(doc.IsModified()) << n;
        EXPECT_TRUE(folderFiles(temporary) == before) << "write " << n;
        EXPECT_TRUE(isPhotoFileInUse(temporary, photoName)) << n;
    }
    EXPECT_GT(failures, 3);
    EXPECT_NE(folderFiles(temporary), before); // the last save went through

    // The files go in place together: the N-th move onto a target failing,
    // for every N, leaves the folder byte for byte as the last save left it.
    book->setTitle("三度目の保存");
    const auto second = folderFiles(temporary);
    static int moves;
    int refusedMoves = 0;
    for (int n = 1; n < 50; ++n) {
        doc.SetModifiedFlag(TRUE);
        app.boxes.clear();
        moves = n;
        StagedFiles::moveFault = [](const CString &) { return --moves == 0; };
        const BOOL saved = doc.OnSaveDocument(path);
        StagedFiles::moveFault = nullptr;
        if (saved) {
            EXPECT_GT(moves, 0);
            break;
        }
        ++refusedMoves;
        ASSERT_EQ(app.boxes.size(), 1u) << n;
        EXPECT_TRUE(doc.IsModified()) << n;
        EXPECT_TRUE(folderFiles(temporary) == second) << "move " << n;
    }
    EXPECT_GT(refusedMoves, 3);
    EXPECT_NE(folderFiles(temporary), second);

    // While the files move, every file the folder held stays there under its
    // name: a program ended between two moves leaves none of them missing.
    book->setTitle("四度目の保存");
    doc.SetModifiedFlag(TRUE);
    static std::vector<std::string> missing;
    missing.clear();
    StagedFiles::moveFault = [](const CString &to) {
        if (GetFileAttributesA(to) == INVALID_FILE_ATTRIBUTES)
            missing.push_back(static_cast<const char *>(to));
        return false;
    };
    const BOOL movedOver = doc.OnSaveDocument(path);
    StagedFiles::moveFault = nullptr;
    EXPECT_TRUE(movedOver);
    EXPECT_TRUE(missing.empty()) << missing.front();

    // A photo unit without a record fails the save the same way.
    const auto saved = folderFiles(temporary);
    addPhotoUnit(book->getPage(2), 0x7FFF0001u);
    doc.SetModifiedFlag(TRUE);
    app.boxes.clear();
    EXPECT_FALSE(doc.OnSaveDocument(path));
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0], "ﾄﾞｷｭﾒﾝﾄの保存に失敗しました。");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.savedFlag, 1); // from the save before
    EXPECT_TRUE(folderFiles(temporary) == saved);

    // Closing the album keeps the copy the file on disk names, and the
    // folder opens as it was last saved.
    const CString copy = temporary + photoName;
    doc.OnNewDocument();
    EXPECT_TRUE(exists(copy));
    CLumoroDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    EXPECT_EQ(reopened.getBook()->getTitle(), "四度目の保存");
    EXPECT_NE(reopened.getBook()->getPage(1)->findPhotoInfo(photoId), nullptr);
}

} // namespace
