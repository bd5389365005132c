#include "album/model/PhotoListMessage.h"

#include <cstring>

namespace PhotoList {

namespace {

int32_t readInt32(const uint8_t *p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// A NUL-terminated string at pos within size; advances pos past its NUL.
bool takeString(const uint8_t *data, size_t size, size_t &pos, const char *&out)
{
    if (pos >= size)
        return false;
    const void *nul = std::memchr(data + pos, 0, size - pos);
    if (!nul)
        return false;
    out = reinterpret_cast<const char *>(data + pos);
    pos = static_cast<size_t>(static_cast<const uint8_t *>(nul) - data) + 1;
    return true;
}

// A length-prefixed block at pos, stepped over.
bool skipBlock(const uint8_t *data, size_t size, size_t &pos)
{
    if (size - pos < 4)
        return false;
    const int32_t length = readInt32(data + pos);
    pos += 4;
    if (length < 0 || static_cast<size_t>(length) > size - pos)
        return false;
    pos += static_cast<size_t>(length);
    return true;
}

// The item at `at`: its strings when it is a good one, and where the next
// item starts (size when that lies beyond the data).
bool readItem(const uint8_t *data, size_t size, size_t at, size_t &next, const char *&image,
              const char *&alternative, const char *&caption)
{
    next = size;
    if (at > size || size - at < 4)
        return false;
    const int32_t body = readInt32(data + at);
    // A negative length would step back over items already read (a walk
    // without end): like 0, the next item starts right after it.
    if (body <= 0) {
        next = at + 4;
        return false;
    }
    if (static_cast<size_t>(body) <= size - at - 4)
        next = at + 4 + static_cast<size_t>(body);
    size_t pos = at + 4;
    if (size - pos < 12)
        return false;
    pos += 12;
    if (!skipBlock(data, size, pos) || !skipBlock(data, size, pos))
        return false;
    return takeString(data, size, pos, image) && takeString(data, size, pos, alternative) &&
           takeString(data, size, pos, caption);
}

} // namespace

int32_t storedCount(const uint8_t *data, size_t size)
{
    return data && size >= 12 ? readInt32(data + 8) : 0;
}

bool parsePhotoListItem(const uint8_t *data, size_t size, int index, const char *&image, const char *&alternative,
               const char *&caption)
{
    const int32_t count = storedCount(data, size);
    if (index < 0 || index >= count || size < kHeadSize)
        return false;
    size_t at = kHeadSize;
    for (int i = 0; i < index; ++i) {
        size_t next;
        const char *a, *b, *c;
        readItem(data, size, at, next, a, b, c);
        if (next >= size)
            return false;
        at = next;
    }
    size_t next;
    return readItem(data, size, at, next, image, alternative, caption);
}

std::vector<PhotoListEntry> parse(const uint8_t *data, size_t size)
{
    std::vector<PhotoListEntry> out;
    int32_t count = storedCount(data, size);
    if (count <= 0)
        return out;
    const size_t room = size > kHeadSize ? (size - kHeadSize) / 4 : 0;
    if (static_cast<size_t>(count) > room)
        count = static_cast<int32_t>(room);
    out.resize(static_cast<size_t>(count));
    size_t at = kHeadSize;
    for (PhotoListEntry &e : out) {
        if (at >= size)
            break; // the rest lie beyond the data: absent
        size_t next;
        const char *image, *alternative, *caption;
        if (readItem(data, size, at, next, image, alternative, caption)) {
            e.present = true;
            e.image = image;
            e.alternative = alternative;
            e.caption = caption;
        }
        at = next;
    }
    return out;
}

} // namespace PhotoList
