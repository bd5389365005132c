// The album data file's frame with the real settings and page record
// readers meets arbitrary bytes: only the bad-data error (and, from the
// pages' pictures, exhausted tiles or memory) may come out, and no count
// read drives an allocation.
#include "album/model/AlbumDataFrame.h"
#include "album/model/CAlbumBookInfo.h"
#include "album/model/PageRecord.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"

#include <cstdint>
#include <cstdlib>

namespace {

class Reader : public AlbumDataFrame {
protected:
    bool readSettings(QZ::ARCBase &archive) override { return settings.read(archive, "D:\\Program\\env\\Lumoro\\"); }
    bool readPage(QZ::ARCBase &archive, int) override
    {
        PageRecord page;
        return page.read(archive, "D:\\Program\\Env\\Lumoro\\", "D:\\Album\\");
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
        if (e != QZ::ErrBadData && e != QZ::ErrNoMemory && e != QZ::ErrNoTileMemory)
            std::abort();
    }
    return 0;
}
