// The filter record reader meets arbitrary bytes: only bad data may come
// out, and a filter it builds must write and read back to the same bytes.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/filters/Filter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    QZ::BuffArc in(static_cast<int>(size), 0x10000);
    in.version = data[0] % 4;
    in.write(data + 1, static_cast<int>(size - 1));
    in.seek(0);
    std::unique_ptr<QZ::Pinsel::Filter> f;
    try {
        f.reset(QZ::Pinsel::Filter::readFilter(in));
    } catch (QZ::Err e) {
        if (e != QZ::ErrBadData)
            std::abort();
        return 0;
    }
    if (!f)
        return 0;
    QZ::BuffArc once(0x1000, 0x1000), twice(0x1000, 0x1000);
    once.version = twice.version = in.version;
    f->writeObject(once);
    once.seek(0);
    std::unique_ptr<QZ::Pinsel::Filter> g(QZ::Pinsel::Filter::readFilter(once));
    if (!g)
        std::abort();
    g->writeObject(twice);
    if (once.size() != twice.size() || std::memcmp(once.data(), twice.data(), static_cast<size_t>(once.size())))
        std::abort();
    return 0;
}
