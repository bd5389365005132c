// Start and end of the library, and the operations of ImageLIB: format
// choice (plug-ins by extension, the library's formats by content, then
// plug-ins by content), loads into sinks and DIBmps, thumbnails, saves.
#include "platform/imagelib/Codec.h"
#include "platform/imagelib/Scale.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

using namespace qzimg;

namespace {

// Guards g_ready and g_cfg. std::mutex is not recursive, so code that holds it must not call
// IsReady() or excluded(), which lock it themselves.
std::mutex g_state;
bool g_ready = false;
QZW32LIB::CFG_t g_cfg;

// Files larger than this are refused before they are read.
constexpr long kMaxFileBytes = 512L << 20;

void requireReady()
{
    if (!QZW32LIB::IsReady())
        fail(ImageLIB::ErrNotReady);
}

std::vector<uint8_t> readFile(const char *path)
{
    if (!path || !*path)
        fail(ImageLIB::ErrArgument);
    std::FILE *f = std::fopen(path, "rb");
    if (!f)
        fail(ImageLIB::ErrOpen);
    std::vector<uint8_t> data;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    int code = ImageLIB::ErrOpen;
    if (size > kMaxFileBytes) {
        code = ImageLIB::ErrTooLarge;
        ok = false;
    }
    ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        try {
            data.resize(size_t(size));
        } catch (const std::bad_alloc &) {
            // The FILE has no owner that would close it, so it is closed by hand before fail()
            // throws.
            std::fclose(f);
            fail(ImageLIB::ErrMemory);
        }
        ok = std::fread(data.data(), 1, data.size(), f) == data.size();
    }
    std::fclose(f);
    if (!ok)
        fail(code);
    return data;
}

void writeFile(const char *path, const std::vector<uint8_t> &bytes)
{
    std::FILE *f = std::fopen(path, "wb");
    if (!f)
        fail(ImageLIB::ErrWrite);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose() stands first so that it runs even after a short write. Its result counts too,
    // because buffered bytes may be written only now and fail there.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(path); // no half-written picture under the name
        fail(ImageLIB::ErrWrite);
    }
}

Format builtinFormat(const uint8_t *d, size_t n)
{
    // An excluded format is reported like an unknown one, which leaves the file to the plug-ins
    // where the caller consults them.
    const Format f = sniff(d, n);
    return f != Format::None && !excluded(formatName(f)) ? f : Format::None;
}

iUI *uiOf(iPIXIO *sink) { return dynamic_cast<iUI *>(sink); }

void progress(iUI *ui, int64_t done, int64_t total)
{
    // The product is 64-bit, so done * 100 does not overflow for row counts; 3 of 4 rows gives 75.
    // An answer of 0 from the interface is turned into ErrCancel, which unwinds the whole
    // operation.
    if (ui && total > 0 && !ui->progress(static_cast<int>(done * 100 / total)))
        fail(ImageLIB::ErrCancel);
}

// Calls of the program's plug-ins: a probe that throws counts as "not mine".
int probeOf(iIMGIO *p, const char *path, ImgFileInfo_t &info)
{
    try {
        // The record is cleared for each probe, so values left by a plug-in that declined cannot
        // mix with those of the next.
        info = ImgFileInfo_t();
        return p->probe(path, info) == 1;
    } catch (const iXERR &) {
        return 0;
    }
}

// The first plug-in whose load extension is the path's and whose probe takes it.
iIMGIO *pluginByName(const char *path, const ImageLIB::FileIO &list, ImgFileInfo_t &info)
{
    const char *ext = extensionOf(path);
    if (!ext)
        return nullptr;
    for (iIMGIO *p : list.slot) {
        if (!p)
            continue;
        const iIMGIO::IODESC_t *d = p->loadDescriptor();
        if (d && sameExt(ext, d->ext) && probeOf(p, path, info))
            return p;
    }
    return nullptr;
}

