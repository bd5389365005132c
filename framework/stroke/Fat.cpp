/*
 * Copies and compares colour values, and turns text-run items into framed records and back.
 * Writing goes through write, which has the virtual writeBody fill a buffer and then emits kind,
 * length, body and end marker. Reading goes through readFat, which bounds the body by that length
 * and lets the kind pick the constructor that parses it. Records carry no field tags, so a body
 * constructor has to read its fields in the order its writeBody emits them.
 */
#include "framework/stroke/Fat.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/Sjis.h"
#include "framework/core/colour/ColorSpec.h"
#include "framework/stroke/Base.h"

#include <cstring>
#include <string>

namespace QZ {
namespace FStroke {

namespace {

constexpr int kBuffStep = 65536;

// Bytes of the frame not yet read.
int32_t remaining(const BuffArc &a) { return a.size() - a.position; }

// Ends the body of every kind but the colours.
void writeBodyEnd(ARCBase &a)
{
    a.writeInt32(ARCBase::kEndExtended);
    a.writeInt32(0);
}

} // namespace

// ---- ColorValue ------------------------------------------------------------

ColorValue::ColorValue(const ColorValue &o)
    : model(o.model), words{o.words[0], o.words[1], o.words[2], o.words[3]},
      spec(o.spec ? new ColorSpec(*o.spec) : nullptr)
{
}

ColorValue &ColorValue::operator=(const ColorValue &o)
{
    if (this == &o)
        return *this;
    // The descriptor is copied before the old one is deleted, so a copy that throws leaves this
    // value unchanged.
    ColorSpec *copy = o.spec ? new ColorSpec(*o.spec) : nullptr;
    delete spec;
    spec = copy;
    model = o.model;
    std::memcpy(words, o.words, sizeof words);
    return *this;
}

ColorValue::~ColorValue() { delete spec; }

// Leaves words[3] and spec as they were: sameColour ignores the fourth word under model 0, but
// equals still looks at a descriptor that is present.
void ColorValue::fromRGB(const WRGBColor &c)
{
    model = 0;
    words[0] = c.red;
    words[1] = c.green;
    words[2] = c.blue;
}

void ColorValue::clear()
{
    model = 0;
    words[0] = words[1] = words[2] = 0;
}

bool ColorValue::sameColour(const ColorValue &o) const
{
    if (model != o.model)
        return false;
    if (model == 0)
        return words[0] == o.words[0] && words[1] == o.words[1] && words[2] == o.words[2];
    if (model == 1)
        return std::memcmp(words, o.words, sizeof words) == 0;
    return false;
}

bool ColorValue::equals(const ColorValue &o) const
{
    if (spec && o.spec)
        return *spec == *o.spec;
    if (spec || o.spec)
        return false;
    return sameColour(o);
}

// ---- framing ---------------------------------------------------------------

void Fat::write(ARCBase &archive) const
{
    // The length goes out ahead of the body, so the body is built in memory first. For a FatBold
    // it is 1 + 4 + 8 = 13 bytes: flag, amount and the two end integers.
    BuffArc body(kBuffStep, kBuffStep);
    body.version = archive.version;
    writeBody(body);
    archive.writeInt32(kind());
    archive.writeInt32(body.size());
    archive.write(body.data(), body.size());
    archive.writeInt32(ARCBase::kEndExtended);
    archive.writeInt32(0);
}

namespace {

// If the constructor throws, the new expression frees the storage itself, so damaged data leaves
// no half-built item behind.
template <typename T>
Fat *readKind(BuffArc &body)
{
    T *item = new T(body);
    return item;
}

// A new kind needs a case here and a place in the range test of readFat; outside that range the
// record is skipped and this switch is not reached.
Fat *readBody(int32_t kind, BuffArc &body)
{
    switch (kind) {
    case Fat::KindString:
        return readKind<FatString>(body);
    case Fat::KindFontName:
        return readKind<FatFontName>(body);
    case Fat::KindCharSpace:
        return readKind<FatCharSpace>(body);
    case Fat::KindFontSize:
        return readKind<FatFontSize>(body);
    case Fat::KindColor:
        return readKind<FatColor>(body);
    case Fat::KindOpeque:
        return readKind<FatOpeque>(body);
    case Fat::KindItalic:
        return readKind<FatItalic>(body);
    case Fat::KindLeading:
        return readKind<FatLeading>(body);
    case Fat::KindBold:
        return readKind<FatBold>(body);
    case Fat::KindUnderLine:
        return readKind<FatUnderLine>(body);
    case Fat::KindEdge:
        return readKind<FatEdge>(body);
    case Fat::KindShadow:
        return readKind<FatShadow>(body);
    case Fat::KindEdgeColor:
        return readKind<FatEdgeColor>(body);
    case Fat::KindShadowColor:
        return readKind<FatShadowColor>(body);
    case Fat::KindUnderLineColor:
        return readKind<FatUnderLineColor>(body);
    case Fat::KindFontBody:
        return readKind<FatFontBody>(body);
    case Fat::KindAlign:
        return readKind<FatAlign>(body);
    default:
        return nullptr;
    }
}

} // namespace

// The caller owns the result and must expect null. The end marker is read for skipped kinds too,
// which leaves the archive at the next record.
Fat *readFat(ARCBase &archive)
{
    const int32_t kind = archive.readInt32();
    const int32_t length = archive.readInt32();
    if (length < 0)
        QZGlobal::throwError(ErrBadData);
    Fat *item = nullptr;
    if (kind >= Fat::KindString && kind <= Fat::KindAlign) {
        // Known kinds read their fields inside the body's length.
        BuffArc body;
        readBounded(archive, length, body);
        item = readBody(kind, body);
    } else {
        archive.skip(length);
    }
    // item is a raw pointer, so a failed marker read would leak it without this cleanup.
    try {
        archive.readEndMarker();
    } catch (...) {
        delete item;
        throw;
    }
    return item;
}

// ---- characters ------------------------------------------------------------

FatString::FatString(const uint16_t *src, int n) : codes(nullptr), count(n < 0 ? 0 : n)
{
    codes = new uint16_t[static_cast<size_t>(count) + 1];
    if (count)
        std::memcpy(codes, src, sizeof(uint16_t) * static_cast<size_t>(count));
    codes[count] = 0;
}

// Codes never outnumber bytes, so n + 1 slots are enough. The bytes 82 A0 41 become the two codes
// 0x82A0 and 0x0041.
FatString::FatString(const char *sjis) : codes(nullptr), count(0)
{
    const size_t n = sjis ? std::strlen(sjis) : 0;
    codes = new uint16_t[n + 1];
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(sjis[i]);
        // A lead byte at the very end stands alone.
        if (isSjisLeadByte(c) && i + 1 < n) {
            // The trail byte goes through unsigned char, because a negative char would be
            // sign-extended and set the high bits of the code.
            codes[count++] = static_cast<uint16_t>(c << 8 | static_cast<unsigned char>(sjis[i + 1]));
            ++i;
        } else {
            codes[count++] = c;
        }
    }
    codes[count] = 0;
}

FatString::FatString(BuffArc &b) : codes(nullptr), count(0)
{
    const int32_t n = b.readInt32();
    // Dividing the remaining bytes keeps n * 2 from overflowing and refuses a false count before
    // anything is allocated. With 10 bytes left, n may be at most 5.
    if (n < 0 || n > remaining(b) / 2)
        QZGlobal::throwError(ErrBadData);
    codes = new uint16_t[static_cast<size_t>(n) + 1];
    b.readExact(codes, n * 2);
    codes[n] = 0;
    count = n;
    // The destructor does not run for an object whose constructor throws, so the buffer has to be
    // freed here.
    try {
        b.readEndMarker();
    } catch (...) {
        delete[] codes;
        throw;
    }
}

FatString::~FatString() { delete[] codes; }

// The terminator is not stored; the reading constructor adds it again. Three codes take 4 + 6 + 8
// = 18 bytes.
void FatString::writeBody(ARCBase &a) const
{
    a.writeInt32(count);
    a.write(codes, count * 2);
    writeBodyEnd(a);
}

// ---- face ------------------------------------------------------------------

FatFontName::FatFontName(BuffArc &b)
{
    const int32_t n = b.readInt32();
    if (n > 0) {
        if (n > remaining(b))
            QZGlobal::throwError(ErrBadData);
        // The stored bytes need not end in NUL, so they go through a string that adds one. The
        // bytes 41 42 00 43 give the name AB, while all four are skipped in the body.
        const std::string bytes(reinterpret_cast<const char *>(b.data() + b.tell()), static_cast<size_t>(n));
        b.skip(n);
        // The name is the bytes up to the first NUL.
        name.set(bytes.c_str()[0] ? bytes.c_str() : nullptr);
    }
    b.readEndMarker();
}

void FatFontName::writeBody(ARCBase &a) const
{
    if (name.isEmpty()) {
        a.writeInt32(0);
    } else {
        a.writeInt32(name.length);
        a.write(name.c_str(), name.length);
    }
    writeBodyEnd(a);
}

// ---- plain values ----------------------------------------------------------

template <int32_t K>
FatFloat<K>::FatFloat(ARCBase &body) : value(body.readFloat())
{
    body.readEndMarker();
}

template <int32_t K>
void FatFloat<K>::writeBody(ARCBase &a) const
{
    a.writeFloat(value);
    writeBodyEnd(a);
}

template <int32_t K>
FatFlag<K>::FatFlag(ARCBase &body) : on(body.readUInt8())
{
    body.readEndMarker();
}

template <int32_t K>
void FatFlag<K>::writeBody(ARCBase &a) const
{
    a.writeUInt8(on);
    writeBodyEnd(a);
}

// The template members are defined here and not in the header, so other translation units can link
// only the instantiations listed. A new kind built on FatFloat or FatFlag needs its own line.
template class FatFloat<Fat::KindCharSpace>;
template class FatFloat<Fat::KindFontSize>;
template class FatFloat<Fat::KindLeading>;
template class FatFlag<Fat::KindItalic>;
template class FatFlag<Fat::KindFontBody>;

// The field is unsigned but travels as a signed 16-bit value: 65535 is written as -1 and the cast
// turns it back into 65535.
FatOpeque::FatOpeque(ARCBase &body) : opacity(static_cast<uint16_t>(body.readInt16())) { body.readEndMarker(); }

void FatOpeque::writeBody(ARCBase &a) const
{
    a.writeInt16(static_cast<int16_t>(opacity));
    writeBodyEnd(a);
}

// Members are initialised in the order the class declares them, so that order decides how the
// bytes are read. Declaring amount before on would break the format; the underline, edge and
// shadow items depend on the same rule.
FatBold::FatBold(ARCBase &body) : on(body.readUInt8()), amount(body.readFloat()) { body.readEndMarker(); }

void FatBold::writeBody(ARCBase &a) const
{
    a.writeUInt8(on);
    a.writeFloat(amount);
    writeBodyEnd(a);
}

FatUnderLine::FatUnderLine(ARCBase &body) : on(body.readUInt8()), width(body.readFloat()), style(body.readInt32())
{
    body.readEndMarker();
}

void FatUnderLine::writeBody(ARCBase &a) const
{
    a.writeUInt8(on);
    a.writeFloat(width);
    a.writeInt32(style);
    writeBodyEnd(a);
}

FatEdge::FatEdge(ARCBase &body) : on(body.readUInt8()), width(body.readFloat()) { body.readEndMarker(); }

void FatEdge::writeBody(ARCBase &a) const
{
    a.writeUInt8(on);
    a.writeFloat(width);
    writeBodyEnd(a);
}

FatShadow::FatShadow(ARCBase &body)
    : on(body.readUInt8()), offsetX(body.readFloat()), offsetY(body.readFloat()), style(body.readInt32())
{
    body.readEndMarker();
}

void FatShadow::writeBody(ARCBase &a) const
{
    a.writeUInt8(on);
    a.writeFloat(offsetX);
    a.writeFloat(offsetY);
    a.writeInt32(style);
    writeBodyEnd(a);
}

FatAlign::FatAlign(ARCBase &body) : align(body.readInt32()) { body.readEndMarker(); }

void FatAlign::writeBody(ARCBase &a) const
{
    a.writeInt32(align);
    writeBodyEnd(a);
}

// ---- colours ---------------------------------------------------------------

FatColor::FatColor(const WRGBColor &c, ColorSpec *spec)
{
    value.fromRGB(c);
    value.spec = spec;
}

// A colour body holds the model, four words and kEndExtended, followed by a block length where the
// other kinds have 0. A length of zero or less leaves spec null.
FatColor::FatColor(ARCBase &body)
{
    value.model = body.readInt32();
    body.readExact(value.words, 8);
    if (body.readInt32() != ARCBase::kEndExtended)
        QZGlobal::throwError(ErrBadData);
    const int32_t length = body.readInt32();
    if (length > 0) {
        BuffArc block;
        readBounded(body, length, block);
        block.skipBlock();
        if (block.readUInt8())
            value.spec = new ColorSpec(block, nullptr);
    }
}

// The edge, shadow and underline colours inherit this body and differ only in kind. The block is
// written even without a descriptor: it is then 4 + 1 = 5 bytes, the zero and a cleared flag.
void FatColor::writeBody(ARCBase &a) const
{
    a.writeInt32(value.model);
    a.write(value.words, 8);
    a.writeInt32(ARCBase::kEndExtended);
    BuffArc block(kBuffStep, kBuffStep);
    block.version = a.version;
    block.writeInt32(0);
    block.writeUInt8(value.spec ? 1 : 0);
    if (value.spec)
        value.spec->write(block, nullptr);
    a.writeInt32(block.size());
    a.write(block.data(), block.size());
}

} // namespace FStroke
} // namespace QZ
