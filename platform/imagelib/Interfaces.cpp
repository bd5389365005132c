// The records, the error type, the plug-in list and the default answers of
// the interfaces the program implements.
#include "platform/imagelib/QZW32Lib.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

// ---------------------------------------------------------------------------
void rgbToCmykBytes(uint8_t red, uint8_t green, uint8_t blue, uint8_t fourth, uint8_t out[5])
{
    // The ink common to all three colours moves into black. It is the smallest of the three
    // complements, so none of the subtractions below can go under zero. For 200, 100, 50 the
    // complements are 55, 155, 205; k is 55 and out gets 0, 100, 150, 55.
    const int k = std::min({255 - red, 255 - green, 255 - blue});
    out[0] = static_cast<uint8_t>(255 - red - k);
    out[1] = static_cast<uint8_t>(255 - green - k);
    out[2] = static_cast<uint8_t>(255 - blue - k);
    out[3] = static_cast<uint8_t>(k);
    out[4] = fourth;
}

COLOR_t COLOR_t::fromRGBA8(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    COLOR_t c;
    // 257 is 0x0101, so the byte is repeated in both halves of the 16-bit value and the ends of
    // the range map exactly: 0 stays 0, 128 becomes 0x8080, 255 becomes 65535.
    c.red = static_cast<uint16_t>(r * 257);
    c.green = static_cast<uint16_t>(g * 257);
    c.blue = static_cast<uint16_t>(b * 257);
    c.alpha = static_cast<uint16_t>(a * 257);
    uint8_t cmyk[5];
    rgbToCmykBytes(r, g, b, a, cmyk);
    c.cyan = cmyk[0];
    c.magenta = cmyk[1];
    c.yellow = cmyk[2];
    c.black = cmyk[3];
    return c;
}

// ---------------------------------------------------------------------------
DIBmp::~DIBmp() { clear(); }

// Used by the destructor and at the start of create(). It can run repeatedly: free() accepts null,
// and pixels is null afterwards. The buffer must come from malloc, as the one in create() does.
void DIBmp::clear()
{
    std::free(pixels);
    pixels = nullptr;
    width = height = stride = 0;
    channels = bitsPerPixel = bitsPerChannel = bytesPerPixel = planes = 0;
}

// The old picture is dropped first and the fields are set only once the new buffer exists, so
// after a throw the object is empty, with null pixels and zero sizes, not a mix of old and new.
void DIBmp::create(int32_t w, int32_t h, uint32_t fill)
{
    clear();
    if (w <= 0 || h <= 0)
        throw ImageLIB::Err(ImageLIB::ErrArgument);
    // The product is formed in 64 bits, because two sides that each fit int32_t could overflow it
    // when multiplied.
    if (w > ImageLIB::MaxSide || h > ImageLIB::MaxSide || int64_t(w) * h > ImageLIB::MaxPixels)
        throw ImageLIB::Err(ImageLIB::ErrTooLarge);
    const uint64_t bytes = uint64_t(w) * uint64_t(h) * 4;
    if (bytes > std::numeric_limits<size_t>::max())
        throw ImageLIB::Err(ImageLIB::ErrTooLarge);
    auto *p = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(bytes)));
    if (!p)
        throw ImageLIB::Err(ImageLIB::ErrMemory);
    // Lowest byte first, whatever the machine's byte order: fill 0xFF102030 is stored as 30 20 10
    // FF, which is blue, green, red, alpha.
    const uint8_t px[4] = {uint8_t(fill), uint8_t(fill >> 8), uint8_t(fill >> 16), uint8_t(fill >> 24)};
    for (uint64_t i = 0; i < bytes; i += 4)
        std::memcpy(p + i, px, 4);
    pixels = p;
    width = w;
    height = h;
    stride = w * 4;
    channels = 4;
    bitsPerPixel = 32;
    bitsPerChannel = 8;
    bytesPerPixel = 4;
    planes = 1;
}

// ---------------------------------------------------------------------------
iXERR::~iXERR() = default;

int iXERR::report() const
{
    std::fprintf(stderr, "QZW32Lib error %d: %s\n", code(), text());
    return code();
}

ImageLIB::Err::Err(int code, const char *text) : code_(code), text_(text ? text : "") {}