iIMGIO *pluginByContent(const char *path, const ImageLIB::FileIO &list, ImgFileInfo_t &info)
{
    for (iIMGIO *p : list.slot)
        if (p && probeOf(p, path, info))
            return p;
    return nullptr;
}

void fillInfo(const Info &in, Format f, ImgFileInfo_t &out)
{
    out = ImgFileInfo_t();
    out.width = in.width;
    out.height = in.height;
    out.channels = in.channels;
    out.bitsPerPixel = in.bitsPerPixel;
    out.bitsPerChannel = in.bitsPerChannel;
    out.bytesPerPixel = (in.bitsPerPixel + 7) / 8;
    out.planes = 1;
    out.paletteKind = in.palette ? 2 : 0;
    out.xResolution = in.xdpi;
    out.yResolution = in.ydpi;
    std::snprintf(out.format, sizeof out.format, "%s", formatName(f));
}

// The size that fits w × h into the box, keeping the shape; enlarged only
// with `enlarge`. A box side of 0 or less leaves the picture's size.
void fitSize(int32_t w, int32_t h, int32_t boxW, int32_t boxH, bool enlarge, int32_t &ow, int32_t &oh)
{
    if (boxW <= 0 || boxH <= 0) {
        ow = w, oh = h;
        return;
    }
    // The tighter side decides: 4000 × 3000 in a 160 × 160 box gives min(0.04, 0.053) = 0.04 and
    // so 160 × 120.
    double s = std::min(double(boxW) / w, double(boxH) / h);
    if (!enlarge && s > 1)
        s = 1;
    ow = static_cast<int32_t>(std::lround(w * s));
    oh = static_cast<int32_t>(std::lround(h * s));
    // Very flat pictures would round to nothing, and DIBmp::create() refuses a zero side: 10000 ×
    // 10 in 100 × 100 scales by 0.01 to 100 × 0, and the height is raised to 1.
    ow = std::max(1, std::min(ow, std::max(boxW, w)));
    oh = std::max(1, std::min(oh, std::max(boxH, h)));
}

// Gives the decoder's rows, resampled to w × h, to `put(row, y)`.
template <class Put>
void pump(Decoder &dec, int32_t w, int32_t h, iUI *ui, Put put)
{
    // reduceTo() must come before start(), and the output size is read only after both. The
    // decoder may deliver more than was asked for: a 4000 × 3000 JPEG wanted at 160 × 120 is
    // decoded at 1/8 as 500 × 375, and RowScaler does the rest.
    dec.reduceTo(w, h);
    dec.start();
    const int32_t sw = dec.outWidth(), sh = dec.outHeight();
    std::vector<uint8_t> row(size_t(sw) * 4);
    // Limits the progress calls to roughly 32 per picture: 1000 rows give a step of 31. max()
    // keeps the step from being 0 for fewer than 32 rows, which would divide by zero below.
    const int64_t step = std::max<int64_t>(1, sh / 32);
    if (sw == w && sh == h) {
        for (int32_t y = 0; y < sh; ++y) {
            dec.readRow(row.data());
            put(row.data(), y);
            if (y % step == 0)
                progress(ui, y, sh);
        }
    } else {
        RowScaler sc(sw, sh, w, h);
        int32_t y = 0;
        for (int32_t sy = 0; sy < sh; ++sy) {
            dec.readRow(row.data());
            // One source row may complete no output row, one or several, so y counts the output
            // rows on its own.
            const int n = sc.push(row.data());
            for (int i = 0; i < n; ++i)
                put(sc.row(i), y++);
            if (sy % step == 0)
                progress(ui, sy, sh);
        }
        if (y != h)
            fail(ImageLIB::ErrBadData);
    }
    progress(ui, 1, 1);
}

