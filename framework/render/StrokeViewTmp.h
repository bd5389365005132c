#pragma once
// The lazy redraw of a layer's path document into the layer's own pixels:
// the view that collects the area edits made dirty, and what it needs of
// the layer object (FBitmap::attachStrokeDoc, renderStrokeDoc and
// renderStrokeDocRect, declared with the layer object and defined here).
#include "framework/bitmap/base/FBitmap.h"
#include "framework/stroke/View.h"

namespace QZ {

// A layer's view of its path document. Its dirty rectangle is in document
// coordinates: the layer's pixel coordinates before its layer offset.
class FBitmap::StrokeViewTmp : public FStroke::View {
public:
    // A view with the current default guide mode of stroke views.
    StrokeViewTmp(FStroke::Basis *document, FBitmap *bitmap);

    // Guide changes touch only the display: each side truncated, the
    // bitmap's display caches are told; the dirty rectangle stays.
    void addDirtyRect(const FloatRect &rect) override;
    // A unit's paint area (its attribute's paint bounds, or for a mesh its
    // decorated bounds, else its curves' bounds) with its own bounds joins
    // the dirty rectangle unless draft rendering is on; either way the
    // area, floor(left), floor(top), floor(right + 1), floor(bottom + 1),
    // is invalidated on the bitmap. Other objects change nothing.
    void addDirtyObject(FStroke::Base *object) override;

    FBitmap *bitmap; // not owned: the bitmap owns the view
};

// The chunk side of the redraw, which bounds the planes of one render target.
constexpr int kStrokeDocChunk = 1000;

} // namespace QZ
