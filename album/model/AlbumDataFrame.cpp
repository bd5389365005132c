#include "album/model/AlbumDataFrame.h"

#include "album/model/RecordFields.h"
#include "album/model/StateStore.h"
#include "framework/core/ARCBase.h"

#include <cstring>

bool AlbumDataFrame::isAlbumDataHeader(const uint8_t header[32])
{
    uint8_t expected[32];
    makeAlbumFileHeader("BRMW1", expected);
    const int version = header[16] << 8 | header[17];
    return std::memcmp(header, expected, 16) == 0 && version <= 0x0100;
}

bool AlbumDataFrame::read(QZ::ARCBase &archive)
{
    uint8_t header[32];
    archive.readExact(header, sizeof header);
    if (!isAlbumDataHeader(header))
        return false;
    if (!readSettings(archive))
        return false;
    const int32_t pages = archive.readInt32();
    if (pages < 3)
        return false;
    archive.readInt32();       // photo count, for the bookshelf
    readStringField(archive);  // representative photo, for the bookshelf
    // Not compared with the page count: the document makes page 0 current.
    currentPage = archive.readInt32();
    beginPages(pages);
    // Each page record is read before the next is made, so a large count
    // costs only what the data holds.
    for (int i = 0; i < pages; ++i)
        if (!readPage(archive, i))
            return false;
    endPages();
    return readRecordEnd(archive);
}