// The order of the sink calls is fixed: capabilities, takeDocInfo, clampSize, createTarget, one
// writeRow per output row, finishRows. A throw after createTarget() has succeeded leads to
// releaseTarget(); earlier failures have nothing to release.
void intoSink(Decoder &dec, iPIXIO *sink)
{
    const Info &in = dec.info();
    PIXCAPS_t caps;
    if (!sink->capabilities(caps))
        fail(ImageLIB::ErrNoTarget);
    if ((caps.maxWidth > 0 && in.width > caps.maxWidth) || (caps.maxHeight > 0 && in.height > caps.maxHeight))
        fail(ImageLIB::ErrTooLarge);
    DocInfo_t doc;
    doc.width = in.width;
    doc.height = in.height;
    doc.channels = in.alpha ? 4 : 3;
    // The rows from pump() have four bytes per pixel whatever the file holds, so these values
    // describe the delivered rows and not the source; even a grey JPEG arrives as 32 bits.
    doc.bitsPerPixel = 32;
    doc.bitsPerChannel = 8;
    doc.bytesPerPixel = 4;
    doc.planes = 1;
    doc.paletteKind = in.palette ? 2 : 0;
    doc.xResolution = in.xdpi > 0 ? in.xdpi : 72;
    doc.yResolution = in.ydpi > 0 ? in.ydpi : 72;
    doc.reading = 1;
    doc.background = COLOR_t::fromRGBA8(255, 255, 255, 255);
    sink->takeDocInfo(doc);
    int32_t w = in.width, h = in.height;
    // The sink may change the size here, and pump() then resamples to it. The result is checked
    // again because it no longer comes from the decoder.
    sink->clampSize(w, h);
    if (w < 1 || h < 1)
        fail(ImageLIB::ErrNoTarget);
    checkSize(w, h);
    doc.width = w;
    doc.height = h;
    if (!sink->createTarget(doc))
        fail(ImageLIB::ErrNoTarget);
    try {
        const int32_t flags = in.alpha ? iPIXIO::RowHasAlpha : 0;
        pump(dec, w, h, uiOf(sink), [&](const uint8_t *row, int32_t y) {
            if (sink->writeRow(row, 0, w, y, flags) < 0)
                fail(ImageLIB::ErrNoTarget);
        });
        sink->finishRows();
    } catch (...) {
        sink->releaseTarget();
        throw;
    }
}

// The decoder's picture fitted into the box as an opaque DIBmp.
void intoDib(Decoder &dec, DIBmp &dib, int32_t boxW, int32_t boxH, bool enlarge, uint32_t bg, iUI *ui)
{
    int32_t w, h;
    fitSize(dec.info().width, dec.info().height, boxW, boxH, enlarge, w, h);
    // The alpha byte is forced to 255, so the canvas is opaque whatever the caller passed. If
    // decoding fails part-way, dib keeps the rows done so far on this background.
    dib.create(w, h, bg | 0xFF000000u);
    pump(dec, w, h, ui, [&](const uint8_t *row, int32_t y) {
        std::memcpy(dib.row(y), row, size_t(w) * 4);
        compositeOver(dib.row(y), w, bg);
    });
}

// A decoder over a DIBmp (a plug-in's preview), for the same resampling.
class DibDecoder : public Decoder {
public:
    // Only a reference is kept, so the DIBmp must outlive the decoder. readRow() does not check y_
    // against the height; pump() reads exactly outHeight() rows after start() has reset it.
    explicit DibDecoder(const DIBmp &d) : d_(d)
    {
        info_.width = outW_ = d.width;
        info_.height = outH_ = d.height;
        info_.channels = 4;
        info_.bitsPerPixel = 32;
        info_.alpha = true;
    }
    void start() override { y_ = 0; }
    void readRow(uint8_t *out) override { std::memcpy(out, d_.row(y_++), size_t(outW_) * 4); }

private:
    const DIBmp &d_;
    int32_t y_ = 0;
};

const ImageLIB::FileDLGOPT &optionsOr(const ImageLIB::FileDLGOPT *o)
{
    return o ? *o : ImageLIB::defaultSaveFileDLGOPT;
}

