#pragma once
#include "mail/editor/FHText.h"

#include "framework/core/String.h"

#include <cstdint>
#include <vector>

// One laid-out line: its items, their positions and the line's metrics. Lines
// are not kept: the view keeps a summary per line and lays a line out again
// when it needs its elements.
class FHText::Line {
public:
    struct Element {
        Pair *pair;
        int32_t index; // the item's position in the document
        int32_t x;     // from the line's left edge, before alignment
        int32_t width;
        int32_t ascent;
        int32_t descent;
        int32_t baseline;                 // from the line's top
        std::vector<int16_t> fieldWidths; // a field's characters
    };

    static constexpr int kEndMark = 10; // the width of a paragraph end
    static constexpr int kMinAscent = 20;

    // An empty line as layout starts it.
    void clear();

    // max(bottom pictures, ascent, middle / 2 + ascent / 2).
    int lineAscent() const;
    // max(descent, top pictures - ascent, middle / 2 - ascent / 2).
    int lineDescent() const;
    int height() const { return lineAscent() + lineDescent(); }
    // Where the line starts in a page of width w: centred (kind 2) or right
    // aligned (kind 3) with the end mark past the edge; 0 otherwise.
    int alignOffset(int pageWidth) const;

    int32_t start = 0;
    int32_t end = 0;
    int32_t kind = KindLeft;
    int32_t endMarkWidth = 0;
    int32_t width = 0;
    int32_t ascent = kMinAscent;
    int32_t descent = 0;
    int32_t topImageHeight = 0;
    int32_t middleImageHeight = 0;
    int32_t bottomImageHeight = 0;
    std::vector<Element> elements;
};

// The process-wide widths of characters per font: at most 64 fonts, the most
// recently promoted first, each 256 buckets of four codes. One thread at a
// time; no lock.
class FHText::WidthCache {
public:
    struct Entry {
        uint8_t bold = 0;
        uint8_t italic = 0;
        int32_t pixelHeight = 0;
        QZ::String face;
        struct Slot {
            uint16_t code; // 0: empty
            uint16_t width;
        } slots[256][4] = {};

        // The cached width of code; false on a miss.
        bool lookup(unsigned code, int *width) const;
        // The bucket's slots move down (the last dropped); code takes the first.
        void insert(unsigned code, int width);
        static int bucketOf(unsigned code) { return static_cast<int>((code + code / 256) & 255); }
    };

    static constexpr int kEntries = 64;
    static constexpr int kSteady = 32; // hits at or before this position are not moved

    WidthCache() = default;
    ~WidthCache();
    WidthCache(const WidthCache &) = delete;
    WidthCache &operator=(const WidthCache &) = delete;

    static WidthCache &cache();

    // The entry of the font (face compared exactly): a hit above position 32
    // moves to the front; a miss drops position 63 and puts a new empty entry
    // first.
    Entry *find(const char *face, int pixelHeight, bool bold, bool italic);
    int count() const { return static_cast<int>(entries_.size()); }
    const Entry *at(int i) const { return entries_[static_cast<size_t>(i)]; }
    void clear();

private:
    std::vector<Entry *> entries_;
};
