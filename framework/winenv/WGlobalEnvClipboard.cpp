/*
 * Moves pictures, strokes and text between the program and the Windows clipboard. A picture or
 * stroke copy empties the clipboard, then puts the data or offers a format with a null handle,
 * which makes Windows ask the owner window for the data later; the render methods answer that
 * request. These copies also leave a marker in a format named after the thread, by which the
 * matching pastes tell the program's own content from another's. Pictures travel as CF_DIB blocks
 * both ways. The last copying window and the last picture header read sit in file-level variables,
 * shared by all instances.
 */
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/records/ChainArc.h"
#include "framework/core/Dib.h"
#include "framework/winenv/WGlobalEnv.h"
#include "framework/stroke/Basis.h"
#include "framework/tiles/MemArc.h"

#include "platform/mfc/win32/WinApp.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace QZ {

namespace {

// Zero stands for "not registered yet"; a successful registration never returns zero.
UINT ownFormatNumber = 0;
// The window of the last picture or stroke copy. copyText is given no owner, so it opens the
// clipboard with this one.
HWND lastOwner = nullptr;

// The answer getClipboardBitmapInfo gave last. It stays good as long as formatFlagQZF is still on
// the clipboard.
struct BitmapInfoCache {
    bool valid;
    int width, height, dpi;
} infoCache = {false, 0, 0, 0};

// The clipboard open for one operation, closed on every way out.
class OpenClipboard {
public:
    // The leading :: reaches the Windows call, since the bare name means this class here. Opening
    // fails while another window holds the clipboard open, so users must test open before they
    // touch any format.
    explicit OpenClipboard(HWND owner) : open(::OpenClipboard(owner) != FALSE) {}
    ~OpenClipboard()
    {
        if (open)
            ::CloseClipboard();
    }
    OpenClipboard(const OpenClipboard &) = delete;
    OpenClipboard &operator=(const OpenClipboard &) = delete;
    const bool open;
};

// A locked clipboard block with its size as the system reports it.
class LockedBlock {
public:
    // A null handle or a failed lock gives null data and size 0, so callers need to test data
    // only. The size can be larger than what the writer asked for, because the system may round
    // blocks up.
    explicit LockedBlock(HANDLE h)
        : handle(h), data(h ? static_cast<const uint8_t *>(::GlobalLock(h)) : nullptr),
          size(data ? ::GlobalSize(h) : 0)
    {
    }
    ~LockedBlock()
    {
        if (data)
            ::GlobalUnlock(handle);
    }
    LockedBlock(const LockedBlock &) = delete;
    LockedBlock &operator=(const LockedBlock &) = delete;
    // Members are initialised in the order declared: size is read only if data was locked, so data
    // must stay ahead of it.
    HANDLE handle;
    const uint8_t *data;
    SIZE_T size;
};

// The clipboard takes movable blocks, hence GMEM_MOVEABLE.
HGLOBAL zeroBlock(SIZE_T n) { return ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n); }

// The four bytes carry no information: what isClipboardOwn and the pastes test is that the format
// is present.
void putMarker()
{
    if (HGLOBAL m = zeroBlock(4))
        if (!::SetClipboardData(WGlobalEnv::ownFormat(), m))
            ::GlobalFree(m);
}

// Puts a block; the block belongs to the clipboard once put.
void putBlock(UINT format, HGLOBAL block)
{
    // Only a successful put passes ownership. A refused block must be freed here or it leaks; a
    // block that was taken must not be freed.
    if (block && !::SetClipboardData(format, block))
        ::GlobalFree(block);
}

// One movable block holding the chained archive's bytes.
HGLOBAL blockFromChain(const ChainArc &arc)
{
    // An empty archive still gets one zero byte, because a movable block of size 0 has no memory
    // to lock.
    HGLOBAL block = zeroBlock(static_cast<SIZE_T>(arc.total > 0 ? arc.total : 1));
    if (!block)
        return nullptr;
    uint8_t *p = static_cast<uint8_t *>(::GlobalLock(block));
    int left = arc.total;
    for (int i = 0; i < arc.blocks.count && left > 0; ++i) {
        // The last chunk is usually only part full. A total of 150000 with 65536-byte chunks
        // copies 65536, 65536 and then 18928 bytes.
        const int n = left < arc.blockSize ? left : arc.blockSize;
        std::memcpy(p, arc.blocks.items[i], static_cast<size_t>(n));
        p += n;
        left -= n;
    }
    ::GlobalUnlock(block);
    return block;
}

const char kTooLarge[] = "画像が大きすぎるのでクリップボードに転送できません。";

