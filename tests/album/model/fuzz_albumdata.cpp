// The album data file's frame with the real settings-record reader meets
// arbitrary bytes: only the bad-data error may come out, and no count read
// drives an allocation. The page records stand in as their leading fields
// (kind, two reserved values, three paths), read through the album's record
// fields; the page reader itself needs the Windows tree.
#include "album/model/AlbumDataFrame.h"
#include "album/model/CAlbumBookInfo.h"
#include "album/model/RecordFields.h"

#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"

#include <cstdint>
#include <cstdlib>

namespace {

class Reader : public AlbumDataFrame {
protected:
    bool readSettings(QZ::ARCBase &archive) override { return settings.readRecord(archive); }
    bool readPage(QZ::ARCBase &archive, int) override
    {
        const int32_t kind = archive.readInt32();
        archive.readInt32();
        archive.readInt32();
        for (int i = 0; i < 3; ++i)
            readStringField(archive);
        return kind >= 1 && kind <= 3;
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
        if (e != QZ::ErrBadData)
            std::abort();
    }
    return 0;
}
