/*
 * Moves pictures between the image-IO library and QZWData blocks, and paints such a block into a
 * device context. A load takes the process-wide lock, wraps the target in a plug-in list and a
 * sink, and lets the library drive: the QZF plug-in fills the list's context directly, while the
 * sink offers createTarget and writeRow for pixels the library delivers. Thumbnails are decoded
 * into a DIB first and then copied into a new block. A block holds two int32 words, width and
 * height, followed by unpadded rows of 4-byte pixels, and it must be locked while its memory is
 * used.
 */
#include "mail/app/FImageAccess.h"

#include "platform/mfc/win32/AfxWin.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The process-wide state: the lock, the option files and the program's own
// dialog option sets.
CCriticalSection &imageLock()
{
    static CCriticalSection lock;
    return lock;
}

// Only the second path belongs to the open and save sets kept here; the first path goes with the
// library's own default sets. Loading and saving must keep this pairing.
struct DialogOptions {
    std::string firstPath, secondPath;
    ImageLIB::FileDLGOPT open, save;
};

// One set for the whole process, so options loaded through one FImageAccess are seen by every
// other instance.
DialogOptions &dialogOptions()
{
    static DialogOptions options;
    return options;
}

// Ties the lock to a scope, so it is released on early returns and when loadImage rethrows.
// Copying is deleted because a copy would unlock a second time.
class Held {
public:
    Held() { imageLock().Lock(); }
    ~Held() { imageLock().Unlock(); }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
};

// The texts are the format's own (half-width katakana in code page 932).
const iIMGIO::IODESC_t kLoadDesc = {"QZF", "qzf", "QZF ﾓｰﾗﾝｸﾞｲﾒｰｼﾞﾌｧｲﾙ", 14, {0, 0, 0, 0}};
const iIMGIO::IODESC_t kSaveDesc = {"QZF", "qzf", "QZF ﾓｰﾗﾝｸﾞｲﾒｰｼﾞﾌｧｲﾙ", 15, {0, 0, 0, 0}};

// Being noreturn, it lets QZFxIO::load end on this call without a return value.
[[noreturn]] void readFailed() { throw ImageLIB::Err(ImageLIB::ErrRead); }

// Clearing the handle keeps a later drop from freeing the same block twice. The width and height
// stay as they were, so callers must go by block to know whether a picture is there.
void dropBlock(QZWData &data)
{
    freePictureBlock(data.block);
    data.block = nullptr;
}

// A plug-in list holding one QZF plug-in.
struct QZFList : ImageLIB::FileIO {
    // The context is the object QZFxIO::load fills. loadDialogOptions passes null since it loads
    // no picture; load would refuse a null context.
    explicit QZFList(CObject *context) : ImageLIB::FileIO(context) { add(new FImageAccess::QZFxIO); }
};

} // namespace

FImageAccess::~FImageAccess() = default;

// ---------------------------------------------------------------------------
const iIMGIO::IODESC_t *FImageAccess::QZFxIO::loadDescriptor() { return &kLoadDesc; }
const iIMGIO::IODESC_t *FImageAccess::QZFxIO::saveDescriptor() { return &kSaveDesc; }
iIMGIO::DLGINFO &FImageAccess::QZFxIO::requestDialog(DLGINFO &info, int32_t n) { return info.reqDlg(n); }
int FImageAccess::QZFxIO::loadCaps() { return 14; }

iIMGIO::DLGINFO &FImageAccess::QZFxIO::loadDialogInfo(DLGINFO &info)
{
    info = DLGINFO(14, 0x6100);
    return info;
}

iIMGIO::DLGINFO &FImageAccess::QZFxIO::requestSaveDialog(DLGINFO &info, int32_t n) { return info.reqDlg(n); }
int FImageAccess::QZFxIO::formatCode() { return 15; }

iIMGIO::DLGINFO &FImageAccess::QZFxIO::saveDialogInfo(DLGINFO &info)
{
    info = DLGINFO(15, 0xA100);
    info.hasOptions = 0;
    return info;
}

