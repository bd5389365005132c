#include "framework/stroke/Aid.h"

#include "framework/core/OwnPtr.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/Unit.h"

#include <cstring>

namespace QZ {
namespace FStroke {

AidUnitChgUsrBuff::AidUnitChgUsrBuff(void *v, Unit *u, const void *block, int size) : Aid(v), unit(u)
{
    if (block && size > 0) {
        data.allocBytes(size);
        std::memcpy(data.data, block, static_cast<size_t>(size));
    }
}

void AidUnitChgUsrBuff::run(Drafter &drafter)
{
    Attr *attr = unit ? unit->attr(0) : nullptr;
    if (attr) {
        drafter.beginUndo(view);
        OwnPtr<UndoAry> step(new UndoAry);
        step->reserve(1);
        step->append(new UndoSetUsrBuff(attr));
        attr->setUserData(data.data, data.count);
        drafter.addUndo(step.release());
        drafter.endUndo();
    }
    done = 1;
}

} // namespace FStroke
} // namespace QZ
