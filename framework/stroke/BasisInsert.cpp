// New text and picture units: a 1 x 1 mesh whose content is a string or a
// bitmap attribute, built, linked and recorded as one array.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Bitmap.h"
#include "framework/stroke/FlatCopy_p.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/TextAttrSet.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitMesh.h"

#include <algorithm>
#include <memory>

namespace QZ {
namespace FStroke {

namespace {

// The four corners (top-left round) and the four nodes of a 1 x 1 mesh.
constexpr int kCornerSlots[4] = {0, 1, 2, 3};
constexpr int kNodeSlots[4] = {4, 9, 19, 14}; // (0, 0), (0, 1), (1, 1), (1, 0): the same round

// Links every piece of a new mesh unit with its insertion record: the
// points in slot order, then the content attribute, then the mesh. On a
// failure what was linked goes out again (the records then own it).
class MeshBuilder {
public:
    MeshBuilder(Basis &doc, UndoAry &records) : doc(doc), records(records) {}

    // Links the object with its record; the document owns it from then on
    // (the caller's holder lets go only then).
    template <class T> T *insert(std::unique_ptr<T> &held)
    {
        T *object = held.get();
        doc.link(object);
        try {
            std::unique_ptr<Undo> record(new UndoBaseIns(&doc, object, true));
            records.reserve(1);
            records.append(record.release());
        } catch (...) {
            doc.unlink(object);
            throw;
        }
        return held.release();
    }

    // The frame's corners and nodes at left, top, right, bottom.
    void addPoints(UnitMesh &mesh, float l, float t, float r, float b)
    {
        const TmpPoint<float> at[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
        std::unique_ptr<Pt> made[24];
        for (int k = 0; k < 4; ++k) {
            made[kCornerSlots[k]].reset(new Pt(at[k].x, at[k].y));
            made[kNodeSlots[k]].reset(new Pt(at[k].x, at[k].y));
        }
        for (int i = 0; i < 24; ++i)
            if (made[i])
                mesh.setPoint(i, insert(made[i]), false);
    }

    // Appends a record the array then owns.
    void add(Undo *record)
    {
        std::unique_ptr<Undo> hold(record);
        if (!record)
            return;
        records.reserve(1);
        records.append(hold.release());
    }

    Basis &doc;
    UndoAry &records;
};

// A new mesh until the document takes it: one that never got there leaves
// its points' and attribute's lists before it goes, so that the undo of
// what was linked does not reach it.
struct NewMesh {
    NewMesh() : held(new UnitMesh(1, 1)) {}
    ~NewMesh()
    {
        if (!held)
            return;
        for (int i = 0; i < held->slots.count; ++i)
            held->setPoint(i, nullptr, false);
        for (int slot = 0; slot < 3; ++slot)
            held->setAttr(nullptr, slot);
    }
    UnitMesh *operator->() const { return held.get(); }
    UnitMesh &operator*() const { return *held; }
    std::unique_ptr<UnitMesh> held;
};

void meshValues(UnitMesh &mesh, bool text)
{
    mesh.setFlag(text ? 1 : 0);
    mesh.textMode = 0;
    mesh.sizeX = 1.0f;
    mesh.sizeY = 1.0f;
    mesh.arcAngle = 0.0f;
    mesh.anchorX = text ? 0.0f : 0.5f;
    mesh.anchorY = text ? 0.0f : 0.5f;
}

// Runs build over a new array; on a failure the objects it linked leave the
// document before the failure passes on.
template <class Build> UndoAry *recorded(bool wantUndo, Build build)
{
    std::unique_ptr<UndoAry> result(new UndoAry);
    try {
        build(*result);
    } catch (...) {
        result->Do();
        throw;
    }
    return wantUndo ? result.release() : nullptr;
}

} // namespace

UndoAry *Basis::newStringUnit(const TmpPoint<float> &corner1, const TmpPoint<float> &corner2, const char *text,
                           const TextAttrSet *attrSet, const char *name, bool select, bool wantUndo)
{
    return recorded(wantUndo, [&](UndoAry &result) {
        if (!text)
            return;
        TextAttrSet set;
        if (attrSet) {
            set = *attrSet;
        } else {
            set.alignment = 1;
            set.crossAlignment = 1;
        }
        std::unique_ptr<AttrString> content(new AttrString);
        content->alignment = set.alignment;
        content->direction = set.direction;
        const float l = std::min(corner1.x, corner2.x), r = std::max(corner1.x, corner2.x);
        const float t = std::min(corner1.y, corner2.y), b = std::max(corner1.y, corner2.y);
        NewMesh mesh;
        if (name)
            mesh->setName(name);
        meshValues(*mesh, true);
        MeshBuilder builder(*this, result);
        builder.addPoints(*mesh, l, t, r, b);
        mesh->setAttr(content.get(), 0);
        builder.insert(content);
        UnitMesh *unit = builder.insert(mesh.held);
        if (select)
            builder.add(this->select(unit, true, true));
        uint8_t fontReplaced = 0;
        builder.add(Unit::applyTextAttr(unit, set, text, true, &fontReplaced, true));
    });
}

UndoAry *Basis::newBitmapUnit(const TmpPoint<float> &centre, FBitmap *bitmap, bool select, bool wantUndo)
{
    if (!bitmap)
        return nullptr;
    return recorded(wantUndo, [&](UndoAry &result) {
        const Bitmap::RasterOps *ops = Bitmap::rasterOps();
        std::unique_ptr<FBitmap> raster(bitmap->hasPlanes() && bitmap->layerCount() == 0 && ops
                                            ? ops->copy(*bitmap)
                                            : flatCopy(*bitmap));
        std::unique_ptr<Bitmap> object(new Bitmap(raster.get()));
        raster.release();
        const double s = resolution != 0 && bitmap->resolution != 0 ? double(resolution) / bitmap->resolution : 1.0;
        const int w = std::max(1, static_cast<int>(s * bitmap->width));
        const int h = std::max(1, static_cast<int>(s * bitmap->height));
        const float l = centre.x - static_cast<float>(w / 2), t = centre.y - static_cast<float>(h / 2);
        MeshBuilder builder(*this, result);
        Bitmap *picture = builder.insert(object);
        std::unique_ptr<AttrBitmap> content(new AttrBitmap(picture));
        NewMesh mesh;
        meshValues(*mesh, false);
        builder.addPoints(*mesh, l, t, l + static_cast<float>(w), t + static_cast<float>(h));
        mesh->setAttr(content.get(), 0);
        builder.insert(content);
        UnitMesh *unit = builder.insert(mesh.held);
        if (select)
            builder.add(this->select(unit, true, true));
        builder.add(unit->fit(false, false, false, 0.5f, 0.5f));
    });
}

} // namespace FStroke
} // namespace QZ
