// Palette references and records through one read table, then the lookup
// maps over what was read. Only ErrBadData may come out (ErrNoMemory on a
// real shortage). Each palette read is written, read again and written to
// the same bytes.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/colour/Palette.h"
#include "tests/support/FuzzChecks.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QZ::BuffArc arc(0, 4096);
    arc.write(data, static_cast<int>(size));
    arc.seek(0);
    QZ::PaletteReadTable table;
    std::vector<QZ::Palette *> made;
    try {
        for (int i = 0; i < 8 && arc.tell() < arc.size(); ++i) {
            bool created = false;
            QZ::Palette *p = table.readRef(arc, &created);
            if (created)
                made.push_back(p);
        }
    } catch (QZ::Err e) {
        if (e != QZ::ErrBadData && e != QZ::ErrNoMemory)
            QZFuzz::fail("the reader raised another error than bad data or memory");
    }
    auto read = [](QZ::Palette &p, QZ::BuffArc &a) {
        p.readRecord(a);
        return true;
    };
    auto write = [](QZ::Palette &p, QZ::BuffArc &a) {
        p.writeRecord(a);
        return true;
    };
    for (QZ::Palette *p : made)
        QZFuzz::roundTrip(*p, read, write);
    // Building the maps is slow: only for the first palette, and only for
    // inputs that ask for it.
    if (!made.empty() && size > 0 && (data[0] & 1)) {
        made[0]->lookup(data[size - 1], 7, 200);
        made[0]->lookup(9, 9, 9);
    }
    // The table owns nothing: the palettes it made go with this reader.
    for (QZ::Palette *p : made) {
        p->nearest(3, 4, 5);
        delete p;
    }
    return 0;
}
