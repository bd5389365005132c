// The saved-state and colour file readers meet arbitrary bytes: only the
// bad-data error may come out, and no size read drives a large allocation.
#include "album/model/StateStore.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (int which = 0; which < 2; ++which) {
        QZ::BuffArc arc;
        if (size)
            arc.write(data, static_cast<int>(size));
        arc.seek(0);
        try {
            if (which == 0) {
                StateStore store;
                store.readStateFile(arc, static_cast<int64_t>(size));
            } else {
                QZ::Array<QZ::WRGBColor> palette;
                QZ::Array<float> widths;
                StateStore::readColourFile(arc, static_cast<int64_t>(size), palette, widths);
            }
        } catch (QZ::Err e) {
            if (e != QZ::ErrBadData)
                std::abort();
        }
    }
    return 0;
}
