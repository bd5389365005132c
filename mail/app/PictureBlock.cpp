/*
 * Computes the byte size of a packed picture block and unpacks a block into four colour planes.
 * The size rule doubles as the check on the two sides read from a block's head.
 */
#include "mail/app/PictureBlock.h"

#include "mail/skin/SkinPlane8.h"

#include <climits>
#include <cstdint>

IMPLEMENT_DYNAMIC(QZWData, CObject)

int pictureBlockBytes(int width, int height)
{
    // Four bytes per pixel plus eight for the two sides: 100 x 50 gives 20008. An empty picture
    // still gives 8, which leaves 0 free to mean a refused size.
    const int64_t bytes = static_cast<int64_t>(width) * height * 4 + 8;
    return width < 0 || height < 0 || bytes > INT_MAX ? 0 : static_cast<int>(bytes);
}

bool splitPictureBlock(PictureBlockHandle block, QZ::SkinPlane8 &red, QZ::SkinPlane8 &green, QZ::SkinPlane8 &blue,
                       QZ::SkinPlane8 &alpha)
{
    if (!block)
        return false;
    const int32_t *head = static_cast<const int32_t *>(lockPictureBlock(block));
    if (!head)
        return false;
    const int width = head[0], height = head[1];
    // Refused before the planes are touched, so they keep their contents; the lock has to be given
    // back on this path too.
    if (!pictureBlockBytes(width, height)) {
        unlockPictureBlock(block);
        return false;
    }
    QZ::SkinPlane8 *planes[4] = {&red, &green, &blue, &alpha};
    for (QZ::SkinPlane8 *p : planes) {
        p->setSize(width, height);
        p->allocate(true);
    }
    const uint8_t *pixel = reinterpret_cast<const uint8_t *>(head + 2);
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    uint8_t *r = red.data, *g = green.data, *b = blue.data, *a = alpha.data;
    for (size_t i = 0; i < n; ++i, pixel += 4) {
        b[i] = pixel[0];
        g[i] = pixel[1];
        r[i] = pixel[2];
        a[i] = pixel[3];
    }
    unlockPictureBlock(block);
    for (QZ::SkinPlane8 *p : planes)
        p->compact();
    return true;
}
