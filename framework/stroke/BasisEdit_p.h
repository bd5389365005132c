#pragma once
// Helpers shared by the document edit operations (private to the library).
#include "framework/stroke/Basis.h"
#include "framework/stroke/Unit.h"

#include <algorithm>
#include <functional>

namespace QZ {
namespace FStroke {
namespace edit {

// The active units: the selected units, and every segment of a path one of
// whose points is selected, ordered by identity and each once.
inline void activeUnits(Basis &doc, ObjectList &out)
{
    ObjectList found(0, 64);
    for (int i = 0; i < doc.selection.count; ++i) {
        Base *o = doc.selection[i];
        if (o->isUnit() && found.find(o) < 0)
            found.append(o);
    }
    for (int i = 0; i < doc.selection.count; ++i) {
        Base *o = doc.selection[i];
        if (!o->isPt() || !o->referrers)
            continue;
        const ObjectList users(*o->referrers);
        for (int k = 0; k < users.count; ++k) {
            if (!users[k]->isUnit())
                continue;
            ObjectList path(0, 16);
            users[k]->addPathTo(path, false);
            for (int j = 0; j < path.count; ++j)
                if (found.find(path[j]) < 0)
                    found.append(path[j]);
        }
    }
    std::sort(found.items, found.items + found.count, std::less<Base *>());
    for (int i = 0; i < found.count; ++i)
        out.append(found[i]);
}

} // namespace edit
} // namespace FStroke
} // namespace QZ
