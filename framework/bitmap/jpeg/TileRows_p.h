#pragma once
// Interleaved pixel rows (N samples a pixel, N = 1..4) moved straight to and
// from the tiles of N 8-bit planes, a band of 64 rows at a time, without a
// plane band between: the JPEG coders' fast roads, and the whole-picture
// tools' way between the planes and the rows of a file.
#include "framework/bitmap/nbit/FBitmapNBit.h"

#include <cstdint>
#include <vector>

namespace QZ {

namespace jpegrows {

// Rows into the tiles. The tiles of a band of 64 rows are opened before its
// first row, exactly as a rectangle write of the band through the plane
// opens them (undo note, superblock expanded and marked changed, tile
// unpacked, made exclusive, its block filled first where the band covers it
// only in part, modified); the lines of a few rows ahead are fetched early,
// since the stores land in tiles scattered over memory. A band left
// unfinished (a failure) keeps the rows written so far and, below them, what
// the tiles held before: a fresh block gets its tile's value there, never
// stale memory.
class TileRowWriter {
public:
    // Whether every plane can take the road: 8-bit tiled planes that a
    // rectangle write would change.
    static bool fits(FBitmap *const *planes, int count);

    TileRowWriter(FBitmap *const *planes, int count, int width);
    ~TileRowWriter() { settle(); }
    TileRowWriter(const TileRowWriter &) = delete;
    TileRowWriter &operator=(const TileRowWriter &) = delete;

    // A row of width * count bytes the caller may fill before put().
    uint8_t *row() { return row_.data(); }
    // Opens the tiles of rows y0 .. y0 + rows - 1 (y0 a multiple of 64).
    void open(int y0, int rows);
    // The row (row() or any other of width * count bytes), as the next row
    // of the open band.
    void put(const uint8_t *pixels);
    void put() { put(row_.data()); }

private:
    static constexpr int kAhead = 4;

    // Rows of fresh blocks the band did not reach get their tile's value.
    void settle();

    int width_;
    int count_;
    int columns_;
    int written_ = 0;
    FBitmapNBit8 *planes_[4] = {};
    std::vector<uint8_t> row_;
    std::vector<uint8_t *> tiles_; // plane c's tile of column t at c * columns_ + t
    std::vector<int> fresh_;       // a fresh block's fill value, else -1
};

// Rows out of the tiles. A band's tiles are looked up as a rectangle read of
// the band through the plane does it (the stroke document rendered first,
// packed tiles unpacked); a uniform tile or superblock, or a missing plane
// (zeros), gives rows of its value.
class TileRowReader {
public:
    // Whether every plane can take the road: 8-bit tiled planes of the
    // picture's size, or none.
    static bool fits(FBitmap *const *planes, int count, int width, int height);

    TileRowReader(FBitmap *const *planes, int count, int width);

    // The row get(r) fills.
    uint8_t *row() { return row_.data(); }
    // Looks up the tiles of the band from row y0 (a multiple of 64).
    void open(int y0);
    // Joins row r of the open band into row(), or into pixels (width * count
    // bytes).
    void get(int r, uint8_t *pixels);
    void get(int r) { get(r, row_.data()); }

private:
    static constexpr int kAhead = 4;

    int width_;
    int count_;
    int columns_;
    FBitmapNBit8 *planes_[4] = {};
    std::vector<uint8_t> row_;
    std::vector<const uint8_t *> from_; // plane c's samples for tile column t at c * columns_ + t
    std::vector<int> step_;             // 64 along a block, 0 on a row of one value
    std::vector<uint8_t> values_;       // those rows of one value
};

} // namespace jpegrows
} // namespace QZ
