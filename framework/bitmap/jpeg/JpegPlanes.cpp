/*
 * Moves pixels between libjpeg's interleaved rows and separate 8-bit planes, in both directions.
 * The libjpeg calls that can raise an error run as small step functions through jpegGuarded, on a
 * Decoder or Encoder that owns the codec and destroys it on leaving scope. The steps must run in
 * order: create, then header or defaults, then start, one row at a time, and finish. Bitmaps are
 * filled and read in bands of 64 rows, through the SSE tile row classes when they fit and through
 * Band otherwise. A second pair of paths passes RGB rows to a sink or from a source without a
 * bitmap.
 */
#include "framework/bitmap/jpeg/JpegPlanes.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/jpeg/Interleave_p.h"
#include "framework/bitmap/jpeg/JpegArchive.h"
#include "framework/bitmap/jpeg/Serializer.h"
#include "framework/bitmap/jpeg/TileRows_p.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/AlignedBuf.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/Rect.h"
#include "framework/tiles/Plane8.h"
#include "framework/core/Progress.h"

#include <cstring>
#include <memory>
#include <vector>

namespace QZ {

// The plain row moves, the definition the vector ones in Interleave_sse2.cpp
// must match.
namespace jpegrows {

// Sample c of pixel x lies at x * n + c: with n = 3, pixels[4] is the second channel of the second
// pixel and goes to rows[1][1].
void splitPlain(const uint8_t *pixels, int width, int n, uint8_t *const *rows)
{
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < n; ++c)
            rows[c][x] = pixels[x * n + c];
}

void joinPlain(uint8_t *pixels, int width, int n, const uint8_t *const *rows)
{
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < n; ++c)
            pixels[x * n + c] = rows[c][x];
}

} // namespace jpegrows

namespace {

// Bands start at multiples of this, so y % kBand is a row's place in its band; the last band may
// be shorter.
constexpr int kBand = 64;
// The side of the largest picture made from a stream (the bitmap record's
// bound), and the memory a stream may make the library hold: a progressive
// stream keeps its coefficients for the whole picture.
constexpr int kMaxSide = 32768;
constexpr long kMaxCodecMemory = 768L * 1024 * 1024;
// A progressive stream of more scans than this is damaged or hostile: each
// scan walks the whole picture again.
constexpr int kMaxScans = 1000;

// The planes a coder fills or reads, in channel order: an N-bit bitmap is
// its own single plane, a container has its child planes (slots may be
// empty). -1 for other kinds.
int codecPlanes(FBitmap &b, FBitmap **out)
{
    if (b.isNBit()) {
        out[0] = &b;
        return 1;
    }
    // Callers pass an array of four slots, so a container with more children is refused before
    // anything is written to it.
    if (!b.isMLT() || b.childCount() > 4)
        return -1;
    for (int i = 0; i < b.childCount(); ++i)
        out[i] = b.childAt(i);
    return b.childCount();
}

// The band of up to 64 rows of each plane that the coders move between the
// tiles and libjpeg's interleaved rows.
class Band {
public:
    Band(int width, int planes) : width_(width), count_(planes)
    {
        for (int i = 0; i < planes; ++i) {
            planes_[i].setWidth(width);
            planes_[i].setHeight(kBand);
            planes_[i].allocate(false);
        }
    }
    // Rows lie exactly width_ bytes apart, with no padding between them.
    uint8_t *row(int plane, int r) { return planes_[plane].data + static_cast<size_t>(r) * width_; }
    void split(const uint8_t *pixels, int r)
    {
        // One plane needs no reordering, as its row is already the interleaved row.
        if (count_ == 1) {
            std::memcpy(row(0, r), pixels, static_cast<size_t>(width_));
            return;
        }
        uint8_t *rows[4];
        for (int c = 0; c < count_; ++c)
            rows[c] = row(c, r);
        jpegrows::split(pixels, width_, count_, rows);
    }
    void join(uint8_t *pixels, int r)
    {
        if (count_ == 1) {
            std::memcpy(pixels, row(0, r), static_cast<size_t>(width_));
            return;
        }
        const uint8_t *rows[4];
        for (int c = 0; c < count_; ++c)
            rows[c] = row(c, r);
        jpegrows::join(pixels, width_, count_, rows);
    }
    // Writes the first `rows` rows of the band at height y0 of each target. Unlike load, it takes
    // no empty slots; decode has checked them before.
    void store(FBitmap *const *targets, int y0, int rows)
    {
        for (int c = 0; c < count_; ++c)
            targets[c]->writeRect8(FBitmap::Point{0, y0}, FBitmap::Point{0, 0}, width_, rows, planes_[c], false);
    }
    void load(FBitmap *const *sources, int y0, int rows)
    {
        for (int c = 0; c < count_; ++c) {
            if (sources[c]) {
                // Only `rows` rows are read, so below a short last band the plane holds nothing
                // the coder may use.
                sources[c]->readRect8(FBitmap::Point{0, y0}, FBitmap::Point{0, 0}, width_, rows, planes_[c]);
                // A read of an all-0 or all-255 band may leave the plane
                // without samples, as its constant; the rows need them.
                planes_[c].allocate(true);
            } else
                std::memset(planes_[c].data, 0, static_cast<size_t>(width_) * kBand);
        }
    }

private:
    int width_;
    int count_;
    Plane8 planes_[4];
};

// ---- Decoding ---------------------------------------------------------------

struct Decoder {
    jpeg_decompress_struct c;
    JpegErrorMgr errors;
    jpeg_progress_mgr monitor;
    ARCBase *archive;
    int limit;
    JSAMPROW row;
    JDIMENSION got;