// The library's format for saving under the path's extension.
Format saveFormat(const char *path)
{
    static const struct {
        const char *ext;
        Format f;
    } names[] = {{"bmp", Format::BMP},  {"dib", Format::BMP}, {"jpg", Format::JPEG}, {"jpeg", Format::JPEG},
                 {"jpe", Format::JPEG}, {"png", Format::PNG}, {"tif", Format::TIFF}, {"tiff", Format::TIFF}};
    const char *ext = extensionOf(path);
    // Several spellings lead to one format. An excluded format ends the search with None, so
    // ImageLIB::save() can look for a plug-in for that extension.
    for (const auto &n : names)
        if (sameExt(ext, n.ext))
            return excluded(formatName(n.f)) ? Format::None : n.f;
    return Format::None;
}

template <class F>
auto guarded(F f) -> decltype(f())
{
    try {
        return f();
    } catch (const std::bad_alloc &) {
        fail(ImageLIB::ErrMemory);
    }
}

} // namespace

namespace qzimg {

bool excluded(const char *name)
{
    if (!name || !*name)
        return false;
    std::string ex;
    {
        // Copied under the lock and parsed after it, so the lock is held briefly and a concurrent
        // Init() cannot change the text being read.
        std::lock_guard<std::mutex> lock(g_state);
        ex = g_cfg.exclude;
    }
    // Words "-NAME" separated by blanks or commas.
    size_t i = 0;
    while (i < ex.size()) {
        while (i < ex.size() && (ex[i] == ' ' || ex[i] == ',' || ex[i] == '\t'))
            ++i;
        size_t j = i;
        while (j < ex.size() && ex[j] != ' ' && ex[j] != ',' && ex[j] != '\t')
            ++j;
        // For "-PNG, -TIFF" the first word runs from the dash to the comma, and "PNG" is compared
        // with the name. Words without a dash are ignored, and j > i + 1 passes over a lone dash.
        if (j > i + 1 && ex[i] == '-' && sameExt(ex.substr(i + 1, j - i - 1).c_str(), name))
            return true;
        i = j;
    }
    return false;
}

} // namespace qzimg

// ---------------------------------------------------------------------------
QZW32LIB::CFG_t::CFG_t() : flags(0) {}

bool QZW32LIB::Init(const CFG_t &cfg, const char *appName, const char *version, int32_t)
{
    // The two names are only checked, not stored. A refused call leaves the earlier configuration
    // and ready state as they were; an accepted one replaces the configuration.
    if (!appName || !*appName || !version)
        return false;
    std::lock_guard<std::mutex> lock(g_state);
    g_cfg = cfg;
    g_ready = true;
    return true;
}

void QZW32LIB::Exit()
{
    std::lock_guard<std::mutex> lock(g_state);
    // g_cfg stays, so excluded() goes on answering from the last configuration until the next
    // Init().
    g_ready = false;
}

bool QZW32LIB::IsReady()
{
    std::lock_guard<std::mutex> lock(g_state);
    return g_ready;
}

// ---------------------------------------------------------------------------
ImageLIB::ImageLIB() = default;
ImageLIB::~ImageLIB() = default;

iPIXIO *ImageLIB::load(const char *path, iPIXIO *sink, FileIO &list, bool usePlugIns, const FileDLGOPT *, bool,
                       bool reportProgress)
{
    requireReady();
    if (!sink)
        fail(ErrArgument);
    return guarded([&]() -> iPIXIO * {
        iUI *ui = reportProgress ? uiOf(sink) : nullptr;
        ImgFileInfo_t info;
        // A plug-in that claims the extension and accepts the file goes before the library's own
        // formats; in that case the file is not read here.
        iIMGIO *p = usePlugIns ? pluginByName(path, list, info) : nullptr;
        std::vector<uint8_t> data;
        if (!p) {
            data = readFile(path);
            const Format f = builtinFormat(data.data(), data.size());
            if (f != Format::None) {
                // The decoder gets a pointer into data, and the JPEG one keeps it, so the vector
                // must outlive the decoder and not be resized while it runs.
                auto dec = openDecoder(f, data.data(), data.size());
                intoSink(*dec, sink);
                return sink;
            }
            if (usePlugIns)
                p = pluginByContent(path, list, info);
            if (!p)
                fail(ErrFormat);
        }
        if (!p->load(path, list.context, sink, ui))
            fail(ErrRead);
        return sink;
    });
}

