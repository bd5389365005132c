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
#include "album/ui/FPrintPaperComboBox.h"
#include "album/ui/LumoroPrintPanel.h"
#include "album/ui/PrinterPresets.h"
#include "album/ui/YPreviewView.h"
#include "album/model/FPrinterInfo.h"
#include "framework/display/cache/CacheView.h"
#include "tests/album/ui/RecordingViewSite.h"
#include "tests/album/ui/ViewTestApp.h"
#include "tests/mfc/ui/Screenshot.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// Pixels as a binary PPM (P6) for ImageMagick.
bool writePpm(const std::string &path, int width, int height, const std::vector<COLORREF> &pixels)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    std::string row(static_cast<size_t>(width) * 3, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = pixels[static_cast<size_t>(y) * width + x];
            row[3 * x] = static_cast<char>(GetRValue(c));
            row[3 * x + 1] = static_cast<char>(GetGValue(c));
            row[3 * x + 2] = static_cast<char>(GetBValue(c));
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    return std::fclose(f) == 0;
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

namespace {

// The print panel over a printer record of the test's and settings of its
// own; notifications and the paper size are recorded.
class PaperPanel : public LumoroPrintPanel {
public:
    Settings loadSettings() override { return settings; }
    void storeSettings(const Settings &s) override { settings = s; }
    void notifyFrame(UINT command) override { notified.push_back(command); }
    FPrinterInfo *printerInfo() override { return record; }
    void storePaperSize(float w, float h) override
    {
        paperWidth = w;
        paperHeight = h;
    }
    Settings settings;
    FPrinterInfo *record = nullptr;
    std::vector<UINT> notified;
    float paperWidth = 0, paperHeight = 0;
};

} // namespace

TEST_F(ViewShots, ThePaperListHoldsThePrintersPapers)
{
    QZTest::TempDir dir;
    ASSERT_TRUE(QZTest::installFilePrinter(dir.file("papers.ps")));
    FPrinterInfo record;
    ASSERT_EQ(record.initFromDefaultPrinter(), 1);
    EXPECT_EQ(record.getPaperId(), DMPAPER_A4);

    // The test printer's PPD offers A4 (595 x 842 pt) and Letter (612 x 792
    // pt): in tenths of a millimetre 2099 x 2970 and 2159 x 2794, give or
    // take the driver's rounding.
    FPrintPaperComboBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(0, 0, 180, 200), frame, 1151));
    ASSERT_TRUE(list.fillPapers(record.deviceName(), record.portName()));
    ASSERT_EQ(list.GetCount(), 2);
    const struct {
        const char *name;
        int width, height, id;
    } papers[] = {{"A4", 2099, 2970, DMPAPER_A4}, {"Letter", 2159, 2794, DMPAPER_LETTER}};
    for (const auto &paper : papers) {
        const int item = list.FindStringExact(-1, paper.name);
        ASSERT_GE(item, 0) << paper.name;
        const FPrintPaperComboBox::tagFPRINTPAPERINFO *e = list.getPaperInfo(item);
        ASSERT_NE(e, nullptr) << paper.name;
        EXPECT_STREQ(e->name, paper.name);
        EXPECT_NEAR(e->width, paper.width, 1) << paper.name;
        EXPECT_NEAR(e->height, paper.height, 1) << paper.name;
        EXPECT_EQ(e->paperId, paper.id) << paper.name;
        EXPECT_TRUE(list.selectPaperId(paper.id));
        EXPECT_EQ(list.GetCurSel(), item);
        EXPECT_EQ(list.getSelectedPaperId(), paper.id);
    }
    EXPECT_EQ(list.getPaperInfo(2), nullptr);
    EXPECT_EQ(list.getPaperInfo(-1), nullptr);
    EXPECT_FALSE(list.selectPaperId(DMPAPER_A3));
    // A printer the spooler does not know: an empty list.
    EXPECT_FALSE(list.fillPapers("QZ No Such Printer", "NUL:"));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.getSelectedPaperId(), -1);
    list.DestroyWindow();

    // The panel's list: filled and enabled, on the record's paper; choosing
    // Letter writes its id into the record, stores its size in millimetres
    // and tells the frame 32838; A4 gives 210 x 297.
    PaperPanel panel;
    panel.record = &record;
    ASSERT_TRUE(panel.Create(frame, WS_CHILD | WS_VISIBLE | LumoroPrintPanel::kBarStyle, LumoroPrintPanel::kBarId));
    FPrintPaperComboBox &papersOfPanel = panel.papers();
    EXPECT_TRUE(papersOfPanel.IsWindowEnabled());
    ASSERT_EQ(papersOfPanel.GetCount(), 2);
    EXPECT_EQ(papersOfPanel.getSelectedPaperId(), DMPAPER_A4);
    EXPECT_TRUE(panel.notified.empty());
    const struct {
        int id;
        float width, height;
    } choices[] = {{DMPAPER_LETTER, 215.9f, 279.4f}, {DMPAPER_A4, 210.0f, 297.0f}};
    for (const auto &c : choices) {
        ASSERT_TRUE(papersOfPanel.selectPaperId(c.id));
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(LumoroPrintPanel::kPaper, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(papersOfPanel.m_hWnd));
        EXPECT_EQ(record.getPaperId(), c.id);
        EXPECT_NEAR(panel.paperWidth, c.width, 0.5f) << c.id;
        EXPECT_NEAR(panel.paperHeight, c.height, 0.5f) << c.id;
        ASSERT_FALSE(panel.notified.empty());
        EXPECT_EQ(panel.notified.back(), LumoroPrintPanel::kPaperChanged);
    }
    EXPECT_EQ(panel.notified.size(), 2u);
    panel.DestroyWindow();

    // A printer whose driver lists nothing: the list empty and disabled.
    FPrinterInfo none;
    PaperPanel blank;
    blank.record = &none;
    ASSERT_TRUE(blank.Create(frame, WS_CHILD | WS_VISIBLE | LumoroPrintPanel::kBarStyle, LumoroPrintPanel::kBarId));
    EXPECT_EQ(blank.papers().GetCount(), 0);
    EXPECT_FALSE(blank.papers().IsWindowEnabled());
    blank.DestroyWindow();
}

