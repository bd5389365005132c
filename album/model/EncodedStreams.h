#pragma once
// A layer's QZF stream kept as written, with a signature of everything the
// stream is written from, so that the next write of an unchanged layer copies
// the bytes instead of drawing its thumbnail and coding its tiles again.
// Portable.
#include "framework/core/ARCBase.h"

#include <cstdint>
#include <vector>

namespace QZ {
class FBitmap;
} // namespace QZ

// The growth step of the memory a stream is coded into: a page's layer or
// cover picture runs to a megabyte or more, which the archive's default
// step would copy over again at every 64 KB.
constexpr int kStreamGrowth = 1 << 20;

struct EncodedStream {
    uint64_t signature = 0; // 0: nothing kept
    std::vector<uint8_t> bytes;
    void clear()
    {
        signature = 0;
        bytes.clear();
    }
};

// A reading archive over another that keeps a copy of every byte it reads
// (the stream as stored). It never writes.
class RecordingArc : public QZ::ARCBase {
public:
    explicit RecordingArc(QZ::ARCBase &source) : source(source)
    {
        version = source.version;
        level = source.level;
    }
    void read(void *buffer, int length, int *count) override;
    void readExact(void *buffer, int length) override;
    void write(const void *, int) override;
    std::vector<uint8_t> bytes;

private:
    QZ::ARCBase &source;
};

// The signature of an 8-bit RGB layer (the page's vector layer): its stored
// properties, the bytes of its path document and the samples of its planes
// and alpha mask, with drawFirst once the document is drawn into them (as a
// write draws it; a layer just read is signed as it was read, so that
// pixels the drawing changes are coded again). 0 for a layer it cannot
// vouch for (another kind, sub-layers, a clip mask, a serializer, planes or
// a mask not of 8 bits): such a layer is written anew every time.
uint64_t layerStreamSignature(QZ::FBitmap &layer, bool drawFirst = true);
