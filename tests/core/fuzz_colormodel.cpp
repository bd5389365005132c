// Colour-model records through one palette read table, as a bitmap file
// holds them. Only ErrBadData may come out (ErrNoMemory on a real shortage).
// What was read writes again, reads back equal and writes the same bytes.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/colour/ColorModel.h"
#include "framework/core/colour/Palette.h"
#include "tests/support/FuzzChecks.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    QZ::BuffArc arc(0, 4096);
    arc.write(data + 1, static_cast<int>(size - 1));
    arc.seek(0);
    arc.version = data[0] & 1 ? 3 : 2;
    QZ::PaletteReadTable table;
    std::vector<QZ::ColorModel *> models;
    try {
        for (int i = 0; i < 8 && arc.tell() < arc.size(); ++i) {
            auto model = std::make_unique<QZ::ColorModel>(1);
            model->read(arc, (data[0] & 2) ? nullptr : &table);
            models.push_back(model.release());
        }
    } catch (QZ::Err e) {
        if (e != QZ::ErrBadData && e != QZ::ErrNoMemory)
            QZFuzz::fail("the reader raised another error than bad data or memory");
    }
    // Each model read, with its palette, through tables of its own.
    for (const QZ::ColorModel *m : models) {
        QZ::BuffArc once, twice;
        once.version = twice.version = 3;
        QZ::PaletteWriteTable written, rewritten;
        m->write(once, true, &written);
        once.seek(0);
        QZ::PaletteReadTable readBack;
        QZ::ColorModel back(1);
        try {
            back.read(once, &readBack);
        } catch (QZ::Err) {
            QZFuzz::fail("a written model does not read");
        }
        if (!(back == *m))
            QZFuzz::fail("a model read back differs");
        back.write(twice, true, &rewritten);
        if (!QZFuzz::sameBytes(once, twice))
            QZFuzz::fail("a model read back writes other bytes");
    }
    for (QZ::ColorModel *m : models)
        delete m;
    return 0;
}
