#include "framework/bitmap/jpeg/JpegPlanes.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/jpeg/Interleave_p.h"
#include "framework/bitmap/jpeg/JpegArchive.h"
#include "framework/bitmap/jpeg/Serializer.h"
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
    uint8_t *row(int plane, int r) { return planes_[plane].data + static_cast<size_t>(r) * width_; }
    void split(const uint8_t *pixels, int r)
    {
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
    void store(FBitmap *const *targets, int y0, int rows)
    {
        for (int c = 0; c < count_; ++c)
            targets[c]->writeRect8(FBitmap::Point{0, y0}, FBitmap::Point{0, 0}, width_, rows, planes_[c], false);
    }
    void load(FBitmap *const *sources, int y0, int rows)
    {
        for (int c = 0; c < count_; ++c) {
            if (sources[c]) {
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

// The decoder's fast road: each row libjpeg gives is split straight into
// the tiles of 8-bit planes, without the plane band between. The tiles of a
// band of 64 rows are opened before its first row, exactly as a rectangle
// write of the band through the plane opens them (undo note, superblock
// expanded and marked changed, tile unpacked, made exclusive, its block
// filled first where the band covers it only in part, modified); the lines
// of a few rows ahead are fetched early, since the stores land in tiles
// scattered over memory. A band left unfinished (a failure) keeps the rows
// written so far and, below them, what the tiles held before: a fresh block
// gets its tile's value there, never stale memory.
class TileBand {
public:
    // Whether every plane can take the road: 8-bit tiled planes that a
    // rectangle write would change.
    static bool fits(FBitmap *const *planes, int count)
    {
        for (int c = 0; c < count; ++c) {
            const auto *p = dynamic_cast<const FBitmapNBit8 *>(planes[c]);
            if (!p || !p->visible || !p->editable)
                return false;
        }
        return true;
    }

    TileBand(FBitmap *const *planes, int count, int width)
        : width_(width), count_(count), columns_((width + 63) / 64), row_(static_cast<size_t>(width) * count),
          tiles_(static_cast<size_t>(columns_) * count), fresh_(tiles_.size(), -1)
    {
        for (int c = 0; c < count; ++c)
            planes_[c] = static_cast<FBitmapNBit8 *>(planes[c]);
    }
    ~TileBand() { settle(); }
    TileBand(const TileBand &) = delete;
    TileBand &operator=(const TileBand &) = delete;

    // The row libjpeg writes.
    uint8_t *row() { return row_.data(); }
    // Opens the tiles of rows y0 .. y0 + rows - 1 (y0 a multiple of 64).
    void open(int y0, int rows)
    {
        settle();
        written_ = 0;
        for (int c = 0; c < count_; ++c) {
            FBitmapNBit8 &p = *planes_[c];
            p.noteUndoRect(IntRect(0, y0, width_ - 1, y0 + rows - 1));
            for (int bx = 0; bx < width_; bx += 256) {
                FBitmapNBit8::SuperBlk &sb = p.superBlock(bx / 256, y0 / 256);
                if (sb.isUniform())
                    sb.expand();
                for (int x = bx; x < bx + 256 && x < width_; x += 64) {
                    const int k = (x % 256) / 64 + 4 * ((y0 % 256) / 64);
                    sb.unpackTile(k);
                    PixBlk8<64, 64> &t = sb.tiles[k];
                    t.makeUnique();
                    const bool whole = rows == 64 && width_ - x >= 64;
                    const bool fresh = !t.block && whole;
                    t.prepare(!whole);
                    uint8_t *d = t.data();
                    if (!d)
                        throw ErrNoTileMemory;
                    t.modified = 1;
                    const size_t at = static_cast<size_t>(c) * columns_ + x / 64;
                    tiles_[at] = d;
                    fresh_[at] = fresh ? t.value >> 8 : -1;
                    for (int r = 0; r < kAhead; ++r)
                        __builtin_prefetch(d + r * 64, 1);
                }
                sb.flags |= FBitmapNBit8::SuperBlk::Changed;
            }
        }
    }
    // The row, as the next row of the open band.
    void put()
    {
        const int r = written_;
        const uint8_t *pixels = row_.data();
        uint8_t *out[4];
        for (int t = 0; t < columns_; ++t) {
            const int x = t * 64;
            const int n = width_ - x < 64 ? width_ - x : 64;
            for (int c = 0; c < count_; ++c) {
                out[c] = tiles_[static_cast<size_t>(c) * columns_ + t] + r * 64;
                if (r + kAhead < 64)
                    __builtin_prefetch(out[c] + kAhead * 64, 1);
            }
            if (count_ == 1)
                std::memcpy(out[0], pixels + x, static_cast<size_t>(n));
            else
                jpegrows::split(pixels + x * count_, n, count_, out);
        }
        ++written_;
    }

private:
    static constexpr int kAhead = 4;

    // Rows of fresh blocks the band did not reach get their tile's value.
    void settle()
    {
        for (size_t i = 0; i < fresh_.size(); ++i) {
            if (fresh_[i] >= 0 && written_ < 64)
                std::memset(tiles_[i] + written_ * 64, fresh_[i], static_cast<size_t>(64 - written_) * 64);
            fresh_[i] = -1;
        }
    }

    int width_;
    int count_;
    int columns_;
    int written_ = 0;
    FBitmapNBit8 *planes_[4] = {};
    std::vector<uint8_t> row_;
    std::vector<uint8_t *> tiles_; // plane c's tile of column t at c * columns_ + t
    std::vector<int> fresh_;       // a fresh block's fill value, else -1
};

// The encoder's fast road: each row libjpeg takes is joined straight from
// the tiles of 8-bit planes, without the plane band between. A band's tiles
// are looked up as a rectangle read of the band through the plane does it
// (the stroke document rendered first, packed tiles unpacked); a uniform
// tile or superblock, or a missing plane (zeros), gives rows of its value.
class TileRows {
public:
    // Whether every plane can take the road: 8-bit tiled planes of the
    // picture's size, or none.
    static bool fits(FBitmap *const *planes, int count, int width, int height)
    {
        for (int c = 0; c < count; ++c)
            if (planes[c] && (!dynamic_cast<const FBitmapNBit8 *>(planes[c]) || planes[c]->width != width ||
                              planes[c]->height != height))
                return false;
        return true;
    }

    TileRows(FBitmap *const *planes, int count, int width)
        : width_(width), count_(count), columns_((width + 63) / 64), row_(static_cast<size_t>(width) * count),
          from_(static_cast<size_t>(columns_) * count), step_(from_.size()), values_(from_.size() * 64)
    {
        for (int c = 0; c < count; ++c)
            planes_[c] = static_cast<FBitmapNBit8 *>(planes[c]);
    }

    // The row libjpeg reads.
    uint8_t *row() { return row_.data(); }
    // Looks up the tiles of the band from row y0 (a multiple of 64).
    void open(int y0)
    {
        for (int c = 0; c < count_; ++c) {
            FBitmapNBit8 *p = planes_[c];
            if (p)
                p->renderStrokeDoc();
            for (int t = 0; t < columns_; ++t) {
                const size_t at = static_cast<size_t>(c) * columns_ + t;
                int value = 0;
                if (p) {
                    const int x = t * 64;
                    FBitmapNBit8::SuperBlk &sb = p->superBlock(x / 256, y0 / 256);
                    if (sb.isUniform()) {
                        value = sb.fillValue() >> 8;
                    } else {
                        const int k = (x % 256) / 64 + 4 * ((y0 % 256) / 64);
                        sb.unpackTile(k);
                        const PixBlk8<64, 64> &tile = sb.tiles[k];
                        if (uint8_t *d = tile.data()) {
                            from_[at] = d;
                            step_[at] = 64;
                            for (int r = 0; r < kAhead; ++r)
                                __builtin_prefetch(d + r * 64);
                            continue;
                        }
                        value = tile.value >> 8;
                    }
                }
                uint8_t *v = values_.data() + at * 64;
                std::memset(v, value, 64);
                from_[at] = v;
                step_[at] = 0;
            }
        }
    }
    // Joins row r of the open band.
    void get(int r)
    {
        uint8_t *pixels = row_.data();
        const uint8_t *in[4];
        for (int t = 0; t < columns_; ++t) {
            const int x = t * 64;
            const int n = width_ - x < 64 ? width_ - x : 64;
            for (int c = 0; c < count_; ++c) {
                const size_t at = static_cast<size_t>(c) * columns_ + t;
                in[c] = from_[at] + r * step_[at];
                if (r + kAhead < 64)
                    __builtin_prefetch(in[c] + kAhead * step_[at]);
            }
            if (count_ == 1)
                std::memcpy(pixels + x, in[0], static_cast<size_t>(n));
            else
                jpegrows::join(pixels + x * count_, n, count_, in);
        }
    }

private:
    static constexpr int kAhead = 4;

    int width_;
    int count_;
    int columns_;
    FBitmapNBit8 *planes_[4] = {};
    std::vector<uint8_t> row_;
    std::vector<const uint8_t *> from_; // plane c's samples for tile column t at c * columns_ + t
    std::vector<int> step_;             // 64 along a block, 0 on a row of one value
    std::vector<uint8_t> values_;       // those rows of one value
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
        std::memset(&c, 0, sizeof c);
        c.err = jpegStdErrors(errors);
    }
    ~Decoder() { jpeg_destroy_decompress(&c); }
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;
    // One libjpeg step under the recovery point.
    template <void (*Step)(Decoder &)>
    bool run()
    {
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
    if (d->input_scan_number > kMaxScans)
        ERREXIT(codec, JERR_NOT_COMPILED);
}

void stepCreate(Decoder &d)
{
    jpeg_create_decompress(&d.c);
    d.c.mem->max_memory_to_use = kMaxCodecMemory;
    d.monitor.progress_monitor = countScans;
    d.c.progress = &d.monitor;
    jpegArchiveSource(&d.c, d.archive, d.limit);
}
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
    Decoder d(&archive, length);
    if (!d.run<stepCreate>() || !d.run<stepHeader>())
        return nullptr;
    int components;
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
        for (int i = 0; i < components; ++i)
            if (!planes[i] || planes[i]->width != w || planes[i]->height != h)
                return nullptr;
    } else {
        if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
            return nullptr;
        made.reset(newTarget(components, w, h));
        if (!made || codecPlanes(*made, planes) != components)
            return nullptr;
        target = made.get();
    }

    if (theGlobal.useSSE && TileBand::fits(planes, components)) {
        TileBand band(planes, components, w);
        ProgressStage stage(progress, h);
        d.row = band.row();
        for (int y = 0; y < h; ++y) {
            if (!d.run<stepRow>() || d.got != 1)
                return nullptr;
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
            if (y % kBand == kBand - 1 || y == h - 1)
                band.store(planes, y - y % kBand, y % kBand + 1);
            stage.step();
        }
    }
    if (!d.run<stepFinish>())
        return nullptr;
    if (length >= 0)
        archive.skip(length - jpegArchiveSourceConsumed(&d.c));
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
    if (e.memory)
        jpegMemoryDest(&e.c, e.memory);
    else
        jpegArchiveDest(&e.c, e.archive);
}
void stepDefaults(Encoder &e) { jpeg_set_defaults(&e.c); }
void stepStartCompress(Encoder &e) { jpeg_start_compress(&e.c, TRUE); }
void stepWriteRow(Encoder &e) { jpeg_write_scanlines(&e.c, &e.row, 1); }
void stepFinishCompress(Encoder &e) { jpeg_finish_compress(&e.c); }

// Quality is set between defaults and start; its own step so that a bad
// value cannot jump past the defaults.
struct QualityStep {
    Encoder *e;
    int quality;
};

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
    const int components = type == 1 ? 1 : type == 3 ? 4 : 3;
    FBitmap *planes[4] = {};
    const int have = codecPlanes(bitmap, planes);
    if (have < 0 || w <= 0 || h <= 0 || w > 65500 || h > 65500)
        return false;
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
                             jpeg_set_quality(&s->e->c, s->quality, FALSE);
                         },
                         &q))
            return false;
    }
    if (!e.run<stepStartCompress>())
        return false;

    ProgressStage stage(progress, h);
    if (theGlobal.useSSE && TileRows::fits(planes, components, w, h)) {
        TileRows rows(planes, components, w);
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
            Encoder e(nullptr, &memory);
            if (!e.run<stepCreateCompress>())
                return false;
            setup(e, w, h, 3);
            if (!e.run<stepDefaults>() || !e.run<stepStartCompress>())
                return false;
            std::vector<uint8_t> pixels(static_cast<size_t>(w) * 3);
            e.row = pixels.data();
            for (int y = 0; y < h; ++y) {
                source.row(y, pixels.data());
                if (!e.run<stepWriteRow>())
                    return false;
            }
            if (!e.run<stepFinishCompress>())
                return false;
        }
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
        d.c.out_color_space = JCS_RGB;
        if (!d.run<stepStart>() || d.c.output_components != 3)
            return false;
        const int w = static_cast<int>(d.c.output_width);
        const int h = static_cast<int>(d.c.output_height);
        if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || !sink.begin(w, h))
            return false;
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * 3);
        d.row = pixels.data();
        for (int y = 0; y < h; ++y) {
            if (!d.run<stepRow>() || d.got != 1)
                return false;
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
