// The album view and the page list over a real book of three pages built
// from the generated album data: the timer completes the page within a
// bounded number of ticks at each zoom, and a screenshot of each state
// (view-fit.png, view-100.png, view-200.png, view-inner.png, pagelist.png).
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumBookInfo.h"
#include "album/model/CAlbumPage.h"
#include "album/model/AlbumFiles.h"
#include "album/model/LumoroGlobalEnv.h"
#include "framework/core/QZGlobal.h"
#include "album/ui/CCtrlAlbumPageList.h"
#include "album/ui/CLumoroView.h"
#include "album/ui/PrinterPresets.h"
#include "framework/display/cache/CacheView.h"
#include "tests/album/ui/RecordingViewSite.h"
#include "tests/album/ui/ViewTestApp.h"
#include "tests/mfc/ui/Screenshot.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

CString dataPath(const char *relative)
{
    CString folder;
    getProgramFolder(folder);
    return folder + "Env\\Lumoro\\" + relative;
}

// The recording site with the book, page and display parts answered by a
// real album book.
class BookSite : public QZTest::RecordingViewSite {
public:
    explicit BookSite(CAlbumBook &book) : book(book) {}
    int pageCount() override { return book.getPageCount(); }
    int currentPageIndex() override { return book.getCurrentPageIndex(); }
    CSize pageSize() override
    {
        int w = 0, h = 0;
        book.getPageSize(w, h);
        return CSize(w, h);
    }
    bool currentPageHasCache() override { return book.getCurrentPage() && book.getCurrentPage()->getViewCache(); }
    double displayZoom() override
    {
        CAlbumPage *p = book.getCurrentPage();
        return p && p->getViewCache() ? p->getViewCache()->scale() : 0.0;
    }
    void setDisplayZoom(double z) override { book.setDisplayZoom(z); }
    void setViewMargins(int l, int t, int r, int b) override { book.setViewMargins(l, t, r, b); }
    void invalidatePageRect(const CRect &r) override { book.invalidatePageRect(-1, r); }
    bool drawPageStep(CDC *dc, CPoint origin, const CRect &pageRect, int budget) override
    {
        ++drawSteps;
        lastBudget = budget;
        const DWORD start = ::GetTickCount();
        const bool more = book.drawPageStep(dc, -1, origin.x, origin.y, pageRect, budget);
        const DWORD took = ::GetTickCount() - start;
        if (took > longestStep)
            longestStep = took;
        workLeft = more;
        return more;
    }
    void idleStep() override { book.idleStep(); }
    bool setCurrentPage(int index) override { return book.setCurrentPage(index, true); }

    CAlbumBook &book;
    bool workLeft = true;
    DWORD longestStep = 0;
};

class BookSource : public AlbumPageListSource {
public:
    explicit BookSource(CAlbumBook &book) : book(book) {}
    bool hasApplication() override { return true; }
    bool hasBook() override { return true; }
    int bookId() override { return book.getBookId(); }
    int pageCount() override { return book.getPageCount(); }
    int currentPageIndex() override { return book.getCurrentPageIndex(); }
    bool renderThumbnail(int index, int budget) override { return book.renderPageThumbnail(index, budget); }
    bool drawThumbnail(CDC *dc, int index, int x, int y, int width, int height) override
    {
        return book.drawPageThumbnail(dc, index, x, y, width, height);
    }
    CAlbumBook &book;
};

