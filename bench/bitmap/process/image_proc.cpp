// One whole-process step of the picture roads, for tools/bench-process,
// which starts it fresh for every run beside the library's and the other
// tools' own processes doing the same work on the same file:
//   image_proc decode IN.jpg OUT.ppm            the plane decoder, then a PPM
//   image_proc encode IN.ppm OUT.jpg            a PPM into planes, the plane encoder
//   image_proc resample IN.ppm OUT.ppm LONG Q   a PPM into planes, resampled to
//                                               LONG pixels on the long side at
//                                               quality Q, written as a PPM
//   image_proc empty                            starts and ends (the start-up cost)
// The processor switches are set as the programs set them. The coders read
// and write their streams through the file in their own pieces; the PPM's
// rows move straight between the file's bands and the planes' tiles through
// the JPEG coder's own row roads. QZ_PROC_PLAIN keeps the plain forms instead
// (the stream whole in memory, the rows through plane bands and the planes'
// rectangle reads and writes, the coders' band roads with the vector switch
// off), which must give the same files. Exit status 0
// on success, 2 on a bad argument or file, 3 when a step fails.
#include "framework/bitmap/jpeg/Interleave_p.h"
#include "framework/bitmap/jpeg/JpegPlanes.h"
#include "framework/bitmap/jpeg/TileRows_p.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/transform/Resample.h"
#include "framework/bitmap/transform/Resample_p.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/MemArc.h"
#include "framework/tiles/Plane8.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;

namespace {

constexpr int kBand = 64;

// With QZ_PROC_PHASES set, each phase's milliseconds go to stderr.
void phase(const char *name)
{
    static const bool on = std::getenv("QZ_PROC_PHASES") != nullptr;
    static auto last = std::chrono::steady_clock::now();
    const auto now = std::chrono::steady_clock::now();
    if (on)
        std::fprintf(stderr, "%s %.1f ms\n", name, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
}

bool readFile(const char *path, std::vector<char> &out)
{
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return false;
    std::fseek(f, 0, SEEK_END);
    const long n = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    const bool ok = n > 0 && std::fread(out.data(), 1, out.size(), f) == out.size();
    std::fclose(f);
    return ok;
}

bool writeAll(FILE *f, const void *data, size_t n) { return std::fwrite(data, 1, n, f) == n; }

// An archive over an open file, as the coders meet the program's files: the
// stream read and written in the coders' own pieces, never held whole.
class FileArc : public ARCBase {
public:
    explicit FileArc(FILE *f) : file_(f) {}
    void read(void *buffer, int length, int *count) override
    {
        *count = length > 0 ? static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(length), file_)) : 0;
    }
    void readExact(void *buffer, int length) override
    {
        if (length > 0 && std::fread(buffer, 1, static_cast<size_t>(length), file_) != static_cast<size_t>(length))
            throw ErrBadData;
    }
    void write(const void *buffer, int length) override
    {
        if (length > 0 && std::fwrite(buffer, 1, static_cast<size_t>(length), file_) != static_cast<size_t>(length))
            throw ErrBadData;
    }

private:
    FILE *file_;
};

// The pixels of a binary 8-bit PPM (after its header) into the planes of an
// RGB bitmap of its size, in bands of 64 rows through the planes' rectangle
// road: the plain form of readPpm.
bool readPpmPlain(FILE *f, FBitmapRGB &bitmap)
{
    const int w = bitmap.width, h = bitmap.height;
    Plane8Set band;
    band.count = 3;
    band.width = w;
    band.height = kBand;
    for (int c = 0; c < 3; ++c) {
        band.planes[c].setWidth(w);
        band.planes[c].setHeight(kBand);
        band.planes[c].allocate(false);
    }
    std::vector<uint8_t> rows(static_cast<size_t>(w) * 3 * kBand);
    for (int y = 0; y < h; y += kBand) {
        const int n = std::min(kBand, h - y);
        const size_t bytes = static_cast<size_t>(w) * 3 * n;
        if (std::fread(rows.data(), 1, bytes, f) != bytes)
            return false;
        for (int r = 0; r < n; ++r) {
            const size_t at = static_cast<size_t>(r) * w;
            uint8_t *const planes[3] = {band.planes[0].data + at, band.planes[1].data + at, band.planes[2].data + at};
            jpegrows::split(rows.data() + at * 3, w, 3, planes);
        }
        bitmap.writeRect8Planes(FBitmap::Point(0, y), FBitmap::Point(0, 0), w, n, band, false);
    }
    return true;
}

