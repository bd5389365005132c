#pragma once
#include "platform/mfc/Object.h"

#ifdef _WIN32
#include <windows.h>
class CDC;
#endif

namespace QZ {
class SkinPlane8;
}

// Picture blocks: movable, zero-filled global-memory blocks holding a
// picture's int32 width and height and then its pixels, row by row from the
// top, four bytes each (blue, green, red, a fourth byte), as a Windows
// device-independent bitmap orders them. On the host tree the same
// operations stand on the heap.
typedef void *PictureBlockHandle; // an HGLOBAL on Windows

// The bytes of a block of width x height pixels; 0 for a size no block can
// have (a negative side, more than 2^31 - 1 bytes).
int pictureBlockBytes(int width, int height);
// A block of width x height pixels with its size written; none when the
// size is negative, too large or the memory is exhausted.
PictureBlockHandle allocPictureBlock(int width, int height);
void *lockPictureBlock(PictureBlockHandle block);
void unlockPictureBlock(PictureBlockHandle block);
// Frees a block; none is allowed and does nothing.
void freePictureBlock(PictureBlockHandle block);
// Counts a block made elsewhere in the same layout (the QZF reader's) as
// one of these, so that freeing it here keeps the count; answers it.
PictureBlockHandle adoptPictureBlock(PictureBlockHandle block);
// Blocks allocated here and not yet freed (tests count them).
int livePictureBlocks();

// Copies a block's pixels into four planes of its size (their samples
// dropped where a side changes): the third byte of each pixel to red, the
// second to green, the first to blue, the fourth to alpha. A plane whose
// samples are all equal ends uniform. False for no block (or one whose
// size cannot be).
bool splitPictureBlock(PictureBlockHandle block, QZ::SkinPlane8 &red, QZ::SkinPlane8 &green, QZ::SkinPlane8 &blue,
                       QZ::SkinPlane8 &alpha);

// The carrier of one decoded picture: owns its block, which its destructor
// frees; whoever takes the block over sets the handle to none first.
class QZWData : public CObject {
    DECLARE_DYNAMIC(QZWData)

public:
    QZWData() : block(nullptr), width(0), height(0), progress(nullptr), progressData(nullptr), fileInfo{0, 0} {}
    QZWData(const QZWData &) = delete;
    QZWData &operator=(const QZWData &) = delete;
    ~QZWData() override { freePictureBlock(block); }

    PictureBlockHandle block;
    int width, height;
    // The image library's progress value and the data given with it.
    int (*progress)(int value, void *data);
    void *progressData;
    // Set only by the image bridge's thumbnail loading.
    long fileInfo[2];

#ifdef _WIN32
    // Draws the picture into the rectangle, reduced to fit (never enlarged)
    // and centred; nothing without a block.
    void draw(CDC &dc, const RECT &rect);
#endif
};
