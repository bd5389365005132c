// The second process of the clipboard tests:
//   helper copy      puts a 100 x 50 bitmap of 300 dpi on the clipboard
//   helper paste OUT writes what it pastes: width, height, resolution, then
//                    the RGB triples top row first
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/winenv/WGlobalEnv.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace QZ;

// Exit codes tell the parent process what happened: 0 for success, 1 when nothing could be pasted,
// 2 for a missing or unknown command, 3 when the output file cannot be opened.
int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    WGlobalEnv env;
    QZGlobal::env = &env;
    HWND wnd = ::CreateWindowA("STATIC", "helper", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (!std::strcmp(argv[1], "copy")) {
        FBitmapRGB bitmap(100, 50, 1, 8, true);
        std::vector<uint16_t> r(100), g(100), b(100);
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 100; ++x) {
                // Multiplying by 257 repeats a byte in both halves of the 16-bit sample: x = 99
                // gives 198, stored as 0xC6C6. The largest green value is 49 * 5 = 245, so no
                // channel exceeds a byte.
                r[x] = static_cast<uint16_t>((x * 2) * 257);
                g[x] = static_cast<uint16_t>((y * 5) * 257);
                b[x] = static_cast<uint16_t>(((x + y) & 0xFF) * 257);
            }
            uint16_t *planes[3] = {r.data(), g.data(), b.data()};
            bitmap.writeSpan(FBitmap::Point(0, y), 100, planes, false);
        }
        bitmap.setResolution(300);
        env.copyBitmap(&bitmap, wnd, false);
        ::DestroyWindow(wnd);
        return 0;
    }
    if (!std::strcmp(argv[1], "paste") && argc == 3) {
        FBitmap *got = env.pasteBitmap(wnd, false);
        if (!got)
            return 1;
        // Binary mode matters on Windows: in text mode a sample byte of 10 would be written as two
        // bytes and shift all later pixels.
        FILE *f = std::fopen(argv[2], "wb");
        if (!f)
            return 3;
        std::fprintf(f, "%d %d %d\n", got->width, got->height, static_cast<int>(got->resolution));
        std::vector<uint16_t> r(static_cast<size_t>(got->width)), g(r), b(r);
        uint16_t *planes[3] = {r.data(), g.data(), b.data()};
        for (int y = 0; y < got->height; ++y) {
            got->readSpan(FBitmap::Point(0, y), got->width, planes);
            for (int x = 0; x < got->width; ++x) {
                // The high byte undoes the widening by 257 in the copy branch, so 0xC6C6 comes out
                // as 198 again.
                const unsigned char px[3] = {static_cast<unsigned char>(r[x] >> 8), static_cast<unsigned char>(g[x] >> 8),
                                             static_cast<unsigned char>(b[x] >> 8)};
                std::fwrite(px, 1, 3, f);
            }
        }
        std::fclose(f);
        delete got;
        ::DestroyWindow(wnd);
        return 0;
    }
    return 2;
}
