/*
 * Saves and loads one relation; the loading constructor and writeBody have to keep the same field
 * order.
 */
#include "mail/skin/Relation.h"

#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinArc.h"

namespace QZ {
namespace FWindow {

Relation::Relation(int32_t k, Base *t) : kind(k) { target.set(t); }

Relation::Relation(ARCBase &archive, ObjTable *table) : Base(archive, table)
{
    kind = archive.readInt32();
    // An id not read yet leaves target empty until the table's resolveAll.
    readObjectRef(archive, table, target);
    skipExtension(archive);
}

void Relation::writeBody(ARCBase &archive, ObjTable *table)
{
    Base::writeBody(archive, table);
    archive.writeInt32(kind);
    writeObjectRef(archive, table, target.base());
    writeExtension(archive);
}

} // namespace FWindow
} // namespace QZ
