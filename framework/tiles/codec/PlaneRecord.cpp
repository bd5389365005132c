// The plane record and the plane block codec. The block methods reuse the
// tile codec's coders under their own numbers (1 change mask, 2 predictor,
// 4 two-level, 127 fill, 0 raw); blocks are never split.
//
// Record: lead length (4) and extension, mode (4; mode & 3: 0 raw samples,
// 1 coded blocks, 2 and 3 data skipped), width (4), height (4), constant (1),
// written (1), data size S (4), S bytes of data, trail length (4) and
// extension. The writer writes mode 1 and empty extensions.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/LittleEndian.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/ScratchBuf.h"
#include "framework/tiles/Plane8.h"
#include "framework/tiles/codec/BlockCodec.h"
#include "framework/tiles/codec/ChangeMask.h"
#include "framework/tiles/codec/PackedDiff.h"
#include "framework/core/Progress.h"

#include <climits>
#include <cstring>

namespace QZ {

namespace {

enum : int {
    kMethodRaw = 0,
    kMethodChangeMask = 1,
    kMethodPredictor = 2,
    kMethodTwoLevel = 4,
    kMethodFill = 127,
};

// Room for the method data of one block; a 64 x 64 block never needs more
// than 4098 bytes, and longer data is refused rather than overrun.
constexpr int kBlockBuffer = 8192;

// Every coded block takes at least three bytes (a fill).
constexpr int kMinBlockBytes = 3;

void put32(uint8_t *p, int32_t v) { LE::put32(p, static_cast<uint32_t>(v)); }

int64_t blocksOf(int32_t width, int32_t height)
{
    return ((static_cast<int64_t>(width) + 63) / 64) * ((static_cast<int64_t>(height) + 63) / 64);
}

// Blocks as progress steps (a stage counts in int).
int blockSteps(int64_t blocks) { return blocks > INT_MAX ? INT_MAX : static_cast<int>(blocks); }

void readSamples(Plane8 &plane, int mode, int32_t size, ARCBase &arc, Progress *progress)
{
    const int64_t n = static_cast<int64_t>(plane.width) * plane.height;
    const int64_t blocks = blocksOf(plane.width, plane.height);
    // Raw data is exactly the samples; coded data holds every block, each of
    // at least three bytes. A plane no 32-bit block can hold is never written.
    if (n == 0 || n > INT32_MAX - 4)
        QZGlobal::throwError(ErrBadData);
    if (mode == 0 ? size != n : size < kMinBlockBytes * blocks)
        QZGlobal::throwError(ErrBadData);

    BuffArc mem(0, 65536);
    readBounded(arc, size, mem);
    plane.allocate(false);
    plane.makeUnique();
    if (mode == 0) {
        std::memcpy(plane.data, mem.data(), static_cast<size_t>(n));
        return;
    }

    ProgressStage stage(progress, blockSteps(blocks));
    uint8_t block[64 * 64];
    for (int y = 0; y < plane.height; y += 64) {
        const int bh = plane.height - y < 64 ? plane.height - y : 64;
        for (int x = 0; x < plane.width; x += 64) {
            const int bw = plane.width - x < 64 ? plane.width - x : 64;
            Plane8::decodeBlock(bw, bh, block, mem);
            for (int r = 0; r < bh; ++r)
                std::memcpy(plane.data + static_cast<ptrdiff_t>(y + r) * plane.width + x, block + r * bw,
                            static_cast<size_t>(bw));
            stage.step();
        }
    }
    // The blocks must take up the data exactly, or the record is not what it
    // claims to be.
    if (mem.tell() != size)
        QZGlobal::throwError(ErrBadData);
}

void readRecord(Plane8 &plane, ARCBase &arc, Progress *progress)
{
    arc.skipBlock(); // lead extension
    const int32_t mode = arc.readInt32();
    const int32_t width = arc.readInt32();
    const int32_t height = arc.readInt32();
    const uint8_t constant = arc.readUInt8();
    const uint8_t written = arc.readUInt8();
    const int32_t size = arc.readInt32();
    if (width < 0 || height < 0)
        QZGlobal::throwError(ErrBadData);
    plane.width = width;
    plane.height = height;
    plane.constant = constant;
    plane.written = written;
    if (size > 0) {
        if ((mode & 3) < 2)
            readSamples(plane, mode & 3, size, arc, progress);
        else
            arc.skip(size);
    }
    arc.skipBlock(); // trail extension
}

} // namespace

Plane8::Plane8(ARCBase &archive, Progress *progress) : Plane8() { read(archive, progress); }

void Plane8::read(ARCBase &archive, Progress *progress)
{
    // Read into a plane of its own: a failure leaves this one as it was.
    Plane8 fresh;
    readRecord(fresh, archive, progress);
    *this = fresh;
}

void Plane8::write(ARCBase &archive, Progress *progress) const
{
    uint8_t head[26];
    put32(head, 0); // lead length
    put32(head + 4, 1);
    put32(head + 8, width);
    put32(head + 12, height);
    head[16] = constant;
    head[17] = written;
    if (!data) {
        put32(head + 18, 0);
        put32(head + 22, 0); // trail length
        archive.write(head, 26);
        return;
    }
    archive.write(head, 18);
    {
        // The data size: patched in after the blocks on an archive that can
        // seek, otherwise the blocks are gathered first.
        LengthPrefixedBlock body(archive);
        ARCBase &out = body.archive();
        ProgressStage stage(progress, blockSteps(blocksOf(width, height)));
        uint8_t block[64 * 64];
        uint8_t coded[kMaxCodedBytes];
        for (int y = 0; y < height; y += 64) {
            const int bh = height - y < 64 ? height - y : 64;
            for (int x = 0; x < width; x += 64) {
                const int bw = width - x < 64 ? width - x : 64;
                for (int r = 0; r < bh; ++r)
                    std::memcpy(block + r * bw, data + static_cast<ptrdiff_t>(y + r) * width + x,
                                static_cast<size_t>(bw));
                out.write(coded, encodeBlock(bw, bh, block, coded));
                stage.step();
            }
        }
        body.finish();
    }
    archive.writeInt32(0); // trail length
}

int Plane8::encodeBlock(int bw, int bh, const uint8_t *samples, uint8_t *out)
{
    const int n = bw * bh;
    if (tilecodec::allEqual(n, samples)) {
        out[0] = 0;
        out[1] = kMethodFill;
        out[2] = samples[0];
        return 3;
    }
    // Always the same three candidates; ties keep raw before change mask
    // before predictor. The change mask is costed in its plain form even
    // when the two-level form is then written.
    int32_t residuals[64 * 64 - 1];
    int estimate = 0;
    const int k = tilecodec::planPredictor(bw, bh, samples, residuals, &estimate);
    const int32_t cost1 = tilecodec::changeMaskSize(n, samples) + 2;
    const int32_t cost2 = estimate + 4;
    int method = kMethodRaw;
    int32_t best = n;
    if (cost1 < best) {
        best = cost1;
        method = kMethodChangeMask;
    }
    if (cost2 < best)
        method = kMethodPredictor;

    out[0] = 0;
    out[1] = static_cast<uint8_t>(method);
    if (method == kMethodRaw) {
        std::memcpy(out + 2, samples, static_cast<size_t>(n));
        return n + 2;
    }
    if (method == kMethodChangeMask) {
        int twoLevel = 0;
        const int length = tilecodec::encodeTwoLevel(n, samples, out + 4, &twoLevel);
        if (twoLevel)
            out[1] = kMethodTwoLevel;
        LE::put16(out + 2, static_cast<uint16_t>(length));
        return length + 4;
    }
    const int length = tilecodec::encodePredictor(bw, bh, samples, residuals, out + 6, k);
    put32(out + 2, length);
    return length + 6;
}

void Plane8::decodeBlock(int bw, int bh, uint8_t *out, ARCBase &archive)
{
    if (bw < 1 || bh < 1 || bw > 64 || bh > 64)
        QZGlobal::throwError(ErrBadData);
    const int n = bw * bh;
    archive.readUInt8(); // reserved: written 0, never looked at
    const uint8_t method = archive.readUInt8();
    ScratchBuf<uint8_t, kBlockBuffer> buffer;
    switch (static_cast<int8_t>(method)) {
    case kMethodRaw:
        archive.readExact(out, n);
        return;
    case kMethodChangeMask:
    case kMethodTwoLevel: {
        const int length = static_cast<uint16_t>(archive.readInt16());
        if (length > kBlockBuffer)
            QZGlobal::throwError(ErrBadData);
        buffer.reserve(length);
        archive.readExact(buffer.data, length);
        if (method == kMethodTwoLevel)
            tilecodec::decodeTwoLevel(n, buffer.data, length, out);
        else
            tilecodec::decodeChangeMask(n, buffer.data, length, out);
        return;
    }
    case kMethodPredictor: {
        const int32_t length = archive.readInt32();
        if (length < 0 || length > kBlockBuffer)
            QZGlobal::throwError(ErrBadData);
        buffer.reserve(length);
        archive.readExact(buffer.data, length);
        tilecodec::decodePredictor(bw, bh, out, buffer.data, length);
        return;
    }
    case kMethodFill:
        std::memset(out, archive.readUInt8(), static_cast<size_t>(n));
        return;
    default:
        QZGlobal::throwError(ErrBadData);
    }
}

} // namespace QZ
