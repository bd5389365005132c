// The settings record's fields as stored, without the checks and rebasing
// of its paths (CAlbumBookInfo.cpp): portable, so that the album data file's
// frame can be fuzzed on the host with the real settings reader.
#include "album/model/CAlbumBookInfo.h"

#include "album/model/RecordFields.h"
#include "framework/core/ARCBase.h"

namespace {

constexpr int kTitleBytes = 64;

CString readPath(QZ::ARCBase &archive) { return readStringField(archive); }

} // namespace

CAlbumBookInfo::CAlbumBookInfo()
    : pageWidth(0), pageHeight(0), coverTextureOption(0), innerTextureOption(0), backTextureOption(0),
      spineOption(0), titleColour(0xFFFF00), photoResolution(320), reserved{100, 0, 1, 2, 3}
{
}

CAlbumBookInfo::~CAlbumBookInfo() = default;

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
