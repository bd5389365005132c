#include "framework/stroke/UnitBez.h"

#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/stroke/Pt.h"

#include <utility>

namespace QZ {
namespace FStroke {

UnitBez::UnitBez(Pt *p0, Pt *p1, Pt *p2, Pt *p3, Basis *ownerDoc)
    : Unit(ownerDoc), points{p0, p1, p2, p3}, option1(1), option2(1), circleText(0), textLayout(1),
      pointIds{-1, -1, -1, -1}
{
    for (Pt *p : points)
        if (p)
            p->addReferrer(this);
}

UnitBez::UnitBez(ARCBase &archive, Basis *ownerDoc)
    : Unit(archive, ownerDoc), points{nullptr, nullptr, nullptr, nullptr}, option1(1), option2(1), circleText(0),
      textLayout(1), pointIds{-1, -1, -1, -1}
{
    for (int32_t &id : pointIds)
        id = readRef(archive);
    option1 = archive.readUInt8() & 1;
    option2 = archive.readUInt8() & 1;
    if (archive.readInt32() > 0) {
        circleText = archive.readUInt8() & 1;
        textLayout = archive.readUInt8();
        archive.readInt32();
        archive.skipBlock();
    }
}

void UnitBez::collectPoints(ObjectList &list)
{
    for (Pt *p : points)
        if (p)
            list.append(p);
}

void UnitBez::reverse()
{
    std::swap(points[0], points[3]);
    std::swap(points[1], points[2]);
}

Base *UnitBez::clone() const
{
    UnitBez *c = new UnitBez(nullptr, nullptr, nullptr, nullptr, nullptr);
    c->option1 = option1;
    c->option2 = option2;
    c->circleText = circleText;
    c->textLayout = textLayout;
    c->flags = flags;
    return c;
}

void UnitBez::saveData(ARCBase &archive)
{
    Unit::saveData(archive);
    for (Pt *p : points)
        writeRef(archive, p);
    archive.writeUInt8(option1);
    archive.writeUInt8(option2);
    archive.writeInt32(10);
    archive.writeUInt8(circleText);
    archive.writeUInt8(textLayout);
    archive.writeInt32(0);
    archive.writeInt32(0);
}

void UnitBez::relink(const RelinkTable &table)
{
    Unit::relink(table);
    for (int i = 0; i < 4; ++i) {
        Base *o = table.at(pointIds[i]);
        if (o && !o->isPt())
            QZGlobal::throwError(ErrBadData);
        points[i] = static_cast<Pt *>(o);
        pointIds[i] = -1;
    }
}

} // namespace FStroke
} // namespace QZ
