#pragma once
// Shared by the decoder fuzz targets: runs a decode that may refuse its
// input with the bad-data error and with nothing else.
#include "framework/core/Err.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

namespace QZFuzz {

template <typename F>
bool decodeOrRefuse(F f)
{
    try {
        f();
        return true;
    } catch (QZ::Err e) {
        if (e != QZ::ErrBadData) {
            std::fprintf(stderr, "decoder raised %d\n", static_cast<int>(e));
            std::abort();
        }
        return false;
    }
}

// As decodeOrRefuse for the record readers, which may also find the tile
// pools exhausted.
template <typename F>
bool readOrRefuse(F f)
{
    try {
        f();
        return true;
    } catch (QZ::Err e) {
        if (e != QZ::ErrBadData && e != QZ::ErrNoTileMemory) {
            std::fprintf(stderr, "reader raised %d\n", static_cast<int>(e));
            std::abort();
        }
        return false;
    }
}

[[noreturn]] inline void mismatch(const char *what)
{
    std::fprintf(stderr, "round trip differs: %s\n", what);
    std::abort();
}

// Reads input bytes as samples of the given type (little-endian).
template <typename S>
std::vector<S> samplesFrom(const uint8_t *p, size_t size, int n)
{
    std::vector<S> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const size_t at = static_cast<size_t>(i) * sizeof(S);
        unsigned v = at < size ? p[at] : 0;
        if (sizeof(S) == 2)
            v |= (at + 1 < size ? p[at + 1] : 0u) << 8;
        s[static_cast<size_t>(i)] = static_cast<S>(v);
    }
    return s;
}

} // namespace QZFuzz
