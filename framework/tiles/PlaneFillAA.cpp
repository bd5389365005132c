#include "framework/scan/ScanPolygon.h"
#include "framework/tiles/Plane8.h"

namespace QZ {

// Kept apart from the integer fill so that programs without the scan
// converter can link the planes.

void Plane8::fillPolygonAA(const TmpPolygon<float> &polygon, int fullValue, bool nonZero,
                           const TmpPoint<float> *offset, bool hard)
{
    CoverContext cc{this, static_cast<uint8_t>(hard ? 1 : 0)};
    scanPolygon(polygon, coverPixel, coverSpan, &cc, fullValue, nonZero, offset);
}

void Plane8::fillPolyPolygonAA(const TmpPolyPolygon<float> &polygons, int fullValue, bool nonZero,
                               const TmpPoint<float> *offset, bool hard)
{
    CoverContext cc{this, static_cast<uint8_t>(hard ? 1 : 0)};
    scanPolyPolygon(polygons, coverPixel, coverSpan, &cc, fullValue, nonZero, offset);
}

} // namespace QZ
