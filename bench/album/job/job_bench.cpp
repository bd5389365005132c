// One user's job in figures, each beside a reference timed in the same run:
//   job_bench start <program.exe> <frame class>
//     starts the program in its folder and prints "START ms" when its first
//     visible top-level window of that class has been drawn (no update
//     region left), then closes it; the reference is min_window.exe,
//     started the same way.
//   job_bench redraw
//     an inner page of the generated data (the four-cell layout, texture,
//     binding strip) whose cells hold four photographs (photoN.png beside
//     the program), drawn through the page's view cache into a window of
//     the page's size, the framework set up as the application sets it up
//     (display-tile pool, render caches, draft rendering): "COLD ms" the
//     first full drawing of a page just made (every cache empty, as after
//     a restart), "WARM ms" a full redraw with the caches filled, a paint
//     of the whole page with nothing changed, "BLIT ms" a BitBlt of the
//     same area from a memory DC to the window, "DIBBLIT ms" the same from
//     a DIB section (best of several runs each; each ends on a read of a
//     pixel of the window, so that the display has done the work).
//   job_bench print <job file>
//     ten such pages and ten of the same layout without photographs (a
//     blank album), each printed as one job, a page a sheet, to the
//     PostScript file printer of the tests (Wine's PostScript driver):
//     "PRINT ms" and "BLANKPRINT ms" (best of two), and the files' sizes.
// tools/bench-job runs them and sets ImageMagick's composition of the same
// layers beside the cold drawing.
#include "album/model/AlbumBitmaps.h"
#include "album/model/AlbumFiles.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/LumoroGlobalEnv.h"
#include "album/model/UnitTags.h"
#include "bench/album/page/PageBook.h"
#include "framework/core/QZGlobal.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Unit.h"
#include "framework/tools/PinselAids.h"
#include "platform/mfc/win32/Gdi.h"
#include "tests/support/TestPrinter.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using qzbench::Book;

constexpr int kPageWidth = 1170, kPageHeight = 826;

double now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double best(const std::function<void()> &f, int runs)
{
    double b = 1e30;
    for (int i = 0; i < runs; ++i) {
        const double t0 = now();
        f();
        b = std::min(b, now() - t0);
    }
    return b;
}

// ---- start-up ------------------------------------------------------------------------

struct Search {
    DWORD pid;
    const char *cls;
    HWND found;
};

BOOL CALLBACK findWindow(HWND h, LPARAM lp)
{
    auto *s = reinterpret_cast<Search *>(lp);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(h, &owner);
    char name[256] = {};
    ::GetClassNameA(h, name, sizeof name);
    if (owner == s->pid && ::IsWindowVisible(h) && std::strcmp(name, s->cls) == 0) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

int start(const char *program, const char *cls)
{
    std::string line = std::string("\"") + program + "\"";
    std::string folder = program;
    folder = folder.substr(0, folder.find_last_of("\\/") + 1);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    const double t0 = now();
    if (!::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) {
        std::printf("FAIL: could not start %s\n", program);
        return 1;
    }
    HWND window = nullptr;
    double drawn = -1;
    while (now() - t0 < 120000) {
        if (!window) {
            Search s = {pi.dwProcessId, cls, nullptr};
            ::EnumWindows(findWindow, reinterpret_cast<LPARAM>(&s));
            window = s.found;
        }
        if (window) {
            // Drawn: the window answers and has nothing left to paint.
            DWORD_PTR result = 0;
            if (::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 20000, &result) &&
                !::GetUpdateRect(window, nullptr, FALSE)) {
                drawn = now() - t0;
                break;
            }
        }
        ::Sleep(1);
    }
    if (drawn >= 0)
        std::printf("START %.1f\n", drawn);
    else
        std::printf("FAIL: no drawn window of class %s\n", cls);
    if (window)
        ::PostMessageA(window, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0)
        ::TerminateProcess(pi.hProcess, 1);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return drawn >= 0 ? 0 : 1;
}

// ---- the page's redraw ----------------------------------------------------------------

