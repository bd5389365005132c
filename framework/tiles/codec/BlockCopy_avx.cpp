// The AVX road of copyStoredBlock: four 32-byte loads from the source as it
// lies and four stores a step.
#include "framework/tiles/codec/BlockCopy_p.h"

#include "framework/core/CpuAvx.h"

#include <immintrin.h>

namespace QZ {
namespace tilecodec {
namespace avx {

namespace {

const bool kDetected = cpuAvxUsable();
bool allowed = true;

} // namespace

bool available() { return kDetected && allowed; }

bool allow(bool on)
{
    const bool was = allowed;
    allowed = on;
    return was;
}

__attribute__((target("avx"))) void copy(void *to, const void *from, int n)
{
    const uint8_t *s = static_cast<const uint8_t *>(from);
    uint8_t *d = static_cast<uint8_t *>(to);
    for (int i = 0; i < n; i += 128) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i + 32));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i + 64));
        const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i + 96));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + i), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + i + 32), b);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + i + 64), c);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + i + 96), e);
    }
    _mm256_zeroupper();
}

} // namespace avx
} // namespace tilecodec
} // namespace QZ
