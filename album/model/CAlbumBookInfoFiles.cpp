// The settings record's paths below the program's own data folder.
#include "album/model/CAlbumBookInfo.h"

#include "album/model/AlbumFiles.h"

namespace {

// Spelt as every other use of the data folder spells it: where names are
// case-sensitive, "env\" beside "Env\" is another folder, and the stored
// paths would name files that are not there.
CString programDataFolder()
{
    CString folder;
    getProgramFolder(folder);
    return folder + "Env\\Lumoro\\";
}

} // namespace

void CAlbumBookInfo::rebasePath(CString &path) { rebasePath(path, programDataFolder()); }

bool CAlbumBookInfo::read(QZ::ARCBase &archive) { return read(archive, programDataFolder()); }
