/*
 * Keeps picture blocks on the C heap and counts the live ones, so that livePictureBlocks() shows a
 * leak.
 */
#include "mail/app/PictureBlock.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

std::atomic<int> live(0);

} // namespace

PictureBlockHandle allocPictureBlock(int width, int height)
{
    const int bytes = pictureBlockBytes(width, height);
    // A size of 0 means no block for these dimensions.
    if (!bytes)
        return nullptr;
    int32_t *block = static_cast<int32_t *>(std::calloc(1, static_cast<size_t>(bytes)));
    if (!block)
        return nullptr;
    // Width and height lead the block; calloc left the rest zero.
    block[0] = width;
    block[1] = height;
    ++live;
    return block;
}

void *lockPictureBlock(PictureBlockHandle block) { return block; }

void unlockPictureBlock(PictureBlockHandle) {}

void freePictureBlock(PictureBlockHandle block)
{
    if (block) {
        std::free(block);
        --live;
    }
}

PictureBlockHandle adoptPictureBlock(PictureBlockHandle block)
{
    // Counted because freePictureBlock() will count it down.
    if (block)
        ++live;
    return block;
}

int livePictureBlocks() { return live; }
