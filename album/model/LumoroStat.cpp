/*
 * Reads an album's summary in stored order, first the header, then the settings record and the
 * counts, with the spine picture coming from an archive of its own.
 */
#include "album/model/LumoroStat.h"

#include "album/model/AlbumDataFrame.h"
#include "album/model/CAlbumBookInfo.h"
#include "framework/bitmap/files/QZB.h"
#include "framework/core/ARCBase.h"

namespace Quillmere {

LumoroIO::LumoroIO() = default;

LumoroIO::~LumoroIO() { delete spinePicture; }

bool LumoroStat::readData(QZ::ARCBase &archive, int64_t length, LumoroIO &out)
{
    const int start = archive.tell();
    uint8_t header[32];
    archive.readExact(header, sizeof header);
    if (!AlbumDataFrame::isAlbumDataHeader(header))
        return false;
    CAlbumBookInfo settings;
    if (!settings.read(archive, CString()))
        return false;
    out.title.set(settings.title);
    // Keeps the low 24 bits: 0xFF123456 becomes 0x123456.
    out.titleColour = settings.titleColour & 0xFFFFFF;
    out.pageCount = archive.readInt32();
    out.photoCount = archive.readInt32();
    // The representative photo's path is skipped; its length must fit in
    // what is left of the data.
    const int32_t skipped = archive.readInt32();
    // With length 1000 and 400 bytes read since start, 600 are left, so a stored length of 601 is
    // refused.
    const int64_t left = length - (archive.tell() - start);
    if (skipped < 0 || skipped > left)
        return false;
    archive.skip(skipped);
    archive.readInt32(); // current page
    return true;
}

QZ::QZB *LumoroStat::readSpine(QZ::ARCBase &archive)
{
    // Frees the tree if read throws; after release the caller owns it.
    std::unique_ptr<QZ::QZB> tree(new QZ::QZB);
    tree->read(archive);
    return tree.release();
}

} // namespace Quillmere
