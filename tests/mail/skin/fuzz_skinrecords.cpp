// The skin record readers meet damaged data. The first byte chooses the
// reader: 0 object records (with a bank, then resolveAll), 1 a variable
// section, 2 a character array, 3 an id-text table, 4 a handler list, 5 a
// window state file, 6 a help map, 7 object records whose windows (of at
// most 512 x 512 pixels) are then ticked and drawn. Only bad data
// (100005) may come out, and from drawing also the planes' refusal of an
// image past 32-bit pixel indexes (a part's own size is not bounded by its
// window's); the sanitizers watch the rest.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/tiles/MemArc.h"
#include "mail/skin/Bank.h"
#include "mail/skin/Component.h"
#include "mail/skin/FWindowBase.h"
#include "mail/skin/HelpMap.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/ScriptValueList.h"
#include "mail/skin/SkinUtil.h"
#include "mail/skin/TextChip.h"
#include "mail/skin/Value.h"
#include "mail/skin/WindowState.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace QZ;
using namespace QZ::FWindow;

namespace {

Bank &bank()
{
    static Bank *b = [] {
        auto *made = new Bank;
        const char *names[] = {"frame", "knob", "a"};
        for (const char *n : names) {
            auto *v = new ValueLong(1);
            v->name.set(n);
            made->addResource(v);
        }
        return made;
    }();
    return *b;
}

void drawWindow(Base *o)
{
    auto *c = dynamic_cast<Component *>(o);
    if (!c)
        return;
    IntRect r = c->getRect();
    r.normalize();
    if (!r.isValid() || r.right - r.left > 511 || r.bottom - r.top > 511)
        return;
    try {
        c->tick();
        c->mouseMove(Obj::Point(r.left + 3, r.top + 3));
        c->update(nullptr, nullptr);
    } catch (Err e) {
        if (e != ErrNoMemory)
            throw;
    }
}

void readRecords(MemArc &arc, bool draw)
{
    ObjTable table(16, &bank());
    std::vector<Base *> objects;
    try {
        while (arc.position < arc.length)
            objects.push_back(readObject(arc, &table));
        table.resolveAll(false);
        if (draw)
            for (Base *o : objects)
                drawWindow(o);
    } catch (Err e) {
        if (e != ErrBadData)
            std::abort();
    }
    for (Base *o : objects)
        delete o;
}

class Window : public StateWindow {
public:
    IntRect rect;
    bool getWindowRect(IntRect &r) override
    {
        r = rect;
        return true;
    }
    void moveWindow(const IntRect &r) override { rect = r; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    MemArc arc(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()));
    try {
        switch (data[0] % 8) {
        case 0:
            readRecords(arc, false);
            break;
        case 7:
            readRecords(arc, true);
            break;
        case 1: {
            ScriptValueList list;
            list.readText(arc, true);
            list.readText(arc, false);
            break;
        }
        case 2: {
            TextChipArray chips;
            chips.read(arc);
            break;
        }
        case 3: {
            IdTextTable table;
            table.read(arc);
            break;
        }
        case 4: {
            ScriptList list;
            ObjTable table(16, &bank());
            list.read(arc, &table);
            table.resolveAll(false);
            break;
        }
        case 5: {
            BuffArc file(0, 65536);
            if (!bytes.empty())
                file.write(bytes.data(), static_cast<int>(bytes.size()));
            ScriptValueList vars;
            Window w;
            loadStateBytes(file, StateLoadVariables | StateLoadLocation, 0, vars, w);
            break;
        }
        case 6:
            readHelpMapText(reinterpret_cast<const char *>(bytes.data()), bytes.size());
            lookupHelpId("HIDX");
            clearHelpTable();
            break;
        }
    } catch (Err e) {
        if (e != ErrBadData)
            std::abort();
    }
    return 0;
}
