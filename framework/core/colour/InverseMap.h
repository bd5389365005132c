#pragma once
#include <cstdint>

namespace QZ {

// Builds the 32 x 32 x 32 inverse colour map of a palette into `output`
// (32768 cells, cell (b >> 3) << 10 | (g >> 3) << 5 | (r >> 3)): each cell
// gets the index of the nearest usable entry by squared distance of the 5-bit
// components, the lower index winning ties, in both bytes of the cell.
// Entries are read `stride` bytes apart (red, green, blue first); an entry
// whose `usable` byte has bit 0 clear is skipped; entries past 256 are
// ignored. Without usable entries
// every cell is 0. No failure beyond memory (ErrNoMemory).
void inverseMapFromEntries(const uint8_t *entries, int count, uint16_t *output, int stride, const uint8_t *usable);

} // namespace QZ