// Turns the kind and bit depth into the library's pixel description. With bits at 8, kind 0 gives
// 3 channels, 32 bits and 4 bytes per pixel, and kind 1 gives 6 channels, 40 bits and 5 bytes.
// Kind 3 ignores stat.bits and is always 1 bit. An unknown kind returns before info is touched.
int FImageAccess::QZFxIO::describe(const QZFLib::Stat &stat, ImgFileInfo_t &info)
{
    const int bits = stat.bits;
    int words[6];
    switch (stat.kind) {
    case 0: {
        const int w[6] = {3, 4 * bits, bits, 4, 1, 0};
        std::memcpy(words, w, sizeof words);
        break;
    }
    case 1: {
        const int w[6] = {6, 5 * bits, bits, 5, 1, 0};
        std::memcpy(words, w, sizeof words);
        break;
    }
    case 2: {
        const int w[6] = {2, 2 * bits, bits, 2, 1, 0};
        std::memcpy(words, w, sizeof words);
        break;
    }
    case 3: {
        const int w[6] = {1, 1, 1, 1, 1, 2};
        std::memcpy(words, w, sizeof words);
        break;
    }
    default:
        return 0;
    }
    info = ImgFileInfo_t();
    info.width = stat.width;
    info.height = stat.height;
    info.channels = words[0];
    info.bitsPerPixel = words[1];
    info.bitsPerChannel = words[2];
    info.bytesPerPixel = words[3];
    info.planes = words[4];
    info.paletteKind = words[5];
    info.aux9 = 0;
    info.aux10 = 0;
    info.xResolution = stat.resolution;
    info.yResolution = stat.resolution;
    info.xResolutionGiven = 1;
    info.yResolutionGiven = 0;
    info.thumbWidth = stat.thumbWidth;
    info.thumbHeight = stat.thumbHeight;
    info.thumbWidthGiven = 1;
    info.thumbHeightGiven = 1;
    return 1;
}

// Answers 0 both when the stat record cannot be read and when its kind is one describe does not
// know.
int FImageAccess::QZFxIO::probe(const char *path, ImgFileInfo_t &info)
{
    QZFLib::Stat stat{};
    if (!QZFLib::readQZFStat(path, stat))
        return 0;
    return describe(stat, info);
}

int FImageAccess::QZFxIO::loadPreview(const char *path, DIBmp &image, iUI *)
{
    // The adopted handle belongs to this function, so each exit below frees it, and unlocks it
    // first if the lock succeeded.
    PictureBlockHandle block = adoptPictureBlock(QZFLib::readQZF(path, 1, -1, nullptr, nullptr));
    const int32_t *head = static_cast<const int32_t *>(lockPictureBlock(block));
    if (!head) {
        freePictureBlock(block);
        readFailed();
    }
    // The library supplies the bitmap, so the decoded size must match it exactly; otherwise the
    // row copies would run past one buffer or the other.
    if (head[0] != image.width || head[1] != image.height || !image.pixels) {
        unlockPictureBlock(block);
        freePictureBlock(block);
        readFailed();
    }
    const uint8_t *in = reinterpret_cast<const uint8_t *>(head + 2);
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    // Copied row by row because the bitmap's stride need not equal the block's row length. At
    // width 50 the source advances 200 bytes per row, the destination by image.stride.
    for (int32_t y = 0; y < image.height; ++y, in += rowBytes)
        std::memcpy(image.pixels + static_cast<ptrdiff_t>(y) * image.stride, in, rowBytes);
    unlockPictureBlock(block);
    freePictureBlock(block);
    return 1;
}

int FImageAccess::QZFxIO::load(const char *path, CObject *context, iPIXIO *, iUI *)
{
    // The class check has to precede the static_cast, since the context arrives as a plain
    // CObject.
    if (!context || !context->IsKindOf(RUNTIME_CLASS(QZWData)))
        readFailed();
    QZWData &data = *static_cast<QZWData *>(context);
    // The old picture goes before the read, so a failure cannot leave it behind looking like the
    // new one.
    dropBlock(data);
    data.width = 0;
    data.height = 0;
    data.block = adoptPictureBlock(QZFLib::readQZF(path, 0, -1, data.progress, data.progressData));
    // If the lock fails, width and height stay 0 and the test below turns that into a read
    // failure.
    if (const int32_t *head = static_cast<const int32_t *>(lockPictureBlock(data.block))) {
        data.width = head[0];
        data.height = head[1];
        unlockPictureBlock(data.block);
    }
    if (data.block && data.width > 0 && data.height > 0)
        return 1;
    dropBlock(data);
    readFailed();
}