// Fills a bitmap from the decoded rows; the bitmap is made when the first
// row comes, that is once the whole block has been checked.
class BitmapSink : public DibRowSink {
public:
    // The row buffer holds three planes one after another: all reds, all greens, all blues. With a
    // width of 4, the green of x = 1 is at index 5.
    BitmapSink(int w, int h) : width(w), height(h), bitmap(nullptr), wide(3 * static_cast<size_t>(w)) {}
    ~BitmapSink() override { delete bitmap; }

    void rgbRow(int row, const uint8_t *r, const uint8_t *g, const uint8_t *b) override
    {
        const uint8_t *src[3] = {r, g, b};
        // Multiplying by 257 spreads 8 bits over the full 16: 255 becomes 65535 and 128 becomes
        // 0x8080. makeDibBlock's shift by 8 gives the same byte back.
        for (int c = 0; c < 3; ++c)
            for (int x = 0; x < width; ++x)
                wide[static_cast<size_t>(c * width + x)] = static_cast<uint16_t>(src[c][x] * 257);
        put(row);
    }
    // An index past the palette gives black instead of a read beyond its entries: with 16 colours,
    // index 20 is black. Needs info to point at the header being decoded.
    void indexRow(int row, const uint8_t *idx) override
    {
        // Indexed pictures arrive as RGB through their palette.
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                wide[static_cast<size_t>(c * width + x)] =
                    static_cast<uint16_t>((idx[x] < info->paletteCount ? info->palette[idx[x]][c] : 0) * 257);
        put(row);
    }
    // Passes ownership to the caller. Clearing the pointer keeps the destructor from deleting the
    // bitmap; without a call to take, the destructor deletes it.
    FBitmap *take()
    {
        FBitmap *b = bitmap;
        bitmap = nullptr;
        return b;
    }

    const DibInfo *info = nullptr;

private:
    void put(int row)
    {
        if (!bitmap)
            bitmap = new FBitmapRGB(width, height, 1, 8, true);
        uint16_t *planes[3] = {&wide[0], &wide[static_cast<size_t>(width)], &wide[2 * static_cast<size_t>(width)]};
        bitmap->writeSpan(FBitmap::Point(0, row), width, planes, false);
    }

    int width, height;
    FBitmap *bitmap;
    std::vector<uint16_t> wide;
};

} // namespace

UINT registerThreadClipboardFormat(const char *pattern)
{
    // One identifier per pattern, for the process.
    static std::vector<std::pair<std::string, UINT>> registered;
    for (const auto &r : registered)
        if (r.first == pattern)
            return r.second;
    CWinApp *app = AfxGetApp();
    char name[128];
    std::snprintf(name, sizeof name, pattern,
                  static_cast<int>(app && app->m_nThreadID ? app->m_nThreadID : ::GetCurrentThreadId()));
    const UINT id = ::RegisterClipboardFormatA(name);
    // A failed registration is not remembered, so the next call tries again.
    if (id)
        registered.emplace_back(pattern, id);
    return id;
}

UINT WGlobalEnv::ownFormat()
{
    if (!ownFormatNumber)
        ownFormatNumber = registerThreadClipboardFormat("Morlang::ThereadID%d");
    return ownFormatNumber;
}

// Emptying also makes the given window the clipboard's owner.
void WGlobalEnv::clearClipboard(void *owner)
{
    OpenClipboard clip(static_cast<HWND>(owner));
    if (clip.open)
        ::EmptyClipboard();
}

// These four only ask whether a format is listed. They need no open clipboard and do not cause a
// delayed format to be rendered.
bool WGlobalEnv::isClipboardBitmap() { return ::IsClipboardFormatAvailable(CF_DIB) != FALSE; }
bool WGlobalEnv::isClipboardStrokes() { return ::IsClipboardFormatAvailable(formatStrokes) != FALSE; }
bool WGlobalEnv::isClipboardText() { return ::IsClipboardFormatAvailable(CF_TEXT) != FALSE; }
bool WGlobalEnv::isClipboardOwn() { return ::IsClipboardFormatAvailable(ownFormat()) != FALSE; }

