// Mesh units through the renderer: text laid out in the unit's box and
// carried through its patches, pictures handed to drawImage.
#include "framework/core/Err.h"
#include "framework/render/MeshPatch.h"
#include "framework/render/RenderStroke.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/TextAttrSet.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitMesh.h"

#include <memory>

namespace QZ {
namespace FStroke {

namespace {

// The renderer's hold on the unit's mesh ends with the call, however it ends.
struct MeshHold {
    RenderStroke &r;
    ~MeshHold()
    {
        r.meshGrid = nullptr;
        r.meshQuad = nullptr;
        r.meshColumns = r.meshRows = 0;
    }
};

// The unit's point positions and frame fields, put back on destruction.
// Putting back allocates nothing.
class Geometry {
public:
    explicit Geometry(UnitMesh &unit)
        : unit_(unit), count_(unit.pointCount()), positions_(new TmpPoint<float>[2 * static_cast<size_t>(count_)]),
          sizeX_(unit.sizeX), sizeY_(unit.sizeY), arcAngle_(unit.arcAngle), anchorX_(unit.anchorX),
          anchorY_(unit.anchorY)
    {
        for (int i = 0; i < count_; ++i)
            if (Pt *p = unit.point(i)) {
                positions_[2 * i] = p->position;
                positions_[2 * i + 1] = p->workPosition;
            }
    }
    ~Geometry()
    {
        for (int i = 0; i < count_ && i < unit_.pointCount(); ++i)
            if (Pt *p = unit_.point(i)) {
                p->position = positions_[2 * i];
                p->workPosition = positions_[2 * i + 1];
            }
        unit_.sizeX = sizeX_;
        unit_.sizeY = sizeY_;
        unit_.arcAngle = arcAngle_;
        unit_.anchorX = anchorX_;
        unit_.anchorY = anchorY_;
    }

private:
    UnitMesh &unit_;
    int count_;
    std::unique_ptr<TmpPoint<float>[]> positions_;
    float sizeX_, sizeY_, arcAngle_, anchorX_, anchorY_;
};

// A replacement text drawn in place of the unit's own: the unit carries the
// clone only while it is laid out.
class Substitution {
public:
    Substitution(UnitMesh &unit, Basis *document) : unit_(unit), document_(document) {}
    ~Substitution()
    {
        // Reached only while unwinding from a failure that restore() did not
        // see; nothing may escape a destructor.
        try {
            restore();
        } catch (...) {
        }
    }

    void replace(const AttrString &text)
    {
        std::unique_ptr<AttrString> clone(static_cast<AttrString *>(text.cloneAttr()));
        clone->applyTextAttr(TextAttrSet(), text.sourceText.text, false, nullptr);
        // The clone holds a place among the own text's dependents, so that
        // their list outlives the unit's absence and taking the unit back
        // needs no memory.
        own_ = const_cast<AttrString *>(&text);
        own_->addDependent(clone.get());
        clone_ = clone.release();
        attrUndo_.reset(new UndoSetAttr(&unit_, 0, false));
        unit_.setAttr(clone_, 0);
        // A fit that fails part way returns no record for what it moved, and
        // its record may fail part way back: the positions and frame are
        // kept aside and put back by hand after it.
        kept_.reset(new Geometry(unit_));
        fitUndo_.reset(unit_.fit(true, false, false, 0.5f, 0.5f));
    }
    AttrString *clone() const { return clone_; }

    // Geometry first, then the attribute, then the switch. Every step is
    // tried even when an earlier one fails; the first failure is rethrown.
    void restore()
    {
        int error = 0;
        auto step = [&error](std::unique_ptr<Undo> &record) {
            if (!record)
                return;
            try {
                record->Do();
                record.reset();
            } catch (Err e) {
                if (!error)
                    error = e;
            }
        };
        step(fitUndo_);
        fitUndo_.reset();
        kept_.reset();
        step(attrUndo_);
        if (clone_ && !attrUndo_) {
            own_->removeDependent(clone_);
            if (clone_->dependentCount() == 0 && !clone_->inRing())
                delete clone_;
            clone_ = nullptr;
        }
        if (document_) {
            document_->notifyViews = 1;
            if (!error)
                document_ = nullptr;
        }
        if (error) {
            throw static_cast<Err>(error);
        }
    }

private:
    UnitMesh &unit_;
    Basis *document_;
    std::unique_ptr<Undo> attrUndo_;
    std::unique_ptr<Undo> fitUndo_;
    std::unique_ptr<Geometry> kept_;
    AttrString *clone_ = nullptr;
    AttrString *own_ = nullptr;
};

} // namespace

void RenderStroke::drawUnit(UnitMesh &unit, const Attr *attribute, void *context, const TmpPoint<float> *offset,
                            int outlineMode)
{
    currentUnit = &unit;
    if (!attribute)
        return;

    std::unique_ptr<TmpPolygon<float>> quad(unit.plainQuad(nullptr));
    std::unique_ptr<MeshPatch[]> grid;
    int columns = 0, rows = 0;
    if (quad) {
        mapPolygon(*quad);
    } else {
        grid.reset(unit.patches(columns, rows, nullptr));
        if (grid && groupFrames.count > 0)
            for (int i = 0; i < columns * rows; ++i)
                for (TmpPoint<float> &p : grid[i].points)
                    mapPoint(p);
    }
    MeshHold hold{*this};

    if (attribute->kind() == KindAttrString) {
        const auto *text = static_cast<const AttrString *>(attribute);
        meshGrid = grid.get();
        meshColumns = grid ? columns : 0;
        meshRows = grid ? rows : 0;
        meshQuad = quad.get();

        Basis *document = unit.owner;
        if (document)
            document->notifyViews = 0;
        Substitution substitution(unit, document);
        if (!text->sourceText.isEmpty())
            substitution.replace(*text);
        const AttrString *drawn = substitution.clone() ? substitution.clone() : text;

        // The box is the unit's own text's, whatever is drawn in it.
        float width = 0, height = 0;
        const_cast<AttrString *>(text)->contentSize(width, height);
        const FloatRect box(0, 0, width, height);

        contentOrientation = unit.quarterTurns;
        fourPoint = unit.getPoints4(unitPoints, false) == 4 ? 1 : 0;
        if (drawn->mode != 0)
            layoutTextLines(box, drawn, context, offset, outlineMode, true);
        else
            layoutText(box, drawn, context, offset, outlineMode, true);
        substitution.restore();
    } else if (attribute->kind() == KindAttrBitmap) {
        FBitmap *raster = static_cast<const AttrBitmap *>(attribute)->getFBitmap();
        if (!raster)
            return;
        if (offset) {
            if (grid)
                for (int i = 0; i < columns * rows; ++i)
                    grid[i].offset(offset->x, offset->y);
            else if (quad)
                for (int i = 0; i < quad->count; ++i)
                    quad->items[i] += *offset;
        }
        drawImage(grid.get(), quad.get(), columns, rows, raster);
    }
}

} // namespace FStroke
} // namespace QZ