TEST_F(ViewShots, PrintModeShowsOneSheetAtATime)
{
    QZTest::TempDir dir;
    ASSERT_TRUE(QZTest::installFilePrinter(dir.file("preview.ps")));
    site->realBook = book.get();
    const std::string vendorLog = dir.file("vendor.log");
    ASSERT_TRUE(::SetEnvironmentVariableA("QZ_VENDOR_LOG", vendorLog.c_str()));
    // The view is the frame's pane, as in the program.
    ::SetWindowLongA(view->m_hWnd, GWL_ID, AFX_IDW_PANE_FIRST);
    frame->SetActiveView(view);
    ASSERT_TRUE(book->setCurrentPage(1, true));

    view->SendMessage(WM_COMMAND, 57609);
    auto *preview = dynamic_cast<YPreviewView *>(CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST)));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(frame->GetActiveView(), preview);
    EXPECT_FALSE(view->IsWindowVisible());
    EXPECT_TRUE(book->isPreviewMode());
    EXPECT_FALSE(book->isPrintMode());
    // The whole sheet of the current page, the other library told once and
    // the preset skipped.
    EXPECT_EQ(preview->zoomState(), 9u);
    EXPECT_EQ(preview->currentSheet(), 2u);
    EXPECT_EQ(preview->sheetsShown(), 1u);
    EXPECT_EQ(QZTest::readFileBytes(vendorLog), "ModifyDevMode info=1\n");

    // Page Down is refused at the last sheet, Page Up at the first; a click
    // does not zoom.
    const struct {
        UINT command, sheet;
    } steps[] = {{58114, 2}, {58115, 1}, {58115, 1}, {58114, 2}};
    for (const auto &step : steps) {
        frame->SendMessage(WM_COMMAND, step.command);
        EXPECT_EQ(preview->currentSheet(), step.sheet) << step.command;
    }
    preview->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    EXPECT_EQ(preview->zoomState(), 9u);

    // The whole sheet fits the available area: 297 x 210 mm (no album
    // application here) at the screen's dpi, scaled down to it.
    preview->Invalidate(TRUE);
    preview->UpdateWindow();
    pump(50);
    const CSize available = preview->getAvailableSize();
    const CRect shown = preview->pageInfo(0).rectScreen;
    EXPECT_EQ(shown.left, 8);
    EXPECT_EQ(shown.top, 8);
    EXPECT_TRUE(shown.Width() - 3 == available.cx || shown.Height() - 3 == available.cy)
        << shown.Width() << " x " << shown.Height() << " in " << available.cx << " x " << available.cy;
    EXPECT_LE(shown.Width() - 3, available.cx);
    EXPECT_LE(shown.Height() - 3, available.cy);
    const double aspect = double(shown.Width() - 3) / double(shown.Height() - 3);
    EXPECT_NEAR(aspect, 297.0 / 210.0, 0.02);
    // Only the neighbours of the sheet's page keep preview bitmaps.
    EXPECT_NE(book->getPage(1)->getPreviewBitmap(), nullptr);

    // The inner page as the preview drew it, and its print bitmap as the
    // printer gets it, for the ImageMagick comparison of preview_check.py.
    const char *outDir = std::getenv("QZ_PREVIEW_OUT");
    if (outDir && *outDir) {
        const CRect inner(shown.left + 1, shown.top + 1, shown.right - 2, shown.bottom - 2);
        CRect sheet, printable;
        CAlbumBook::previewPlacement(inner.Width(), inner.Height(), 0, 0, 29700, 21000, 1170, 826,
                                     CAlbumBook::currentSheetLayout(), sheet, printable);
        sheet.OffsetRect(inner.left, inner.top);
        HDC screen = ::GetDC(preview->m_hWnd);
        const std::vector<COLORREF> drawn = QZTest::readPixels(screen, sheet);
        ::ReleaseDC(preview->m_hWnd, screen);
        ASSERT_TRUE(writePpm(std::string(outDir) + "\\preview-sheet.ppm", sheet.Width(), sheet.Height(), drawn));
        CDC printer;
        printer.Attach(preview->printInfo()->m_pPD->m_pd.hDC);
        for (int index : {1, 0}) {
            CAlbumPage *page = book->getPage(index);
            ASSERT_TRUE(page->buildPrintBitmap(&printer, 0, true, true));
            QZ::FBitmap *bitmap = page->getPrintBitmap();
            const CRect whole(0, 0, bitmap->width, bitmap->height);
            CClientDC client(preview);
            CDC memory;
            ASSERT_TRUE(memory.CreateCompatibleDC(&client));
            CBitmap target;
            ASSERT_TRUE(target.CreateCompatibleBitmap(&client, whole.Width(), whole.Height()));
            CBitmap *old = memory.SelectObject(&target);
            CAlbumPage::drawPrintBand(&memory, bitmap, whole, whole);
            const std::vector<COLORREF> printed = QZTest::readPixels(memory.m_hDC, whole);
            memory.SelectObject(old);
            ASSERT_TRUE(writePpm(std::string(outDir) + (index == 1 ? "\\print-page.ppm" : "\\print-cover.ppm"),
                                 whole.Width(), whole.Height(), printed));
            page->freePrintBitmap();
        }
        printer.Detach();
        QZTest::screenshot("preview-sheet.png", preview->GetSafeHwnd());
    }

    // "100%" in the bar's zoom list shows the sheet at its unscaled size;
    // choosing it again changes nothing.
    HWND bar = ::GetDlgItem(frame->m_hWnd, AFX_IDW_PREVIEW_BAR);
    ASSERT_NE(bar, nullptr);
    HWND zoomList = ::GetDlgItem(bar, YPreviewView::kZoomList);
    ASSERT_NE(zoomList, nullptr);
    for (int round = 0; round < 2; ++round) {
        ::SendMessageA(zoomList, CB_SETCURSEL, 2, 0);
        ::SendMessageA(bar, WM_COMMAND, MAKEWPARAM(YPreviewView::kZoomList, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(zoomList));
        EXPECT_EQ(preview->zoomState(), 2u);
        const CPreviewView::PAGE_INFO &at100 = preview->pageInfo(0);
        EXPECT_EQ(at100.rectScreen.Width() - 3, at100.sizeUnscaled.cx);
        EXPECT_EQ(at100.rectScreen.Height() - 3, at100.sizeUnscaled.cy);
    }

    // Esc closes the preview: the view is the pane again, the preview flag
    // is off and nothing is left of the preview.
    frame->SendMessage(WM_COMMAND, 58112);
    EXPECT_EQ(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST), view->m_hWnd);
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_FALSE(book->isPreviewMode());
    EXPECT_EQ(::GetDlgItem(frame->m_hWnd, AFX_IDW_PREVIEW_BAR), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(book->getPage(i)->getPreviewBitmap(), nullptr) << i;

    // Nothing to print (no document): the preview closes at once and print
    // mode ends with it.
    site->document = false;
    view->SendMessage(WM_COMMAND, 57609);
    site->document = true;
    EXPECT_EQ(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST), view->m_hWnd);
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_FALSE(book->isPreviewMode());
    EXPECT_EQ(::GetDlgItem(frame->m_hWnd, AFX_IDW_PREVIEW_BAR), nullptr);
    ::SetEnvironmentVariableA("QZ_VENDOR_LOG", nullptr);
}

