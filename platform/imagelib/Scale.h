// Streaming area-average resampling of B, G, R, A rows to any size, with
// colours weighted by alpha; and compositing over a background colour.
// Internal to the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qzimg {

class RowScaler {
public:
    // Source and destination sizes, each at least 1.
    RowScaler(int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH);
    // Takes the next source row; answers how many destination rows became
    // complete (0, 1 or more when enlarging); take each with row(i).
    int push(const uint8_t *bgra);
    const uint8_t *row(int i) const { return out_.data() + size_t(i) * size_t(dstW_) * 4; }

private:
    struct Tap {
        int32_t src;
        float weight;
    };
    int32_t srcH_, dstW_, dstH_;
    std::vector<int32_t> tapStart_; // taps of destination column x: [tapStart_[x], tapStart_[x + 1])
    std::vector<Tap> taps_;
    std::vector<float> hrow_; // the source row scaled across: premultiplied B, G, R and A
    std::vector<float> acc_;  // the destination row being summed
    std::vector<uint8_t> out_;
    int32_t srcY_ = 0; // source rows taken
    int32_t dstY_ = 0; // destination rows given
    float accWeight_ = 0;
};

// Puts the pixels over an opaque background (0xAARRGGBB, alpha ignored).
void compositeOver(uint8_t *bgra, int32_t count, uint32_t background);

} // namespace qzimg
