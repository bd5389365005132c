// The saved-state and colour file readers meet arbitrary bytes: only the
// bad-data error may come out, and no size read drives a large allocation.
// A file that reads is written, read again and written to the same bytes.
#include "album/model/StateStore.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "tests/support/FuzzChecks.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct ColourFile {
    QZ::Array<QZ::WRGBColor> palette;
    QZ::Array<float> widths;
};

bool readState(StateStore &store, QZ::BuffArc &arc) { return store.readStateFile(arc, arc.size()); }
bool writeState(StateStore &store, QZ::BuffArc &arc)
{
    store.writeStateFile(arc);
    return true;
}
bool readColours(ColourFile &file, QZ::BuffArc &arc)
{
    return StateStore::readColourFile(arc, arc.size(), file.palette, file.widths);
}
bool writeColours(ColourFile &file, QZ::BuffArc &arc)
{
    StateStore::writeColourFile(arc, file.palette, file.widths);
    return true;
}

} // namespace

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
                if (readState(store, arc))
                    QZFuzz::roundTrip(store, readState, writeState);
            } else {
                ColourFile file;
                if (readColours(file, arc))
                    QZFuzz::roundTrip(file, readColours, writeColours);
            }
        } catch (QZ::Err e) {
            if (e != QZ::ErrBadData)
                QZFuzz::fail("the reader raised another error than bad data");
        }
    }
    return 0;
}
