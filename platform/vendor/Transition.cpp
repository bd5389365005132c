// Stand-in for the transition library: its dialog (ordinal 4) takes the
// preview block, checks that both pictures and the work buffer are there,
// and answers the parameters 21, the old first parameter, 0, 0, 0 without
// showing anything.
#include <windows.h>

#include <cstdint>

struct PreviewBlock {
    uint8_t *pictureA;
    uint8_t *pictureB;
    uint8_t *work;
    int32_t width, height;
    int32_t zero;
    int32_t params[5];
    int32_t zero2;
};

extern "C" __declspec(dllexport) int __stdcall TransitionDialog(PreviewBlock *block, HWND, void(__stdcall *)())
{
    if (!block || !block->pictureA || !block->pictureB || !block->work || block->width <= 0 || block->height <= 0)
        return 0;
    // Touch every byte the block promises.
    const size_t n = static_cast<size_t>(block->width) * static_cast<size_t>(block->height) * 4;
    for (size_t i = 0; i < n; ++i)
        block->work[i] = static_cast<uint8_t>(block->pictureA[i] ^ block->pictureB[i]);
    const int32_t first = block->params[0];
    block->params[0] = 21;
    block->params[1] = first;
    block->params[2] = block->params[3] = block->params[4] = 0;
    return 1;
}