// ---------------------------------------------------------------------------
int FImageAccess::DocIO::capabilities(PIXCAPS_t &caps)
{
    caps.maxWidth = 65535;
    caps.maxHeight = 65535;
    caps.bitsPerChannel = 8;
    // Words 4 and 5 (the library reads neither).
    caps.givesRows = 1;
    caps.aux5 = 1;
    // Clears the bits of 0x2820, sets those of 0x140000 and keeps the rest of the caller's flags.
    caps.flags = (caps.flags & ~0x2820u) | 0x140000u;
    return 1;
}

int FImageAccess::DocIO::takeDocInfo(const DocInfo_t &in)
{
    info = in;
    return 1;
}

// Describes the block's fixed format, 32 bits in 4 bytes per pixel, with the size taken from the
// target. Without a target the size is 0 x 0.
void FImageAccess::DocIO::fillInfo(DocInfo_t &out) const
{
    out.width = target ? target->width : 0;
    out.height = target ? target->height : 0;
    out.channels = 3;
    out.bitsPerPixel = 32;
    out.bitsPerChannel = 8;
    out.bytesPerPixel = 4;
    out.planes = 1;
    out.paletteKind = 0;
    out.aux9 = 0;
    out.aux10 = 0;
    out.xResolution = 180;
    out.yResolution = 180;
    out.background = COLOR_t::fromRGBA8(255, 255, 255, 255);
}

// Refuses when there is no block to give. Otherwise the filled record is also kept in info, where
// docInfo returns it for a negative index.
int FImageAccess::DocIO::writeInfo(DocInfo_t &out)
{
    if (!target || !target->block)
        return 0;
    fillInfo(out);
    out.reading = 0;
    out.aux30 = 1;
    out.aux31 = 0;
    info = out;
    return 1;
}

// A negative index copies back the first 28 words of the record last stored by takeDocInfo or
// writeInfo and leaves the rest of out alone. Otherwise the record is built afresh from the
// target, except in mode 1, which leaves out unchanged; the answer is 1 in each case.
int FImageAccess::DocIO::docInfo(int32_t index, int32_t mode, DocInfo_t &out)
{
    if (index < 0) {
        std::memcpy(static_cast<void *>(&out), &info, 28 * sizeof(int32_t));
    } else if (mode != 1) {
        fillInfo(out);
        out.reading = 1;
    }
    return 1;
}

// A negative index sets only the index and properties[0]. Any other index describes one layer that
// covers the whole picture.
int FImageAccess::DocIO::layerInfo(int32_t index, LayerInfo_t &layer)
{
    layer.index = index;
    if (index < 0) {
        layer.properties[0] = 1;
        return 1;
    }
    static const int32_t values[10] = {1, 1, 3, 1, 255, 1, 1, 0, 0, 1};
    layer.name = "ﾄﾚｽﾄﾝ2002";
    for (int i = 0; i < 10; ++i)
        layer.properties[i] = values[i];
    layer.left = 0;
    layer.top = 0;
    layer.right = target ? target->width : 0;
    layer.bottom = target ? target->height : 0;
    return 1;
}

// The plain sink cannot start a new picture; FileIO overrides this to allocate the block.
int FImageAccess::DocIO::createTarget(DocInfo_t &) { return 0; }
int FImageAccess::DocIO::releaseTarget() { return 1; }
int FImageAccess::DocIO::progress(int) { return 1; }

