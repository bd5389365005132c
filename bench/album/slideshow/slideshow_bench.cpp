// The slide-show export of a 20-page album at 1280 x 1024 (generated
// layouts and textures), timed beside its own first half: the pages
// rendered with renderPageImage into the same size, written as PPM files
// into FOLDER for tools/bench-slideshow, which times cjpeg -quality 75 on
// them in the same run and prints the ratio.
// Output: "RESULT export_ms=… render_ms=… pages=…".
#include "album/model/AlbumFiles.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumBookInfo.h"
#include "album/model/LumoroGlobalEnv.h"
#include "album/model/SlideShow.h"
#include "bench/album/slideshow/AlbumBench.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/Plane8.h"
#include "platform/mfc/win32/AfxWin.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using qzbench::dataPath;
using qzbench::since;
using qzbench::writePpm;

constexpr int kPages = 20, kWidth = 1280, kHeight = 1024;

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: slideshow_bench OUTFOLDER ALBUMFOLDER\n");
        return 2;
    }
    static CWinApp app("slideshow_bench");
    AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_HIDE);
    static LumoroGlobalEnv env;
    QZ::QZGlobal::init(&env, -1);
    CString library;
    getProgramFolder(library);
    if (!YImageAccess::initImageLibrary(library + "slideshow_bench.ini")) {
        std::fprintf(stderr, "slideshow_bench: the image library did not start\n");
        return 1;
    }
    CAlbumBookInfo settings;
    settings.pageWidth = 1170;
    settings.pageHeight = 826;
    settings.coverTemplate = dataPath("Template\\Cover\\002.fff");
    settings.innerTexture = dataPath("Texture\\Page\\T01_0001\\1009001.png");
    settings.innerTemplate = dataPath("Template\\Page\\0506.fff");
    settings.backTemplate = dataPath("Template\\Cover\\001.fff");
    settings.folderPath = argv[2];
    CAlbumBook book(nullptr, settings);
    if (!book.createPages(kPages)) {
        std::fprintf(stderr, "slideshow_bench: no pages (is Env\\Lumoro beside the program?)\n");
        return 1;
    }
    const std::string out = argv[1];
    const CString package = CString(out.c_str()) + "\\show.exe";

    // The pages as the export renders them, kept as PPM files for cjpeg.
    double render = 0;
    for (int k = 0; k < kPages; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        std::unique_ptr<QZ::FBitmap> picture(
            book.renderPageImage(k, kWidth, kHeight, k == 0 ? 2 : k == kPages - 1 ? 1 : 0, false));
        render += since(t0);
        char name[32];
        std::snprintf(name, sizeof name, "\\page%02d.ppm", k);
        if (!picture || !writePpm(out + name, *picture)) {
            std::fprintf(stderr, "slideshow_bench: page %d did not render\n", k);
            return 1;
        }
    }

    // The export proper, onto a copy of a small player.
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        if (!::CopyFileA(library + "slideshow_bench.exe", package, FALSE))
            return 1;
        SlideShowSettings show;
        show.width = kWidth;
        show.height = kHeight;
        SlideShowEffect effect;
        SlideShowPackageWriter writer;
        const auto t0 = std::chrono::steady_clock::now();
        if (!writer.write(book, package, CString(), show, effect, library)) {
            std::fprintf(stderr, "slideshow_bench: the export failed\n");
            return 1;
        }
        best = std::min(best, since(t0));
    }
    std::printf("export of %d pages at %d x %d: %.1f ms; rendering them alone %.1f ms\n", kPages, kWidth, kHeight,
                best, render);
    std::printf("RESULT export_ms=%.1f render_ms=%.1f pages=%d\n", best, render, kPages);
    return 0;
}
