#include "album/model/CAlbumBookInfo.h"

#include "album/model/AlbumFiles.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/RecordFields.h"
#include "controls/PathHelpers.h"
#include "framework/core/ARCBase.h"
#include "platform/mfc/Mbcs.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kTitleBytes = 64;
constexpr int kMaxPath = 260;

void writePath(QZ::ARCBase &archive, const CString &path, int components)
{
    writeStringField(archive, CAlbumBookInfo::keepLastComponents(path, components));
}

} // namespace

CString CAlbumBookInfo::keepLastComponents(const CString &path, int n)
{
    if (path.IsEmpty())
        return path;
    int end = path.GetLength();
    int hit = -1;
    for (int i = 0; i < n; ++i) {
        hit = findLastSeparator(path, end);
        if (hit < 0)
            return path;
        end = hit;
    }
    return path.Mid(hit + 1);
}

void CAlbumBookInfo::rebasePath(CString &path)
{
    if (path.IsEmpty())
        return;
    if (path.GetLength() > kMaxPath) {
        path.Empty();
        return;
    }
    CString folder;
    getProgramFolder(folder);
    path = folder + "env\\Lumoro\\" + path;
}

bool CAlbumBookInfo::isPlainRelativePath(const CString &path)
{
    if (path.IsEmpty())
        return true;
    CString p = normaliseSeparators(path);
    if (p[0] == '\\' || getDrive(p).GetLength() > 0)
        return false;
    // Every component: no ':' and not "..".
    const char *s = p;
    const int n = p.GetLength();
    int start = 0;
    for (int i = 0; i <= n;) {
        int step = i < n ? Mbcs932::charLength(s + i, s + n) : 1;
        if (i == n || (step == 1 && s[i] == '\\')) {
            if (i - start == 2 && s[start] == '.' && s[start + 1] == '.')
                return false;
            start = i + 1;
        } else if (step == 1 && s[i] == ':') {
            return false;
        }
        i += step;
    }
    return true;
}

bool CAlbumBookInfo::write(QZ::ARCBase &archive) const
{
    // As strncpy fills it: NUL-padded, no terminator when the title is 64
    // bytes or longer.
    char field[kTitleBytes] = {};
    std::memcpy(field, title, std::min(title.GetLength(), kTitleBytes));
    archive.write(field, kTitleBytes);
    archive.writeInt32(pageWidth);
    archive.writeInt32(pageHeight);
    archive.writeInt32(100);
    archive.writeInt32(coverTextureOption);
    writePath(archive, coverTexture, 4);
    writePath(archive, coverBinding, 3);
    writePath(archive, coverTemplate, 3);
    archive.writeInt32(innerTextureOption);
    writePath(archive, innerTexture, 4);
    writePath(archive, innerBinding, 3);
    writePath(archive, innerTemplate, 3);
    archive.writeInt32(backTextureOption);
    writePath(archive, backTexture, 4);
    writePath(archive, backBinding, 3);
    writePath(archive, backTemplate, 3);
    archive.writeInt32(spineOption);
    writePath(archive, spineImage, 4);
    writePath(archive, spineSecondPath, 3);
    writePath(archive, spineThirdPath, 3);
    archive.writeInt32(titleColour);
    archive.writeInt32(photoResolution);
    for (int32_t v : reserved)
        archive.writeInt32(v);
    writeRecordEnd(archive);
    return true;
}

bool CAlbumBookInfo::read(QZ::ARCBase &archive)
{
    if (!readRecord(archive))
        return false;

    CString *paths[] = {&coverTexture, &coverBinding, &coverTemplate, &innerTexture, &innerBinding, &innerTemplate,
                        &backTexture,  &backBinding,  &backTemplate,  &spineImage,   &spineSecondPath,
                        &spineThirdPath};
    // Data paths name files below the program's data folder only.
    for (CString *p : paths)
        if (!isPlainRelativePath(*p))
            return false;
    for (CString *p : paths)
        rebasePath(*p);
    coverBinding.Empty();
    backBinding.Empty();
    spineSecondPath.Empty();
    spineThirdPath.Empty();
    return true;
}