int ImageLIB::load(const LOADIMAGE_t &image, iPIXIO *sink, FileIO &list)
{
    requireReady();
    if (!image.data || image.size == 0 || !sink)
        fail(ErrArgument);
    return guarded([&]() -> int {
        const auto *d = static_cast<const uint8_t *>(image.data);
        const Format f = builtinFormat(d, image.size);
        if (f != Format::None) {
            auto dec = openDecoder(f, d, image.size);
            intoSink(*dec, sink);
            return 1;
        }
        for (iIMGIO *p : list.slot) {
            ImgFileInfo_t info;
            if (p && p->probeMemory(d, image.size, info) == 1) {
                if (!p->loadMemory(d, image.size, sink, uiOf(sink)))
                    fail(ErrRead);
                return 1;
            }
        }
        fail(ErrFormat);
    });
}

int ImageLIB::load(const LOADIMAGE_t &image, DIBmp &dib, FileIO &)
{
    requireReady();
    if (!image.data || image.size == 0)
        fail(ErrArgument);
    return guarded([&]() -> int {
        const auto *d = static_cast<const uint8_t *>(image.data);
        const Format f = builtinFormat(d, image.size);
        if (f == Format::None)
            fail(ErrFormat);
        auto dec = openDecoder(f, d, image.size);
        // Without LoadReduced the box is 0 × 0, which fitSize() takes as the full size. With it
        // the picture is fitted into the box but never enlarged. Transparent parts are laid over
        // white either way.
        const bool reduced = (image.flags & LoadModeMask) == LoadReduced;
        intoDib(*dec, dib, reduced ? image.width : 0, reduced ? image.height : 0, false, 0xFFFFFFFF, nullptr);
        return 1;
    });
}

int ImageLIB::load(const char *path, ImgFileInfo_t &info, DIBmp &dib, IMGRECT_t &rect, const CATALOG_t &catalog,
                   FileIO &list)
{
    requireReady();
    // fitSize() would read an empty box as "keep the size" and give a full-size picture in place
    // of a thumbnail.
    if (catalog.width <= 0 || catalog.height <= 0)
        fail(ErrArgument);
    const bool enlarge = (catalog.flags & CatalogFit) != 0;
    guarded([&]() -> int {
        iIMGIO *p = pluginByName(path, list, info);
        std::vector<uint8_t> data;
        if (!p) {
            data = readFile(path);
            const Format f = builtinFormat(data.data(), data.size());
            if (f != Format::None) {
                auto dec = openDecoder(f, data.data(), data.size());
                fillInfo(dec->info(), f, info);
                intoDib(*dec, dib, catalog.width, catalog.height, enlarge, catalog.background, nullptr);
                return 1;
            }
            p = pluginByContent(path, list, info);
            if (!p)
                fail(ErrFormat);
        }
        // The plug-in's preview at the size its probe gave, then fitted.
        const int32_t pw = info.thumbWidth > 0 && info.thumbHeight > 0 ? info.thumbWidth : info.width;
        const int32_t ph = info.thumbWidth > 0 && info.thumbHeight > 0 ? info.thumbHeight : info.height;
        checkSize(pw, ph);
        DIBmp preview;
        preview.create(pw, ph, 0xFFFFFFFF);
        if (!p->loadPreview(path, preview, nullptr))
            fail(ErrRead);
        DibDecoder dec(preview);
        intoDib(dec, dib, catalog.width, catalog.height, enlarge, catalog.background, nullptr);
        return 1;
    });
    rect.left = rect.top = 0;
    rect.right = dib.width;
    rect.bottom = dib.height;
    return 1;
}

