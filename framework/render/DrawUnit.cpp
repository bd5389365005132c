// Mesh units through the renderer: text laid out in the unit's box and
// carried through its patches, pictures handed to drawImage.
#include "framework/core/Err.h"
#include "framework/render/MeshPatch.h"
#include "framework/render/RenderStroke.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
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
        attrUndo_.reset(new UndoSetAttr(&unit_, 0, false));
        unit_.setAttr(clone.get(), 0);
        clone_ = clone.release();
        fitUndo_.reset(unit_.fit(true, false, false, 0.5f, 0.5f));
    }
    AttrString *clone() const { return clone_; }

    // Geometry first, then the attribute, then the switch.
    void restore()
    {
        if (fitUndo_) {
            std::unique_ptr<Undo> fit(std::move(fitUndo_));
            fit->Do();
        }
        if (attrUndo_) {
            std::unique_ptr<Undo> attr(std::move(attrUndo_));
            attr->Do();
        }
        if (clone_) {
            if (clone_->dependentCount() == 0 && !clone_->inRing())
                delete clone_;
            clone_ = nullptr;
        }
        if (document_) {
            document_->notifyViews = 1;
            document_ = nullptr;
        }
    }

private:
    UnitMesh &unit_;
    Basis *document_;
    std::unique_ptr<Undo> attrUndo_;
    std::unique_ptr<Undo> fitUndo_;
    AttrString *clone_ = nullptr;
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
        if (text->sourceText.length > 0)
            substitution.replace(*text);
        const AttrString *drawn = substitution.clone() ? substitution.clone() : text;

        // The box is the unit's own text's, whatever is drawn in it.
        float width = 0, height = 0;
        const_cast<AttrString *>(text)->contentSize(width, height);
        const FloatRect box(0, 0, width, height);

        contentOrientation = unit.quarterTurns;
        fourPoint = unit.getPoints4(unitPoints, false) == 4 ? 1 : 0;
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
