// The EXIF reader meets arbitrary files: no crash, no read outside the data,
// no exception out of the reader.
#include "album/model/CExifFile.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const uint16_t tags[] = {0x9000, 0x010F, 0x0110, 0x9003, 0x9209, 0x9202, 0x9207, 0x920A, 0x9208,
                                    0x829D, 0x8827, 0x8822, 0x829A, 0xA002, 0xA003, 0x9102, 0x010E, 0x8298};
    std::FILE *f = fmemopen(const_cast<uint8_t *>(data), size ? size : 1, "rb");
    if (!f)
        return 0;
    CExifFile exif;
    exif.openStream(f);
    if (exif.findExifSegment() > 0) {
        CArray<CExifFile::itemInfo_t> items;
        exif.formatItems(exif.readDirectories(tags, 18), items);
    }
    exif.close();
    return 0;
}
