#pragma once
#include "framework/core/Point.h"
#include "mail/skin/Animation.h"

#include <cstdint>

namespace QZ {

class SkinPlane8;
class SkinPlaneSet;

namespace FWindow {

class Base;
class Bitmap;

// Draw modes of skin images.
enum DrawMode : uint32_t {
    DrawNatural = 1,
    DrawNinePart = 5,
    DrawThreePartH = 6,
    DrawThreePartV = 7,
    DrawTiled = 8,
    DrawTiledH = 9,
    DrawTiledV = 10,
};

// Renders the image at width × height (0 × 0: its own size) by its draw
// mode into planes and a mask of that size: natural, nine- and three-part
// (corners copied, the rest tiled from the margins), tiled, or scaled
// smoothly. Transform bits 0 and 1 turn the result by quarter turns
// clockwise (the image is composed at the exchanged size first), bit 2
// mirrors it left-right, bit 3 top-bottom. The image is decoded first and
// enters the decoded-image cache.
void render(Bitmap *image, int width, int height, SkinPlaneSet &planes, SkinPlane8 &mask, uint32_t transform);

// Renders the image at w × h with the transform and composes it into the
// target at the point, its mask scaled by the strength below 255; the
// rendered size goes out when asked. Nothing for no image.
void paintImage(Bitmap *image, int w, int h, uint32_t transform, uint8_t strength, SkinPlaneSet &planes,
                SkinPlane8 &mask, TmpPoint<int> at, int *renderedWidth = nullptr, int *renderedHeight = nullptr);

// The image an image or animation shows: an animation's current frame
// (by the state), an image itself; none for anything else.
Bitmap *imageOf(Base *resource, const PlayState &state);
// Advances an animation's play state; true when its frame changed. False
// for anything else.
bool advanceOf(Base *resource, bool useOwnState, PlayState &state);

// The decoded-image cache: at most 4 MB (0x400000 bytes) of decoded planes
// beyond its 32 most recent entries; entries at place 100 or later move to
// the front when used.
struct DecodedCache {
    static constexpr int64_t kLimit = 0x400000;
    static constexpr int kKeep = 32;
    static constexpr int kPromoteFrom = 100;
};
int decodedCacheCount();
int64_t decodedCacheTotal();
// The place of an image in the cache, -1 when it is not there.
int decodedCachePlace(const Bitmap *image);
// Empties the cache without unloading (tests).
void clearDecodedCache();
// A destroyed image leaves the cache.
void forgetDecoded(const Bitmap *image);

} // namespace FWindow
} // namespace QZ
