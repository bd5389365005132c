// A fixed page of three layers (one opaque, one at half opacity, one with a
// soft alpha mask) and a selection, shown through a view cache and
// drawCacheView into a memory device at three zooms. Each picture's hash
// was made once by this build; with QZ_SCREENSHOT_DIR set the pictures are
// written there as PNG files to be looked at.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/QZGlobal.h"
#include "framework/winenv/WDC.h"
#include "framework/display/cache/CacheView.h"
#include "framework/display/cache/DisplayConvert.h"
#include "framework/display/cache/DisplayTileCache.h"
#include "tests/winenv/MemorySurface.h"

#include "platform/mfc/win32/Gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;

// Assembles the page in memory, pulls it through a CacheView slice by slice and reads the device
// back as packed RGB bytes. Each picture is judged by its size and by one hash over all its bytes.
// At zoom 1 single pixels are probed too, which helps tell a wrong colour from some other change.
// The picture is saved before its hash is compared, so a mismatch still leaves a file to look at.
FBitmapRGB *solidLayer(int w, int h, uint16_t r, uint16_t g, uint16_t b)
{
    auto *layer = new FBitmapRGB(w, h, 0, 16, true);
    PlaneValues v;
    v.add(r);
    v.add(g);
    v.add(b);
    layer->fill(v, 0);
    return layer;
}

// The page: 200 x 150, transparent where no layer reaches.
struct Page {
    Page() : root(200, 150, 0)
    {
        root.colorModel.set(ColorModel::KindRGB, nullptr, false);
        FBitmapRGB *base = solidLayer(120, 90, 0x8000, 0x4000, 0xC000);
        root.addLayer(base, false);
        FBitmapRGB *half = solidLayer(80, 60, 0xFFFF, 0xFFFF, 0x0000);
        half->offset = Pt(60, 40);
        half->setOpacity(0x8000, false);
        root.addLayer(half, false);
        FBitmapRGB *soft = solidLayer(60, 60, 0x0000, 0x6000, 0xFFFF);
        soft->offset = Pt(130, 80);
        // The mask must exist before the loop, which writes through soft->alphaMask.
        soft->createAlphaMask(0, 8);
        std::vector<uint16_t> alpha(60);
        for (int y = 0; y < 60; ++y) {
            // x + y runs from 0 to 118, scaled to 0..255; times 257 repeats the byte in both
            // halves. At x + y = 59 this is 127, stored as 0x7F7F.
            for (int x = 0; x < 60; ++x)
                alpha[x] = static_cast<uint16_t>(((x + y) * 255 / 118) * 257);
            const uint16_t *p[1] = {alpha.data()};
            soft->alphaMask->writeSpan(Pt(0, y), 60, p, false);
        }
        root.addLayer(soft, false);
        // The selection: (20, 100)-(99, 139), over base and the empty page.
        root.ensureChannel(0);
        FBitmap *channel = root.childAt(0);
        std::vector<uint16_t> on(80, 0xFFFF);
        const uint16_t *p[1] = {on.data()};
        for (int y = 100; y < 140; ++y)
            channel->writeSpan(Pt(20, y), 80, p, false);
    }
    FBitmapRoot root;
};

// Xors a byte in, then multiplies with wrap at 64 bits, so the order of the bytes counts. The
// hashes in the cases table hold only for this seed, multiplier and order.
uint64_t fnv1a(const std::vector<uint8_t> &bytes)
{
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

// ---- A minimal PNG writer: stored deflate blocks, no library -------------

uint32_t crc32(const uint8_t *p, size_t n, uint32_t c = 0)
{
    c = ~c;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial goes
        // in only for a set bit.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

void put32(std::string &out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<char>(v >> s));
}

// The length counts the data alone, while the checksum covers type and data: IHDR states 13 but
// sums 17 bytes. The type must have four characters.
void chunk(std::string &out, const char *type, const std::string &data)
{
    put32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, crc32(reinterpret_cast<const uint8_t *>(body.data()), body.size()));
}

