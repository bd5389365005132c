#include "mail/skin/CharsetBitmap.h"

#include "mail/skin/ObjTable.h"
#include "mail/skin/SkinArc.h"

namespace QZ {
namespace FWindow {

CharsetBitmap::CharsetBitmap(ARCBase &archive, ObjTable *table) : Base(archive, table)
{
    skipExtension(archive);
    archive.readInt32();
    const int32_t n = readCount(archive, 1); // a reference takes a byte at least
    for (int32_t i = 0; i < n; ++i) {
        if (i < 256) {
            readObjectRef(archive, table, images[i]);
        } else {
            RefBase dropped; // leaves the table's queue with its end
            readObjectRef(archive, table, dropped);
        }
    }
    skipExtension(archive);
}

void CharsetBitmap::writeBody(ARCBase &archive, ObjTable *table)
{
    Base::writeBody(archive, table);
    writeExtension(archive);
    archive.writeInt32(0);
    archive.writeInt32(256);
    for (const RefBase &image : images)
        writeObjectRef(archive, table, image.base());
    writeExtension(archive);
}

} // namespace FWindow
} // namespace QZ
