#include "mail/app/PictureBlock.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

std::atomic<int> live(0);

} // namespace

PictureBlockHandle allocPictureBlock(int width, int height)
{
    const int bytes = pictureBlockBytes(width, height);
    if (!bytes)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(bytes));
    if (!block)
        return nullptr;
    int32_t *size = static_cast<int32_t *>(GlobalLock(block));
    size[0] = width;
    size[1] = height;
    GlobalUnlock(block);
    ++live;
    return block;
}

void *lockPictureBlock(PictureBlockHandle block) { return block ? GlobalLock(block) : nullptr; }

void unlockPictureBlock(PictureBlockHandle block)
{
    if (block)
        GlobalUnlock(block);
}

void freePictureBlock(PictureBlockHandle block)
{
    if (block && !GlobalFree(block))
        --live;
}

PictureBlockHandle adoptPictureBlock(PictureBlockHandle block)
{
    if (block)
        ++live;
    return block;
}

int livePictureBlocks() { return live; }
