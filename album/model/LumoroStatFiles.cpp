// The album summary read from the album's folder.
#include "album/model/LumoroStat.h"

#include "album/model/AlbumHelpers.h"
#include "framework/bitmap/files/QZB.h"
#include "framework/core/Err.h"
#include "framework/core/win32/WARC.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"

namespace Quillmere {

bool LumoroStat::read(const CString &dataFilePath)
{
    io.reset();
    std::unique_ptr<LumoroIO> record(new LumoroIO);
    try {
        CFile file;
        if (!file.Open(dataFilePath, CFile::modeRead | CFile::shareDenyWrite))
            return false;
        const int64_t length = static_cast<int64_t>(file.GetLength());
        bool ok;
        {
            CArchive ar(&file, CArchive::load, 512);
            QZ::WARC arc(&ar);
            ok = readData(arc, length, *record);
        }
        file.Abort();
        if (!ok)
            return false;
    } catch (QZ::Err) {
        return false;
    } catch (CException *e) {
        e->Delete();
        return false;
    }
    // A spine that is missing or does not read leaves the album on the
    // shelf without its picture.
    CString spinePath = dataFilePath;
    stripFileName(spinePath);
    spinePath += "Parts\\AlbumSpine.qzb";
    try {
        QZ::TmpWArc arc(spinePath, "r");
        record->spinePicture = readSpine(arc);
    } catch (QZ::Err) {
        record->spinePicture = nullptr;
    } catch (CException *e) {
        e->Delete();
        record->spinePicture = nullptr;
    }
    io = std::move(record);
    return true;
}

} // namespace Quillmere