// Messages for about ms milliseconds: the timer's steps take longer than
// its period, so a queue emptied until nothing is left would never be.
void pump(DWORD ms = 0)
{
    const DWORD start = ::GetTickCount();
    MSG m;
    do {
        while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessageA(&m);
            if (::GetTickCount() - start >= ms)
                return;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (::GetTickCount() - start < ms);
}

class ViewShots : public ::testing::Test {
protected:
    void SetUp() override
    {
        QZTest::viewTestApp();
        // The framework's environment as the application installs it: the
        // clock that the drawing budget of each tick is measured with.
        static LumoroGlobalEnv env;
        static bool started = false;
        if (!started) {
            QZ::QZGlobal::init(&env, -1);
            started = true;
        }
        CAlbumBookInfo settings;
        settings.pageWidth = 1170;
        settings.pageHeight = 826;
        settings.coverTexture = dataPath("Texture\\Page\\T00_0001\\color_4001.png");
        settings.coverTemplate = dataPath("Template\\Cover\\002.fff");
        settings.innerTexture = dataPath("Texture\\Page\\T01_0001\\1009001.png");
        settings.innerBinding = dataPath("Texture\\Bind\\LumaroBind1_1.png");
        settings.innerTemplate = dataPath("Template\\Page\\0506.fff");
        settings.backTexture = dataPath("Texture\\Page\\T01_0001\\color_4001.png");
        settings.backTemplate = dataPath("Template\\Cover\\001.fff");
        book = std::make_unique<CAlbumBook>(nullptr, settings);
        ASSERT_TRUE(book->createPages(3));
        ASSERT_EQ(book->getPageCount(), 3);
        site = std::make_unique<BookSite>(*book);

        frame = new CFrameWnd;
        ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW)), "view shots",
                                    WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 840, 620, nullptr, nullptr));
        site->frame = frame;
        view = new CLumoroView;
        view->setSite(site.get());
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(220, 0, 840, 620), frame, 100));
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        view->DestroyWindow();
        frame->DestroyWindow();
        pump();
        site.reset();
        book.reset();
    }

    // Ticks until the book reports no work left; false after the bound.
    // Ticks until a run of steps shows nothing more (a step may only take
    // up the marks of the one before); false after the bound.
    bool paintFully(int maxTicks)
    {
        view->invalidateAll();
        view->UpdateWindow();
        const int start = site->drawSteps;
        int idle = 0, seen = site->drawSteps;
        while (idle < 5) {
            if (site->drawSteps - start > maxTicks)
                return false;
            pump(20);
            for (; seen < site->drawSteps; ++seen)
                idle = site->workLeft ? 0 : idle + 1;
        }
        ticks = site->drawSteps - start;
        return true;
    }

    int ticks = 0;
    std::unique_ptr<CAlbumBook> book;
    std::unique_ptr<BookSite> site;
    CFrameWnd *frame = nullptr;
    CLumoroView *view = nullptr;
};

} // namespace

TEST_F(ViewShots, CoverAndInnerPageAtEachZoom)
{
    struct Shot {
        int step; // -1 auto-fit
        int page;
        const char *name;
    } shots[] = {
        {-1, 0, "view-fit.png"},
        {3, 0, "view-100.png"},
        {1, 0, "view-200.png"},
        {-1, 1, "view-inner.png"},
    };
    for (const Shot &s : shots) {
        if (book->getCurrentPageIndex() != s.page) {
            ASSERT_TRUE(book->setCurrentPage(s.page, true));
            view->recalcLayout();
        }
        view->setZoomStep(s.step);
        // Every part of the page's cache takes the view's zoom: the scaled
        // engine draws at it.
        QZ::CacheView *cache = book->getCurrentPage()->getViewCache();
        EXPECT_DOUBLE_EQ(cache->engine.zoomX, cache->scale()) << s.name;
        EXPECT_NEAR(cache->engine.outW, 1170 * cache->scale(), 1.0) << s.name;
        ASSERT_TRUE(paintFully(400)) << s.name;
        // The ticks and the longest step, for the eye (a benchmark measures them).
        printf("%s: %d ticks, longest step %lu ms\n", s.name, ticks, static_cast<unsigned long>(site->longestStep));
        EXPECT_EQ(site->lastBudget, 50);
        if (s.step == 1) {
            EXPECT_EQ(view->GetStyle() & (WS_HSCROLL | WS_VSCROLL), static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL));
        }
        QZTest::screenshot(s.name, view->GetSafeHwnd());
    }
}

