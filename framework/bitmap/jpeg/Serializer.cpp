/*
 * Reads and writes serializer records, each a version, a body length and the body. Reading goes
 * through a window bounded by the stated length and ends exactly at the record's end, whether or
 * not the version is known. Writing builds the body in memory first, because its length stands
 * before it. The SerializerJpeg constructor and writeBody must keep the same fields in the same
 * order.
 */
#include "framework/bitmap/jpeg/Serializer.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"

#include <memory>

namespace QZ {

namespace {

// A window of `remaining` bytes over another archive: a body that claims
// less than its fields take cannot read into the record after it.
class BoundedArc : public ARCBase {
public:
    BoundedArc(ARCBase &inner, int remaining) : inner_(inner), remaining(remaining)
    {
        // Copied so that code which looks at the archive's version or level finds the same values
        // through the window.
        version = inner.version;
        level = inner.level;
    }
    void readExact(void *buffer, int length) override
    {
        // Checked before the inner archive is touched: with 3 bytes left, a request for 4 throws
        // and consumes nothing.
        if (length < 0 || length > remaining)
            throw ErrBadData;
        inner_.readExact(buffer, length);
        remaining -= length;
    }
    void skip(int n) override
    {
        if (n < 0 || n > remaining)
            throw ErrBadData;
        inner_.skip(n);
        remaining -= n;
    }
    void write(const void *, int) override { throw ErrBadData; }

private:
    ARCBase &inner_;

public:
    int remaining;
};

} // namespace

Serializer *Serializer::create(ARCBase &archive)
{
    const int32_t v = archive.readInt32();
    const int32_t length = archive.readInt32();
    if (length < 0)
        throw ErrBadData;
    // A body of another version is stepped over, so the archive stands at the next record; null
    // tells the caller there is no serializer.
    if (v != 1) {
        archive.skip(length);
        return nullptr;
    }
    BoundedArc body(archive, length);
    std::unique_ptr<SerializerJpeg> s(new SerializerJpeg(body));
    // A body may be longer than the fields read from it; the rest is dropped here. If this throws,
    // the unique_ptr frees the object.
    body.skip(body.remaining);
    return s.release();
}

void Serializer::writeRecord(ARCBase &archive) const
{
    BuffArc body(20000, 65536);
    body.version = archive.version;
    body.level = archive.level;
    writeBody(body);
    archive.writeInt32(version());
    archive.writeInt32(body.size());
    archive.write(body.data(), body.size());
}

SerializerJpeg::SerializerJpeg()
    : flags(0), quality(0), words1{}, byte1(0), word2(0), bytes3{}, words4{}, byte5(0), longs6{}
{
}

SerializerJpeg::SerializerJpeg(ARCBase &a) : SerializerJpeg()
{
    flags = a.readInt32();
    quality = a.readInt16();
    for (int16_t &w : words1)
        w = a.readInt16();
    byte1 = a.readUInt8();
    word2 = a.readInt16();
    for (uint8_t &b : bytes3)
        b = a.readUInt8();
    for (int16_t &w : words4)
        w = a.readInt16();
    byte5 = a.readUInt8();
    for (int32_t &l : longs6)
        l = a.readInt32();
    // These values are not kept. writeBody puts zeros in their place, so they do not survive
    // reading and writing a record.
    a.readInt32();
    a.readInt32();
    a.skipBlock();
    a.skipBlock();
}

void SerializerJpeg::writeBody(ARCBase &a) const
{
    a.writeInt32(flags);
    a.writeInt16(quality);
    for (int16_t w : words1)
        a.writeInt16(w);
    a.writeUInt8(byte1);
    a.writeInt16(word2);
    for (uint8_t b : bytes3)
        a.writeUInt8(b);
    for (int16_t w : words4)
        a.writeInt16(w);
    a.writeUInt8(byte5);
    for (int32_t l : longs6)
        a.writeInt32(l);
    a.writeInt32(0);
    a.writeInt32(0);
    a.writeInt32(0);
    a.writeInt32(0);
}

} // namespace QZ
