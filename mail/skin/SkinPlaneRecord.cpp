// The plane record of skin files. Its layout is the framework's plane
// record (framework/tiles/codec/PlaneRecord.cpp): the writer hands the
// pixels to that writer, the reader decodes the same tiles with the same
// block codec, but keeps the data encoded until asked when the skin images
// want it so.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/Plane8.h"
#include "framework/core/Progress.h"
#include "mail/skin/SkinPlane8.h"

#include <climits>
#include <cstring>

namespace QZ {

namespace {

// Every coded tile takes at least three bytes (a fill).
constexpr int64_t kMinTileBytes = 3;

} // namespace

void SkinPlane8::read(ARCBase &archive, bool decodeNow, BuffArc *encodedStore)
{
    freeData();
    archive.skipBlock(); // lead extension
    encoding = archive.readInt32();
    const int32_t w = archive.readInt32();
    const int32_t h = archive.readInt32();
    value = archive.readUInt8();
    modified = archive.readUInt8();
    encodedSize = archive.readInt32();
    if (w < 0 || h < 0 || encodedSize < 0)
        QZGlobal::throwError(ErrBadData);
    width = w;
    height = h;
    if (decodeNow) {
        decode(archive);
    } else if (encodedStore && encodedSize > 0) {
        // Appended to the store through a bounded read: memory grows only
        // with bytes the archive has delivered.
        BuffArc piece;
        readBounded(archive, encodedSize, piece);
        encodedStore->write(piece.data(), piece.size());
    } else {
        archive.skip(encodedSize);
    }
    archive.skipBlock(); // trail extension
}

void SkinPlane8::decode(ARCBase &archive, Progress *progress)
{
    if (encodedSize <= 0)
        return;
    const int kind = encoding & 3;
    if (kind >= 2) {
        archive.skip(encodedSize);
        return;
    }
    const int64_t n = static_cast<int64_t>(width) * height;
    const int64_t tiles = ((static_cast<int64_t>(width) + 63) / 64) * ((static_cast<int64_t>(height) + 63) / 64);
    // Raw data is exactly the pixels; coded data holds every tile.
    if (n == 0 || n > INT32_MAX || (kind == 0 ? encodedSize != n : encodedSize < kMinTileBytes * tiles))
        QZGlobal::throwError(ErrBadData);
    BuffArc mem;
    readBounded(archive, encodedSize, mem);
    freeData();
    allocate(false);
    if (kind == 0) {
        std::memcpy(data, mem.data(), static_cast<size_t>(n));
        return;
    }
    ProgressStage stage(progress, static_cast<int>(tiles));
    uint8_t tile[64 * 64];
    for (int y = 0; y < height; y += 64) {
        const int th = height - y < 64 ? height - y : 64;
        for (int x = 0; x < width; x += 64) {
            const int tw = width - x < 64 ? width - x : 64;
            Plane8::decodeBlock(tw, th, tile, mem);
            for (int r = 0; r < th; ++r)
                std::memcpy(data + static_cast<ptrdiff_t>(y + r) * width + x, tile + r * tw, static_cast<size_t>(tw));
            stage.step();
        }
    }
    // The tiles must take up the data exactly.
    if (mem.tell() != encodedSize)
        QZGlobal::throwError(ErrBadData);
}

void SkinPlane8::write(ARCBase &archive, Progress *progress) const
{
    // The framework's writer over a copy of the pixels: the same record
    // byte for byte.
    Plane8 plane(width, height, value);
    if (data) {
        plane.allocate(false);
        std::memcpy(plane.data, data, static_cast<size_t>(width) * height);
    }
    plane.written = modified;
    plane.write(archive, progress);
}

} // namespace QZ
