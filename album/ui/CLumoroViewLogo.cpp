// The album view's logo commands through the outside logo library
// (program folder + "Brandlet.dll"): its editor (ordinal 1) makes or edits
// the logo's source data, its picture (ordinal 2) becomes a picture unit
// tagged "BL  " with those bytes.
#include "album/dialogs/CDlgColorChoice.h"
#include "album/model/AlbumBitmaps.h"
#include "album/model/AlbumFiles.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/UnitTags.h"
#include "album/ui/CLumoroView.h"
#include "album/ui/LogoParameterBlock.h"
#include "album/ui/ViewIds.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Unit.h"
#include "framework/tiles/Plane8.h"
#include "framework/tools/PinselAids.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

using QZ::FBitmap;
using QZ::FStroke::Unit;

constexpr DWORD kLogoHelp = 0x20108;
constexpr int kLogoResolution = 360;
constexpr uint32_t kAnyPicture = 255;

using LogoEditor = BOOL(__stdcall *)(LogoParameterBlock *);
using LogoPicture = HGLOBAL(__stdcall *)(LogoParameterBlock *, int *, int *);

// The source-data block's bytes: its first word is their count, itself
// included. None when the count is below 4 or beyond the block.
bool readSourceData(HGLOBAL block, std::vector<uint8_t> &out)
{
    // A missing block counts as size 0, and a block too small for the count word is never locked.
    // The early return therefore has no lock to undo.
    const SIZE_T size = block ? ::GlobalSize(block) : 0;
    const uint8_t *bytes = size >= 4 ? static_cast<const uint8_t *>(::GlobalLock(block)) : nullptr;
    if (!bytes)
        return false;
    uint32_t n;
    std::memcpy(&n, bytes, 4);
    // The system may allocate more than was asked for, so the count inside decides the length and
    // the block size only limits it. In a block of 64 bytes a count of 40 copies 40 bytes, while 3
    // or 65 is refused.
    const bool ok = n >= 4 && n <= size;
    if (ok)
        out.assign(bytes, bytes + n);
    ::GlobalUnlock(block);
    return ok;
}

// What one run of the library gives: the picture and the new source data.
struct LogoResult {
    // Both members are filled when runLogoLibrary returns true; after a failure the picture is
    // empty.
    std::unique_ptr<FBitmap> picture;
    std::vector<uint8_t> source;
};

// Runs the editor and takes the picture; false (nothing made) when the
// library is missing, the editor says no, or either block is missing.
bool runLogoLibrary(HGLOBAL sourceData, LogoResult &result)
{
    CString folder;
    getProgramFolder(folder);
    HMODULE library = ::LoadLibraryA(folder + "Brandlet.dll");
    // The source block belongs to this function from the call on, so it has to be freed on this
    // early way out too. Callers must not free it themselves.
    if (!library) {
        if (sourceData)
            ::GlobalFree(sourceData);
        return false;
    }
    auto editor = reinterpret_cast<LogoEditor>(reinterpret_cast<void (*)()>(::GetProcAddress(library, MAKEINTRESOURCEA(1))));
    auto picture =
        reinterpret_cast<LogoPicture>(reinterpret_cast<void (*)()>(::GetProcAddress(library, MAKEINTRESOURCEA(2))));
    CWnd *main = AfxGetMainWnd();
    LogoParameterBlock block = makeLogoParameterBlock(main ? main->GetSafeHwnd() : nullptr, sourceData);
    // An ordinal that is not exported gives a null pointer and stops the chain before the call.
    // The editor must also leave a source handle in word 1, or the run counts as failed.
    bool ok = editor && picture && editor(&block) && block.words[1] != 0;
    HGLOBAL pixels = nullptr;
    int width = 0, height = 0;
    if (ok)
        pixels = picture(&block, &width, &height);
    // The picture needs four bytes a pixel, so 300 x 100 requires at least 120000. The sides are
    // widened before multiplying, so the product is not formed in int.
    ok = ok && pixels && width > 0 && height > 0 && ::GlobalSize(pixels) >= SIZE_T(width) * SIZE_T(height) * 4;
    if (ok) {
        result.picture.reset(newBitmapRGB(width, height, true, false, 8));
        const auto *bytes = static_cast<const uint8_t *>(::GlobalLock(pixels));
        ok = result.picture && bytes && copyBGRAToBitmap(bytes, result.picture.get());
        if (bytes)
            ::GlobalUnlock(pixels);
        if (ok)
            result.picture->setResolution(kLogoResolution);
    }
    // The pixels have been copied into the bitmap by now, so the block is freed whether or not the
    // copy succeeded.
    if (pixels)
        ::GlobalFree(pixels);
    // Word 1 carries the source handle in both directions: makeLogoParameterBlock puts the old one
    // in, and what stands there after the editor is the result. It has to be read before it is
    // freed below.
    HGLOBAL source = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(block.words[1]));
    if (ok)
        ok = readSourceData(source, result.source);
    // One handle is freed, not both, because an editor that keeps the block leaves the same handle
    // in word 1 and a second free would hit it twice. The passed block is freed only when word 1
    // has become null.
    if (source)
        ::GlobalFree(source);
    else if (sourceData)
        ::GlobalFree(sourceData);
    ::FreeLibrary(library);
    // The picture may already be complete when the source data proves unreadable; dropping it
    // keeps a failed run from returning half a result.
    if (!ok)
        result.picture.reset();
    return ok;
}

