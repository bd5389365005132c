// The album data file's frame with the real settings and page record
// readers meets arbitrary bytes: only the bad-data error (and, from the
// pages' pictures, exhausted tiles or memory) may come out, and no count
// read drives an allocation. A settings or page record that reads is
// written, read again and written to the same bytes.
#include "album/model/AlbumDataFrame.h"
#include "album/model/CAlbumBookInfo.h"
#include "album/model/PageRecord.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "tests/album/model/FuzzRecords.h"
#include "tests/support/FuzzChecks.h"

#include <cstdint>
#include <cstdlib>

namespace {

class Reader : public AlbumDataFrame {
protected:
    bool readSettings(QZ::ARCBase &archive) override
    {
        if (!AlbumFuzz::readSettings(settings, archive))
            return false;
        QZFuzz::roundTrip(settings, AlbumFuzz::readSettings, AlbumFuzz::writeSettings);
        return true;
    }
    bool readPage(QZ::ARCBase &archive, int) override
    {
        PageRecord page;
        if (!AlbumFuzz::readPage(page, archive))
            return false;
        QZFuzz::roundTrip(page, AlbumFuzz::readPage, AlbumFuzz::writePage);
        return true;
    }

    CAlbumBookInfo settings;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QZ::BuffArc arc;
    if (size)
        arc.write(data, static_cast<int>(size));
    arc.seek(0);
    try {
        Reader reader;
        reader.read(arc);
    } catch (QZ::Err e) {
        QZFuzz::expectRefusal(e);
    }
    return 0;
}