// The inner page with its four cells holding the photographs as placed (a
// reduced copy each).
std::unique_ptr<CAlbumPage> makePage(Book &book, const CString &folder, bool photos = true)
{
    const CString data = folder + "Env\\Lumoro\\";
    const CString texture = data + "Texture\\Page\\T01_0001\\1009001.png";
    const CString binding = data + "Texture\\Bind\\LumaroBind1_1.png";
    const CString layout = data + "Template\\Page\\0502.fff";
    std::unique_ptr<CAlbumPage> page(
        new CAlbumPage(CAlbumPage::kInnerPage, kPageWidth, kPageHeight, 0, 0, &texture, &binding, &layout, true));
    page->setBook(&book);
    QZ::Array<QZ::FStroke::Unit *> cells;
    collectLayerUnits(page->getVectorDocument(), cells, kCategoryEmptyCell);
    if (cells.count != 4) {
        std::fprintf(stderr, "job_bench: the layout has %d cells\n", cells.count);
        return nullptr;
    }
    CAlbumPage::TmpPinsel host(page->getBitmap());
    host.attach(page->getVectorDocument());
    for (int i = 0; photos && i < cells.count; ++i) {
        CAlbumPhotoInfo *info = new CAlbumPhotoInfo;
        info->id = 1000 + static_cast<int32_t>(book.records.size());
        info->albumFolder = folder;
        info->pictureName.Format("photo%d.png", i + 1);
        book.addPhotoInfo(info);
        QZ::FBitmap *placed = YImageAccess::loadImage(info->getOriginalPath(true), true, 320);
        if (!placed) {
            std::fprintf(stderr, "job_bench: %s does not load\n", static_cast<const char *>(info->pictureName));
            return nullptr;
        }
        host.startAid(new QZ::Pinsel::AidPathUnitChgBitmap(
                          nullptr, new QZ::FStroke::AidUnitChgBitmap(nullptr, cells[i], placed, true, false)),
                      0);
        host.startAid(makeUnitTagAid(nullptr, cells[i], kTagPhoto, uint32_t(info->id), nullptr, 0), 0);
    }
    return page;
}

// The whole page into the DC, the view's budget step by step to the end.
void drawWhole(CAlbumPage &page, CDC *dc)
{
    const CRect all(0, 0, kPageWidth, kPageHeight);
    for (int guard = 0; guard < 100000 && page.drawView(dc, 0, 0, all, 1000); ++guard) {
    }
    ::GdiFlush();
}

// Waits until the window's pixels are there: a read of one goes through
// the display after everything drawn before it.
void settle(HDC dc) { ::GetPixel(dc, 0, 0); }

LRESULT CALLBACK plainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return ::DefWindowProcA(h, m, w, l); }