// The pixels of an RGB bitmap's three planes after a PPM header, in bands of
// 64 rows read through the planes' rectangle road: the plain form of
// writePpm.
bool writePpmPlain(FBitmap &bitmap, FILE *f)
{
    const int w = bitmap.width, h = bitmap.height;
    bool ok = true;
    Plane8 planes[3];
    std::vector<uint8_t> rows(static_cast<size_t>(w) * 3 * kBand);
    for (int y = 0; ok && y < h; y += kBand) {
        const int n = std::min(kBand, h - y);
        for (int c = 0; c < 3; ++c) {
            planes[c].setWidth(w);
            planes[c].setHeight(n);
            bitmap.childAt(c)->readRect8(FBitmap::Point(0, y), FBitmap::Point(0, 0), w, n, planes[c]);
            // A uniform band may come back as its constant alone.
            planes[c].allocate(true);
        }
        for (int r = 0; r < n; ++r) {
            const size_t at = static_cast<size_t>(r) * w;
            const uint8_t *const from[3] = {planes[0].data + at, planes[1].data + at, planes[2].data + at};
            jpegrows::join(rows.data() + at * 3, w, 3, from);
        }
        ok = writeAll(f, rows.data(), static_cast<size_t>(w) * 3 * n);
    }
    return ok;
}

// With QZ_PROC_PLAIN set the PPM moves through the plain forms above.
bool plainRoads()
{
    static const bool plain = std::getenv("QZ_PROC_PLAIN") != nullptr;
    return plain;
}

// A binary 8-bit PPM into a new RGB bitmap of planes: bands of 64 rows read
// in one piece, each row split straight into the planes' tiles.
FBitmapRGB *readPpm(const char *path)
{
    FILE *f = std::fopen(path, "rb");
    int w = 0, h = 0, maxv = 0;
    if (!f)
        return nullptr;
    if (std::fscanf(f, "P6 %d %d %d", &w, &h, &maxv) != 3 || maxv != 255 || w < 1 || h < 1 || w > 32768 ||
        h > 32768 || std::fgetc(f) == EOF) {
        std::fclose(f);
        return nullptr;
    }
    std::unique_ptr<FBitmapRGB> bitmap(new FBitmapRGB(w, h, 0, 8, true));
    FBitmap *planes[3] = {bitmap->childAt(0), bitmap->childAt(1), bitmap->childAt(2)};
    bool ok;
    if (plainRoads() || !jpegrows::TileRowWriter::fits(planes, 3)) {
        ok = readPpmPlain(f, *bitmap);
    } else {
        jpegrows::TileRowWriter tiles(planes, 3, w);
        const size_t stride = static_cast<size_t>(w) * 3;
        std::vector<uint8_t> rows(stride * kBand);
        ok = true;
        for (int y = 0; ok && y < h; y += kBand) {
            const int n = std::min(kBand, h - y);
            ok = std::fread(rows.data(), 1, stride * n, f) == stride * n;
            if (!ok)
                break;
            tiles.open(y, n);
            for (int r = 0; r < n; ++r)
                tiles.put(rows.data() + stride * r);
        }
    }
    std::fclose(f);
    return ok ? bitmap.release() : nullptr;
}

// The three planes of an RGB bitmap as a binary PPM: each band of 64 rows
// joined straight from the planes' tiles and written in one piece.
bool writePpm(FBitmap &bitmap, const char *path)
{
    if (!bitmap.isMLT() || bitmap.childCount() != 3)
        return false;
    const int w = bitmap.width, h = bitmap.height;
    FILE *f = std::fopen(path, "wb");
    if (!f)
        return false;
    const std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    bool ok = writeAll(f, head.data(), head.size());
    FBitmap *planes[3] = {bitmap.childAt(0), bitmap.childAt(1), bitmap.childAt(2)};
    if (ok && (plainRoads() || !jpegrows::TileRowReader::fits(planes, 3, w, h))) {
        ok = writePpmPlain(bitmap, f);
    } else if (ok) {
        jpegrows::TileRowReader tiles(planes, 3, w);
        const size_t stride = static_cast<size_t>(w) * 3;
        std::vector<uint8_t> rows(stride * kBand);
        for (int y = 0; ok && y < h; y += kBand) {
            const int n = std::min(kBand, h - y);
            tiles.open(y);
            for (int r = 0; r < n; ++r)
                tiles.get(r, rows.data() + stride * r);
            ok = writeAll(f, rows.data(), stride * n);
        }
    }
    return std::fclose(f) == 0 && ok;
}

