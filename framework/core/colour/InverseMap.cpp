/*
 * Fills a colour cube with palette indices by flooding. The first usable entry takes every cell,
 * then each later usable entry spreads from its own cell to neighbours as long as it is strictly
 * nearer than the entry already there. The output array itself holds the best match so far.
 */
#include "framework/core/colour/InverseMap.h"

#include "framework/core/Memory.h"

#include <cstring>

namespace QZ {

namespace {

constexpr int kCells = 32768;

int distance(int r, int g, int b, const uint8_t *e)
{
    const int dr = r - (e[0] >> 3), dg = g - (e[1] >> 3), db = b - (e[2] >> 3);
    return dr * dr + dg * dg + db * db;
}

// Work storage of one build: the flood queue (each cell enters it at most
// once per entry, so it never overflows) and the visited map.
struct FloodWork {
    uint16_t *queue;
    uint8_t *visited;
    FloodWork()
        : queue(static_cast<uint16_t *>(memAlloc(kCells * sizeof(uint16_t)))), visited(nullptr)
    {
        try {
            visited = static_cast<uint8_t *>(memAlloc(kCells));
        } catch (...) {
            // The destructor does not run when the constructor throws, so the queue is freed here.
            memFree(queue);
            throw;
        }
    }
    ~FloodWork()
    {
        memFree(queue);
        memFree(visited);
    }
};

} // namespace

void inverseMapFromEntries(const uint8_t *entries, int count, uint16_t *output, int stride, const uint8_t *usable)
{
    // A cell holds an 8-bit index.
    if (count > 256)
        count = 256;
    int first = -1;
    for (int i = 0; i < count && first < 0; ++i)
        if (usable[i] & 1)
            first = i;
    if (first < 0) {
        std::memset(output, 0, kCells * sizeof(uint16_t));
        return;
    }
    const uint16_t firstValue = static_cast<uint16_t>(first | first << 8);
    for (int c = 0; c < kCells; ++c)
        output[c] = firstValue;

    FloodWork work;
    for (int i = first + 1; i < count; ++i) {
        if (!(usable[i] & 1))
            continue;
        const uint8_t *e = entries + static_cast<long>(i) * stride;
        const uint16_t value = static_cast<uint16_t>(i | i << 8);
        std::memset(work.visited, 0, kCells);
        // Red 255, green 0, blue 8 start at cell 1 << 10 | 0 << 5 | 31 = 1055.
        const int seed = (e[2] >> 3) << 10 | (e[1] >> 3) << 5 | (e[0] >> 3);
        int head = 0, tail = 0;
        work.queue[tail++] = static_cast<uint16_t>(seed);
        work.visited[seed] = 1;
        while (head < tail) {
            const int cell = work.queue[head++];
            const int r = cell & 31, g = (cell >> 5) & 31, b = cell >> 10;
            // An entry with the same 5-bit colour as an earlier usable one ties at its seed and
            // gets no cell.
            const uint8_t *current = entries + static_cast<long>(output[cell] & 0xFF) * stride;
            // Ties keep the entry already there (the lower index).
            if (distance(r, g, b, e) >= distance(r, g, b, current))
                continue;
            output[cell] = value;
            const int next[6][2] = {{r - 1, cell - 1},       {r + 1, cell + 1},       {g - 1, cell - 32},
                                    {g + 1, cell + 32},      {b - 1, cell - 1024},    {b + 1, cell + 1024}};
            for (const auto &n : next) {
                // The component is tested before the visited map is read, which keeps the cell
                // number in range and stops a step from red 31 in cell 31 from wrapping to cell
                // 32.
                if (n[0] < 0 || n[0] > 31 || work.visited[n[1]])
                    continue;
                // Marking on entry, not on removal, keeps a cell from being queued twice.
                work.visited[n[1]] = 1;
                work.queue[tail++] = static_cast<uint16_t>(n[1]);
            }
        }
    }
}

} // namespace QZ