int ImageLIB::probe(const char *path, ImgFileInfo_t &info, FileIO &list, bool usePlugIns)
{
    requireReady();
    return guarded([&]() -> int {
        if (usePlugIns && pluginByName(path, list, info))
            return 1;
        std::vector<uint8_t> data = readFile(path);
        const Format f = builtinFormat(data.data(), data.size());
        if (f != Format::None) {
            // The temporary decoder lives until the end of this statement, so what info() returns
            // is still valid inside fillInfo(). start() is not called here, so no rows are read.
            fillInfo(openDecoder(f, data.data(), data.size())->info(), f, info);
            return 1;
        }
        if (usePlugIns && pluginByContent(path, list, info))
            return 1;
        fail(ErrFormat);
    });
}

iPIXIO *ImageLIB::save(const char *path, iPIXIO *source, FileIO &list, bool usePlugIns, const FileDLGOPT *options, bool)
{
    requireReady();
    if (!path || !*path || !source)
        fail(ErrArgument);
    return guarded([&]() -> iPIXIO * {
        // The extension alone picks the writer, and the library's own formats go before plug-ins
        // here, the reverse of loading by path.
        const Format f = saveFormat(path);
        if (f == Format::None) {
            // A plug-in that saves under this extension.
            const char *ext = extensionOf(path);
            if (usePlugIns && ext) {
                for (iIMGIO *p : list.slot) {
                    if (!p)
                        continue;
                    const iIMGIO::IODESC_t *d = p->saveDescriptor();
                    if (d && (d->caps & CapSave) && sameExt(ext, d->ext)) {
                        if (!p->save(path, source, uiOf(source)))
                            fail(ErrWrite);
                        return source;
                    }
                }
            }
            fail(ErrNoWriter);
        }
        DocInfo_t doc;
        if (!source->writeInfo(doc))
            fail(ErrNoTarget);
        if (doc.width < 1 || doc.height < 1)
            fail(ErrNoTarget);
        checkSize(doc.width, doc.height);
        const int bpp = doc.bytesPerPixel == 3 ? 3 : 4;
        Picture pic;
        pic.width = doc.width;
        pic.height = doc.height;
        pic.bgra.resize(size_t(pic.width) * size_t(pic.height) * 4);
        std::vector<uint8_t> row(size_t(pic.width) * 4);
        iUI *ui = uiOf(source);
        const int32_t step = std::max(1, pic.height / 32);
        for (int32_t y = 0; y < pic.height; ++y) {
            // Set anew for each row. Only when the source answers 0, and has four bytes per pixel,
            // is the fourth byte used as alpha; with 2 or another value the row becomes opaque.
            int32_t alpha = 2;
            if (source->readRow(0, y, pic.width, row.data(), &alpha) != pic.width)
                fail(ErrNoTarget);
            uint8_t *o = pic.bgra.data() + size_t(y) * size_t(pic.width) * 4;
            for (int32_t x = 0; x < pic.width; ++x) {
                // Source pixels are bpp bytes apart, output pixels four: with bpp 3, pixel 2
                // starts at byte 6 of row and at byte 8 of o.
                const uint8_t *s = row.data() + size_t(x) * size_t(bpp);
                o[4 * x] = s[0], o[4 * x + 1] = s[1], o[4 * x + 2] = s[2];
                o[4 * x + 3] = bpp == 4 && alpha == 0 ? s[3] : 255;
                if (o[4 * x + 3] != 255)
                    pic.alpha = true;
            }
            if (y % step == 0)
                progress(ui, y, pic.height);
        }
        source->finishRows();
        // Encoding finishes in memory before the file is opened, so a failing source, a cancel
        // during reading or an encoder error leaves an existing file untouched.
        std::vector<uint8_t> bytes = encode(f, pic, optionsOr(options));
        writeFile(path, bytes);
        progress(ui, 1, 1);
        return source;
    });
}