const char *ImageLIB::Err::text() const { return text_.empty() ? message(code_) : text_.c_str(); }

const char *ImageLIB::Err::message(int code)
{
    switch (code) {
    case ErrCancel:
        return "処理が中止されました。";
    case ErrNotReady:
        return "画像ライブラリが初期化されていません。";
    case ErrArgument:
        return "画像ライブラリへの指定が正しくありません。";
    case ErrNoTarget:
        return "画像を格納できません。";
    case ErrOpen:
        return "ファイルを開けません。";
    case ErrFormat:
        return "対応していない形式のファイルです。";
    case ErrRead:
        return "ファイルを読み込めません。";
    case ErrBadData:
        return "ファイルが壊れています。";
    case ErrTooLarge:
        return "画像が大きすぎます。";
    case ErrUnsupported:
        return "このファイルの形式には対応していません。";
    case ErrWrite:
        return "ファイルを保存できません。";
    case ErrNoWriter:
        return "この形式では保存できません。";
    case ErrMemory:
        return "メモリが不足しています。";
    case ErrNoDialog:
        return "ダイアログを表示できません。";
    default:
        return "画像ライブラリのエラーです。";
    }
}

// ---------------------------------------------------------------------------
iIMGIO::DLGINFO::DLGINFO(int32_t c, uint32_t f) : caps(c), flags(f) {}

iIMGIO::DLGINFO &iIMGIO::DLGINFO::reqDlg(int32_t n)
{
    request = n;
    return *this;
}

iIMGIO::~iIMGIO() = default;
iIMGIO::DLGINFO &iIMGIO::requestDialog(DLGINFO &info, int32_t n) { return info.reqDlg(n); }
int iIMGIO::loadCaps() { return ImageLIB::CapLoad | ImageLIB::CapProbe | ImageLIB::CapPreview; }
iIMGIO::DLGINFO &iIMGIO::loadDialogInfo(DLGINFO &info) { return info; }
iIMGIO::DLGINFO &iIMGIO::requestSaveDialog(DLGINFO &info, int32_t n) { return info.reqDlg(n); }
int iIMGIO::formatCode() { return 0; }
iIMGIO::DLGINFO &iIMGIO::saveDialogInfo(DLGINFO &info) { return info; }
// 0 means failure to the callers in ImageLIB: a save() left as it is ends in ErrWrite there, and a
// probeMemory() that gives 0 is passed over, because only 1 claims the data.
int iIMGIO::save(const char *, iPIXIO *, iUI *) { return 0; }
int iIMGIO::probeMemory(const void *, size_t, ImgFileInfo_t &) { return 0; }
int iIMGIO::loadMemory(const void *, size_t, iPIXIO *, iUI *) { return 0; }