    Decoder(ARCBase *a, int l) : archive(a), limit(l), row(nullptr), got(0)
    {
        // Zeroed so that the destructor can run even if creation fails: libjpeg's destroy call
        // leaves a codec with a null memory manager alone. The error manager is set here because
        // creation itself can raise an error.
        std::memset(&c, 0, sizeof c);
        c.err = jpegStdErrors(errors);
    }
    ~Decoder() { jpeg_destroy_decompress(&c); }
    // The codec holds pointers into this object, to its error manager and its progress monitor, so
    // a copy would point at the wrong one.
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;
    // One libjpeg step under the recovery point.
    template <void (*Step)(Decoder &)>
    bool run()
    {
        // The step is a template argument, so the trampoline made for it is a plain function
        // pointer, with this object as its context.
        return jpegGuarded(reinterpret_cast<j_common_ptr>(&c), &trampoline<Step>, this);
    }
    template <void (*Step)(Decoder &)>
    static void trampoline(void *self)
    {
        Step(*static_cast<Decoder *>(self));
    }
};

void countScans(j_common_ptr codec)
{
    j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(codec);
    // Scan 1001 raises the error. libjpeg calls the monitor from within a running step, so the
    // jump lands in that step's jpegGuarded; the caller sees only false, whatever the error code.
    if (d->input_scan_number > kMaxScans)
        ERREXIT(codec, JERR_NOT_COMPILED);
}

void stepCreate(Decoder &d)
{
    // Creation clears the struct except for a few fields such as the error manager, so the memory
    // limit, monitor and source can only be set after it.
    jpeg_create_decompress(&d.c);
    d.c.mem->max_memory_to_use = kMaxCodecMemory;
    d.monitor.progress_monitor = countScans;
    d.c.progress = &d.monitor;
    jpegArchiveSource(&d.c, d.archive, d.limit);
}
// TRUE makes a stream that holds tables but no picture an error, so the result needs no check.
void stepHeader(Decoder &d) { jpeg_read_header(&d.c, TRUE); }
void stepStart(Decoder &d) { jpeg_start_decompress(&d.c); }
void stepRow(Decoder &d) { d.got = jpeg_read_scanlines(&d.c, &d.row, 1); }
void stepFinish(Decoder &d) { jpeg_finish_decompress(&d.c); }

FBitmap *newTarget(int components, int w, int h)
{
    switch (components) {
    case 1:
        return FBitmap::newPlane(w, h, 1, 8, nullptr);
    case 4:
        return new FBitmapCMYK(w, h, 1, 8, true);
    default:
        return new FBitmapRGB(w, h, 1, 8, true);
    }
}

FBitmap *decode(ARCBase &archive, Progress *progress, FBitmap *target, int length)
{
    // Lives in this frame, outside the steps, so each early return below destroys the codec and
    // frees its memory.
    Decoder d(&archive, length);
    if (!d.run<stepCreate>() || !d.run<stepHeader>())
        return nullptr;
    int components;
    // The output colour space must be chosen between header and start: the header step sets a
    // default for it, and the start step picks the converter and computes output_components from
    // it. A YCCK stream comes out as CMYK with 4 components, a YCbCr one as RGB with 3.
    switch (d.c.jpeg_color_space) {
    case JCS_GRAYSCALE:
        components = 1;
        d.c.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        components = 4;
        d.c.out_color_space = JCS_CMYK;
        break;
    default:
        components = 3;
        d.c.out_color_space = JCS_RGB;
        break;
    }
    // The row buffer is sized from `components`, so a different count from the library would make
    // it write past the end.
    if (!d.run<stepStart>() || d.c.output_components != components)
        return nullptr;
    const int w = static_cast<int>(d.c.output_width);
    const int h = static_cast<int>(d.c.output_height);

    std::unique_ptr<FBitmap> made;
    FBitmap *planes[4] = {};
    if (target) {
        // The record fixes the planes; a stream that disagrees would write
        // outside them.
        if (codecPlanes(*target, planes) != components || target->width != w || target->height != h)
            return nullptr;
        // The target's own size does not prove that of its children, so each plane is checked, and
        // empty slots are refused because store writes to every one.
        for (int i = 0; i < components; ++i)
            if (!planes[i] || planes[i]->width != w || planes[i]->height != h)
                return nullptr;
    } else {
        // The size comes from the stream, so it is bounded before any bitmap is allocated for it.
        if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
            return nullptr;
        made.reset(newTarget(components, w, h));
        if (!made || codecPlanes(*made, planes) != components)
            return nullptr;
        target = made.get();
    }

    if (theGlobal.useSSE && jpegrows::TileRowWriter::fits(planes, components)) {
        jpegrows::TileRowWriter band(planes, components, w);
        ProgressStage stage(progress, h);
        // Set once and used for every row. Row 64 is decoded into it before the band starting at
        // 64 is opened, so put must come after open.
        d.row = band.row();
        for (int y = 0; y < h; ++y) {
            if (!d.run<stepRow>() || d.got != 1)
                return nullptr;
            // A height of 100 opens bands of 64 rows at 0 and of 36 rows at 64.
            if (y % kBand == 0)
                band.open(y, h - y < kBand ? h - y : kBand);
            band.put();
            stage.step();
        }
    } else {
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * components);
        d.row = pixels.data();
        Band band(w, components);
        ProgressStage stage(progress, h);
        for (int y = 0; y < h; ++y) {
            if (!d.run<stepRow>() || d.got != 1)
                return nullptr;
            band.split(pixels.data(), y % kBand);
            // Stores when the band is full or the picture ends. With a height of 100, row 63
            // stores 64 rows at 0, and row 99 stores 99 % 64 + 1 = 36 rows at 64.
            if (y % kBand == kBand - 1 || y == h - 1)
                band.store(planes, y - y % kBand, y % kBand + 1);
            // Called outside the guarded step, so an exception from it unwinds through C++ frames
            // only.
            stage.step();
        }
    }
    if (!d.run<stepFinish>())
        return nullptr;
    // The source reads whole pieces and may stop short of the record's end. If a record of 10000
    // bytes has its picture end within the first 4096, the other 5904 are skipped here.
    if (length >= 0)
        archive.skip(length - jpegArchiveSourceConsumed(&d.c));
    // Comes after the skip, which may throw: until then `made` still owns a new bitmap and deletes
    // it. With a caller's target it is empty and this does nothing.
    made.release();
    return target;
}

