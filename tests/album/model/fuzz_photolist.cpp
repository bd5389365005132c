// The companion's photo list meets arbitrary bytes: the walk stays within
// them, and an item found by index is the one the walk found.
#include "album/model/PhotoListMessage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<PhotoList::PhotoListEntry> entries = PhotoList::parse(data, size);
    const int probe = entries.size() < 4 ? static_cast<int>(entries.size()) : 4;
    for (int i = 0; i < probe; ++i) {
        const char *image, *alternative, *caption;
        const bool ok = PhotoList::parsePhotoListItem(data, size, i, image, alternative, caption);
        if (ok != entries[size_t(i)].present || (ok && std::strcmp(image, entries[size_t(i)].image.c_str()) != 0))
            std::abort();
    }
    return 0;
}
