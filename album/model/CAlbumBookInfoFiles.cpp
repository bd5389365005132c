// The settings record's paths below the program's own data folder.
#include "album/model/CAlbumBookInfo.h"

#include "album/model/AlbumFiles.h"

namespace {

CString programDataFolder()
{
    CString folder;
    getProgramFolder(folder);
    return folder + "env\\Lumoro\\";
}

} // namespace

void CAlbumBookInfo::rebasePath(CString &path) { rebasePath(path, programDataFolder()); }

bool CAlbumBookInfo::read(QZ::ARCBase &archive) { return read(archive, programDataFolder()); }
