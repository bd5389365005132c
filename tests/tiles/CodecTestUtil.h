#pragma once
// Sample blocks for the coding tests: hex byte strings and random textures
// of a chosen kind, so that every coder meets its good and bad cases.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace QZTest {

inline std::vector<uint8_t> hexBytes(const std::string &hex)
{
    std::vector<uint8_t> out;
    unsigned v = 0;
    int digits = 0;
    for (char c : hex) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        if (d < 0)
            continue;
        v = v << 4 | static_cast<unsigned>(d);
        if (++digits == 2) {
            out.push_back(static_cast<uint8_t>(v));
            v = 0;
            digits = 0;
        }
    }
    return out;
}

inline std::string toHex(const uint8_t *p, int n)
{
    static const char *digits = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i)
            s += ' ';
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

enum class Texture { Noise, Walk, Runs, Flat };

// n samples of at most `bits` bits: noise, a random walk with steps up to
// `step`, runs of random length, or one value.
template <typename S>
std::vector<S> texture(std::mt19937 &rng, int n, Texture kind, int step)
{
    const uint32_t maxValue = sizeof(S) == 1 ? 0xFF : 0xFFFF;
    std::uniform_int_distribution<uint32_t> any(0, maxValue);
    std::vector<S> s(static_cast<size_t>(n));
    uint32_t v = any(rng);
    for (int i = 0; i < n; ++i) {
        switch (kind) {
        case Texture::Noise:
            v = any(rng);
            break;
        case Texture::Walk: {
            std::uniform_int_distribution<int> d(-step, step);
            v = static_cast<uint32_t>(static_cast<int>(v) + d(rng)) & maxValue;
            break;
        }
        case Texture::Runs:
            if (rng() % 9 == 0)
                v = any(rng);
            break;
        case Texture::Flat:
            break;
        }
        s[static_cast<size_t>(i)] = static_cast<S>(v);
    }
    return s;
}

// A heap copy of exactly the given bytes, so that any read beyond them is
// caught by the address sanitizer.
struct ExactBytes {
    explicit ExactBytes(const std::vector<uint8_t> &v) : size(static_cast<int>(v.size())), data(new uint8_t[v.size()])
    {
        for (size_t i = 0; i < v.size(); ++i)
            data[i] = v[i];
    }
    ~ExactBytes() { delete[] data; }
    ExactBytes(const ExactBytes &) = delete;
    ExactBytes &operator=(const ExactBytes &) = delete;
    int size;
    uint8_t *data;
};

} // namespace QZTest
