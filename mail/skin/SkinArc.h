#pragma once
#include "framework/core/ARCBase.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"

#include <cstdint>

namespace QZ {
namespace FWindow {

// The part of an outer archive that one record body occupies: reads past
// its end fail with bad data (100005) and move nothing, so that a damaged
// length inside the body cannot read into the next record. Writing is not
// supported (bodies are written into a memory archive).
class LimitArc : public ARCBase {
public:
    LimitArc(ARCBase &outer, int32_t length);

    void read(void *buffer, int length, int *count) override;
    void readExact(void *buffer, int length) override;
    void write(const void *buffer, int length) override;
    void skip(int n) override;

    int32_t remaining() const { return remaining_; }
    // Skips what the body's reader left unread.
    void skipRest();

private:
    ARCBase &outer_;
    int32_t remaining_;
};

// Bytes an archive may still deliver: exact for a record body and the memory
// archives, a large bound for a stream whose end is not known.
int32_t bytesLeft(ARCBase &archive);

// A count of stored items, each at least itemBytes long, checked against
// the bytes left: a count that no data can back is bad data (100005).
int32_t readCount(ARCBase &archive, int32_t itemBytes);

// A string field: a uint32 length counting the terminating NUL, which is
// stored too, then that many bytes; length 0 means no string. A length
// beyond the bytes left is bad data.
void readStringField(ARCBase &archive, String &out);
void writeStringField(ARCBase &archive, const String &text);

// An extension block: a uint32 length and that many bytes, skipped on
// reading; written empty.
void skipExtension(ARCBase &archive);
inline void writeExtension(ARCBase &archive) { archive.writeInt32(0); }

// A rectangle as 20 bytes: left, top, right, bottom (int32) and a word
// whose bit 0 is the valid flag.
IntRect readRectRecord(ARCBase &archive);
void writeRectRecord(ARCBase &archive, const IntRect &rect);

} // namespace FWindow
} // namespace QZ
