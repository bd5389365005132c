#pragma once
#include <cstdint>

#include "framework/core/Array.h"

namespace QZ {

// Reusable working storage of the plane's integer polygon fill, so that a
// caller filling many shapes allocates once.
class PolyFillWork {
public:
    struct Edge {
        int32_t x0, y0, x1, y1;
    };
    struct Event {
        int32_t y;
        int32_t edge;
        uint8_t end; // 1: the edge ends at y
    };

    PolyFillWork();
    ~PolyFillWork();
    PolyFillWork(const PolyFillWork &) = delete;
    PolyFillWork &operator=(const PolyFillWork &) = delete;

    // Inserts keeping the events sorted by y (bisection; the order among
    // equal y is not defined).
    void insertEvent(const Event &e);
    // Inserts keeping the crossings ascending; grows by 1000 when full.
    void insertCrossing(int32_t x);

    Array<Edge> edges;
    Array<int32_t> active;
    Array<Event> events;
    int32_t *crossings;
    int32_t crossingCapacity;
    int32_t crossingCount;
};

} // namespace QZ
