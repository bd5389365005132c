#pragma once
// The companion's photo list (the data of its WM_COPYDATA request
// 0xE0800003): a 56-byte head with the item count at offset 8, then the
// items back to back, each a signed body length L (the next item starts
// 4 + L bytes on), 12 unread bytes, two length-prefixed blocks and three
// NUL-terminated code-page-932 paths: image, alternative image, caption-
// attribute file. The data comes from another process: every offset and
// length is checked against the bytes there are.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PhotoList {

constexpr uint32_t kStateQuery = 0xE0800001u;
constexpr uint32_t kStateReply = 0xE0801001u;
constexpr uint32_t kPhotoList = 0xE0800003u;
constexpr uint32_t kPhotoListReply = 0xE0801003u;
constexpr uint32_t kCloseRequest = 0xE0800004u;
constexpr uint32_t kCloseReply = 0xE0801004u;
constexpr uint32_t kCloseRefused = 0x2003u;
constexpr size_t kHeadSize = 56;

// One item's three paths; absent ones are empty with present false.
struct PhotoListEntry {
    bool present = false;
    std::string image, alternative, caption;
};

// The item count as stored; 0 when the head is too short to hold it.
int32_t storedCount(const uint8_t *data, size_t size);
// Item i (0-based): false for an item whose body length is 0 or negative,
// one that does not lie within the data, or an index past the items. The
// pointers point into the data.
bool parsePhotoListItem(const uint8_t *data, size_t size, int index, const char *&image, const char *&alternative,
               const char *&caption);
// One entry per item, in one walk. A negative count gives none; the count
// is bounded by the items the data could hold (each takes at least its
// 4-byte length), so a crafted count cannot make more entries than bytes.
std::vector<PhotoListEntry> parse(const uint8_t *data, size_t size);

} // namespace PhotoList
