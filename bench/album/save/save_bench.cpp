// The album's save: a 3-page album with a photograph in the cover's cell and
// the same album without it, saved through the document (the data file, the
// info file and the Parts pictures), in the same run. Each run makes both
// albums afresh: the first save after the photo was placed, a second save of
// the unchanged album, and the save of the album without the photo; the
// three parts of a save (data file, info file, Parts pictures) are timed
// alone beside them; then each album is read back from its folder and saved
// unchanged. The photo's pixels as the album stores them are left as
// a PPM file for tools/bench-save, which times cjpeg on it in the same run.
// Output: "RESULT with_ms=… again_ms=… without_ms=… …" (medians). With
// "keep" the last run's two albums stay in ALBUMFOLDER (with\, without\),
// for comparing the files of two builds.
//   save_bench ALBUMFOLDER PHOTO PPM [RUNS [keep]]
#include "album/model/AlbumFiles.h"
#include "album/model/AlbumFolder.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumBookInfo.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CLumoroDoc.h"
#include "album/model/LumoroGlobalEnv.h"
#include "album/model/LumoroHost.h"
#include "album/model/UnitTags.h"
#include "bench/album/slideshow/AlbumBench.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/files/QZF.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/core/BuffArc.h"
#include "framework/core/QZGlobal.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/Bitmap.h"
#include "framework/stroke/Unit.h"
#include "framework/tiles/Plane8.h"
#include "platform/mfc/win32/AfxWin.h"
#include "platform/mfc/win32/WinApp.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using qzbench::dataPath;
using qzbench::since;
using qzbench::writePpm;

