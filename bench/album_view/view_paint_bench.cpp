// The album view's progressive paint of an inner page (1170 x 826, six photo
// cells) through the book's drawing steps of 50 ms each, as the view's timer
// gives them, at zoom 1.0 and 4.0: the steps until the page is complete, the
// whole time and the longest step. tools/bench composites the same layers
// with ImageMagick in the same run and prints the ratios.
// Usage: view_paint_bench [--steps] (--steps lists every step's time; beside the program: Env\Lumoro from
// tools/make-album-data and the colour tables).
#include "album/model/AlbumFiles.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumBookInfo.h"
#include "album/model/CAlbumPage.h"
#include "album/model/LumoroGlobalEnv.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/QZGlobal.h"
#include "platform/mfc/win32/AfxWin.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

CString dataPath(const char *relative)
{
    CString folder;
    getProgramFolder(folder);
    return folder + "Env\\Lumoro\\" + relative;
}

constexpr int kMargin = 16;
constexpr int kBudget = 50;

struct Run {
    int steps = 0;
    double totalMs = 0, longestMs = 0;
};

// Steps until five in a row show nothing more (a step may only take up the
// marks of the one before); the last five are not counted.
bool listSteps = false;

Run paint(CAlbumBook &book, double zoom)
{
    book.setDisplayZoom(zoom);
    book.setViewMargins(kMargin, kMargin, kMargin, kMargin);
    int w = 0, h = 0;
    book.getPageSize(w, h);
    const int outW = static_cast<int>(w * zoom) + 2 * kMargin, outH = static_cast<int>(h * zoom) + 2 * kMargin;
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = outW;
    info.bmiHeader.biHeight = -outH;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void *bits = nullptr;
    HBITMAP target = ::CreateDIBSection(dc.GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), target);
    ::ReleaseDC(nullptr, screen.Detach());

    book.invalidatePageRect(-1, CRect(0, 0, w, h));
    Run run;
    int quiet = 0;
    const auto start = std::chrono::steady_clock::now();
    auto lastWork = start;
    while (quiet < 5 && run.steps < 100000) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool more = book.drawPageStep(&dc, -1, kMargin, kMargin, CRect(0, 0, w, h), kBudget);
        book.idleStep();
        const auto t1 = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        if (listSteps)
            std::fprintf(stderr, "zoom %.1f step %d: %.1f ms%s\n", zoom, run.steps, ms, more ? "" : " (nothing shown)");
        if (more) {
            quiet = 0;
            ++run.steps;
            lastWork = t1;
            if (ms > run.longestMs)
                run.longestMs = ms;
        } else {
            ++quiet;
        }
    }
    run.totalMs = std::chrono::duration<double, std::milli>(lastWork - start).count();
    if (listSteps) {
        // The painted picture's hash, to compare the pixels of two builds.
        uint64_t hash = 1469598103934665603ull;
        const size_t stride = (size_t(outW) * 3 + 3) & ~size_t(3);
        const uint8_t *p = static_cast<const uint8_t *>(bits);
        for (size_t i = 0; i < stride * size_t(outH); ++i)
            hash = (hash ^ p[i]) * 1099511628211ull;
        std::fprintf(stderr, "zoom %.1f picture hash %016llx\n", zoom, static_cast<unsigned long long>(hash));
    }
    ::SelectObject(dc.GetSafeHdc(), old);
    ::DeleteObject(target);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    listSteps = argc == 2 && std::strcmp(argv[1], "--steps") == 0;
    static CWinApp app("view_paint_bench");
    AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_HIDE);
    // The framework as the application starts it.
    static LumoroGlobalEnv env;
    startAlbumFramework(env);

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
    CAlbumBook book(nullptr, settings);
    if (!book.createPages(3) || !book.setCurrentPage(1, true) || !book.getCurrentPage() ||
        !book.getCurrentPage()->getViewCache()) {
        std::fprintf(stderr, "view_paint_bench: no inner page (is Env\\Lumoro beside the program?)\n");
        return 1;
    }
    for (double zoom : {1.0, 4.0}) {
        const Run r = paint(book, zoom);
        std::printf("view paint zoom %.1f: %d steps of %d ms budget, %.1f ms in all, longest step %.1f ms "
                    "(%.2f x the budget)\n",
                    zoom, r.steps, kBudget, r.totalMs, r.longestMs, r.longestMs / kBudget);
        std::printf("RESULT zoom=%.1f total_ms=%.1f longest_ms=%.1f\n", zoom, r.totalMs, r.longestMs);
    }
    return 0;
}