namespace {

// The block's pixel at (x, y) for a run of count that lies inside a row;
// none (and the block left unlocked) otherwise. *head keeps the lock.
uint8_t *runOf(PictureBlockHandle block, int32_t x, int32_t y, int32_t count, int32_t **head)
{
    *head = static_cast<int32_t *>(lockPictureBlock(block));
    // A null *head tells the caller that no lock is held and nothing needs unlocking.
    if (!*head)
        return nullptr;
    const int32_t w = (*head)[0], h = (*head)[1];
    // The lock is held by now, so a refused run returns null with *head set and the caller must
    // still unlock. Comparing with w - x avoids overflow in x + count: with w 100 and x 90, a
    // count of 10 passes and 11 is refused.
    if (y >= h || x >= w || count > w - x)
        return nullptr;
    // Skips the two header words, then whole rows: at w 100, x 10 and y 2 the run starts (200 +
    // 10) * 4 = 840 bytes into the pixels.
    return reinterpret_cast<uint8_t *>(*head + 2) + (static_cast<size_t>(y) * w + x) * 4;
}

} // namespace

int FImageAccess::DocIO::readRow(int32_t x, int32_t y, int32_t count, uint8_t *buf, int32_t *alpha)
{
    if (count <= 0)
        return count;
    if (!target || !target->block || x < 0 || y < 0)
        return -1;
    int32_t *head = nullptr;
    const uint8_t *run = runOf(target->block, x, y, count, &head);
    if (!head)
        return -1;
    if (run && buf)
        std::memcpy(buf, run, static_cast<size_t>(count) * 4);
    // Reached for refused runs as well, because runOf keeps the lock whenever head is set.
    unlockPictureBlock(target->block);
    if (alpha)
        *alpha = 0;
    return count;
}

// Mirror of readRow, but the arguments come as x, count, y rather than x, y, count.
int FImageAccess::DocIO::writeRow(const uint8_t *buf, int32_t x, int32_t count, int32_t y, int32_t)
{
    if (count <= 0)
        return count;
    if (!target || !target->block || x < 0 || y < 0)
        return -1;
    int32_t *head = nullptr;
    uint8_t *run = runOf(target->block, x, y, count, &head);
    if (!head)
        return -1;
    if (run && buf)
        std::memcpy(run, buf, static_cast<size_t>(count) * 4);
    unlockPictureBlock(target->block);
    return count;
}

// Prepares the target for the writeRow calls that follow. The size is stored before the
// allocation, so after a failure only the null block shows that there is no picture.
int FImageAccess::FileIO::createTarget(DocInfo_t &record)
{
    if (!target)
        return 0;
    // A block the target still holds is its own: freed, not leaked.
    dropBlock(*target);
    target->width = record.width;
    target->height = record.height;
    PictureBlockHandle block = allocPictureBlock(record.width, record.height);
    if (!block)
        return 0;
    // A trial lock: the block is handed to the target only once its memory has proved reachable.
    if (!lockPictureBlock(block)) {
        freePictureBlock(block);
        return 0;
    }
    unlockPictureBlock(block);
    target->block = block;
    return 1;
}

int FImageAccess::FileIO::releaseTarget()
{
    if (target)
        dropBlock(*target);
    return 1;
}

// Passes the callback's answer back to the library; without a callback the answer is 1.
int FImageAccess::FileIO::progress(int percent)
{
    if (!target || !target->progress)
        return 1;
    return target->progress(percent, target->progressData);
}

// ---------------------------------------------------------------------------
void FImageAccess::loadDialogOptions(const char *firstPath, const char *secondPath)
{
    DialogOptions &o = dialogOptions();
    QZFList list(nullptr);
    ImageLIB::initFileDLGOPT(list, true);
    // The first file fills the library's default sets, the second the program's own. Both paths
    // are remembered for saveDialogOptions, which therefore relies on this call having run.
    ImageLIB::readFileDLGOPT(list, firstPath, ImageLIB::defaultOpenFileDLGOPT, ImageLIB::defaultSaveFileDLGOPT);
    ImageLIB::readFileDLGOPT(list, secondPath, o.open, o.save);
    o.firstPath = firstPath ? firstPath : "";
    o.secondPath = secondPath ? secondPath : "";
}

// A zero flag writes nothing. Otherwise each pair of sets goes back to the file it was read from.
void FImageAccess::saveDialogOptions(int flag)
{
    if (!flag)
        return;
    DialogOptions &o = dialogOptions();
    ImageLIB::writeFileDLGOPT(o.firstPath.c_str(), ImageLIB::defaultOpenFileDLGOPT, ImageLIB::defaultSaveFileDLGOPT);
    ImageLIB::writeFileDLGOPT(o.secondPath.c_str(), o.open, o.save);
}