// The stream's bitmap: read through the file in the decoder's pieces, or
// (plain) the whole file read first and decoded from memory.
FBitmap *decodeFile(const char *in)
{
    if (plainRoads()) {
        std::vector<char> jpeg;
        if (!readFile(in, jpeg))
            return nullptr;
        MemArc a(jpeg.data(), static_cast<int>(jpeg.size()));
        return decodeJpegPlanes(a, nullptr, nullptr, static_cast<int>(jpeg.size()));
    }
    FILE *f = std::fopen(in, "rb");
    if (!f)
        return nullptr;
    FileArc a(f);
    FBitmap *b = decodeJpegPlanes(a, nullptr, nullptr, -1);
    std::fclose(f);
    return b;
}

// The bitmap's stream into the file in the encoder's pieces, or (plain) into
// memory and then written in one piece.
bool encodeFile(FBitmap &b, const char *out)
{
    FILE *f = std::fopen(out, "wb");
    if (!f)
        return false;
    bool ok;
    if (plainRoads()) {
        BuffArc coded(1 << 22, 1 << 22);
        ok = encodeJpegPlanes(b, coded, nullptr, nullptr) &&
             writeAll(f, coded.data(), static_cast<size_t>(coded.size()));
    } else {
        FileArc a(f);
        ok = encodeJpegPlanes(b, a, nullptr, nullptr);
    }
    return std::fclose(f) == 0 && ok;
}

int decode(const char *in, const char *out)
{
    phase("start");
    std::unique_ptr<FBitmap> b(decodeFile(in));
    if (!b)
        return 3;
    phase("decode");
    const bool ok = writePpm(*b, out);
    phase("write");
    b.reset();
    phase("free");
    return ok ? 0 : 3;
}

int encode(const char *in, const char *out)
{
    phase("start");
    std::unique_ptr<FBitmapRGB> b(readPpm(in));
    if (!b)
        return 2;
    phase("read");
    const bool ok = encodeFile(*b, out);
    phase("encode");
    b.reset();
    phase("free");
    return ok ? 0 : 3;
}

int resampleTo(const char *in, const char *out, int longSide, int quality)
{
    phase("start");
    std::unique_ptr<FBitmapRGB> b(readPpm(in));
    if (!b || longSide < 1)
        return 2;
    phase("read");
    // The other side as the peers round it.
    const bool wide = b->width >= b->height;
    const double scale = static_cast<double>(longSide) / (wide ? b->width : b->height);
    const int other = std::max(1, static_cast<int>((wide ? b->height : b->width) * scale + 0.5));
    const int w = wide ? longSide : other, h = wide ? other : longSide;
    std::unique_ptr<FBitmap> r(resample(*b, w, h, false, quality, nullptr, 0, 0));
    if (!r)
        return 3;
    phase("resample");
    b.reset();
    phase("free");
    const bool ok = writePpm(*r, out);
    phase("write");
    return ok ? 0 : 3;
}

} // namespace

int main(int argc, char **argv)
{
    QZGlobal::init(nullptr, QZGlobal::InitMMX | QZGlobal::InitSSE);
    // The plain forms take the coders' band roads as well.
    if (plainRoads())
        theGlobal.useSSE = 0;
    // QZ_PROC_SSE2 keeps the JPEG coder's row moves and the resampler's
    // weighing across on their SSE2 forms.
    if (std::getenv("QZ_PROC_SSE2")) {
        jpegrows::ssse3::allow(false);
        resamplerows::allowWideForm(false);
    }
    if (std::getenv("QZ_PROC_PHASES"))
        std::fprintf(stderr, "switches: mmx %d, sse %d, ssse3 rows %d, avx2 resampling %d\n", theGlobal.useMMX,
                     theGlobal.useSSE, jpegrows::ssse3::available() ? 1 : 0, resamplerows::wideForm() ? 1 : 0);
    const std::string step = argc > 1 ? argv[1] : "";
    if (step == "empty" && argc == 2)
        return 0;
    if (step == "decode" && argc == 4)
        return decode(argv[2], argv[3]);
    if (step == "encode" && argc == 4)
        return encode(argv[2], argv[3]);
    if (step == "resample" && argc == 6)
        return resampleTo(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
    std::fprintf(stderr, "usage: image_proc decode IN.jpg OUT.ppm | encode IN.ppm OUT.jpg | "
                         "resample IN.ppm OUT.ppm LONG QUALITY | empty\n");
    return 2;
}
