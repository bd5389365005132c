#include "framework/stroke/AttrString.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/LittleEndian.h"
#include "framework/core/QZGlobal.h"
#include "framework/stroke/Fat.h"

#include <cstring>
#include <vector>

namespace QZ {
namespace FStroke {

namespace {

constexpr int kBuffStep = 65536;
// The smallest item record: kind, length, marker and extension length.
constexpr int kMinRunRecord = 16;

int32_t wordAt(const uint8_t *p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

AttrString::AttrString()
    : runs(0, 16), alignment(0), direction(0), layoutWord1(0), layoutWord2(0), cacheWord(-1), mode(0)
{
}

AttrString::AttrString(ARCBase &archive, Basis *ownerDoc)
    : Attr(archive, ownerDoc), runs(0, 16), alignment(0), direction(0), layoutWord1(0), layoutWord2(0),
      cacheWord(-1), mode(0)
{
    // Not constructed until the body ends: the runs read so far are freed
    // here.
    try {
        readData(archive);
    } catch (...) {
        runs.deleteAll();
        throw;
    }
}

AttrString::~AttrString() { runs.deleteAll(); }

void AttrString::readData(ARCBase &archive)
{
    cacheWord = archive.readInt32();
    uint8_t head[20];
    archive.readExact(head, 17);
    int32_t packed;
    if (wordAt(head + 13) == ARCBase::kEndExtended) {
        // The short form: a packed byte before the three words.
        packed = head[0];
        direction = wordAt(head + 1);
        layoutWord1 = wordAt(head + 5);
        layoutWord2 = wordAt(head + 9);
    } else {
        archive.readExact(head + 17, 3);
        packed = wordAt(head);
        direction = wordAt(head + 4);
        layoutWord1 = wordAt(head + 8);
        layoutWord2 = wordAt(head + 12);
        if (wordAt(head + 16) != ARCBase::kEndExtended)
            QZGlobal::throwError(ErrBadData);
    }
    alignment = packed & 7;
    mode = (packed >> 3) & 7;
    archive.skipBlock();

    const int32_t n = archive.readInt32();
    if (n < 0)
        QZGlobal::throwError(ErrBadData);
    // Room grows as runs arrive, so a lying count fails on short data.
    runs.reserve(n < 256 ? n : 256);
    for (int32_t i = 0; i < n; ++i) {
        if (BuffArc *b = dynamic_cast<BuffArc *>(&archive); b && b->size() - b->tell() < kMinRunRecord)
            QZGlobal::throwError(ErrBadData);
        if (Fat *run = readFat(archive)) {
            try {
                runs.append(run);
            } catch (...) {
                delete run;
                throw;
            }
        }
    }
    if (archive.readInt32() != ARCBase::kEndExtended)
        QZGlobal::throwError(ErrBadData);

    const int32_t tail = archive.readInt32();
    if (tail > 0) {
        BuffArc block;
        readFramed(archive, tail, block);
        const int32_t size = block.readInt32();
        if (size < 0 || size > block.size() - block.tell())
            QZGlobal::throwError(ErrBadData);
        if (size != extraData.count)
            extraData.allocBytes(size);
        if (size > 0)
            block.readExact(extraData.data, size);
    }
    const int32_t source = archive.readInt32();
    if (source > 0) {
        BuffArc block;
        readFramed(archive, source, block);
        const int32_t length = block.readInt32();
        if (length > block.size() - block.tell())
            QZGlobal::throwError(ErrBadData);
        if (length > 0) {
            const char *bytes = reinterpret_cast<const char *>(block.data()) + block.tell();
            // The stored terminator is part of the length; a text without
            // one ends at the block's length.
            std::vector<char> text(bytes, bytes + length);
            text.push_back(0);
            sourceText.set(text.data());
            block.skip(length);
        }
        block.skipBlock();
    }
}

void AttrString::saveData(ARCBase &archive)
{
    Attr::saveData(archive);
    archive.writeInt32(cacheWord);
    archive.writeInt32((alignment & 7) | (mode & 7) << 3);
    archive.writeInt32(direction);
    archive.writeInt32(layoutWord1);
    archive.writeInt32(layoutWord2);
    archive.writeInt32(ARCBase::kEndExtended);
    archive.writeInt32(0);
    archive.writeInt32(runs.count);
    for (const Fat *run : runs)
        run->write(archive);
    archive.writeInt32(ARCBase::kEndExtended);

    BuffArc tail(kBuffStep, kBuffStep);
    tail.writeInt32(extraData.count);
    if (extraData.count > 0)
        tail.write(extraData.data, extraData.count);
    archive.writeInt32(tail.size());
    archive.write(tail.data(), tail.size());

    BuffArc source(kBuffStep, kBuffStep);
    const int32_t length = sourceText.isEmpty() ? 0 : sourceText.size() + 1;
    source.writeInt32(length);
    if (length > 0)
        source.write(sourceText.c_str(), length);
    source.writeInt32(0);
    archive.writeInt32(source.size());
    archive.write(source.data(), source.size());
}

Attr *AttrString::cloneAttr() const
{
    AttrString *c = new AttrString;
    try {
        c->runs.reserve(runs.count);
        for (const Fat *run : runs)
            c->runs.append(run->clone());
        c->alignment = alignment;
        c->direction = direction;
        c->layoutWord1 = layoutWord1;
        c->layoutWord2 = layoutWord2;
        c->mode = mode;
        c->sourceText = sourceText;
        if (extraData.count > 0) {
            c->extraData.allocBytes(extraData.count);
            std::memcpy(c->extraData.data, extraData.data, static_cast<size_t>(extraData.count));
        }
        c->copyUserData(*this);
    } catch (...) {
        delete c;
        throw;
    }
    return c;
}

} // namespace FStroke
} // namespace QZ