// ---------------------------------------------------------------------------
iPIXIO::~iPIXIO() = default;
int iPIXIO::open() { return 1; }
int iPIXIO::capabilities(PIXCAPS_t &caps)
{
    caps.maxWidth = caps.maxHeight = 0x7FFFFFFF;
    caps.bitsPerChannel = 8;
    return 1;
}
int iPIXIO::takeDocInfo(const DocInfo_t &) { return 1; }
// A source that is to be saved must override this, since ImageLIB::save() turns 0 into
// ErrNoTarget. The same holds for createTarget() below when a picture is loaded into a sink.
int iPIXIO::writeInfo(DocInfo_t &) { return 0; }
int iPIXIO::docInfo(int32_t, int32_t, DocInfo_t &) { return 1; }
int iPIXIO::layerInfo(int32_t, LayerInfo_t &) { return 1; }
int iPIXIO::createTarget(DocInfo_t &) { return 0; }
int iPIXIO::releaseTarget() { return 1; }
int iPIXIO::beginRead() { return 1; }
int iPIXIO::beginWrite() { return 1; }
int iPIXIO::palette(COLOR_t *, int32_t) { return 1; }
int iPIXIO::readRowBits1(int32_t, int32_t, int32_t, void *) { return -1; }
int iPIXIO::readRowIndex8(int32_t, int32_t, int32_t, void *) { return -1; }
int iPIXIO::readRowGrey8(int32_t, int32_t, int32_t, void *) { return -1; }
int iPIXIO::readRowGrey16(int32_t, int32_t, int32_t, void *) { return -1; }
int iPIXIO::readRowRGB16(int32_t, int32_t, int32_t, void *) { return -1; }
// -1 can never equal the row width that ImageLIB::save() expects back, so a source without its own
// readRow() is refused at its first row.
int iPIXIO::readRow(int32_t, int32_t, int32_t, uint8_t *, int32_t *) { return -1; }
int iPIXIO::readRowCMYK8(int32_t, int32_t, int32_t, void *) { return -1; }
int iPIXIO::readRowCMYK16(int32_t, int32_t, int32_t, void *) { return -1; }
int iPIXIO::writeRowBits1(const void *, int32_t, int32_t, int32_t, int32_t) { return -1; }
int iPIXIO::writeRowIndex8(const void *, int32_t, int32_t, int32_t, int32_t) { return -1; }
int iPIXIO::writeRowGrey8(const void *, int32_t, int32_t, int32_t, int32_t) { return -1; }
int iPIXIO::writeRowGrey16(const void *, int32_t, int32_t, int32_t, int32_t) { return -1; }
int iPIXIO::writeRowRGB16(const void *, int32_t, int32_t, int32_t, int32_t) { return -1; }
int iPIXIO::writeRow(const uint8_t *, int32_t, int32_t, int32_t, int32_t) { return -1; }
int iPIXIO::writeRowCMYK8(const void *, int32_t, int32_t, int32_t, int32_t) { return -1; }
int iPIXIO::writeRowCMYK16(const void *, int32_t, int32_t, int32_t, int32_t) { return -1; }
int iPIXIO::finishRows() { return 1; }
int iPIXIO::finishRowsAgain() { return 1; }
int iPIXIO::flush() { return 1; }
int iPIXIO::clampSize(int32_t &, int32_t &) { return 1; }
int iPIXIO::bandRows(int32_t rows) { return rows; }
int iPIXIO::layerInfoList(int32_t count, int32_t flag, LayerInfo_t *layers)
{
    // The records are filled only for flag 0 and a non-null array, which must have room for count
    // entries; the count is returned in either case.
    if (flag == 0 && layers)
        for (int32_t i = 0; i < count; ++i)
            layerInfo(i, layers[i]);
    return count;
}

iUI::~iUI() = default;
int iUI::interactive() { return 0; }
int iUI::messageLevel() { return 3; }
int iUI::message(int, const char *) { return 0; }
// Nonzero means go on; 0 would cancel the running operation with ErrCancel.
int iUI::progress(int) { return 1; }
int iUI::idle() { return 1; }

// ---------------------------------------------------------------------------
ImageLIB::FileIO::FileIO(CObject *ctx) : context(ctx) {}

// The list owns its plug-ins and deletes them here; context is left alone.
ImageLIB::FileIO::~FileIO()
{
    for (auto *&p : slot) {
        delete p;
        p = nullptr;
    }
}

// Takes ownership even on failure: with no free slot the plug-in is deleted, and the caller's
// pointer is dead once false comes back. The lowest empty slot is used, so gaps are refilled.
bool ImageLIB::FileIO::add(iIMGIO *plugin)
{
    for (int i = 0; i < Slots; ++i)
        if (!slot[i]) {
            set(i, plugin);
            return true;
        }
    delete plugin;
    return false;
}

void ImageLIB::FileIO::set(int i, iIMGIO *plugin)
{
    if (i < 0 || i >= Slots) {
        delete plugin;
        return;
    }
    // Setting the same pointer again must not delete the object that is about to be stored.
    if (slot[i] != plugin)
        delete slot[i];
    slot[i] = plugin;
    // count is the last used index plus one, not the number of plug-ins: with slots 0 and 3 filled
    // it is 4. Loops up to it must still skip null slots.
    count = 0;
    for (int k = 0; k < Slots; ++k)
        if (slot[k])
            count = k + 1;
}

ImageLIB::FileBuf::FileBuf(int cap) : capacity(cap) {}

const char *ImageLIB::FileBuf::operator[](int i) const
{
    return i >= 0 && i < num() ? paths[static_cast<size_t>(i)].c_str() : "";
}