// ---- Encoding ---------------------------------------------------------------

struct Encoder {
    jpeg_compress_struct c;
    JpegErrorMgr errors;
    ARCBase *archive;
    BuffArc *memory;
    JSAMPROW row;

    explicit Encoder(ARCBase *a, BuffArc *m) : archive(a), memory(m), row(nullptr)
    {
        std::memset(&c, 0, sizeof c);
        c.err = jpegStdErrors(errors);
    }
    ~Encoder() { jpeg_destroy_compress(&c); }
    Encoder(const Encoder &) = delete;
    Encoder &operator=(const Encoder &) = delete;
    // One libjpeg step under the recovery point.
    template <void (*Step)(Encoder &)>
    bool run()
    {
        return jpegGuarded(reinterpret_cast<j_common_ptr>(&c), &trampoline<Step>, this);
    }
    template <void (*Step)(Encoder &)>
    static void trampoline(void *self)
    {
        Step(*static_cast<Encoder *>(self));
    }
};

void stepCreateCompress(Encoder &e)
{
    jpeg_create_compress(&e.c);
    e.c.mem->max_memory_to_use = kMaxCodecMemory;
    // The memory archive wins when given; the other may then be null.
    if (e.memory)
        jpegMemoryDest(&e.c, e.memory);
    else
        jpegArchiveDest(&e.c, e.archive);
}
void stepDefaults(Encoder &e) { jpeg_set_defaults(&e.c); }
// TRUE writes all tables, so that the stream can be decoded by itself.
void stepStartCompress(Encoder &e) { jpeg_start_compress(&e.c, TRUE); }
void stepWriteRow(Encoder &e) { jpeg_write_scanlines(&e.c, &e.row, 1); }
void stepFinishCompress(Encoder &e) { jpeg_finish_compress(&e.c); }