HGLOBAL WGlobalEnv::makeDibBlock(FBitmap *bitmap)
{
    const int w = bitmap->width, h = bitmap->height;
    const int32_t stride = dibRowBytes24(w);
    // DIB rows are padded to a multiple of 4 bytes. A 100 x 50 picture has rows of 300 bytes and
    // needs 40 + 15000 = 15040 bytes.
    HGLOBAL block = zeroBlock(40 + static_cast<SIZE_T>(stride) * static_cast<SIZE_T>(h));
    if (!block)
        return nullptr;
    uint8_t *p = static_cast<uint8_t *>(::GlobalLock(block));
    writeDibHeader24(p, w, h, dibPixelsPerMetre(bitmap->resolution));
    // The picture's samples over white, row by row, bottom row first.
    const int channels = bitmap->channelCount();
    std::vector<uint16_t> span(3 * static_cast<size_t>(w), 0xFFFF);
    uint16_t *planes[3] = {&span[0], &span[static_cast<size_t>(w)], &span[2 * static_cast<size_t>(w)]};
    for (int y = 0; y < h; ++y) {
        // The span must be white again before each read, or the previous row would serve as the
        // background of this one.
        std::fill(span.begin(), span.end(), 0xFFFF);
        bitmap->readSpan(FBitmap::Point(0, y), w, planes);
        // Turns the picture upside down: with h = 10, y = 0 goes to the tenth stored row and y = 9
        // directly behind the header.
        uint8_t *row = p + 40 + static_cast<size_t>(stride) * static_cast<size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const uint16_t r = span[static_cast<size_t>(x)];
            // With fewer than three channels only the first plane is used, and its value repeated
            // in all three colours gives grey.
            const uint16_t g = channels >= 3 ? span[static_cast<size_t>(w + x)] : r;
            const uint16_t b = channels >= 3 ? span[static_cast<size_t>(2 * w + x)] : r;
            // DIB pixels are stored blue, green, red. The high byte of each 16-bit sample is kept.
            row[3 * x] = static_cast<uint8_t>(b >> 8);
            row[3 * x + 1] = static_cast<uint8_t>(g >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(r >> 8);
        }
    }
    ::GlobalUnlock(block);
    return block;
}

FBitmap *WGlobalEnv::bitmapFromDib(const uint8_t *block, size_t size)
{
    // The header is read twice: the sink needs the size before decoding starts, while info is
    // filled by the decoding itself and read by the sink through its pointer.
    DibInfo peek;
    if (readDibHeader(block, size, peek) != DibResult::Ok)
        return nullptr;
    DibInfo info;
    BitmapSink sink(peek.width, peek.height);
    sink.info = &info;
    // If decoding stops half way, the sink still owns the unfinished bitmap and deletes it on
    // return.
    if (decodeDib(block, size, info, sink) != DibResult::Ok)
        return nullptr;
    FBitmap *bitmap = sink.take();
    if (bitmap) {
        bitmap->optimizeTiles();
        bitmap->setResolution(dibPasteResolution(info.pixelsPerMetreX));
    }
    return bitmap;
}

void WGlobalEnv::copyBitmap(FBitmap *bitmap, void *owner, bool offerPrivate)
{
    HWND wnd = static_cast<HWND>(owner);
    {
        OpenClipboard clip(wnd);
        if (clip.open) {
            ::EmptyClipboard();
            // Without a bitmap the format is only promised. Windows later sends WM_RENDERFORMAT to
            // the owner window, and renderClipboardBitmap supplies the block then.
            if (!bitmap)
                ::SetClipboardData(CF_DIB, nullptr);
            else if (dibSizeAllowed(bitmap->width, bitmap->height))
                putBlock(CF_DIB, makeDibBlock(bitmap));
            else
                showMessage(kTooLarge);
            if (offerPrivate)
                ::SetClipboardData(formatQZF, nullptr);
            putMarker();
        }
    }
    lastOwner = wnd;
}

// Does not open the clipboard: while a WM_RENDERFORMAT request is handled the requesting program
// already has it open, and the owner only puts the data.
void WGlobalEnv::renderClipboardBitmap(FBitmap *bitmap, unsigned format)
{
    if (!bitmap)
        return;
    if (format == CF_DIB) {
        if (dibSizeAllowed(bitmap->width, bitmap->height))
            putBlock(CF_DIB, makeDibBlock(bitmap));
        else
            showMessage(kTooLarge);
    }
    // The private picture stream waits for the picture-file writer.
}

FBitmap *WGlobalEnv::pasteBitmap(void *owner, bool forceSystem)
{
    OpenClipboard clip(static_cast<HWND>(owner));
    if (!clip.open)
        return nullptr;
    if (::IsClipboardFormatAvailable(formatQZF) && !forceSystem && ::IsClipboardFormatAvailable(ownFormat()))
        return nullptr; // our own content: the program pastes its internal copy
    // The handle still belongs to the clipboard, so it is unlocked but never freed. Being declared
    // after clip, the lock is released before the clipboard closes.
    LockedBlock dib(::GetClipboardData(CF_DIB));
    if (!dib.data)
        return nullptr;
    return bitmapFromDib(dib.data, dib.size);
}

