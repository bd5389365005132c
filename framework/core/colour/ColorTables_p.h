#pragma once
#include <cstdint>

// Corner weights of the precise forms, out of 4096.
namespace QZ {
namespace ColorTablesDetail {

// P, Q, R: 12-bit fractions of the first, second and third input; w[k] for
// corner k (bit 2 first, bit 1 second, bit 0 third), summing to 4096.
inline void preciseWeights3(uint32_t P, uint32_t Q, uint32_t R, uint32_t w[8])
{
    const uint32_t Pn = 4096 - P, Qn = 4096 - Q, Rn = 4096 - R;
    const uint32_t pq00 = (Pn * Qn) >> 12, pq01 = (Q * Pn) >> 12, pq10 = (P * Qn) >> 12, pq11 = (P * Q) >> 12;
    w[0] = (Rn * pq00) >> 12;
    w[1] = (R * pq00) >> 12;
    w[2] = (Rn * pq01) >> 12;
    w[3] = (R * pq01) >> 12;
    w[4] = (Rn * pq10) >> 12;
    w[5] = (R * pq10) >> 12;
    w[6] = (Rn * pq11) >> 12;
    w[7] = 4096 - (w[0] + w[1] + w[2] + w[3] + w[4] + w[5] + w[6]);
}

// C, M, Y, K: 12-bit fractions of the inks; w[c * 8 + (m << 2 | y << 1 | k)]
// for the corner (c, m, y, k), summing to 4096.
inline void preciseWeights4(uint32_t C, uint32_t M, uint32_t Y, uint32_t K, uint32_t w[16])
{
    const uint32_t Cs[2] = {4096 - C, C}, Ms[2] = {4096 - M, M}, Ys[2] = {4096 - Y, Y}, Ks[2] = {4096 - K, K};
    uint32_t sum = 0;
    for (int c = 0; c < 2; ++c)
        for (int m = 0; m < 2; ++m)
            for (int y = 0; y < 2; ++y)
                for (int k = 0; k < 2; ++k) {
                    const int i = c * 8 + (m << 2 | y << 1 | k);
                    if (i == 15)
                        continue;
                    w[i] = (((Ys[y] * Ks[k]) >> 12) * ((Cs[c] * Ms[m]) >> 12)) >> 12;
                    sum += w[i];
                }
    w[15] = 4096 - sum;
}

} // namespace ColorTablesDetail
} // namespace QZ
