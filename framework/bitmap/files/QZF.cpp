/*
 * Writes and reads a stream of typed, sized chunks that carries a bitmap record, optionally
 * preceded by a caller's block and a small thumbnail. The writer emits header, block, thumbnail,
 * main picture and end mark in that order, and the two readers loop over type and size pairs,
 * taking what they want and skipping the rest. While a stream is written or read in full, the
 * archive's version and level are replaced by the caller's, because the bitmap records are saved
 * and loaded under them. The probe collects only kinds and sizes and decodes no record.
 */
#include "framework/bitmap/files/QZF.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/ARCBase.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/tiles/Plane8.h"

#include <cstring>
#include <memory>
#include <vector>

namespace QZ {

namespace {

constexpr int kHeaderSize = 32;
const char kMagic[16] = {'M', 'o', 'r', 'l', 'a', 'n', 'g', 0, 'q', 'z', 'f', 0, 0, 0, 0, 0};
constexpr int32_t kChunkThumbnail = 0;
constexpr int32_t kChunkMain = 1;
constexpr int32_t kChunkEnd = 255;

// Sets an archive's version and level for one call and restores them on
// every exit.
class Formats {
public:
    // The old values are captured in the initialiser list, before the body overwrites them. The
    // archive is held by reference and must outlive this object.
    Formats(ARCBase &a, int version, int level) : a_(a), version_(a.version), level_(a.level)
    {
        a.version = version;
        a.level = level;
    }
    ~Formats()
    {
        a_.version = version_;
        a_.level = level_;
    }
    Formats(const Formats &) = delete;
    Formats &operator=(const Formats &) = delete;

private:
    ARCBase &a_;
    int version_;
    int level_;
};

// The header's version, or -1 when the magic differs.
int readHeader(ARCBase &a)
{
    // Short data fails in readExact; -1 is returned only for a full header with another magic.
    uint8_t h[kHeaderSize];
    a.readExact(h, kHeaderSize);
    if (std::memcmp(h, kMagic, sizeof kMagic) != 0)
        return -1;
    // High byte first: the bytes 2 and 0 give 512, the highest version the readers accept.
    return h[16] * 256 + h[17];
}

// Negative sizes must be caught before skip. The main chunk is written with size -1, so it can be
// parsed but not skipped.
void skipChunk(ARCBase &a, int32_t size)
{
    if (size < 0)
        throw ErrBadData;
    a.skip(size);
}

// Mean of each box of source samples; the planes of both are 8-bit rows.
void boxReduce(const Plane8 &src, Plane8 &dst)
{
    // dst.data must already be allocated. Rows are taken as packed, with the width as the distance
    // between them.
    const int sw = src.width, sh = src.height, dw = dst.width, dh = dst.height;
    if (!src.data) {
        // A read that covers a uniform picture leaves the plane uniform.
        std::memset(dst.data, src.constant, static_cast<size_t>(dw) * dh);
        return;
    }
    for (int y = 0; y < dh; ++y) {
        // Neighbouring boxes share their edges, so no row is missed or counted twice when
        // shrinking. Reducing 300 rows to 128 gives rows 0 to 2, then 2 to 4, then 4 to 7, each
        // end excluded. The product is formed in 64 bits so that it cannot overflow an int.
        const int y0 = static_cast<int>(static_cast<long long>(y) * sh / dh);
        int y1 = static_cast<int>(static_cast<long long>(y + 1) * sh / dh);
        // When dst is the taller plane a box can come out empty: with 1 source row and 2 target
        // rows, the first box is 0 to 0 and becomes 0 to 1. This also keeps the divisor n above
        // zero.
        if (y1 <= y0)
            y1 = y0 + 1;
        for (int x = 0; x < dw; ++x) {
            const int x0 = static_cast<int>(static_cast<long long>(x) * sw / dw);
            int x1 = static_cast<int>(static_cast<long long>(x + 1) * sw / dw);
            if (x1 <= x0)
                x1 = x0 + 1;
            unsigned long long sum = 0;
            for (int yy = y0; yy < y1; ++yy) {
                const uint8_t *row = src.data + static_cast<size_t>(yy) * sw;
                for (int xx = x0; xx < x1; ++xx)
                    sum += row[xx];
            }
            const unsigned long long n = static_cast<unsigned long long>(y1 - y0) * (x1 - x0);
            // Adding n / 2 rounds to nearest: a sum of 7 over 4 samples gives (7 + 2) / 4 = 2,
            // where plain division would give 1.
            dst.data[static_cast<size_t>(y) * dw + x] = static_cast<uint8_t>((sum + n / 2) / n);
        }
    }
}

// A copy of a plane or RGB / CMYK container reduced to fit within the
// thumbnail box, keeping the aspect ratio; none for other kinds.
FBitmap *reducedCopy(FBitmap &b)
{
    // The longer side becomes 128 and the other follows: 1000 x 500 gives 128 x 64. The divisor is
    // the longer side, and writeQZF calls this only when a side exceeds 128, so it is not zero.
    const int w = b.width, h = b.height;
    int tw, th;
    if (w >= h) {
        tw = kQZFThumbnailSide;
        th = static_cast<int>(static_cast<long long>(h) * kQZFThumbnailSide / w);
    } else {
        th = kQZFThumbnailSide;
        tw = static_cast<int>(static_cast<long long>(w) * kQZFThumbnailSide / h);
    }
    // A very flat picture would lose a side: for 2000 x 10 the height is 10 * 128 / 2000 = 0,
    // raised to 1.
    if (tw < 1)
        tw = 1;
    if (th < 1)
        th = 1;
    // The copy has 8 bits per channel whatever the depth of the source.
    std::unique_ptr<FBitmap> t;
    if (b.isNBit())
        t.reset(FBitmap::newPlane(tw, th, b.createFlags, 8, nullptr));
    else if (b.kind() == FBitmap::KindRGB)
        t.reset(new FBitmapRGB(tw, th, b.createFlags, 8, true));
    else if (b.kind() == FBitmap::KindCMYK)
        t.reset(new FBitmapCMYK(tw, th, b.createFlags, 8, true));
    if (!t)
        return nullptr;
    // A single plane acts as its own only channel; containers are reduced child by child.
    const int n = b.isNBit() ? 1 : b.childCount();
    for (int i = 0; i < n; ++i) {
        FBitmap *from = b.isNBit() ? &b : b.childAt(i);
        FBitmap *to = b.isNBit() ? t.get() : t->childAt(i);
        if (!from || !to)
            continue;
        // The full-size buffer lives for one pass of the loop, so only one channel is held at full
        // size at a time.
        Plane8 src(w, h);
        src.allocate(true);
        from->readRect8(FBitmap::Point{0, 0}, FBitmap::Point{0, 0}, w, h, src);
        Plane8 dst(tw, th);
        dst.allocate(false);
        boxReduce(src, dst);
        to->writeRect8(FBitmap::Point{0, 0}, FBitmap::Point{0, 0}, tw, th, dst, false);
    }
    return t.release();
}

// The chunk size precedes the record but is known only after saving it. A seekable archive gets
// placeholders that are filled in later; for others the record is first collected in memory.
void writeThumbnail(FBitmap &thumb, ARCBase &a)
{
    a.writeInt32(kChunkThumbnail);
    if (a.isRandomAccess()) {
        // Marks the size word, the first of four placeholders for size, kind, width and height.
        const int at = a.tell();
        for (int i = 0; i < 4; ++i)
            a.writeInt32(0);
        thumb.save(a, nullptr, nullptr, nullptr);
        const int end = a.tell();
        a.seek(at);
        // The size excludes its own word but includes the three after it: a 100-byte record ends
        // at at + 116, giving 112. The buffered path reaches the same value as record.size() + 12.
        a.writeInt32(end - at - 4);
        a.writeInt32(thumb.kind());
        a.writeInt32(thumb.width);
        a.writeInt32(thumb.height);
        // Back to the end of the record, or the next chunk would overwrite it.
        a.seek(end);
        return;
    }
    BuffArc record(200000, 200000);
    // The buffer must save under the same version and level as the archive, since the record is
    // later read back from the archive itself.
    record.version = a.version;
    record.level = a.level;
    thumb.save(record, nullptr, nullptr, nullptr);
    a.writeInt32(record.size() + 12);
    a.writeInt32(thumb.kind());
    a.writeInt32(thumb.width);
    a.writeInt32(thumb.height);
    a.write(record.data(), record.size());
}

} // namespace

void writeQZF(FBitmap &bitmap, ARCBase &a, Progress *progress, const void *block, int blockLength,
              int32_t blockType, int version, int level, Array<FBitmap *> *keepColors, bool thumbnail)
{
    // Has to come before any save, as writeThumbnail and the main record both use the archive's
    // version and level.
    Formats formats(a, version, level);
    uint8_t h[kHeaderSize] = {};
    std::memcpy(h, kMagic, sizeof kMagic);
    h[16] = version != 0 ? 2 : 1;
    a.write(h, kHeaderSize);
    if (block) {
        a.writeInt32(blockType);
        a.writeInt32(blockLength);
        a.write(block, blockLength);
    }
    if (thumbnail) {
        if (bitmap.width <= kQZFThumbnailSide && bitmap.height <= kQZFThumbnailSide) {
            // A picture that fits is its own thumbnail: its record is what
            // a copy's would be.
            writeThumbnail(bitmap, a);
        } else if (FBitmap *reduced = reducedCopy(bitmap)) {
            // Takes ownership of the reduced copy, so it is freed even if writing throws.
            std::unique_ptr<FBitmap> copy(reduced);
            writeThumbnail(*copy, a);
        }
    }
    a.writeInt32(kChunkMain);
    // The main picture's length is not recorded; a reader gets past this chunk by parsing its
    // record.
    a.writeInt32(-1);
    a.writeInt32(bitmap.kind());
    a.writeInt32(bitmap.width);
    a.writeInt32(bitmap.height);
    bitmap.save(a, progress, keepColors, nullptr);
    a.writeInt32(kChunkEnd);
    a.writeInt32(0);
}

FBitmap *readQZF(ARCBase &a, bool thumbnailWanted, Progress *progress, void *block, int *blockLength,
                 int32_t blockType, int version, int level)
{
    Formats formats(a, version, level);
    // blockLength is both input and output, so the wanted length is saved before it is cleared.
    // The -1 used without a pointer cannot match, because a matching size must be at least 0.
    const int expected = blockLength ? *blockLength : -1;
    if (blockLength)
        *blockLength = 0;
    const int v = readHeader(a);
    if (v < 0 || v > kQZFMaxVersion)
        throw ErrBadData;
    std::unique_ptr<FBitmap> picture;
    for (;;) {
        const int32_t type = a.readInt32();
        const int32_t size = a.readInt32();
        if (type == kChunkEnd)
            break;
        // Only the upper 16 bits are compared, so 0x10000 and 0x10005 match each other. A later
        // match overwrites an earlier one.
        if (block && blockLength && (type >> 16) == (blockType >> 16) && size == expected && size >= 0) {
            a.readExact(block, size);
            *blockLength = size;
            continue;
        }
        if (thumbnailWanted) {
            if (type != kChunkThumbnail) {
                skipChunk(a, size);
                continue;
            }
            // Kind, width and height are read only to reach the record, which is all
            // createFromRecord needs.
            a.readInt32();
            a.readInt32();
            a.readInt32();
            picture.reset(FBitmap::createFromRecord(a, nullptr, nullptr));
            // Stops right after the thumbnail's record, leaving the main picture and end mark
            // unread.
            break;
        }
        if (type == kChunkMain) {
            // One main picture a stream: a second would replace (and lose)
            // the first.
            if (picture)
                throw ErrBadData;
            a.readInt32();
            a.readInt32();
            a.readInt32();
            // The unique_ptr frees the picture if a later chunk throws. Reading goes on to the end
            // mark, so the archive is left after the whole stream.
            picture.reset(FBitmap::createFromRecord(a, progress, nullptr));
            continue;
        }
        skipChunk(a, size);
    }
    return picture.release();
}

bool probeQZF(ARCBase &a, QZFProbe *out, void *block, int *blockLength, int32_t blockType)
{
    QZFProbe p = {};
    const int expected = blockLength ? *blockLength : -1;
    if (blockLength)
        *blockLength = 0;
    p.version = readHeader(a);
    // The version is reported even when the probe fails, as -1 for a wrong magic. The other fields
    // of out are filled only on success.
    if (out)
        out->version = p.version;
    if (p.version < 0 || p.version > kQZFMaxVersion)
        return false;
    for (;;) {
        const int32_t type = a.readInt32();
        const int32_t size = a.readInt32();
        if (block && blockLength && type == blockType && size == expected && size >= 0) {
            a.readExact(block, size);
            *blockLength = size;
            continue;
        }
        if (type == kChunkThumbnail) {
            // The three words read next take 12 bytes; a smaller size would make the skip below
            // negative.
            if (size < 12)
                return false;
            p.thumbKind = a.readInt32();
            p.thumbWidth = a.readInt32();
            p.thumbHeight = a.readInt32();
            a.skip(size - 12);
            continue;
        }
        if (type == kChunkMain) {
            p.mainKind = a.readInt32();
            p.mainWidth = a.readInt32();
            p.mainHeight = a.readInt32();
            if (out)
                *out = p;
            // Stops before the main record, so the archive is not left at the end of the stream.
            return true;
        }
        if (size < 0)
            return false;
        a.skip(size);
    }
}

} // namespace QZ