TEST_F(ViewShots, PageListOfTheBook)
{
    BookSource source(*book);
    CCtrlAlbumPageList list;
    list.setSource(&source);
    ASSERT_TRUE(list.Create(CRect(4, 4, 214, 616), frame, 1003));
    list.reload();
    EXPECT_EQ(list.itemCount(), 3);
    for (int i = 0; i < 30; ++i)
        list.idleRefresh();
    list.Invalidate(TRUE);
    list.UpdateWindow();
    QZTest::screenshot("pagelist.png", list.GetSafeHwnd());
    list.DestroyWindow();
}

TEST_F(ViewShots, TheAlbumPrintsItsSheetsOnTheFilePrinter)
{
    // print_check.py names the job's file and renders it; alone, a
    // temporary one.
    QZTest::TempDir dir;
    const char *named = std::getenv("QZ_PRINT_OUT");
    const std::string out = named && *named ? named : dir.file("album.ps");
    ::DeleteFileA(out.c_str());
    ASSERT_TRUE(QZTest::installFilePrinter(out));
    site->realBook = book.get();
    // The printer software's stand-ins (beside the program) record here.
    const std::string vendorLog = dir.file("vendor.log");
    ASSERT_TRUE(::SetEnvironmentVariableA("QZ_VENDOR_LOG", vendorLog.c_str()));
    // Straight to the default printer (A4 portrait): sheets 1 and 2, the
    // book's print mode only while the job runs.
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    EXPECT_FALSE(book->isPrintMode());
    EXPECT_FALSE(book->isPreviewMode());
    const std::string job = QZTest::readFileBytes(out);
    ASSERT_EQ(job.compare(0, 4, "%!PS"), 0);
    EXPECT_NE(job.find("%%Pages: 2"), std::string::npos);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(book->getPage(i)->getPrintBitmap(), nullptr) << i;

    // The preset went once to the printer software, for the job's A4 paper,
    // with the preset file of the program folder, and then the job went
    // once to the other library; a preview skips the preset only.
    std::string calls = QZTest::readFileBytes(vendorLog);
    const std::string::size_type pathAt = calls.find("path=");
    ASSERT_NE(pathAt, std::string::npos) << calls;
    EXPECT_EQ(calls.substr(0, pathAt), "EpsonModifyDevModeEx dialog=1 flag=0 words=-1,-1,9,-1,-1,1 ");
    const std::string presetEnd = "\\EpsonPrnPreset.dat reserved=0\n";
    const std::string::size_type endAt = calls.find(presetEnd);
    ASSERT_NE(endAt, std::string::npos) << calls;
    EXPECT_EQ(calls.substr(endAt + presetEnd.size()), "ModifyDevMode info=1\n");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 2) << calls;
    CPrintInfo preview;
    preview.m_bPreview = TRUE;
    EpsonPrinterPreset preset = makeEpsonPrinterPreset(9);
    EXPECT_EQ(applyEpsonPrinterPreset(&preview, &preset, "x", 0), 1);
    EXPECT_EQ(applyEpsonPrinterPreset(nullptr, &preset, "x", 0), 1);
    // A preview's range: every sheet, opening on the current page's, the
    // default printer taken without a dialog and without the preset.
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CPrintInfo range;
    range.m_bPreview = TRUE;
    ASSERT_TRUE(view->OnPreparePrinting(&range));
    EXPECT_EQ(range.GetMinPage(), 1u);
    EXPECT_EQ(range.GetMaxPage(), 2u);
    EXPECT_EQ(range.m_nCurPage, 2u);
    EXPECT_NE(range.m_pPD->m_pd.hDC, nullptr);
    EXPECT_EQ(QZTest::readFileBytes(vendorLog), calls + "ModifyDevMode info=1\n");
    // Nothing to print without a document.
    site->document = false;
    CPrintInfo none;
    none.m_bPreview = TRUE;
    EXPECT_FALSE(view->OnPreparePrinting(&none));
    site->document = true;
    ::SetEnvironmentVariableA("QZ_VENDOR_LOG", nullptr);
}
