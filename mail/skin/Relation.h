#pragma once
#include "mail/skin/FWindowBase.h"

#include <cstdint>

namespace QZ {
namespace FWindow {

class Obj;

// Couples the widget that owns it with a target widget (type 0x2000): kind
// 1 gives the target the owner's value as text, kind 2 parses the owner's
// text into the target's value. The owner applies it.
class Relation : public Base {
public:
    enum Kind : int32_t { ValueToText = 1, TextToValue = 2 };

    explicit Relation(int32_t kind = 0, Base *target = nullptr);
    // Body after the Base part: the kind (int32), the target (a
    // reference), then an extension block.
    Relation(ARCBase &archive, ObjTable *table);

    int getType() const override { return TypeRelation; }
    void writeBody(ARCBase &archive, ObjTable *table) override;

    int32_t kind;
    Ref<Obj> target;
};

} // namespace FWindow
} // namespace QZ