double timed(const std::function<bool()> &fn, bool &ok)
{
    const auto t0 = std::chrono::steady_clock::now();
    ok = fn() && ok;
    return since(t0);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The settings of a new album as the program makes them (the generated
// templates and textures of the data folder), in the given folder.
CAlbumBookInfo albumSettings(const CString &folder)
{
    CAlbumBookInfo s;
    s.folderPath = folder;
    s.title = "保存の計測";
    s.pageWidth = 1170;
    s.pageHeight = 826;
    s.coverTexture = dataPath("Texture\\Page\\T00_0001\\color_4001.png");
    s.coverTemplate = dataPath("Template\\Cover\\002.fff");
    s.innerTexture = dataPath("Texture\\Page\\T01_0001\\1009001.png");
    s.innerBinding = dataPath("Texture\\Bind\\LumaroBind1_1.png");
    s.innerTemplate = dataPath("Template\\Page\\0506.fff");
    s.backTexture = s.coverTexture;
    s.spineImage = dataPath("Texture\\Page\\T01_0001\\color_4001.png");
    s.photoResolution = 320;
    return s;
}

class BenchHost : public LumoroFrameHost {
public:
    void beginProgress(int, int, int) override {}
    void setProgressText(const char *) override {}
    void setProgressPosition(int) override {}
    void endProgress() override {}
    CString albumRoot() override { return root; }
    const CAlbumBookInfo *templateSettings(CDocument *) override { return &settings; }
    CString root;
    CAlbumBookInfo settings;
};

class BenchApp : public CWinApp {
public:
    BenchApp() : CWinApp("save_bench") {}
    int DoMessageBox(LPCSTR prompt, UINT, UINT) override
    {
        std::fprintf(stderr, "save_bench: message box: %s\n", prompt);
        return IDNO;
    }
    void DoWaitCursor(int) override {}
};

QZ::FBitmap *unitRaster(QZ::FStroke::Unit *unit)
{
    QZ::FStroke::Attr *attr = unit ? unit->attr(0) : nullptr;
    if (!attr || attr->kind() != QZ::FStroke::KindAttrBitmap)
        return nullptr;
    QZ::FStroke::Bitmap *object = static_cast<QZ::FStroke::AttrBitmap *>(attr)->bitmapObject;
    return object ? object->raster : nullptr;
}

void removeTree(const CString &folder)
{
    // folder ends with a backslash; the album folder holds files and Parts\.
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(folder + "*", &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const CString name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(folder + name + "\\");
            else
                DeleteFileA(folder + name);
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    RemoveDirectoryA(folder.Left(folder.GetLength() - 1));
}

// Where the data file's time goes: the cover's vector layer as the page
// record streams it (with and without its thumbnail) and the photo's raster
// alone as the layer's document streams it.
struct Streams {
    std::vector<double> layer, layerNoThumb, raster;
};

void timeStreams(CAlbumBook &book, QZ::FBitmap *raster, Streams &s, bool &ok)
{
    QZ::FBitmapRoot *root = book.getPage(0)->getBitmap();
    QZ::FBitmap *layer = root->layerAt(CAlbumPage::kVectorLayer);
    for (int thumb = 1; thumb >= 0; --thumb) {
        QZ::BuffArc out;
        (thumb ? s.layer : s.layerNoThumb)
            .push_back(timed(
                [&] {
                    QZ::writeQZF(*layer, out, nullptr, nullptr, 0, QZ::kQZFInfoBlockType, 2, -1, nullptr, thumb != 0);
                    return out.size() > 0;
                },
                ok));
    }
    if (raster) {
        QZ::BuffArc out;
        s.raster.push_back(timed(
            [&] {
                QZ::writeQZF(*raster, out, nullptr, nullptr, 0, QZ::kQZFInfoBlockType, 9999, -1, nullptr, false);
                return out.size() > 0;
            },
            ok));
    }
}

struct Times {
    Streams streamsWith, streamsWithout;
    std::vector<double> dataRe, infoRe, partsRe, dataReWithout, infoReWithout, partsReWithout;
    std::vector<double> againWithout;
    std::vector<double> with, again, reopened, reopenedWithout, without, dataWith, infoWith, partsWith, dataWithout,
        infoWithout, partsWithout;
};

// The save's three parts alone, staged and discarded.
void timeParts(CAlbumBook &book, std::vector<double> &data, std::vector<double> &info, std::vector<double> &parts,
               bool &ok)
{
    AlbumFolder folder;
    parts.push_back(timed([&] { return folder.stageParts(book); }, ok));
    folder.discard();
    info.push_back(timed([&] { return folder.stageInfoFile(book); }, ok));
    folder.discard();
    data.push_back(timed([&] { return folder.stageDataFile(book); }, ok));
    folder.discard();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4 || argc > 6 || (argc == 6 && std::string(argv[5]) != "keep")) {
        std::fprintf(stderr, "usage: save_bench ALBUMFOLDER PHOTO PPM [RUNS [keep]]\n");
        return 2;
    }
    static BenchApp app;
    AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_HIDE);
    static LumoroGlobalEnv env;
    QZ::QZGlobal::init(&env, -1);
    CString library;
    getProgramFolder(library);
    if (!YImageAccess::initImageLibrary(library + "save_bench.ini")) {
        std::fprintf(stderr, "save_bench: the image library did not start\n");
        return 1;
    }
    static BenchHost host;
    LumoroFrameHost::install(&host);
    CString root(argv[1]);
    if (root.IsEmpty() || root[root.GetLength() - 1] != '\\')
        root += "\\";
    host.root = root;
    const CString photo(argv[2]);
    const int runs = argc >= 5 ? std::max(1, std::atoi(argv[4])) : 5;
    const bool keep = argc == 6;

    Times t;
    bool ok = true;
    bool ppmWritten = false;
    for (int run = 0; run < runs && ok; ++run) {
        // The two albums take turns at going first, so that neither always
        // meets the file system and the heap as the run's first.
        for (int turn = 0; turn < 2 && ok; ++turn) {
            const int withPhoto = (run + turn + 1) % 2;
            const CString folder = root + (withPhoto ? "with\\" : "without\\");
            removeTree(folder);
            CreateDirectoryA(folder.Left(folder.GetLength() - 1), nullptr);
            host.settings = albumSettings(folder);
            std::unique_ptr<CLumoroDoc> doc(new CLumoroDoc);
            if (!doc->OnNewDocument() || !doc->getBook() || doc->getBook()->getPageCount() != 3) {
                std::fprintf(stderr, "save_bench: no album (is Env\\Lumoro beside the program?)\n");
                return 1;
            }
            CAlbumBook &book = *doc->getBook();
            if (withPhoto) {
                if (!book.setCurrentPage(0, true) ||
                    !book.placePhotoFile(photo, CString(), CString(), false, false, nullptr)) {
                    std::fprintf(stderr, "save_bench: the photo did not go into the cover's cell\n");
                    return 1;
                }
                QZ::Array<KV::UnitInfo> photos;
                collectPageUnits(book.getPage(0)->getVectorDocument(), photos, kCategoryPhoto);
                QZ::FBitmap *raster = photos.count == 1 ? unitRaster(photos[0].unit) : nullptr;
                if (!raster) {
                    std::fprintf(stderr, "save_bench: the cover holds no photo\n");
                    return 1;
                }
                if (!ppmWritten) {
                    if (!writePpm(argv[3], *raster)) {
                        std::fprintf(stderr, "save_bench: the photo's pixels were not written\n");
                        return 1;
                    }
                    std::printf("photo stored at %d x %d\n", raster->width, raster->height);
                    ppmWritten = true;
                }
            }
            const CString path = folder + AlbumFolder::kDataFile;
            (withPhoto ? t.with : t.without).push_back(timed([&] { return doc->OnSaveDocument(path) != FALSE; }, ok));
            if (withPhoto) {
                t.again.push_back(timed([&] { return doc->OnSaveDocument(path) != FALSE; }, ok));
                timeParts(book, t.dataWith, t.infoWith, t.partsWith, ok);
                QZ::Array<KV::UnitInfo> photos;
                collectPageUnits(book.getPage(0)->getVectorDocument(), photos, kCategoryPhoto);
                timeStreams(book, unitRaster(photos[0].unit), t.streamsWith, ok);
            } else {
                t.againWithout.push_back(timed([&] { return doc->OnSaveDocument(path) != FALSE; }, ok));
                timeParts(book, t.dataWithout, t.infoWithout, t.partsWithout, ok);
                timeStreams(book, nullptr, t.streamsWithout, ok);
            }
            doc->SetModifiedFlag(FALSE);
            doc.reset();
            // The album read back from its folder and saved unchanged.
            std::unique_ptr<CLumoroDoc> read(new CLumoroDoc);
            if (!read->OnOpenDocument(path)) {
                std::fprintf(stderr, "save_bench: the saved album did not open\n");
                return 1;
            }
            (withPhoto ? t.reopened : t.reopenedWithout)
                .push_back(timed([&] { return read->OnSaveDocument(path) != FALSE; }, ok));
            if (withPhoto)
                timeParts(*read->getBook(), t.dataRe, t.infoRe, t.partsRe, ok);
            else
                timeParts(*read->getBook(), t.dataReWithout, t.infoReWithout, t.partsReWithout, ok);
            read->SetModifiedFlag(FALSE);
        }
    }
    if (!ok) {
        std::fprintf(stderr, "save_bench: a save failed\n");
        return 1;
    }
    std::printf("save with the photo %.1f ms (saved again unchanged %.1f ms), without it %.1f ms (%.1f ms); medians"
                " of %d\n",
                median(t.with), median(t.again), median(t.without), median(t.againWithout), runs);
    std::printf("  read back and saved unchanged: with the photo %.1f ms, without it %.1f ms\n", median(t.reopened),
                median(t.reopenedWithout));
    std::printf("  read back, alone: data file %.1f ms (without the photo %.1f ms), info file %.1f ms (%.1f ms), Parts"
                " pictures %.1f ms (%.1f ms)\n",
                median(t.dataRe), median(t.dataReWithout), median(t.infoRe), median(t.infoReWithout), median(t.partsRe),
                median(t.partsReWithout));
    std::printf("  alone, with the photo: data file %.1f ms, info file %.1f ms, Parts pictures %.1f ms\n",
                median(t.dataWith), median(t.infoWith), median(t.partsWith));
    std::printf("  alone, without it:     data file %.1f ms, info file %.1f ms, Parts pictures %.1f ms\n",
                median(t.dataWithout), median(t.infoWithout), median(t.partsWithout));
    std::printf("  the cover's vector layer streamed: with the photo %.1f ms (%.1f ms without its thumbnail; the"
                " photo's raster alone %.1f ms), without it %.1f ms (%.1f ms)\n",
                median(t.streamsWith.layer), median(t.streamsWith.layerNoThumb), median(t.streamsWith.raster),
                median(t.streamsWithout.layer), median(t.streamsWithout.layerNoThumb));
    std::printf("RESULT with_ms=%.1f again_ms=%.1f without_ms=%.1f again_without_ms=%.1f reopened_ms=%.1f"
                " reopened_without_ms=%.1f runs=%d\n",
                median(t.with), median(t.again), median(t.without), median(t.againWithout), median(t.reopened),
                median(t.reopenedWithout), runs);
    if (!keep) {
        removeTree(root + "with\\");
        removeTree(root + "without\\");
    }
    return 0;
}
