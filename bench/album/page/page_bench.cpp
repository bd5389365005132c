// The page's two print-side pictures, timed on a 1170 x 826 inner page of
// the generated data (texture, binding strip, the six-cell layout) whose
// cells hold six 1200 x 900 photographs:
//   the 1:1 preview bitmap (a trimmed copy drawn through a display cache
//   into a device bitmap), and
//   the x3 print bitmap (the page tree rebuilt at scale 3, the vector layer
//   with the photos' full-size pictures resized and flattened, the whole
//   flattened into one opaque RGB bitmap), with the process's peak memory
//   growth while it is made.
// The photographs are PNG files beside the program (make_photos.py); the
// page data comes from tools/make-album-data. tools/bench runs the same
// composition through ImageMagick in the same run and prints the ratios.
// Output: one line "preview_ms print_ms print_peak_mb". With --save FOLDER
// the two pictures are also written there as preview.ppm and print.ppm, to
// be looked at.
#include "album/model/AlbumBitmaps.h"
#include "album/model/AlbumFiles.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/UnitTags.h"
#include "bench/album/page/PageBook.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Unit.h"
#include "framework/tools/PinselAids.h"
#include "platform/mfc/win32/Gdi.h"

#include <psapi.h>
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

double millis(const std::function<void()> &f, int runs)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

size_t workingSet(bool peak)
{
    PROCESS_MEMORY_COUNTERS c = {};
    c.cb = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
    return peak ? c.PeakWorkingSetSize : c.WorkingSetSize;
}

bool writePPM(const char *path, int w, int h, const std::function<void(int, uint8_t *)> &row)
{
    FILE *f = std::fopen(path, "wb");
    if (!f)
        return false;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    std::vector<uint8_t> bytes(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        row(y, bytes.data());
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    }
    return std::fclose(f) == 0;
}

bool savePrint(const char *path, QZ::FBitmap *print)
{
    const int w = print->width;
    std::vector<uint16_t> r(w), g(w), b(w);
    uint16_t *planes[3] = {r.data(), g.data(), b.data()};
    return writePPM(path, w, print->height, [&](int y, uint8_t *out) {
        print->readSpan(QZ::TmpPoint<int>(0, y), w, planes);
        for (int x = 0; x < w; ++x) {
            out[3 * x] = uint8_t(r[x] >> 8);
            out[3 * x + 1] = uint8_t(g[x] >> 8);
            out[3 * x + 2] = uint8_t(b[x] >> 8);
        }
    });
}

bool savePreview(const char *path, HDC dc, CBitmap *preview)
{
    BITMAP size = {};
    preview->GetBitmap(&size);
    const int w = size.bmWidth, h = size.bmHeight;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<uint8_t> bgra(size_t(w) * h * 4);
    if (GetDIBits(dc, static_cast<HBITMAP>(preview->GetSafeHandle()), 0, h, bgra.data(), &info, DIB_RGB_COLORS) != h)
        return false;
    return writePPM(path, w, h, [&](int y, uint8_t *out) {
        const uint8_t *in = bgra.data() + size_t(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            out[3 * x] = in[4 * x + 2];
            out[3 * x + 1] = in[4 * x + 1];
            out[3 * x + 2] = in[4 * x];
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    const char *saveFolder = argc == 3 && std::strcmp(argv[1], "--save") == 0 ? argv[2] : nullptr;
    CString folder;
    getProgramFolder(folder);
    if (!YImageAccess::initImageLibrary(folder + "imagelib.ini")) {
        std::fprintf(stderr, "page_bench: no image library\n");
        return 1;
    }
    const CString data = folder + "Env\\Lumoro\\";
    const CString texture = data + "Texture\\Page\\T01_0001\\1009001.png";
    const CString binding = data + "Texture\\Bind\\LumaroBind1_1.png";
    const CString layout = data + "Template\\Page\\0506.fff";
    Book book;
    CAlbumPage page(CAlbumPage::kInnerPage, 1170, 826, 0, 0, &texture, &binding, &layout, true);
    page.setBook(&book);

    // The six cells become photos, each showing its photograph as placed
    // (a reduced copy) and printing its full-size file.
    QZ::Array<QZ::FStroke::Unit *> cells;
    collectLayerUnits(page.getVectorDocument(), cells, kCategoryEmptyCell);
    if (cells.count != 6) {
        std::fprintf(stderr, "page_bench: the layout has %d cells\n", cells.count);
        return 1;
    }
    {
        CAlbumPage::TmpPinsel host(page.getBitmap());
        host.attach(page.getVectorDocument());
        for (int i = 0; i < cells.count; ++i) {
            CAlbumPhotoInfo *info = new CAlbumPhotoInfo;
            info->id = 1000 + i;
            info->albumFolder = folder;
            info->pictureName.Format("photo%d.png", i + 1);
            book.addPhotoInfo(info);
            QZ::FBitmap *placed = YImageAccess::loadImage(info->getOriginalPath(true), true, 320);
            if (!placed) {
                std::fprintf(stderr, "page_bench: %s does not load\n", static_cast<const char *>(info->pictureName));
                return 1;
            }
            host.startAid(new QZ::Pinsel::AidPathUnitChgBitmap(
                              nullptr, new QZ::FStroke::AidUnitChgBitmap(nullptr, cells[i], placed, true, false)),
                          0);
            host.startAid(makeUnitTagAid(nullptr, cells[i], kTagPhoto, uint32_t(info->id), nullptr, 0), 0);
        }
    }

    HDC screen = GetDC(nullptr);
    CDC *dc = CDC::FromHandle(screen);
    const double preview = millis(
        [&] {
            page.freePreviewBitmap();
            page.buildPreviewBitmap(dc, true, true);
        },
        5);
    page.freePrintBitmap();
    const size_t before = workingSet(false);
    const double first = millis([&] { page.buildPrintBitmap(dc, 0, true, true); }, 1);
    const size_t peak = workingSet(true);
    const double print = std::min(first, millis(
                                             [&] {
                                                 page.freePrintBitmap();
                                                 page.buildPrintBitmap(dc, 0, true, true);
                                             },
                                             3));
    if (!page.getPreviewBitmap() || !page.getPrintBitmap()) {
        std::fprintf(stderr, "page_bench: a picture was not made\n");
        return 1;
    }
    if (saveFolder) {
        const std::string base(saveFolder);
        if (!savePreview((base + "\\preview.ppm").c_str(), screen, page.getPreviewBitmap()) ||
            !savePrint((base + "\\print.ppm").c_str(), page.getPrintBitmap())) {
            std::fprintf(stderr, "page_bench: the pictures were not saved in %s\n", saveFolder);
            return 1;
        }
    }
    ReleaseDC(nullptr, screen);
    std::printf("%.1f %.1f %.1f\n", preview, print, double(peak > before ? peak - before : 0) / 1048576.0);
    return 0;
}