// Quality is set between defaults and start; its own step so that a bad
// value cannot jump past the defaults.
struct QualityStep {
    Encoder *e;
    int quality;
};

// Must run between creation, which clears these fields, and stepDefaults, which derives the
// stream's colour space and component settings from in_color_space.
void setup(Encoder &e, int w, int h, int components)
{
    e.c.image_width = static_cast<JDIMENSION>(w);
    e.c.image_height = static_cast<JDIMENSION>(h);
    e.c.input_components = components;
    e.c.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
}

bool encodePlanes(FBitmap &bitmap, ARCBase &archive, const SerializerJpeg *serializer, Progress *progress)
{
    const int w = bitmap.width;
    const int h = bitmap.height;
    const int type = bitmap.colors().kind;
    // The component count follows the colour type and not the number of planes found: type 1 gives
    // 1, type 3 gives 4, the rest give 3.
    const int components = type == 1 ? 1 : type == 3 ? 4 : 3;
    FBitmap *planes[4] = {};
    const int have = codecPlanes(bitmap, planes);
    // 65500 is libjpeg's own limit for a side.
    if (have < 0 || w <= 0 || h <= 0 || w > 65500 || h > 65500)
        return false;
    // Slots without a plane stay null. The Band path codes them as zeros, so an RGB bitmap with
    // two children gets a third channel of 0.
    for (int i = have; i < 4; ++i)
        planes[i] = nullptr;

    Encoder e(&archive, nullptr);
    if (!e.run<stepCreateCompress>())
        return false;
    setup(e, w, h, components);
    if (!e.run<stepDefaults>())
        return false;
    if (serializer && serializer->usesQuality()) {
        QualityStep q{&e, serializer->quality};
        if (!jpegGuarded(reinterpret_cast<j_common_ptr>(&e.c),
                         [](void *p) {
                             QualityStep *s = static_cast<QualityStep *>(p);
                             // libjpeg brings the value into 1 to 100, so 0 acts as 1. FALSE
                             // allows quantization entries above 255 at low qualities.
                             jpeg_set_quality(&s->e->c, s->quality, FALSE);
                         },
                         &q))
            return false;
    }
    if (!e.run<stepStartCompress>())
        return false;

    ProgressStage stage(progress, h);
    if (theGlobal.useSSE && jpegrows::TileRowReader::fits(planes, components, w, h)) {
        jpegrows::TileRowReader rows(planes, components, w);
        e.row = rows.row();
        for (int y = 0; y < h; ++y) {
            if (y % kBand == 0)
                rows.open(y);
            rows.get(y % kBand);
            if (!e.run<stepWriteRow>())
                return false;
            stage.step();
        }
    } else {
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * components);
        e.row = pixels.data();
        Band band(w, components);
        for (int y = 0; y < h; ++y) {
            // The band must be loaded before its first row is joined: at y = 0, 64, 128 and so on,
            // the last time with the rows that remain.
            if (y % kBand == 0)
                band.load(planes, y, h - y < kBand ? h - y : kBand);
            band.join(pixels.data(), y % kBand);
            if (!e.run<stepWriteRow>())
                return false;
            stage.step();
        }
    }
    return e.run<stepFinishCompress>();
}

} // namespace

FBitmap *decodeJpegPlanes(ARCBase &archive, Progress *progress, FBitmap *target, int length)
{
    // By the time the handler runs, unwinding has destroyed the codec, closed the progress stage
    // and deleted a bitmap that was made here.
    try {
        return decode(archive, progress, target, length);
    } catch (...) {
        return nullptr;
    }
}

