/*
 * Lets the tests drive the layer object and watch what it reports. The layer kinds override little
 * beyond what is needed to create them, and one of them answers tile states from a map that the
 * test fills. The recorders are attached to a layer as an observer or a cache and turn callbacks
 * into entries in call order. A test compares the entries with an expected list and clears them
 * between steps.
 */
#pragma once
// Small test kinds and recorders for the layer object.
#include "framework/bitmap/base/Caches.h"
#include "framework/bitmap/base/FBitmap.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace QZTest {

using QZ::FBitmap;
using QZ::IntRect;

// A bounded layer whose tile states are set by the test (default: mixed).
class TestLayer : public FBitmap {
public:
    TestLayer(int w, int h) : FBitmap(w, h, 0) {}
    int kind() const override { return Kind8Bit; }
    FBitmap *newSameKind(int w, int h, uint8_t flags) override
    {
        auto *b = new TestLayer(w, h);
        // The constructor passes 0 for the flags, so they are stored afterwards.
        b->createFlags = flags;
        return b;
    }
    uint16_t tileUniformityImpl(Point tile) override
    {
        // Keys are tile origins in pixels, such as (64, 0), not column and row. Using find keeps a
        // query from adding an entry.
        auto it = states.find({tile.x, tile.y});
        return it == states.end() ? kMixed : it->second;
    }
    std::map<std::pair<int, int>, uint16_t> states;
};

// An unbounded layer (no pixel grid of its own).
class TestUnbounded : public FBitmap {
public:
    int kind() const override { return KindSimpleColor; }
    FBitmap *newSameKind(int, int, uint8_t) override { return new TestUnbounded; }
};

// Records the events it hears.
class EventLog : public QZ::FBStat {
public:
    struct Entry {
        int code;
        FBitmap *bitmap;
        void *other;
        int index;
        // Copied during the event, because the link may be gone by the time the test looks at the
        // entry.
        FBitmap *parentAtTheTime;
    };
    void event(int code, FBitmap *b, void *other, int index, int, int) override
    {
        entries.push_back({code, b, other, index, b->parent});
    }
    // Reduces the log to its codes, so that order and number of events can be checked in one
    // comparison.
    std::vector<int> codes() const
    {
        std::vector<int> c;
        for (const Entry &e : entries)
            c.push_back(e.code);
        return c;
    }
    std::vector<Entry> entries;
};

// Records every cache call that carries an area.
class CacheLog : public FBitmap::Cache {
public:
    CacheLog() : QZ::FBitmapCache(4, 4) {}
    // Written as left, top, right, bottom, just as stored.
    static std::string rect(const IntRect &r)
    {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    void setRect(const IntRect &r, bool) override { calls.push_back("setRect " + rect(r)); }
    void setPoint(Tile p, bool) override { calls.push_back("setPoint " + std::to_string(p.x) + "," + std::to_string(p.y)); }
    void setAll(bool) override { calls.push_back("setAll"); }
    void markRect(const IntRect &r, bool) override { calls.push_back("markRect " + rect(r)); }
    void markPoint(Tile p, bool) override { calls.push_back("markPoint " + std::to_string(p.x) + "," + std::to_string(p.y)); }
    void markAll(bool) override { calls.push_back("markAll"); }
    void markSelectionRect(const IntRect &r, bool) override { calls.push_back("markSelectionRect " + rect(r)); }
    void markTree(bool) override { calls.push_back("markTree"); }
    void fitToBitmap() override { calls.push_back("fitToBitmap"); }
    void linkCache(int m) override { calls.push_back("linkCache " + std::to_string(m)); }
    std::vector<std::string> calls;
};

} // namespace QZTest
