// The settings record: its fields, the checks of its stored paths and their
// rebasing onto a data folder. The program's own data folder is applied in
// CAlbumBookInfoFiles.cpp.
#include "album/model/CAlbumBookInfo.h"

#include "album/model/RecordFields.h"
#include "controls/PathHelpers.h"
#include "framework/bitmap/records/BitmapRecord.h"
#include "framework/core/ARCBase.h"
#include "platform/mfc/Mbcs.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kTitleBytes = 64;
constexpr int kMaxPath = 260;

CString readPath(QZ::ARCBase &archive) { return readStringField(archive); }

void writePath(QZ::ARCBase &archive, const CString &path, int components)
{
    writeStringField(archive, CAlbumBookInfo::keepLastComponents(path, components));
}

} // namespace

CAlbumBookInfo::CAlbumBookInfo()
    : pageWidth(0), pageHeight(0), coverTextureOption(0), innerTextureOption(0), backTextureOption(0),
      spineOption(0), titleColour(0xFFFF00), photoResolution(320), reserved{100, 0, 1, 2, 3}
{
}

CAlbumBookInfo::~CAlbumBookInfo() = default;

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

void CAlbumBookInfo::rebasePath(CString &path, const CString &dataFolder)
{
    if (path.IsEmpty())
        return;
    if (path.GetLength() > kMaxPath) {
        path.Empty();
        return;
    }
    path = dataFolder + path;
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

bool CAlbumBookInfo::readRecord(QZ::ARCBase &archive)
{
    char field[kTitleBytes + 1];
    archive.readExact(field, kTitleBytes);
    field[kTitleBytes] = '\0';
    title = field;
    pageWidth = archive.readInt32();
    pageHeight = archive.readInt32();
    archive.readInt32(); // the constant 100
    coverTextureOption = archive.readInt32();
    coverTexture = readPath(archive);
    coverBinding = readPath(archive);
    coverTemplate = readPath(archive);
    innerTextureOption = archive.readInt32();
    innerTexture = readPath(archive);
    innerBinding = readPath(archive);
    innerTemplate = readPath(archive);
    backTextureOption = archive.readInt32();
    backTexture = readPath(archive);
    backBinding = readPath(archive);
    backTemplate = readPath(archive);
    spineOption = archive.readInt32();
    spineImage = readPath(archive);
    spineSecondPath = readPath(archive);
    spineThirdPath = readPath(archive);
    titleColour = archive.readInt32();
    photoResolution = archive.readInt32();
    for (int32_t &v : reserved)
        v = archive.readInt32();
    return readRecordEnd(archive);
}

bool CAlbumBookInfo::read(QZ::ARCBase &archive, const CString &dataFolder)
{
    if (!readRecord(archive))
        return false;
    // A page is a bitmap of this size and photos are scaled to the
    // resolution: a damaged value fails the file before anything is made.
    auto side = [](int32_t v) { return v >= 1 && v <= QZ::BitmapRecord::kMaxSide; };
    if (!side(pageWidth) || !side(pageHeight) || !side(photoResolution))
        return false;

    CString *paths[] = {&coverTexture, &coverBinding, &coverTemplate, &innerTexture, &innerBinding, &innerTemplate,
                        &backTexture,  &backBinding,  &backTemplate,  &spineImage,   &spineSecondPath,
                        &spineThirdPath};
    // Data paths name files below the program's data folder only.
    for (CString *p : paths)
        if (!isPlainRelativePath(*p))
            return false;
    for (CString *p : paths)
        rebasePath(*p, dataFolder);
    coverBinding.Empty();
    backBinding.Empty();
    spineSecondPath.Empty();
    spineThirdPath.Empty();
    return true;
}
