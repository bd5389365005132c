#include "framework/stroke/Drafter.h"

#include "framework/stroke/Basis.h"

namespace QZ {
namespace FStroke {

Drafter::~Drafter() { setBasis(nullptr); }

void Drafter::setBasis(Basis *doc)
{
    if (basis && basis->drafter == this)
        basis->drafter = nullptr;
    basis = doc;
    if (doc) {
        doc->drafter = this;
        doc->setViewsEditMode(editMode);
    }
}

} // namespace FStroke
} // namespace QZ
