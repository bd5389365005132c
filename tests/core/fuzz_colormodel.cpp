// Colour-model records through one palette read table, as a bitmap file
// holds them. Only ErrBadData may come out (ErrNoMemory on a real shortage).
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/colour/ColorModel.h"
#include "framework/core/colour/Palette.h"

#include <cstdint>
#include <cstdlib>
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
            models.push_back(new QZ::ColorModel(1));
            models.back()->read(arc, (data[0] & 2) ? nullptr : &table);
            // What was read must write again.
            QZ::BuffArc out;
            out.version = 3;
            models.back()->write(out, true, nullptr);
        }
    } catch (QZ::Err e) {
        if (e != QZ::ErrBadData && e != QZ::ErrNoMemory)
            std::abort();
    }
    for (QZ::ColorModel *m : models)
        delete m;
    return 0;
}