bool WGlobalEnv::getClipboardBitmapInfo(void *owner, int *width, int *height, int *dpi)
{
    {
        OpenClipboard clip(static_cast<HWND>(owner));
        // The flag format means "this content was already examined". The next EmptyClipboard
        // removes it with everything else, so new content is read afresh, while repeated calls on
        // the same content answer from the cache.
        if (clip.open && !::IsClipboardFormatAvailable(formatFlagQZF)) {
            infoCache.valid = false;
            putBlock(formatFlagQZF, zeroBlock(1));
            if (!::GetClipboardData(formatQZF) || ::IsClipboardFormatAvailable(ownFormat())) {
                LockedBlock dib(::GetClipboardData(CF_DIB));
                DibInfo info;
                if (dib.data && readDibHeader(dib.data, dib.size, info) == DibResult::Ok) {
                    infoCache.width = info.width;
                    infoCache.height = info.height;
                    infoCache.dpi = dibInfoDpi(info.pixelsPerMetreX);
                    infoCache.valid = true;
                }
            }
        }
    }
    // Also reached when the clipboard could not be opened; the last cached result is then used.
    if (!infoCache.valid)
        return false;
    if (width)
        *width = infoCache.width;
    if (height)
        *height = infoCache.height;
    if (dpi)
        *dpi = infoCache.dpi;
    return true;
}

// The strokes are not written here. With offer set, the format is promised with a null handle and
// renderClipboardStrokes saves the document when somebody asks for it.
void WGlobalEnv::copyStrokes(FStroke::Basis *, void *owner, bool offer)
{
    HWND wnd = static_cast<HWND>(owner);
    {
        OpenClipboard clip(wnd);
        if (clip.open) {
            ::EmptyClipboard();
            if (offer)
                ::SetClipboardData(formatStrokes, nullptr);
            putMarker();
        }
    }
    lastOwner = wnd;
}

void WGlobalEnv::renderClipboardStrokes(FStroke::Basis *doc, unsigned format)
{
    if (!doc || format != formatStrokes)
        return;
    // The length is unknown until the document is saved, so it goes to a growing archive first and
    // is then copied into one block of the right size.
    ChainArc arc(65536);
    doc->save(arc);
    putBlock(formatStrokes, blockFromChain(arc));
}

FStroke::Basis *WGlobalEnv::pasteStrokes(void *owner, bool force)
{
    OpenClipboard clip(static_cast<HWND>(owner));
    if (!clip.open)
        return nullptr;
    if (!::IsClipboardFormatAvailable(formatStrokes) || (!force && ::IsClipboardFormatAvailable(ownFormat())))
        return nullptr;
    LockedBlock data(::GetClipboardData(formatStrokes));
    // The archive takes its length as an int; a larger size would turn negative in the cast. The
    // strokes are read while the block is locked, before either scope object ends.
    if (!data.data || data.size > 0x7FFFFFFF)
        return nullptr;
    MemArc arc(const_cast<uint8_t *>(data.data), static_cast<int>(data.size));
    return new FStroke::Basis(arc, nullptr);
}

void WGlobalEnv::copyText(const char *text)
{
    if (!text)
        return;
    // The clipboard is not emptied, so the text joins the formats already there, such as a picture
    // just copied.
    OpenClipboard clip(lastOwner);
    if (!clip.open)
        return;
    // The terminator is counted, as CF_TEXT requires.
    const size_t n = std::strlen(text) + 1;
    HGLOBAL block = zeroBlock(n);
    if (!block)
        return;
    std::memcpy(::GlobalLock(block), text, n);
    ::GlobalUnlock(block);
    putBlock(CF_TEXT, block);
}

char *WGlobalEnv::pasteText(void *owner)
{
    OpenClipboard clip(static_cast<HWND>(owner));
    if (!clip.open)
        return nullptr;
    LockedBlock data(::GetClipboardData(CF_TEXT));
    if (!data.data)
        return nullptr;
    // Text from another program need not end inside its block.
    const void *end = std::memchr(data.data, 0, data.size);
    // Stops at the first zero byte, or takes the whole block if there is none. "abc" with its
    // terminator in a 16-byte block gives n = 3.
    const size_t n = end ? static_cast<size_t>(static_cast<const uint8_t *>(end) - data.data) : data.size;
    // The caller owns the copy and frees it with delete[].
    char *copy = new char[n + 1];
    std::memcpy(copy, data.data, n);
    copy[n] = '\0';
    return copy;
}

} // namespace QZ