// Judges the name against the program's own open set, so the answer depends on what
// loadDialogOptions read into it.
bool FImageAccess::isImageFile(const char *path) { return dialogOptions().open.verifyName(path, true); }

bool FImageAccess::loadImage(const char *path, QZWData &target)
{
    Held held;
    try {
        ImageLIB lib;
        // The target is given twice: as the list's context for QZF files and through the sink for
        // pixels the library writes.
        QZFList list(&target);
        FileIO sink(&target);
        return lib.load(path, &sink, list, true) != nullptr;
    } catch (iXERR &e) {
        e.report();
        // A partly filled block may already hang on the target, so it is dropped before the
        // exception goes on to the caller.
        dropBlock(target);
        throw;
    }
}

bool FImageAccess::loadImageFromMemory(const void *data, unsigned size, QZWData &target)
{
    Held held;
    try {
        ImageLIB lib;
        ImageLIB::LOADIMAGE_t image;
        image.name = "";
        image.data = data;
        image.size = size;
        image.width = 0;
        image.height = 0;
        image.page = -1;
        image.reserved = 0;
        image.flags &= ~7u;
        // A plain list without the QZF plug-in, whose overrides read from a path and not from
        // memory.
        ImageLIB::FileIO list(nullptr);
        FileIO sink(&target);
        return lib.load(image, &sink, list) != 0;
    } catch (iXERR &e) {
        e.report();
        dropBlock(target);
        return false;
    }
}

bool FImageAccess::loadThumbnail(const char *path, int width, int height, QZWData &target)
{
    Held held;
    try {
        ImageLIB lib;
        QZFList list(&target);
        ImageLIB::CATALOG_t catalog;
        catalog.width = width;
        catalog.height = height;
        // The hint is half the requested size, rounded down: a width of 125 gives 62.
        catalog.hintWidth = width * 50 / 100;
        catalog.hintHeight = height * 50 / 100;
        catalog.area.left = 0;
        catalog.area.top = 0;
        catalog.area.right = width;
        catalog.area.bottom = height;
        catalog.background = 0xFFFFFFFF;
        catalog.aux = 0;
        catalog.flags &= ~0xFu;
        ImgFileInfo_t info;
        DIBmp dib;
        IMGRECT_t rect;
        if (!lib.load(path, info, dib, rect, catalog, list))
            return false;
        // fileInfo keeps the size reported for the file itself, while width and height below
        // describe the thumbnail.
        target.fileInfo[0] = info.width;
        target.fileInfo[1] = info.height;
        // Only rect of the DIB holds the picture, and its right and bottom are exclusive: left 10
        // and right 110 give a block 100 pixels wide.
        target.width = rect.right - rect.left;
        target.height = rect.bottom - rect.top;
        dropBlock(target);
        PictureBlockHandle block = allocPictureBlock(target.width, target.height);
        int32_t *head = static_cast<int32_t *>(lockPictureBlock(block));
        if (!head) {
            freePictureBlock(block);
            return false;
        }
        head[0] = target.width;
        head[1] = target.height;
        uint8_t *out = reinterpret_cast<uint8_t *>(head + 2);
        for (int32_t y = rect.top; y < rect.bottom; ++y) {
            const uint8_t *in = dib.row(y) + static_cast<ptrdiff_t>(rect.left) * 4;
            for (int32_t x = rect.left; x < rect.right; ++x, in += 4, out += 4) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                // The fourth byte is forced to 255 instead of being copied from the DIB.
                out[3] = 255;
            }
        }
        unlockPictureBlock(block);
        target.block = block;
        return true;
    } catch (iXERR &e) {
        e.report();
        dropBlock(target);
        return false;
    }
}

