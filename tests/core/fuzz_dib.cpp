// Arbitrary blocks as a clipboard bitmap: the reader either refuses the
// block or hands over exactly height rows, each read inside the block.
#include "framework/core/Dib.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Sink : QZ::DibRowSink {
    int rows = 0;
    unsigned sum = 0;
    int width = 0;
    void rgbRow(int, const uint8_t *r, const uint8_t *g, const uint8_t *b) override
    {
        ++rows;
        for (int x = 0; x < width; ++x)
            sum += r[x] + g[x] + b[x];
    }
    void indexRow(int, const uint8_t *idx) override
    {
        ++rows;
        for (int x = 0; x < width; ++x)
            sum += idx[x];
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A heap copy of exactly size bytes, so that a read past it is caught.
    std::vector<uint8_t> block(data, data + size);
    QZ::DibInfo info;
    Sink sink;
    if (QZ::readDibHeader(block.data(), block.size(), info) == QZ::DibResult::Ok)
        sink.width = info.width;
    if (QZ::decodeDib(block.data(), block.size(), info, sink) == QZ::DibResult::Ok) {
        if (sink.rows != info.height)
            std::abort();
    } else if (sink.rows != 0) {
        std::abort();
    }
    return 0;
}
