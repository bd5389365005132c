#pragma once
#include <cstdint>

namespace QZ {

class ARCBase;

// How a bitmap record stores a layer's planes instead of tile records. A
// bitmap gets one only from a record being read; the record reader deletes it
// once the pixels are in.
class Serializer {
public:
    virtual int version() const = 0;
    virtual ~Serializer() = default;
    virtual void writeBody(ARCBase &archive) const = 0;

    // Reads a serializer record (version, body length, body). Version 1 is
    // the JPEG kind; any other version is skipped by its length and gives
    // none. ErrBadData for a negative length or short data.
    static Serializer *create(ARCBase &archive);
    // The body into a memory archive first, then version, length and body.
    void writeRecord(ARCBase &archive) const;
};

// Planes stored as one JPEG stream. Only the flags and the quality mean
// anything here; the other words are kept as read.
class SerializerJpeg : public Serializer {
public:
    SerializerJpeg();
    // The body as writeBody writes it; its two trailing extension blocks
    // are skipped by their lengths.
    explicit SerializerJpeg(ARCBase &archive);
    int version() const override { return 1; }
    void writeBody(ARCBase &archive) const override;

    // Bit 0 of the low 16 bits: use `quality` instead of the library's.
    bool usesQuality() const { return (flags & 0xFFFF) & 1; }

    int32_t flags;
    int16_t quality; // 0 to 100
    int16_t words1[3];
    uint8_t byte1;
    int16_t word2;
    uint8_t bytes3[4];
    int16_t words4[2];
    uint8_t byte5;
    int32_t longs6[2];
};

} // namespace QZ