TEST(PreviewGeometry, SheetSizeAndZoomStates)
{
    // A4 at 300 dpi on a 96-dpi screen, landscape whichever way the paper
    // stands: 3507 x 2480 printer pixels, 1122 x 794 on the screen.
    EXPECT_EQ(YPreviewView::unscaledSheetSize(297.0f, 210.0f, CSize(300, 300), CSize(96, 96)), CSize(1122, 794));
    EXPECT_EQ(YPreviewView::unscaledSheetSize(210.0f, 297.0f, CSize(300, 300), CSize(96, 96)), CSize(1122, 794));
    EXPECT_EQ(YPreviewView::unscaledSheetSize(297.0f, 210.0f, CSize(0, 0), CSize(96, 96)), CSize(0, 0));

    YPreviewView view;
    const CSize unscaled(1122, 794);
    // Too wide for the height's fit: the width decides; else the height.
    const CSize wide = view.CalcScaleRatio(CSize(800, 600), unscaled);
    EXPECT_EQ(wide, CSize(800, 1122));
    const CSize tall = view.CalcScaleRatio(CSize(1000, 600), unscaled);
    EXPECT_EQ(tall, CSize(600, 794));
    const struct {
        UINT state;
        CSize available, ratio, expected;
    } cases[] = {
        {0, {800, 600}, wide, {2244, 1588}}, {1, {800, 600}, wide, {1683, 1191}}, {2, {800, 600}, wide, {1122, 794}},
        {3, {800, 600}, wide, {841, 595}},   {4, {800, 600}, wide, {561, 397}},   {5, {800, 600}, wide, {280, 198}},
        {6, {800, 600}, wide, {112, 79}},
        // Page width leaves 17 pixels for the scroll bar.
        {7, {800, 600}, wide, {783, 554}}, {8, {800, 600}, wide, {848, 600}},
        {9, {800, 600}, wide, {800, 566}}, {9, {1000, 600}, tall, {848, 600}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(YPreviewView::displaySize(c.state, unscaled, c.available, c.ratio), c.expected) << c.state;
}
