// Gradient description records (flag block, data block, shared pattern).
// Only ErrBadData may come out (ErrNoMemory on a real shortage).
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/colour/ColorSpec.h"
#include "framework/core/colour/SharedPattern.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QZ::BuffArc arc(0, 4096);
    arc.write(data, static_cast<int>(size));
    arc.seek(0);
    try {
        QZ::ColorSpec first(arc, nullptr);
        QZ::ColorSpec second(arc, &first);
        QZ::BuffArc out;
        second.write(out, &first);
        (void)(first == second);
    } catch (QZ::Err e) {
        if (e != QZ::ErrBadData && e != QZ::ErrNoMemory)
            std::abort();
    }
    if (QZ::SharedPattern::registry.count != 0)
        std::abort(); // every pattern went with its specs
    return 0;
}