// A fixed global block holding the bytes, none when there are none.
HGLOBAL blockOf(const QZ::Array<uint8_t> &bytes)
{
    // Fewer than four bytes cannot hold the count word, so such a payload is treated as no source
    // at all.
    if (bytes.count < 4)
        return nullptr;
    // For fixed memory the handle is the address itself, so the copy needs no lock.
    HGLOBAL block = ::GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(bytes.count));
    if (block)
        std::memcpy(block, bytes.begin(), static_cast<size_t>(bytes.count));
    return block;
}

} // namespace

// ---- the library's callbacks ----------------------------------------------------------

int __stdcall logoChooseFile(char *buffer, const char *title, HWND, uint32_t option)
{
    CStringArray paths;
    if (!buffer || !YImageAccess::openFileDialog(paths, nullptr, title, nullptr, nullptr, option) ||
        paths.GetSize() == 0)
        return 0;
    std::strcpy(buffer, paths[0]);
    return 1;
}

// Returns a block of four bytes a pixel, row by row without padding, that is not freed here. On
// failure it returns null and leaves the width and height unwritten.
HGLOBAL __stdcall logoLoadImage(const char *path, int *width, int *height)
{
    std::unique_ptr<FBitmap> picture(path ? YImageAccess::loadImage(path, true, 0) : nullptr);
    if (!picture || !width || !height)
        return nullptr;
    const int w = picture->width, h = picture->height;
    HGLOBAL block = ::GlobalAlloc(GMEM_FIXED, SIZE_T(w) * SIZE_T(h) * 4);
    if (!block)
        return nullptr;
    QZ::Plane8Set planes;
    planes.width = w;
    planes.height = h;
    picture->readRect8Planes(FBitmap::Point(0, 0), FBitmap::Point(0, 0), w, h, planes);
    auto *p = static_cast<uint8_t *>(block);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 4) {
            for (int c = 0; c < 3; ++c) {
                const QZ::Plane8 *plane = c < planes.count ? planes.plane(c) : nullptr;
                // A plane without data stands for one value across the whole picture. The planes
                // are stored in reverse, so plane values 200, 100, 50 become the bytes 50, 100,
                // 200, followed by 255.
                p[2 - c] = !plane ? 0 : plane->data ? plane->data[y * plane->width + x] : plane->constant;
            }
            p[3] = 255;
        }
    *width = w;
    *height = h;
    return block;
}

BOOL __stdcall logoChooseColour(COLORREF *colour)
{
    if (!colour)
        return FALSE;
    CDlgColorChoice dialog(AfxGetMainWnd());
    QZ::Array<QZ::WRGBColor> palette;
    CDlgColorChoice::builtInPalette(palette);
    // Multiplying by 257 spreads 8 bits over the full 16: 255 becomes 65535 and 128 becomes 32896.
    // The shift by 8 at the end gives back exactly 255 and 128. Cancelling leaves the caller's
    // colour unchanged.
    const QZ::WRGBColor start(uint16_t(GetRValue(*colour) * 257), uint16_t(GetGValue(*colour) * 257),
                              uint16_t(GetBValue(*colour) * 257), 0xFFFF);
    dialog.SetColorData(palette, -1, start);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    int index = -1;
    QZ::WRGBColor chosen;
    dialog.GetColorData(palette, index, chosen);
    *colour = RGB(chosen.red >> 8, chosen.green >> 8, chosen.blue >> 8);
    return TRUE;
}

BOOL __stdcall logoShowHelp()
{
    CWinApp *app = AfxGetApp();
    if (!app)
        return FALSE;
    app->WinHelp(kLogoHelp, HELP_CONTEXT);
    return TRUE;
}

