#pragma once
// Checks of the fuzz targets: a failure aborts, which libFuzzer reports with
// the input.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"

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
