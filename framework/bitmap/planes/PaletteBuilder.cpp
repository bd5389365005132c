// The palette builder: exact colours, the median cut and the inverse map.
#include "framework/bitmap/planes/PaletteBuilder.h"

#include "framework/core/Progress.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace QZ {
namespace PaletteBuilder {

namespace {

// Takes 8-bit channels and keeps their top five bits, while cellIndex takes coordinates that are
// already 0..31. Colour (255, 8, 16) lies in cell 2 * 1024 + 1 * 32 + 31 = 2111.
inline int cellOf(int r, int g, int b) { return (b >> 3) * 1024 + (g >> 3) * 32 + (r >> 3); }
inline int cellIndex(int r, int g, int b) { return b * 1024 + g * 32 + r; }

inline int dist2(int r0, int g0, int b0, int r1, int g1, int b1)
{
    return (r0 - r1) * (r0 - r1) + (g0 - g1) * (g0 - g1) + (b0 - b1) * (b0 - b1);
}

// A block of histogram cells in the median cut, with bounds in 0..31. count is the number of
// pixels inside, score the error around the centre cell, which decides what is split next.
// splittable is cleared once no cut can separate the pixels.
struct Box {
    int lo[3]; // r, g, b
    int hi[3]; // inclusive
    int32_t count;
    bool splittable;
    float score;
};

// The sum over the box's cells of the distance to p times the cell's count.
float boxError(const int32_t *h, const Box &b, const int p[3])
{
    long double sum = 0;
    for (int z = b.lo[2]; z <= b.hi[2]; ++z)
        for (int y = b.lo[1]; y <= b.hi[1]; ++y)
            for (int x = b.lo[0]; x <= b.hi[0]; ++x) {
                const int32_t c = h[cellIndex(x, y, z)];
                if (c)
                    sum += std::sqrt(static_cast<long double>(dist2(x, y, z, p[0], p[1], p[2]))) * c;
            }
    return static_cast<float>(sum);
}

// Grows with both the number of pixels and their spread, so large scattered boxes are split first.
// The centre rounds down: 0..31 gives 15.
float centreError(const int32_t *h, const Box &b)
{
    const int c[3] = {(b.lo[0] + b.hi[0]) / 2, (b.lo[1] + b.hi[1]) / 2, (b.lo[2] + b.hi[2]) / 2};
    return boxError(h, b, c);
}

// The most populated cell (the last met on ties, walking b, g, r upwards);
// false for a box without pixels.
bool topCell(const int32_t *h, const Box &b, int out[3])
{
    int32_t best = 0;
    bool found = false;
    for (int z = b.lo[2]; z <= b.hi[2]; ++z)
        for (int y = b.lo[1]; y <= b.hi[1]; ++y)
            for (int x = b.lo[0]; x <= b.hi[0]; ++x) {
                const int32_t c = h[cellIndex(x, y, z)];
                if (c > 0 && c >= best) {
                    best = c;
                    out[0] = x;
                    out[1] = y;
                    out[2] = z;
                    found = true;
                }
            }
    return found;
}

// Cuts b in two along its widest usable axis, where the pixel counts of both sides come closest. b
// keeps the lower part and nb receives the upper one. On false the bounds of b are unchanged and
// nb is not set.
bool splitBox(const int32_t *h, Box &b, Box &nb)
{
    int width[3];
    for (int a = 0; a < 3; ++a)
        width[a] = b.hi[a] - b.lo[a] + 1;
    if (width[0] == 1 && width[1] == 1 && width[2] == 1) {
        b.splittable = false;
        return false;
    }
    int order[3] = {0, 1, 2};
    // The stable sort prefers r, then g, then b among axes of equal width.
    std::stable_sort(order, order + 3, [&](int x, int y) { return width[x] > width[y]; });
    for (int k = 0; k < 3; ++k) {
        const int axis = order[k];
        if (width[axis] < 2)
            continue;
        // Pixels per slice across the axis, summed over the other two axes.
        std::vector<int64_t> slices(static_cast<size_t>(width[axis]), 0);
        for (int z = b.lo[2]; z <= b.hi[2]; ++z)
            for (int y = b.lo[1]; y <= b.hi[1]; ++y)
                for (int x = b.lo[0]; x <= b.hi[0]; ++x) {
                    const int at[3] = {x, y, z};
                    slices[static_cast<size_t>(at[axis] - b.lo[axis])] += h[cellIndex(x, y, z)];
                }
        int64_t run = 0, bestRun = 0, bestDiff = -1;
        int bestSlice = -1;
        // The last slice is left out because a cut after it would leave the upper part empty.
        for (int s = 0; s < width[axis] - 1; ++s) {
            run += slices[static_cast<size_t>(s)];
            // This is the difference between the two sides. Slices of 10, 30 and 60 pixels give 80
            // after the first and 20 after the second, so the cut goes after the second: 40
            // against 60.
            const int64_t d = std::llabs(2 * run - b.count);
            if (bestDiff < 0 || d < bestDiff) {
                bestDiff = d;
                bestSlice = s;
                bestRun = run;
            }
        }
        // The best cut still has an empty side, so all pixels lie in one slice of this axis. The
        // next widest axis is tried.
        if (bestSlice < 0 || bestRun == 0 || bestRun == b.count)
            continue;
        // Copied while b still has its old upper bound, which becomes the upper bound of nb.
        nb = b;
        nb.lo[axis] = b.lo[axis] + bestSlice + 1;
        nb.count = static_cast<int32_t>(b.count - bestRun);
        b.hi[axis] = b.lo[axis] + bestSlice;
        b.count = static_cast<int32_t>(bestRun);
        return true;
    }
    return false;
}

void step(Progress *p)
{
    if (p)
        p->advance(1);
}

// The flood-fill work area, kept for the life of the program.
struct FloodArea {
    std::vector<uint8_t> visited;
    std::vector<int32_t> queue;
};

// Sized on first use and shared by all calls. Two fills must therefore not run at the same time.
FloodArea &floodArea()
{
    static FloodArea area;
    if (area.visited.empty()) {
        area.visited.resize(kCells);
        area.queue.resize(10000);
    }
    return area;
}

// One bit for each 24-bit colour: 2^18 words of 64 bits make 2^24 bits, or 2 MiB. The key must
// stay below 2^24, which colourKey ensures for 8-bit channels.
struct BitSet24 {
    BitSet24() : words(1u << 18, 0) {}
    bool test(uint32_t c) const { return (words[c >> 6] >> (c & 63)) & 1; }
    void set(uint32_t c) { words[c >> 6] |= uint64_t(1) << (c & 63); }
    std::vector<uint64_t> words;
};

inline uint32_t colourKey(int r, int g, int b)
{
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
}

} // namespace

// Gives each cell the index of a near entry. All cells start with the first used entry; each later
// entry then spreads from its own cell and takes over the cells where it is strictly nearer. The
// entries in cells are 5-bit coordinates, not 8-bit colours. When no entry is used the map is left
// untouched.
void fillInverseMap(uint16_t *inverse, const uint8_t *cells, int count, const uint8_t *used)
{
    int first = -1;
    for (int i = 0; i < count && first < 0; ++i)
        if (!used || (used[i] & 1))
            first = i;
    if (first < 0)
        return;
    std::fill(inverse, inverse + kCells, static_cast<uint16_t>(first));
    FloodArea &area = floodArea();
    for (int e = first + 1; e < count; ++e) {
        if (used && !(used[e] & 1))
            continue;
        const int er = cells[3 * e], eg = cells[3 * e + 1], eb = cells[3 * e + 2];
        // The marks belong to one entry's fill and must be cleared before the next.
        std::fill(area.visited.begin(), area.visited.end(), uint8_t(0));
        size_t head = 0, tail = 0, size = 0;
        auto push = [&](int cell) {
            if (size == area.queue.size()) {
                // Grow by 10,000, unrolling the ring into the new block.
                std::vector<int32_t> grown(area.queue.size() + 10000);
                for (size_t k = 0; k < size; ++k)
                    grown[k] = area.queue[(head + k) % area.queue.size()];
                area.queue.swap(grown);
                head = 0;
                tail = size;
            }
            area.queue[tail] = cell;
            tail = (tail + 1) % area.queue.size();
            ++size;
            // Marked when queued, not when taken out, so a cell enters the queue at most once per
            // entry.
            area.visited[static_cast<size_t>(cell)] = 1;
        };
        push(cellIndex(er, eg, eb));
        while (size > 0) {
            const int cell = area.queue[head];
            head = (head + 1) % area.queue.size();
            --size;
            const int r = cell & 31, g = (cell >> 5) & 31, b = cell >> 10;
            const int cur = inverse[cell];
            const int dCur = dist2(r, g, b, cells[3 * cur], cells[3 * cur + 1], cells[3 * cur + 2]);
            const int dNew = dist2(r, g, b, er, eg, eb);
            // On a tie the earlier index stays, and the fill does not go on from a cell it did not
            // win. An entry in the same cell as an earlier one therefore stops at once and gets no
            // cells.
            if (dCur <= dNew)
                continue;
            inverse[cell] = static_cast<uint16_t>(e);
            const int at[3] = {r, g, b};
            for (int axis = 0; axis < 3; ++axis)
                for (int d = -1; d <= 1; d += 2) {
                    int n[3] = {at[0], at[1], at[2]};
                    n[axis] += d;
                    // Without this test a step past 31 would wrap into a neighbouring row or layer
                    // of the map.
                    if (n[axis] < 0 || n[axis] > 31)
                        continue;
                    const int nc = cellIndex(n[0], n[1], n[2]);
                    if (!area.visited[static_cast<size_t>(nc)])
                        push(nc);
                }
        }
    }
}

// The stride is the number of bytes from one entry to the next, so palettes with extra bytes per
// entry work too. Distances are measured between 5-bit cells, so entries that differ only in their
// low three bits are equal here.
void buildInverseColorMap(const uint8_t *palette, int count, uint16_t *inverse, int stride, const uint8_t *used)
{
    std::vector<uint8_t> cells(static_cast<size_t>(std::max(count, 0)) * 3);
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            cells[static_cast<size_t>(3 * i + k)] = palette[static_cast<size_t>(i) * static_cast<size_t>(stride) + k] >> 3;
    fillInverseMap(inverse, cells.data(), count, used);
}

// Reorders the entries from first onwards, dark to light, and renumbers the inverse map to match.
// Entries before first keep their place.
void sortPaletteByLuminance(uint8_t *palette, int count, int first, uint16_t *inverse)
{
    if (first < 0)
        first = 0;
    if (count - first < 2)
        return;
    std::vector<int> order;
    for (int i = first; i < count; ++i)
        order.push_back(i);
    // The weights add up to 256, so the key stays in 0..255: white gives 255 and pure green 38505
    // >> 8 = 150.
    auto key = [&](int i) { return (76 * palette[3 * i] + 151 * palette[3 * i + 1] + 29 * palette[3 * i + 2]) >> 8; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    // The entries are overwritten in place, so they are read from a copy. newPos maps each old
    // index to its new one for the inverse map.
    std::vector<uint8_t> old(palette, palette + 3 * count);
    std::vector<uint16_t> newPos(static_cast<size_t>(count));
    for (int i = 0; i < first; ++i)
        newPos[static_cast<size_t>(i)] = static_cast<uint16_t>(i);
    for (size_t k = 0; k < order.size(); ++k) {
        const int from = order[k], to = first + static_cast<int>(k);
        std::memcpy(palette + 3 * to, old.data() + 3 * from, 3);
        newPos[static_cast<size_t>(from)] = static_cast<uint16_t>(to);
    }
    if (inverse)
        for (int c = 0; c < kCells; ++c)
            if (inverse[c] < count)
                inverse[c] = newPos[inverse[c]];
}

// Splits the colour cube into at most n boxes and takes the most populated cell of each as a
// colour. With f fixed cells, only boxes that gain from a colour of their own give one, at most n
// - f. Writes 5-bit cells to out and returns their number, which may be smaller than asked.
int medianCut(const int32_t *h, uint8_t *out, int n, const uint8_t *fixedCells, int f, Progress *progress)
{
    std::vector<Box> boxes;
    boxes.reserve(kMaxColours);
    Box all;
    for (int a = 0; a < 3; ++a) {
        all.lo[a] = 0;
        all.hi[a] = 31;
    }
    int64_t total = 0;
    for (int c = 0; c < kCells; ++c)
        total += h[c];
    // The total is capped because a box counts in 32 bits.
    all.count = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
    all.splittable = true;
    all.score = centreError(h, all);
    boxes.push_back(all);
    while (static_cast<int>(boxes.size()) < n && static_cast<int>(boxes.size()) < kMaxColours) {
        int pick = -1;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box &b = boxes[i];
            const bool wide = b.hi[0] > b.lo[0] || b.hi[1] > b.lo[1] || b.hi[2] > b.lo[2];
            // A score of 0 means that all pixels sit in the centre cell, so a split would gain
            // nothing. Among equal scores the first box is taken.
            if (b.splittable && wide && b.score > 0 && (pick < 0 || b.score > boxes[static_cast<size_t>(pick)].score))
                pick = static_cast<int>(i);
        }
        if (pick < 0)
            break;
        Box nb;
        Box &b = boxes[static_cast<size_t>(pick)];
        if (splitBox(h, b, nb)) {
            b.score = centreError(h, b);
            nb.score = centreError(h, nb);
            boxes.push_back(nb);
        } else {
            // Without this mark the same box would be picked again and the loop would not end.
            b.splittable = false;
        }
        step(progress);
    }
    int made = 0;
    if (f <= 0) {
        for (const Box &b : boxes) {
            int c[3];
            if (made < n && topCell(h, b, c)) {
                for (int k = 0; k < 3; ++k)
                    out[3 * made + k] = static_cast<uint8_t>(c[k]);
                ++made;
            }
        }
        return made;
    }
    struct Scored {
        float score;
        int cell[3];
    };
    std::vector<Scored> scored;
    for (const Box &b : boxes) {
        // An empty box keeps the score 0 and is thus turned down below.
        Scored s{0.0f, {0, 0, 0}};
        if (topCell(h, b, s.cell)) {
            int near = 0, nearD = -1;
            for (int i = 0; i < f; ++i) {
                const int d = dist2(s.cell[0], s.cell[1], s.cell[2], fixedCells[3 * i], fixedCells[3 * i + 1],
                                    fixedCells[3 * i + 2]);
                if (nearD < 0 || d < nearD) {
                    nearD = d;
                    near = i;
                }
            }
            const int fc[3] = {fixedCells[3 * near], fixedCells[3 * near + 1], fixedCells[3 * near + 2]};
            // The change in error when the box gets its own colour instead of the nearest fixed
            // one; negative is a gain. An error of 40 against 100 gives -60 and is worth an entry,
            // while 40 against 30 gives 10 and is not.
            s.score = boxError(h, b, s.cell) - boxError(h, b, fc);
        }
        scored.push_back(s);
    }
    // The largest gains come first, so the limit of n - f cuts off the least useful colours.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored &a, const Scored &b) { return a.score < b.score; });
    for (const Scored &s : scored) {
        if (!(s.score < 0) || made >= n - f)
            break;
        for (int k = 0; k < 3; ++k)
            out[3 * made + k] = static_cast<uint8_t>(s.cell[k]);
        ++made;
    }
    return made;
}

// Counts the colours in a first pass. If they fit into n, the palette is those colours and the
// result is 1; otherwise the median cut chooses and the result is 0. The fixed colours come first
// until sorting, and the inverse map is built before the sort, which renumbers it.
int buildPalette(const int *widths, const int *heights, int count, RowSource &rows, int n, uint8_t *palette,
                 int *colourCount, const uint8_t *fixed, int f, uint16_t **inverseOut, int *bitsPerAxis,
                 int sortMode, Progress *progress)
{
    n = std::max(1, std::min(n, kMaxColours));
    if (!fixed)
        f = 0;
    f = std::max(0, std::min(f, n));
    int maxWidth = 0, totalRows = 0;
    for (int i = 0; i < count; ++i) {
        maxWidth = std::max(maxWidth, widths[i]);
        totalRows += std::max(heights[i], 0);
    }
    // One step for each row of the first pass and up to n for the splits.
    const ProgressStage stage(progress, n + totalRows);

    // Sized for the widest picture. A narrower one packs its four planes by its own width, so the
    // plane offsets change with the picture.
    std::vector<uint8_t> buffer(static_cast<size_t>(maxWidth) * 4);
    std::vector<int32_t> histAll(kCells, 0), histFree(kCells, 0);
    std::unique_ptr<BitSet24> exactBits(new BitSet24), fixedBits(new BitSet24);
    std::vector<uint32_t> exact;
    // Fixed colours take the first f places of exact and are marked as seen, so the pictures do
    // not add them again.
    for (int i = 0; i < f; ++i) {
        const uint32_t k = colourKey(fixed[3 * i], fixed[3 * i + 1], fixed[3 * i + 2]);
        exact.push_back(k);
        exactBits->set(k);
        fixedBits->set(k);
    }
    // Calls f(r, g, b) for every pixel the masks let through.
    auto eachPixel = [&](auto fn) {
        for (int p = 0; p < count; ++p) {
            const size_t w = static_cast<size_t>(std::max(widths[p], 0));
            for (int y = 0; y < heights[p]; ++y) {
                rows.row(y, widths[p], buffer.data(), p);
                const uint8_t *r = buffer.data(), *g = r + w, *b = g + w, *m = b + w;
                for (size_t x = 0; x < w; ++x)
                    if (m[x])
                        fn(r[x], g[x], b[x]);
                fn.rowDone();
            }
        }
    };
    // When the fixed colours already fill the palette, the pictures are not read and the fixed
    // colours alone are the result.
    if (f < n) {
        bool collecting = true;
        struct Count {
            void operator()(int r, int g, int b)
            {
                const uint32_t k = colourKey(r, g, b);
                // Collecting goes on to n + 2 colours. That is enough to tell apart a fit, exactly
                // one too many, and more. The histograms are still counted to the end.
                if (*collecting && !exactBits->test(k)) {
                    exactBits->set(k);
                    exact->push_back(k);
                    if (static_cast<int>(exact->size()) > n + 1)
                        *collecting = false;
                }
                const int c = cellOf(r, g, b);
                // histAll feeds the median cut. histFree leaves out the fixed colours, since it
                // serves to find one that may be dropped.
                ++(*histAll)[static_cast<size_t>(c)];
                if (!fixedBits->test(k))
                    ++(*histFree)[static_cast<size_t>(c)];
            }
            void rowDone() { step(progress); }
            // The functor is passed by value, so it holds pointers and its counts reach the outer
            // variables.
            bool *collecting;
            BitSet24 *exactBits;
            BitSet24 *fixedBits;
            std::vector<uint32_t> *exact;
            std::vector<int32_t> *histAll;
            std::vector<int32_t> *histFree;
            int n;
            Progress *progress;
        } counter{&collecting, exactBits.get(), fixedBits.get(), &exact, &histAll, &histFree, n, progress};
        eachPixel(counter);
    }
    // This set is done with and takes 2 MiB; fixedBits is still needed for the second pass.
    exactBits.reset();

    if (static_cast<int>(exact.size()) == n + 1) {
        // One too many: drop the rarest colour of the least populated cell.
        int cell = -1;
        for (int c = 0; c < kCells; ++c)
            if (histFree[static_cast<size_t>(c)] > 0 &&
                (cell < 0 || histFree[static_cast<size_t>(c)] < histFree[static_cast<size_t>(cell)]))
                cell = c;
        if (cell >= 0) {
            std::vector<int32_t> sub(512, 0);
            struct SubCount {
                void operator()(int r, int g, int b)
                {
                    // Within one cell the colours differ only in the low three bits of each
                    // channel, which gives 8 * 8 * 8 = 512 counters.
                    if (cellOf(r, g, b) != cell || fixedBits->test(colourKey(r, g, b)))
                        return;
                    ++(*sub)[static_cast<size_t>((b & 7) * 64 + (g & 7) * 8 + (r & 7))];
                }
                void rowDone() {}
                int cell;
                BitSet24 *fixedBits;
                std::vector<int32_t> *sub;
            } subCounter{cell, fixedBits.get(), &sub};
            // Reads all pictures again, so the row source must deliver the same pixels each time.
            // These rows add no progress steps.
            eachPixel(subCounter);
            int best = -1;
            for (int s = 0; s < 512; ++s)
                if (sub[static_cast<size_t>(s)] > 0 && (best < 0 || sub[static_cast<size_t>(s)] < sub[static_cast<size_t>(best)]))
                    best = s;
            if (best >= 0) {
                // Puts the colour together from the cell's upper five bits and the counter's lower
                // three: 25 and 3 give 25 * 8 + 3 = 203.
                const int r = ((cell & 31) << 3) | (best & 7);
                const int g = (((cell >> 5) & 31) << 3) | ((best >> 3) & 7);
                const int b = ((cell >> 10) << 3) | (best >> 6);
                const uint32_t k = colourKey(r, g, b);
                // Starting at f keeps the fixed colours from being dropped.
                for (size_t i = static_cast<size_t>(f); i < exact.size(); ++i)
                    if (exact[i] == k) {
                        exact.erase(exact.begin() + static_cast<long>(i));
                        break;
                    }
            }
        }
    }

    std::unique_ptr<uint16_t[]> inverse(new uint16_t[kCells]);
    int made;
    int result;
    if (static_cast<int>(exact.size()) <= n) {
        made = static_cast<int>(exact.size());
        for (int i = 0; i < made; ++i) {
            palette[3 * i] = static_cast<uint8_t>(exact[static_cast<size_t>(i)]);
            palette[3 * i + 1] = static_cast<uint8_t>(exact[static_cast<size_t>(i)] >> 8);
            palette[3 * i + 2] = static_cast<uint8_t>(exact[static_cast<size_t>(i)] >> 16);
        }
        buildInverseColorMap(palette, made, inverse.get(), 3, nullptr);
        // This also covers the case in which the one extra colour was dropped, so a caller that
        // looks for exact entries still needs a fallback.
        result = 1;
    } else {
        // The fixed cells come first and the computed ones directly after them, so positions here
        // are the palette's indices.
        std::vector<uint8_t> cells(static_cast<size_t>(3 * kMaxColours));
        for (int i = 0; i < 3 * f; ++i)
            cells[static_cast<size_t>(i)] = fixed[i] >> 3;
        const int computed = medianCut(histAll.data(), cells.data() + 3 * f, n, cells.data(), f, progress);
        made = f + computed;
        fillInverseMap(inverse.get(), cells.data(), made, nullptr);
        // Fixed colours are copied in full 8 bits, not rebuilt from their cells. Without them f is
        // 0 and nothing is copied; palette then only stands in as a valid pointer.
        std::memcpy(palette, fixed ? fixed : palette, static_cast<size_t>(3 * f));
        for (int i = f; i < made; ++i)
            for (int k = 0; k < 3; ++k) {
                const int v = cells[static_cast<size_t>(3 * i + k)];
                // Widens 5 bits to 8 over the whole range: 0 stays 0, 16 becomes 132 and 31
                // becomes 248 + 7 = 255.
                palette[3 * i + k] = static_cast<uint8_t>(v * 8 + v / 4);
            }
        result = 0;
    }
    // Mode 1 sorts all entries, the fixed ones included; mode 2 leaves the first f in place. Other
    // values keep the order as built.
    if (sortMode == 1)
        sortPaletteByLuminance(palette, made, 0, inverse.get());
    else if (sortMode == 2)
        sortPaletteByLuminance(palette, made, f, inverse.get());
    if (colourCount)
        *colourCount = made;
    // The map has 32 cells on each axis.
    if (bitsPerAxis)
        *bitsPerAxis = 32;
    // The caller takes over the array and must free it with delete[]. If it is not asked for, it
    // is freed here.
    if (inverseOut)
        *inverseOut = inverse.release();
    return result;
}

} // namespace PaletteBuilder
} // namespace QZ
