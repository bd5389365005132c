#pragma once

namespace QZ {

// Float outline shape shown over a bitmap (lines, ovals, polygons, labels,
// bezier chains). Bitmaps and caches hold shapes by pointer and delete them
// through the virtual destructor; the geometry lives with the vector model.
class GStroke {
public:
    GStroke() = default;
    GStroke(const GStroke &) = default;
    GStroke &operator=(const GStroke &) = default;
    virtual ~GStroke() = default;
};

} // namespace QZ
