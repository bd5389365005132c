/*
 * Moves interleaved pixel rows to and from one to four 8-bit tiled planes through raw pointers
 * into their tile blocks. For each band, open() resolves one pointer per plane and tile column,
 * and put() or get() then needs only pointer arithmetic per row. The constructors cast the planes
 * without a check, so the matching fits() must have accepted them first. The pointers hold for the
 * open band only, so the tiles must not be replaced, packed or collapsed until its last row is
 * done.
 */
#include "framework/bitmap/jpeg/TileRows_p.h"

#include "framework/bitmap/jpeg/Interleave_p.h"
#include "framework/core/Err.h"
#include "framework/core/Rect.h"

#include <cstring>

namespace QZ {
namespace jpegrows {

bool TileRowWriter::fits(FBitmap *const *planes, int count)
{
    for (int c = 0; c < count; ++c) {
        // A null plane fails the cast too, so the writer needs every plane present, while the
        // reader accepts missing ones.
        const auto *p = dynamic_cast<const FBitmapNBit8 *>(planes[c]);
        if (!p || !p->visible || !p->editable)
            return false;
    }
    return true;
}

TileRowWriter::TileRowWriter(FBitmap *const *planes, int count, int width)
    : width_(width), count_(count), columns_((width + 63) / 64), row_(static_cast<size_t>(width) * count),
      tiles_(static_cast<size_t>(columns_) * count), fresh_(tiles_.size(), -1)
{
    for (int c = 0; c < count; ++c)
        planes_[c] = static_cast<FBitmapNBit8 *>(planes[c]);
}

void TileRowWriter::open(int y0, int rows)
{
    // The previous band has to be settled while tiles_ and written_ still describe it; the loop
    // below overwrites both kinds of state.
    settle();
    written_ = 0;
    for (int c = 0; c < count_; ++c) {
        FBitmapNBit8 &p = *planes_[c];
        // The undo note precedes every change to the tiles. The rectangle is inclusive: width 100,
        // y0 64 and 64 rows give (0, 64) to (99, 127).
        p.noteUndoRect(IntRect(0, y0, width_ - 1, y0 + rows - 1));
        for (int bx = 0; bx < width_; bx += 256) {
            FBitmapNBit8::SuperBlk &sb = p.superBlock(bx / 256, y0 / 256);
            if (sb.isUniform())
                sb.expand();
            for (int x = bx; x < bx + 256 && x < width_; x += 64) {
                // Slot within the super-block, column + 4 * row: x = 320 and y0 = 128 give 1 + 4 *
                // 2 = 9.
                const int k = (x % 256) / 64 + 4 * ((y0 % 256) / 64);
                sb.unpackTile(k);
                PixBlk8<64, 64> &t = sb.tiles[k];
                // Blocks may be shared with other bitmaps (duplicate() shares them), so the tile
                // needs its own before rows are stored through the raw pointer.
                t.makeUnique();
                // Only a tile covered in full may skip the fill. At width 100, column 0 is whole,
                // but column 1 takes 36 samples a row and the rest must keep its value.
                const bool whole = rows == 64 && width_ - x >= 64;
                // Has to be read before prepare(), after which the tile has a block and no longer
                // shows that it was uniform.
                const bool fresh = !t.block && whole;
                t.prepare(!whole);
                uint8_t *d = t.data();
                if (!d)
                    throw ErrNoTileMemory;
                t.modified = 1;
                const size_t at = static_cast<size_t>(c) * columns_ + x / 64;
                tiles_[at] = d;
                fresh_[at] = fresh ? t.value >> 8 : -1;
                for (int r = 0; r < kAhead; ++r)
                    __builtin_prefetch(d + r * 64, 1);
            }
            sb.flags |= FBitmapNBit8::SuperBlk::Changed;
        }
    }
}

void TileRowWriter::put(const uint8_t *pixels)
{
    // The caller puts no more rows than the band has; r runs from 0 to 63 within a 64-row block.
    const int r = written_;
    uint8_t *out[4];
    for (int t = 0; t < columns_; ++t) {
        const int x = t * 64;
        const int n = width_ - x < 64 ? width_ - x : 64;
        for (int c = 0; c < count_; ++c) {
            out[c] = tiles_[static_cast<size_t>(c) * columns_ + t] + r * 64;
            if (r + kAhead < 64)
                __builtin_prefetch(out[c] + kAhead * 64, 1);
        }
        if (count_ == 1)
            std::memcpy(out[0], pixels + x, static_cast<size_t>(n));
        else
            split(pixels + x * count_, n, count_, out);
    }
    ++written_;
}

void TileRowWriter::settle()
{
    // With 10 rows written and a fill of 0x80, rows 10 to 63 (3456 bytes) become 0x80. Resetting
    // the marks to -1 makes a second call, such as the destructor's, do nothing.
    for (size_t i = 0; i < fresh_.size(); ++i) {
        if (fresh_[i] >= 0 && written_ < 64)
            std::memset(tiles_[i] + written_ * 64, fresh_[i], static_cast<size_t>(64 - written_) * 64);
        fresh_[i] = -1;
    }
}

bool TileRowReader::fits(FBitmap *const *planes, int count, int width, int height)
{
    for (int c = 0; c < count; ++c)
        if (planes[c] && (!dynamic_cast<const FBitmapNBit8 *>(planes[c]) || planes[c]->width != width ||
                          planes[c]->height != height))
            return false;
    return true;
}

TileRowReader::TileRowReader(FBitmap *const *planes, int count, int width)
    : width_(width), count_(count), columns_((width + 63) / 64), row_(static_cast<size_t>(width) * count),
      from_(static_cast<size_t>(columns_) * count), step_(from_.size()), values_(from_.size() * 64)
{
    for (int c = 0; c < count; ++c)
        planes_[c] = static_cast<FBitmapNBit8 *>(planes[c]);
}

void TileRowReader::open(int y0)
{
    for (int c = 0; c < count_; ++c) {
        FBitmapNBit8 *p = planes_[c];
        if (p)
            p->renderStrokeDoc();
        for (int t = 0; t < columns_; ++t) {
            const size_t at = static_cast<size_t>(c) * columns_ + t;
            int value = 0;
            if (p) {
                const int x = t * 64;
                FBitmapNBit8::SuperBlk &sb = p->superBlock(x / 256, y0 / 256);
                // A uniform super-block has no tile array, so this test must come before any
                // access to tiles[k].
                if (sb.isUniform()) {
                    value = sb.fillValue() >> 8;
                } else {
                    const int k = (x % 256) / 64 + 4 * ((y0 % 256) / 64);
                    sb.unpackTile(k);
                    const PixBlk8<64, 64> &tile = sb.tiles[k];
                    if (uint8_t *d = tile.data()) {
                        from_[at] = d;
                        step_[at] = 64;
                        for (int r = 0; r < kAhead; ++r)
                            __builtin_prefetch(d + r * 64);
                        continue;
                    }
                    value = tile.value >> 8;
                }
            }
            // Each plane and column owns 64 bytes of values_, enough for one tile row. A step of 0
            // lets get() read that same row for every r, without a special case.
            uint8_t *v = values_.data() + at * 64;
            std::memset(v, value, 64);
            from_[at] = v;
            step_[at] = 0;
        }
    }
}

void TileRowReader::get(int r, uint8_t *pixels)
{
    const uint8_t *in[4];
    for (int t = 0; t < columns_; ++t) {
        const int x = t * 64;
        const int n = width_ - x < 64 ? width_ - x : 64;
        for (int c = 0; c < count_; ++c) {
            const size_t at = static_cast<size_t>(c) * columns_ + t;
            in[c] = from_[at] + r * step_[at];
            if (r + kAhead < 64)
                __builtin_prefetch(in[c] + kAhead * step_[at]);
        }
        if (count_ == 1)
            std::memcpy(pixels + x, in[0], static_cast<size_t>(n));
        else
            join(pixels + x * count_, n, count_, in);
    }
}

} // namespace jpegrows
} // namespace QZ
