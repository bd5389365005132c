/*
 * Turns a stored type id into a new skin object by way of one table that pairs each id with a
 * maker function. constructObject and isKnownType both ask makerOf, so what is reported as known
 * and what can be created cannot drift apart. A new class needs a row in kClasses and a
 * constructor that reads its body.
 */
#include "mail/skin/Factory.h"

#include "mail/skin/Animation.h"
#include "mail/skin/Bank.h"
#include "mail/skin/Bitmap.h"
#include "mail/skin/ChipHelpAttr.h"
#include "mail/skin/CharsetBitmap.h"
#include "mail/skin/CodeMap.h"
#include "mail/skin/Component.h"
#include "mail/skin/ObjBitmap.h"
#include "mail/skin/ObjButton.h"
#include "mail/skin/ObjComboBox.h"
#include "mail/skin/ObjEditText.h"
#include "mail/skin/ObjField.h"
#include "mail/skin/ObjGraphic.h"
#include "mail/skin/ObjList.h"
#include "mail/skin/ObjSlider.h"
#include "mail/skin/ObjSpinText.h"
#include "mail/skin/ObjStaticText.h"
#include "mail/skin/ObjTab.h"
#include "mail/skin/Relation.h"
#include "mail/skin/Script.h"
#include "mail/skin/TextAttr.h"
#include "mail/skin/Value.h"

namespace QZ {
namespace FWindow {

namespace {

// Gives constructors a common function type, as a constructor's own address cannot be taken. T
// must derive from Base and be constructible from the body and the table; if its constructor
// throws, new frees the memory and the exception goes on to the caller.
template <typename T>
Base *make(ARCBase &body, ObjTable *table)
{
    return new T(body, table);
}

using Maker = Base *(*)(ARCBase &, ObjTable *);

// A window's component is read with its children.
Base *makeComponent(ARCBase &body, ObjTable *table) { return new Component(body, table, true); }

struct ClassEntry {
    uint16_t type;
    Maker make; // none until the class is built
};

// Every type id a skin file may hold; a class not built yet reads as
// unknown.
const ClassEntry kClasses[] = {
    {TypeComponent, makeComponent},
    {TypeBank, make<Bank>},
    {TypeChipHelpAttr, make<ChipHelpAttr>},
    {TypeValueLong, make<ValueLong>},
    {TypeValueFloat, make<ValueFloat>},
    {TypeBitmap, make<Bitmap>},
    {TypeCharsetBitmap, make<CharsetBitmap>},
    {TypeAnimation, make<Animation>},
    {TypeTextAttr, make<TextAttr>},
    {TypeCodeMap, make<CodeMap>},
    {TypeScript, make<Script>},
    {TypeObjButton, make<ObjButton>},
    {TypeObjStaticText, make<ObjStaticText>},
    {TypeObjEditText, make<ObjEditText>},
    {TypeObjCounter, make<ObjCounter>},
    {TypeObjSlider, make<ObjSlider>},
    {TypeObjScrollBar, make<ObjScrollBar>},
    {TypeObjField, make<ObjField>},
    {TypeObjFieldWithScrollBar, make<ObjFieldWithScrollBar>},
    {TypeObjList, make<ObjList>},
    {TypeObjComboBox, make<ObjComboBox>},
    {TypeObjSpinText, make<ObjSpinText>},
    {TypeObjGraphic, make<ObjGraphic>},
    {TypeObjBitmap, make<ObjBitmap>},
    {TypeObjTab, make<ObjTab>},
    {TypeRelation, make<Relation>},
};

// Searches from the top, so the first row of an id counts. An id without a row and a row with a
// null maker give the same answer, null.
Maker makerOf(uint16_t type)
{
    for (const ClassEntry &c : kClasses)
        if (c.type == type)
            return c.make;
    return nullptr;
}

} // namespace

// The caller owns the object returned. Null means only that there is no maker, and the body is
// then untouched; a failed read leaves as an exception.
Base *constructObject(uint16_t type, ARCBase &body, ObjTable *table)
{
    const Maker m = makerOf(type);
    return m ? m(body, table) : nullptr;
}

bool isKnownType(uint16_t type) { return makerOf(type) != nullptr; }

} // namespace FWindow
} // namespace QZ