int redraw()
{
    CString folder;
    getProgramFolder(folder);
    if (!YImageAccess::initImageLibrary(folder + "imagelib.ini")) {
        std::fprintf(stderr, "job_bench: no image library\n");
        return 1;
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = plainProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "job_bench_page";
    ::RegisterClassA(&wc);
    RECT r = {0, 0, kPageWidth, kPageHeight};
    ::AdjustWindowRect(&r, WS_POPUP, FALSE);
    HWND window = ::CreateWindowA("job_bench_page", "job_bench", WS_POPUP | WS_VISIBLE, 0, 0, r.right - r.left,
                                  r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window)
        return 1;
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&msg);
    HDC windowDC = ::GetDC(window);
    CDC *dc = CDC::FromHandle(windowDC);

    // Cold: a page made afresh each run, its first full drawing timed.
    double cold = 1e30;
    Book book;
    std::unique_ptr<CAlbumPage> page;
    for (int run = 0; run < 3; ++run) {
        page.reset();
        page = makePage(book, folder);
        if (!page)
            return 1;
        settle(windowDC);
        const double t0 = now();
        drawWhole(*page, dc);
        settle(windowDC);
        cold = std::min(cold, now() - t0);
    }
    // Warm: the same page shown again (its display marked stale, as a
    // paint of the view marks it), its caches filled.
    const double warm = best(
        [&] {
            page->invalidateRect(CRect(0, 0, kPageWidth, kPageHeight));
            drawWhole(*page, dc);
            settle(windowDC);
        },
        10);
    // The references: the same area from a memory DC, its bitmap the
    // display's (compatible) and one of our own pixels (a DIB section).
    auto blitFrom = [&](HBITMAP bitmap) {
        HDC memory = ::CreateCompatibleDC(windowDC);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(memory, 0, 0, kPageWidth, kPageHeight, windowDC, 0, 0, SRCCOPY);
        settle(windowDC);
        const double t = best(
            [&] {
                ::BitBlt(windowDC, 0, 0, kPageWidth, kPageHeight, memory, 0, 0, SRCCOPY);
                ::GdiFlush();
                settle(windowDC);
            },
            10);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        ::DeleteObject(bitmap);
        return t;
    };
    const double blit = blitFrom(::CreateCompatibleBitmap(windowDC, kPageWidth, kPageHeight));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kPageWidth;
    info.bmiHeader.biHeight = -kPageHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    const double dib = blitFrom(::CreateDIBSection(windowDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ::ReleaseDC(window, windowDC);
    ::DestroyWindow(window);
    std::printf("COLD %.1f\nWARM %.2f\nBLIT %.2f\nDIBBLIT %.2f\n", cold, warm, blit, dib);
    return 0;
}

// ---- printing ---------------------------------------------------------------------

// The pages into the printer's job file, one sheet each, the page across
// the printable width as the print mode's plain layout puts it.
double printAlbum(std::vector<std::unique_ptr<CAlbumPage>> &pages, const std::string &out)
{
    HDC printer = ::CreateDCA("WINSPOOL", QZTest::kTestPrinterName, nullptr, nullptr);
    if (!printer)
        return -1;
    CDC *dc = CDC::FromHandle(printer);
    const int width = ::GetDeviceCaps(printer, HORZRES);
    const CRect dest(0, 0, width, width * kPageHeight / kPageWidth);
    DOCINFOA doc = {};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = "job_bench";
    doc.lpszOutput = out.c_str();
    // The port writes over the file without cutting it short.
    ::DeleteFileA(out.c_str());
    const double t0 = now();
    bool ok = ::StartDocA(printer, &doc) > 0;
    for (auto &page : pages) {
        ok = ok && ::StartPage(printer) > 0;
        ok = ok && page->printPage(dc, dest, 0, 0, 0, true, true, 0);
        page->freePrintBitmap();
        ok = ok && ::EndPage(printer) > 0;
    }
    ok = ::EndDoc(printer) > 0 && ok;
    const double t = now() - t0;
    ::DeleteDC(printer);
    return ok ? t : -1;
}

long fileSize(const std::string &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    return ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ? long(data.nFileSizeLow) : -1;
}

int print(const std::string &out)
{
    CString folder;
    getProgramFolder(folder);
    if (!YImageAccess::initImageLibrary(folder + "imagelib.ini") || !QZTest::installFilePrinter(out)) {
        std::fprintf(stderr, "job_bench: no image library or no file printer\n");
        return 1;
    }
    Book book;
    std::vector<std::unique_ptr<CAlbumPage>> full, blank;
    for (int i = 0; i < 10; ++i) {
        full.push_back(makePage(book, folder, true));
        blank.push_back(makePage(book, folder, false));
        if (!full.back() || !blank.back())
            return 1;
    }
    double withPhotos = 1e30, without = 1e30;
    long fullSize = 0, blankSize = 0;
    for (int run = 0; run < 2; ++run) {
        // The photographs' job last: its file is the one left.
        const double b = printAlbum(blank, out);
        blankSize = fileSize(out);
        const double a = printAlbum(full, out);
        fullSize = fileSize(out);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "job_bench: the print job failed\n");
            return 1;
        }
        withPhotos = std::min(withPhotos, a);
        without = std::min(without, b);
    }
    std::printf("PRINT %.1f\nBLANKPRINT %.1f\nPRINTBYTES %ld\nBLANKBYTES %ld\n", withPhotos, without, fullSize,
                blankSize);
    return 0;
}

} // namespace

// The framework as the application starts it.
void startFramework()
{
    static LumoroGlobalEnv env;
    startAlbumFramework(env);
}

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "start") == 0)
        return start(argv[2], argv[3]);
    if (argc == 2 && std::strcmp(argv[1], "redraw") == 0) {
        startFramework();
        return redraw();
    }
    if (argc == 3 && std::strcmp(argv[1], "print") == 0) {
        startFramework();
        return print(argv[2]);
    }
    std::fprintf(stderr, "usage: job_bench start <program.exe> <frame class> | redraw | print <job file>\n");
    return 2;
}
