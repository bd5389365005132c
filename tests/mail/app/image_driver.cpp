// Runs the mail program's image bridge for tests/mail/app/image_check.py
// and writes what it gives as raw blocks (int32 width, height, then B, G, R
// and a fourth byte per pixel, top row first):
//   load PICTURE OUT            the picture as loadImage reads it
//   thumb PICTURE W H OUT       loadThumbnail into W x H (prints the file's size)
//   draw PICTURE W H OUT        the picture drawn into a white W x H bitmap
#include "mail/app/FImageAccess.h"
#include "platform/mfc/win32/AfxWin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool writeBlock(const char *path, int w, int h, const void *pixels)
{
    FILE *f = std::fopen(path, "wb");
    if (!f)
        return false;
    const int32_t head[2] = {w, h};
    bool ok = std::fwrite(head, sizeof head, 1, f) == 1;
    ok = ok && std::fwrite(pixels, 4, static_cast<size_t>(w) * h, f) == static_cast<size_t>(w) * h;
    return std::fclose(f) == 0 && ok;
}

bool writeData(const char *path, QZWData &data)
{
    const int32_t *head = static_cast<const int32_t *>(lockPictureBlock(data.block));
    if (!head)
        return false;
    const bool ok = writeBlock(path, head[0], head[1], head + 2);
    unlockPictureBlock(data.block);
    return ok;
}

int run(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    const std::string cmd = argv[1];
    FImageAccess access;
    QZWData data;
    if (cmd == "load")
        return access.loadImage(argv[2], data) && writeData(argv[3], data) ? 0 : 1;
    if (argc < 6)
        return 2;
    const int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    if (cmd == "thumb") {
        if (!access.loadThumbnail(argv[2], w, h, data))
            return 1;
        std::printf("%ld %ld\n", data.fileInfo[0], data.fileInfo[1]);
        return writeData(argv[5], data) ? 0 : 1;
    }
    if (cmd == "draw") {
        if (!access.loadImage(argv[2], data))
            return 1;
        BITMAPINFO bmi;
        std::memset(&bmi, 0, sizeof bmi);
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = w;
        bmi.bmiHeader.biHeight = -h;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        void *bits = nullptr;
        HDC mem = CreateCompatibleDC(nullptr);
        HBITMAP bmp = CreateDIBSection(mem, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!mem || !bmp)
            return 1;
        HGDIOBJ old = SelectObject(mem, bmp);
        std::memset(bits, 0xFF, static_cast<size_t>(w) * h * 4);
        CDC dc;
        dc.Attach(mem);
        const RECT box = {0, 0, w, h};
        data.draw(dc, box);
        GdiFlush();
        dc.Detach();
        const bool ok = writeBlock(argv[5], w, h, bits);
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
        return ok ? 0 : 1;
    }
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QZW32LIB::CFG_t cfg;
    if (!QZW32LIB::Init(cfg, "image_driver", "image_driver 1", 1089))
        return 3;
    int rc = 1;
    try {
        rc = run(argc, argv);
    } catch (iXERR &e) {
        std::fprintf(stderr, "error %d\n", e.code());
        rc = 4;
    }
    QZW32LIB::Exit();
    return rc;
}
