// Area-average resampling: each destination pixel is the mean of the source
// area it covers, so reductions keep every source pixel's share and
// enlargements repeat pixels with blended seams.
#include "platform/imagelib/Scale.h"

#include <algorithm>

namespace qzimg {

RowScaler::RowScaler(int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH) : srcH_(srcH), dstW_(dstW), dstH_(dstH)
{
    // In units where a source pixel is dstW wide and a destination pixel srcW.
    tapStart_.reserve(size_t(dstW) + 1);
    for (int32_t x = 0; x < dstW; ++x) {
        tapStart_.push_back(static_cast<int32_t>(taps_.size()));
        const int64_t a = int64_t(x) * srcW, b = a + srcW;
        for (int64_t s = a / dstW; s < srcW && s * dstW < b; ++s) {
            const int64_t lo = std::max(a, s * dstW), hi = std::min(b, (s + 1) * dstW);
            if (hi > lo)
                taps_.push_back({static_cast<int32_t>(s), float(hi - lo) / float(srcW)});
        }
    }
    tapStart_.push_back(static_cast<int32_t>(taps_.size()));
    hrow_.assign(size_t(dstW) * 4, 0.f);
    acc_.assign(size_t(dstW) * 4, 0.f);
}

int RowScaler::push(const uint8_t *in)
{
    if (srcY_ >= srcH_)
        return 0;
    for (int32_t x = 0; x < dstW_; ++x) {
        float b = 0, g = 0, r = 0, a = 0;
        for (int32_t t = tapStart_[size_t(x)]; t < tapStart_[size_t(x) + 1]; ++t) {
            const uint8_t *p = in + 4 * size_t(taps_[size_t(t)].src);
            const float wa = taps_[size_t(t)].weight * p[3];
            b += wa * p[0];
            g += wa * p[1];
            r += wa * p[2];
            a += wa;
        }
        float *h = &hrow_[4 * size_t(x)];
        h[0] = b, h[1] = g, h[2] = r, h[3] = a;
    }
    // This source row covers [srcY·dstH, (srcY + 1)·dstH) in the vertical units.
    const int64_t top = int64_t(srcY_) * dstH_, bottom = top + dstH_;
    ++srcY_;
    out_.clear();
    int done = 0;
    int64_t pos = top;
    while (pos < bottom && dstY_ < dstH_) {
        const int64_t rowEnd = int64_t(dstY_ + 1) * srcH_; // end of the destination row
        const int64_t upto = std::min(bottom, rowEnd);
        const float w = float(upto - pos) / float(srcH_);
        for (size_t i = 0; i < acc_.size(); ++i)
            acc_[i] += w * hrow_[i];
        accWeight_ += w;
        pos = upto;
        if (upto == rowEnd) {
            out_.resize(size_t(done + 1) * size_t(dstW_) * 4);
            uint8_t *o = out_.data() + size_t(done) * size_t(dstW_) * 4;
            for (int32_t x = 0; x < dstW_; ++x) {
                const float *c = &acc_[4 * size_t(x)];
                // c[3] is the alpha sum (weights × alpha); the weights sum to 1.
                if (c[3] <= 0.f) {
                    o[4 * x] = o[4 * x + 1] = o[4 * x + 2] = o[4 * x + 3] = 0;
                    continue;
                }
                for (int k = 0; k < 3; ++k)
                    o[4 * x + k] = static_cast<uint8_t>(std::min(255.f, c[k] / c[3] + 0.5f));
                o[4 * x + 3] = static_cast<uint8_t>(std::min(255.f, c[3] / accWeight_ + 0.5f));
            }
            std::fill(acc_.begin(), acc_.end(), 0.f);
            accWeight_ = 0;
            ++dstY_;
            ++done;
        }
    }
    return done;
}

void compositeOver(uint8_t *p, int32_t count, uint32_t bg)
{
    const unsigned bb = bg & 255, bgn = (bg >> 8) & 255, br = (bg >> 16) & 255;
    for (int32_t i = 0; i < count; ++i, p += 4) {
        const unsigned a = p[3];
        if (a != 255) {
            p[0] = static_cast<uint8_t>((p[0] * a + bb * (255 - a) + 127) / 255);
            p[1] = static_cast<uint8_t>((p[1] * a + bgn * (255 - a) + 127) / 255);
            p[2] = static_cast<uint8_t>((p[2] * a + br * (255 - a) + 127) / 255);
            p[3] = 255;
        }
    }
}

} // namespace qzimg
