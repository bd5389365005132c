// Stand-in for the logo library: ordinal 1 is its editor, ordinal 2 hands
// out the picture. The editor shows nothing: with QZ_BRANDLET_CANCEL set it
// answers FALSE; otherwise a new logo (word 1 zero) gets a source-data
// block of its own ("BRANDLET" and a running number behind the length
// word) and an existing one is handed back as it came. What it was handed
// is appended to QZ_BRANDLET_LOG (when set) as a line of hex bytes, "-" for
// none. The picture is 40 x 20 pixels of a fixed pattern, none with
// QZ_BRANDLET_NO_PICTURE set.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

bool isSet(const char *name) { return ::GetEnvironmentVariableA(name, nullptr, 0) > 0; }

void logBlock(HGLOBAL block)
{
    char path[MAX_PATH] = {};
    if (::GetEnvironmentVariableA("QZ_BRANDLET_LOG", path, MAX_PATH) == 0)
        return;
    FILE *f = std::fopen(path, "ab");
    if (!f)
        return;
    const uint8_t *bytes = block ? static_cast<const uint8_t *>(::GlobalLock(block)) : nullptr;
    if (!bytes) {
        std::fputs("-", f);
    } else {
        uint32_t n;
        std::memcpy(&n, bytes, 4);
        for (uint32_t i = 0; i < n && i < 4096; ++i)
            std::fprintf(f, "%02x", bytes[i]);
        ::GlobalUnlock(block);
    }
    std::fputs("\n", f);
    std::fclose(f);
}

int counter = 0;

} // namespace

extern "C" BOOL __stdcall BrandletEdit(uint32_t *words)
{
    if (!words)
        return FALSE;
    HGLOBAL given = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(words[1]));
    logBlock(given);
    if (isSet("QZ_BRANDLET_CANCEL"))
        return FALSE;
    if (given)
        return TRUE;
    const char tag[8] = {'B', 'R', 'A', 'N', 'D', 'L', 'E', 'T'};
    const uint32_t n = 4 + 8 + 4;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, n);
    uint8_t *bytes = block ? static_cast<uint8_t *>(::GlobalLock(block)) : nullptr;
    if (!bytes)
        return FALSE;
    const uint32_t number = static_cast<uint32_t>(++counter);
    std::memcpy(bytes, &n, 4);
    std::memcpy(bytes + 4, tag, 8);
    std::memcpy(bytes + 12, &number, 4);
    ::GlobalUnlock(block);
    words[1] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
    return TRUE;
}

extern "C" HGLOBAL __stdcall BrandletPicture(uint32_t *, int *width, int *height)
{
    if (isSet("QZ_BRANDLET_NO_PICTURE") || !width || !height)
        return nullptr;
    const int w = 40, h = 20;
    HGLOBAL block = ::GlobalAlloc(GMEM_FIXED, w * h * 4);
    auto *p = static_cast<uint8_t *>(block);
    if (!p)
        return nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 4) {
            p[0] = static_cast<uint8_t>(x * 6);
            p[1] = static_cast<uint8_t>(y * 12);
            p[2] = 200;
            p[3] = 255;
        }
    *width = w;
    *height = h;
    return block;
}
