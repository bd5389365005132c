#pragma once
// Checks of the fuzz targets: a failure aborts, which libFuzzer reports with
// the input.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace QZFuzz {

[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

// A reader may refuse its input with the bad-data error or run out of memory
// or tiles; any other failure is a fault.
inline void expectRefusal(QZ::Err e)
{
    if (e != QZ::ErrBadData && e != QZ::ErrNoMemory && e != QZ::ErrNoTileMemory)
        fail("the reader raised another error than bad data or memory");
}

// A few bytes of JPEG may claim a picture of 65535 x 65535, every row of
// which the library then makes up after the data ends: a large picture runs
// the same code as a small one. True when a frame header (any SOFn marker,
// wherever it stands) claims more pixels than maxPixels, so that a target can
// pass such a stream by and each input stays quick.
inline bool claimsLargeJpegFrame(const uint8_t *p, size_t n, long maxPixels = 1L << 16)
{
    for (size_t i = 0; i + 8 < n; ++i) {
        if (p[i] != 0xFF || p[i + 1] < 0xC0 || p[i + 1] > 0xCF || p[i + 1] == 0xC4 || p[i + 1] == 0xC8 ||
            p[i + 1] == 0xCC)
            continue;
        // FF Cn, length (2), precision (1), height (2), width (2).
        const long height = p[i + 5] << 8 | p[i + 6], width = p[i + 7] << 8 | p[i + 8];
        if (width * height > maxPixels)
            return true;
    }
    return false;
}

inline bool sameBytes(const QZ::BuffArc &a, const QZ::BuffArc &b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), static_cast<size_t>(a.size())) == 0;
}

// Writes a record that read, reads the bytes back and writes them again: the
// two writes are equal. write(record, archive) may refuse a record (false)
// the first time, not the second; read(record, archive) must take what was
// written.
template <class Record, class Read, class Write> void roundTrip(Record &first, Read read, Write write)
{
    QZ::BuffArc once;
    if (!write(first, once))
        return;
    once.seek(0);
    Record back;
    try {
        if (!read(back, once))
            fail("a written record does not read");
    } catch (QZ::Err) {
        fail("a written record does not read");
    }
    QZ::BuffArc twice;
    if (!write(back, twice) || !sameBytes(once, twice))
        fail("a record read back writes other bytes");
}

} // namespace QZFuzz
