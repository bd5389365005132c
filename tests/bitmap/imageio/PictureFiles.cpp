/*
 * Computes bitmaps from a fixed colour formula and writes them as QZF or QZB files, so that a test
 * can work out the colour it expects at a pixel. Both writers get their picture from patternRGB
 * and own the bitmap it returns.
 */
#include "tests/bitmap/imageio/PictureFiles.h"

#include "framework/bitmap/files/QZB.h"
#include "framework/bitmap/files/QZF.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/win32/WARC.h"

#include <memory>
#include <vector>

namespace ImageioTest {

// The cast keeps the low 8 bits: x = 60, y = 0 gives 300, stored as 44.
uint8_t red(int x, int y) { return static_cast<uint8_t>(x * 5 + y); }
uint8_t green(int x, int y) { return static_cast<uint8_t>(255 - 3 * y - (x & 1)); }
uint8_t blue(int x, int y) { return static_cast<uint8_t>((x * y) ^ 0x5A); }

QZ::FBitmap *patternRGB(int w, int h)
{
    auto *b = new QZ::FBitmapRGB(w, h, 1, 8, true);
    std::vector<uint16_t> r(w), g(w), bl(w);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Times 257 widens 8 bits to the full 16-bit range: 0 stays 0 and 255 becomes 65535.
            r[x] = static_cast<uint16_t>(red(x, y) * 257);
            g[x] = static_cast<uint16_t>(green(x, y) * 257);
            bl[x] = static_cast<uint16_t>(blue(x, y) * 257);
        }
        const uint16_t *rows[3] = {r.data(), g.data(), bl.data()};
        b->writeSpan(QZ::FBitmap::Point(0, y), w, rows, false);
    }
    return b;
}

void writeQZFFile(const std::string &path, int w, int h)
{
    std::unique_ptr<QZ::FBitmap> b(patternRGB(w, h));
    QZ::TmpWArc archive(path.c_str(), "cw");
    QZ::writeQZF(*b, archive, nullptr, nullptr, 0, QZ::kQZFInfoBlockType, 2, -1, nullptr, true);
    archive.close();
}

void writeQZBFile(const std::string &path, int w, int h)
{
    std::unique_ptr<QZ::FBitmap> b(patternRGB(w, h));
    QZ::TmpWArc archive(path.c_str(), "cw");
    QZ::saveQZB(b.get(), archive);
    archive.close();
}

} // namespace ImageioTest
