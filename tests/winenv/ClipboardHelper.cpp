// The second process of the clipboard tests:
//   helper copy      puts a 100 x 50 bitmap of 300 dpi on the clipboard
//   helper strokes   puts a vector document on the clipboard: a bezier
//                    segment with a colour and a 1 x 1 mesh with a string
//   helper paste OUT writes what it pastes: width, height, resolution, then
//                    the RGB triples top row first
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/BuffArc.h"
#include "framework/winenv/WGlobalEnv.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitMesh.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace QZ;

// The exit code tells the calling test what went wrong: 1 nothing to paste, 2 wrong arguments, 3
// the output file cannot be opened, 4 the clipboard cannot be opened, 5 the data was not accepted.
int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    WGlobalEnv env;
    QZGlobal::env = &env;
    // Never made visible. It serves as clipboard owner: after OpenClipboard with a null window and
    // EmptyClipboard, SetClipboardData fails.
    HWND wnd = ::CreateWindowA("STATIC", "helper", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (!std::strcmp(argv[1], "copy")) {
        FBitmapRGB bitmap(100, 50, 1, 8, true);
        std::vector<uint16_t> r(100), g(100), b(100);
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 100; ++x) {
                // No channel wraps: the largest values are 198, 245 and 148. Times 257 puts the
                // byte in both halves of the sample.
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
    if (!std::strcmp(argv[1], "strokes")) {
        using namespace QZ::FStroke;
        Basis doc;
        // Makes a point and links it into the document before anything refers to it.
        auto pt = [&doc](float x, float y) {
            Pt *p = new Pt(x, y);
            doc.link(p);
            return p;
        };
        auto *bez = new UnitBez(pt(0, 0), pt(3, 0), pt(7, 0), pt(10, 0));
        doc.link(bez);
        auto *colour = new AttrColor(nullptr, nullptr, 1.0f);
        doc.link(colour);
        bez->setAttr(colour, 0);
        auto *mesh = new UnitMesh(1, 1);
        const float xs[4] = {0, 20, 20, 0}, ys[4] = {30, 30, 40, 40};
        // Slots 0 to 3 go round the outline, from (0, 30) by way of (20, 40) to (0, 40), while the
        // node loop below goes row by row and makes new points at the same four places.
        for (int i = 0; i < 4; ++i)
            mesh->setPoint(i, pt(xs[i], ys[i]), false);
        for (int r = 0; r <= 1; ++r)
            for (int c = 0; c <= 1; ++c)
                mesh->setPoint(mesh->nodeSlot(r, c), pt(20.0f * c, 30.0f + 10.0f * r), false);
        auto *text = new AttrString;
        doc.link(text);
        mesh->setAttr(text, 0);
        doc.link(mesh);
        BuffArc arc(0x1000, 0x1000);
        doc.save(arc);
        if (!::OpenClipboard(wnd))
            return 4;
        ::EmptyClipboard();
        // SetClipboardData requires movable memory. Once it succeeds the block belongs to the
        // system, so it is not freed here.
        HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(arc.size()));
        std::memcpy(::GlobalLock(h), arc.data(), static_cast<size_t>(arc.size()));
        ::GlobalUnlock(h);
        // The result is kept so that the clipboard is closed before the exit code is chosen.
        const bool put = ::SetClipboardData(WGlobalEnv::formatStrokes, h) != nullptr;
        ::CloseClipboard();
        ::DestroyWindow(wnd);
        return put ? 0 : 5;
    }
    if (!std::strcmp(argv[1], "paste") && argc == 3) {
        FBitmap *got = env.pasteBitmap(wnd, false);
        if (!got)
            return 1;
        // Binary mode, since text mode on Windows would write a pixel byte of 10 as two bytes.
        FILE *f = std::fopen(argv[2], "wb");
        if (!f)
            return 3;
        std::fprintf(f, "%d %d %d\n", got->width, got->height, static_cast<int>(got->resolution));
        std::vector<uint16_t> r(static_cast<size_t>(got->width)), g(r), b(r);
        uint16_t *planes[3] = {r.data(), g.data(), b.data()};
        for (int y = 0; y < got->height; ++y) {
            got->readSpan(FBitmap::Point(0, y), got->width, planes);
            for (int x = 0; x < got->width; ++x) {
                // Samples are 16 bits wide, and the high byte is the 8-bit value.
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
    // Reached for an unknown command, and for paste without exactly one output path.
    return 2;
}