LogoParameterBlock makeLogoParameterBlock(HWND mainWindow, HGLOBAL sourceData)
{
    // Words not set below stay zero. The callbacks are stored as plain numbers, so the compiler
    // cannot check their signatures against the library; keep their parameters and __stdcall as
    // they are.
    LogoParameterBlock b = {};
    b.words[0] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(mainWindow));
    b.words[1] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(sourceData));
    b.words[6] = 1;
    b.words[8] = 0xFFFFFF;
    b.words[9] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&logoChooseFile));
    b.words[10] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&logoLoadImage));
    b.words[11] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&logoChooseColour));
    b.words[12] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&logoShowHelp));
    return b;
}

// ---- the commands -----------------------------------------------------------------------

CLumoroView::PointF CLumoroView::logoPosition(int pageKind, int width, int height)
{
    // Halves in whole pixels but shifts in floating point, unlike pastePoint. For a width of 1002
    // the cover gives 501 * 1.5 = 751.5, where pastePoint gives 751.
    float x = static_cast<float>(width / 2), y = static_cast<float>(height / 2);
    if (pageKind == CAlbumPage::kCover)
        x = x * 1.5f;
    else if (pageKind == CAlbumPage::kBackCover)
        x = x - x * 0.5f;
    return PointF{x, y};
}

// The callers have given up the picture before this call and have checked through editBook() that
// there is a page, so the book is not tested here.
void CLumoroView::placeLogo(FBitmap *picture, Unit *replace, const std::vector<uint8_t> &source)
{
    CAlbumBook *book = editBook();
    CAlbumPage *page = book->getCurrentPage();
    int width = 0, height = 0;
    book->getPageSize(width, height);
    // One group covers the picture step and the tag step, which are separate aids.
    CAlbumPageUndoGroup group(page);
    Unit *unit = replace;
    if (replace) {
        book->startAid(new QZ::Pinsel::AidPathUnitChgBitmap(
                           page, new QZ::FStroke::AidUnitChgBitmap(page, replace, picture, true, false)),
                       0);
    } else {
        // The new unit holds its own copy of the picture.
        std::unique_ptr<FBitmap> held(picture);
        book->startAid(new QZ::Pinsel::AidPathNewBitmap(
                           page, new QZ::FStroke::AidNewBitmap(page, logoPosition(page->getPageType(), width, height),
                                                               held.get())),
                       0);
        // The aid does not hand back the unit it made, so it is looked up through the selection;
        // this relies on the new unit being selected once the aid has run. If none is found, no
        // tag is written.
        QZ::Array<Unit *> fresh;
        getSelectedUnits(page->getVectorDocument(), fresh, kAnyPicture);
        unit = fresh.count > 0 ? fresh[0] : nullptr;
    }
    if (unit)
        if (QZ::Pinsel::AidPathUnitChgUsrBuff *tag = makeUnitTagAid(page, unit, kTagLogo, 0, source.data(),
                                                                    static_cast<int>(source.size())))
            book->startAid(tag, 0);
}

void CLumoroView::OnLogoInsert()
{
    if (!editBook())
        return;
    LogoResult result;
    if (!runLogoLibrary(nullptr, result))
        return;
    placeLogo(result.picture.release(), nullptr, result.source);
}

void CLumoroView::OnUpdateLogoInsert(CCmdUI *ui) { ui->Enable(editBook() != nullptr); }

Unit *CLumoroView::singleLogo() const
{
    CAlbumBook *book = editBook();
    if (!book)
        return nullptr;
    QZ::FStroke::Basis *doc = book->getCurrentPage()->getVectorDocument();
    // The categories must equal the logo bit, not merely contain it, and exactly one unit may be
    // selected; a logo together with anything else gives null.
    if (countSelectedUnits(doc) != 1 || getSelectedCategories(doc) != kCategoryLogo)
        return nullptr;
    QZ::Array<Unit *> units;
    getSelectedUnits(doc, units, kCategoryLogo);
    return units.count == 1 ? units[0] : nullptr;
}

void CLumoroView::OnLogoEdit()
{
    Unit *unit = singleLogo();
    if (!unit)
        return;
    QZ::Array<uint8_t> payload;
    HGLOBAL previous = getUnitTagPayload(unit, payload) ? blockOf(payload) : nullptr;
    // Noted before the run because runLogoLibrary takes the block over and the handle must not be
    // used afterwards.
    const bool hadSource = previous != nullptr;
    LogoResult result;
    if (!runLogoLibrary(previous, result))
        return;
    // A logo whose source data could not be read opens the editor empty, and the result is placed
    // as a new unit beside the old one. With source data the selected unit is replaced.
    placeLogo(result.picture.release(), hadSource ? unit : nullptr, result.source);
}

void CLumoroView::OnUpdateLogoEdit(CCmdUI *ui) { ui->Enable(singleLogo() != nullptr); }