bool encodeJpegPlanes(FBitmap &bitmap, ARCBase &archive, const SerializerJpeg *serializer, Progress *progress)
{
    try {
        return encodePlanes(bitmap, archive, serializer, progress);
    } catch (...) {
        return false;
    }
}

// Keeps the sample pointers and not the samples, so the planes must outlive this object; the three
// values are copied.
PlaneRowsSource::PlaneRowsSource(int width, const uint8_t *const samples[3], const uint8_t values[3]) : width_(width)
{
    for (int c = 0; c < 3; ++c) {
        samples_[c] = samples[c];
        values_[c] = values[c];
    }
}

void PlaneRowsSource::row(int y, uint8_t *rgb)
{
    for (int c = 0; c < 3; ++c) {
        // A plane without samples gives its one value to every pixel. Otherwise row 2 of a plane
        // 10 wide starts at offset 20.
        const uint8_t *src = samples_[c] ? samples_[c] + static_cast<size_t>(y) * width_ : nullptr;
        for (int x = 0; x < width_; ++x)
            rgb[static_cast<size_t>(x) * 3 + c] = src ? src[x] : values_[c];
    }
}

bool encodeRgbRowsToBuffer(int w, int h, RgbRowSource &source, AlignedBuf &out)
{
    if (w <= 0 || h <= 0 || w > 65500 || h > 65500)
        return false;
    try {
        BuffArc memory(65536, 65536);
        {
            // The inner block destroys the encoder, and frees the codec's memory, before the
            // output is allocated. The finish step has by then flushed the last partial piece, so
            // the archive holds the whole stream.
            Encoder e(nullptr, &memory);
            if (!e.run<stepCreateCompress>())
                return false;
            setup(e, w, h, 3);
            if (!e.run<stepDefaults>() || !e.run<stepStartCompress>())
                return false;
            std::vector<uint8_t> pixels(static_cast<size_t>(w) * 3);
            e.row = pixels.data();
            for (int y = 0; y < h; ++y) {
                // Runs outside the guarded steps, so a source may throw; the handler below turns
                // that into false.
                source.row(y, pixels.data());
                if (!e.run<stepWriteRow>())
                    return false;
            }
            if (!e.run<stepFinishCompress>())
                return false;
        }
        // A buffer of the right size is used again as it is.
        if (out.count != memory.size())
            out.allocBytes(memory.size());
        std::memcpy(out.data, memory.data(), static_cast<size_t>(memory.size()));
        return true;
    } catch (...) {
        return false;
    }
}

bool encodeJpegToBuffer(const Plane8 &red, const Plane8 &green, const Plane8 &blue, AlignedBuf &out)
{
    const int w = red.width;
    const int h = red.height;
    if (green.width != w || green.height != h || blue.width != w || blue.height != h)
        return false;
    // A null data pointer marks a plane held as a constant, which PlaneRowsSource fills in. Planes
    // with samples are read with a row stride of the common width.
    const uint8_t *samples[3] = {red.data, green.data, blue.data};
    const uint8_t values[3] = {red.constant, green.constant, blue.constant};
    PlaneRowsSource rows(w, samples, values);
    return encodeRgbRowsToBuffer(w, h, rows, out);
}

bool decodeRgbRows(ARCBase &archive, RgbRowSink &sink, int length)
{
    try {
        Decoder d(&archive, length);
        if (!d.run<stepCreate>() || !d.run<stepHeader>())
            return false;
        // Grey is widened to three channels by the library. For a space it cannot convert to RGB,
        // such as CMYK, the start step fails.
        d.c.out_color_space = JCS_RGB;
        if (!d.run<stepStart>() || d.c.output_components != 3)
            return false;
        const int w = static_cast<int>(d.c.output_width);
        const int h = static_cast<int>(d.c.output_height);
        // begin is the last test, so the sink hears only of sizes within the bounds, and only
        // once.
        if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || !sink.begin(w, h))
            return false;
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * 3);
        d.row = pixels.data();
        for (int y = 0; y < h; ++y) {
            if (!d.run<stepRow>() || d.got != 1)
                return false;
            // The same buffer is used for every row, so a sink must copy what it wants to keep.
            sink.row(y, pixels.data());
        }
        if (!d.run<stepFinish>())
            return false;
        if (length >= 0)
            archive.skip(length - jpegArchiveSourceConsumed(&d.c));
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace QZ