bool FImageAccess::loadThumbnailFromMemory(const void *data, unsigned size, int width, int height, QZWData &target)
{
    Held held;
    // Dropped before decoding, so each failing return below leaves the target without a block.
    dropBlock(target);
    try {
        ImageLIB lib;
        ImageLIB::LOADIMAGE_t image;
        image.name = "";
        image.data = data;
        image.size = size;
        image.width = width;
        image.height = height;
        image.page = -1;
        image.reserved = 0;
        // Replaces only the load-mode bits and keeps the other flags set by the LOADIMAGE_t
        // constructor.
        image.flags = (image.flags & ~uint32_t(ImageLIB::LoadModeMask)) | ImageLIB::LoadReduced;
        ImageLIB::FileIO list(nullptr);
        DIBmp dib;
        if (!lib.load(image, dib, list) || !dib.pixels || dib.width <= 0 || dib.height <= 0)
            return false;
        PictureBlockHandle block = allocPictureBlock(dib.width, dib.height);
        int32_t *head = static_cast<int32_t *>(lockPictureBlock(block));
        if (!head) {
            freePictureBlock(block);
            return false;
        }
        head[0] = dib.width;
        head[1] = dib.height;
        uint8_t *out = reinterpret_cast<uint8_t *>(head + 2);
        for (int32_t y = 0; y < dib.height; ++y) {
            const uint8_t *in = dib.row(y);
            for (int32_t x = 0; x < dib.width; ++x, in += 4, out += 4) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 255;
            }
        }
        unlockPictureBlock(block);
        // The target is filled in only after the copy is complete, with the decoded size, which
        // may differ from the requested one.
        target.width = dib.width;
        target.height = dib.height;
        target.block = block;
        return true;
    } catch (iXERR &e) {
        // Unlike the other loaders, this one does not report the error; false is the only sign of
        // it.
        dropBlock(target);
        return false;
    }
}

int FImageAccess::openFileDialog(ImageLIB::FileBuf &buf, ImageLIB::FileDlg &dlg)
{
    // Held until the dialog closes, so loads on other threads wait that long.
    Held held;
    // Gives the QZF plug-in a context of the right class while the dialog runs; it is discarded on
    // return.
    QZWData temporary;
    ImageLIB lib;
    QZFList list(&temporary);
    CWnd *main = AfxGetMainWnd();
    return lib.openDlg(main ? main->GetSafeHwnd() : nullptr, dlg, buf, list, true);
}

// ---------------------------------------------------------------------------
void QZWData::draw(CDC &dc, const RECT &rect)
{
    const int32_t *head = static_cast<const int32_t *>(lockPictureBlock(block));
    if (!head)
        return;
    const int w = head[0], h = head[1];
    if (w <= 0 || h <= 0) {
        unlockPictureBlock(block);
        return;
    }
    const int rw = rect.right - rect.left, rh = rect.bottom - rect.top;
    // Fits the picture into rect with its proportions kept and never enlarges it. A 400 x 300
    // picture in a 200 x 200 rect gets f = 0.5, becomes 200 x 150 and is centred 25 pixels down.
    double f = static_cast<double>(rw) / w;
    f = std::min(f, static_cast<double>(rh) / h);
    f = std::min(f, 1.0);
    const int dw = static_cast<int>(w * f), dh = static_cast<int>(h * f);
    const int left = rect.left + (rw - dw) / 2, top = rect.top + (rh - dh) / 2;

    // A 24-bit bottom-up DIB of the picture.
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~static_cast<size_t>(3);
    // DIB rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets a stride
    // of 16.
    std::vector<uint8_t> bits(stride * static_cast<size_t>(h));
    const uint8_t *in = reinterpret_cast<const uint8_t *>(head + 2);
    for (int y = 0; y < h; ++y) {
        // A positive biHeight means the bottom row comes first, so block row 0 goes to the last
        // row of the buffer.
        uint8_t *out = bits.data() + stride * static_cast<size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x, in += 4, out += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
    // The pixels are now copied into bits, so the block need not stay locked while GDI draws.
    unlockPictureBlock(block);
    BITMAPINFO bmi;
    std::memset(&bmi, 0, sizeof bmi);
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    HDC hdc = dc.GetSafeHdc();
    const int oldMode = SetStretchBltMode(hdc, HALFTONE);
    StretchDIBits(hdc, left, top, dw, dh, 0, 0, w, h, bits.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
    // The device context belongs to the caller, so its earlier stretch mode is put back.
    SetStretchBltMode(hdc, oldMode);
}