std::string png(const std::vector<uint8_t> &rgb, int w, int h)
{
    std::string raw;
    for (int y = 0; y < h; ++y) {
        // Each PNG row starts with a filter byte, 0 for none, so 200 x 150 gives 150 x 601 = 90150
        // raw bytes.
        raw.push_back(0);
        raw.append(reinterpret_cast<const char *>(&rgb[static_cast<size_t>(3 * w * y)]), static_cast<size_t>(3 * w));
    }
    std::string z = "\x78\x01";
    // The Adler-32 sums run over the uncompressed bytes, filter bytes included. The loop takes
    // unsigned char because a signed one would subtract for values above 127.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (size_t at = 0; at < raw.size(); at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        // A stored block holds at most 65535 bytes, and only the last has its final bit set.
        // Length and complement go low byte first: 90150 bytes make blocks of 65535 and 24615, the
        // second with 27 60 D8 9F.
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, at, n);
    }
    put32(z, (b << 16) | a);
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    put32(ihdr, static_cast<uint32_t>(w));
    put32(ihdr, static_cast<uint32_t>(h));
    // The explicit length keeps the zero bytes; a plain C string would end after the second byte.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    return out;
}

void savePicture(const char *name, const std::vector<uint8_t> &rgb, int w, int h)
{
    const char *dir = std::getenv("QZ_SCREENSHOT_DIR");
    if (!dir || !*dir)
        return;
    // Wine maps Z: to the Unix root by default, so the directory is given as an absolute Unix
    // path.
    std::string path = std::string("Z:") + dir + "/" + name;
    for (char &c : path)
        if (c == '/')
            c = '\\';
    const std::string bytes = png(rgb, w, h);
    // Binary mode matters: text mode would put a carriage return before each 0x0A byte. A file
    // that can't be opened is skipped silently.
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

struct EndToEnd : ::testing::Test {
    EndToEnd() { DisplayTileCache::configure(0, 10000); }
    ~EndToEnd() override { DisplayTileCache::configure(0, 10000); }
};

std::vector<uint8_t> showPage(Page &page, double zoom, int &w, int &h)
{
    CacheView view(&page.root, zoom, 0, true);
    w = view.engine.outW;
    h = view.engine.outH;
    view.edgeTop = view.edgeLeft = view.edgeRight = view.edgeBottom = false;
    MemorySurface m(w, h);
    WDC surface(&m.dc);
    int slices = 0;
    // Each result above 0 counts as one slice and asks for another; the check below catches a
    // first call that already returns 0 or less.
    while (surface.drawCacheView(TmpPoint<int>(0, 0), &view, 1000000, nullptr) > 0)
        ++slices;
    EXPECT_GE(slices, 1);
    return m.pixels();
}

TEST_F(EndToEnd, APageAtThreeZooms)
{
    Page page;
    const struct {
        double zoom;
        const char *file;
        int w, h;
        uint64_t hash;
    } cases[] = {
        {1.0, "surface-zoom1.png", 200, 150, 0x310b66ba3b81413cull},
        {0.5, "surface-zoom05.png", 100, 75, 0x24e9692c48349f6full},
        {2.0, "surface-zoom2.png", 400, 300, 0x8fae9ac53d48cb7eull},
    };
    for (const auto &c : cases) {
        int w = 0, h = 0;
        const std::vector<uint8_t> px = showPage(page, c.zoom, w, h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        savePicture(c.file, px, w, h);
        EXPECT_EQ(fnv1a(px), c.hash) << c.file << " " << std::hex << fnv1a(px);
        // The probes below use page coordinates, which match picture coordinates only at zoom 1.
        if (c.zoom != 1.0)
            continue;
        auto at = [&](int x, int y, int p) { return px[static_cast<size_t>(3 * (y * w + x) + p)]; };
        // Where no layer reaches and nothing is selected: the checkerboard.
        for (int y = 0; y < 40; ++y)
            for (int x = 150; x < 200; ++x)
                for (int p = 0; p < 3; ++p) {
                    const int v = at(x, y, p);
                    ASSERT_TRUE(v == 204 || v == 255) << x << "," << y;
                }
        // Only the opaque layer: its colours through the tone table.
        const uint8_t *curve = displayCurve8();
        // (10, 10) lies left of and above the other two layers and above the selection. The index
        // is the high byte of the layer's 16-bit value, 0x80 for 0x8000.
        EXPECT_EQ(at(10, 10, 0), curve[0x80]);
        EXPECT_EQ(at(10, 10, 1), curve[0x40]);
        EXPECT_EQ(at(10, 10, 2), curve[0xC0]);
    }
}

} // namespace
