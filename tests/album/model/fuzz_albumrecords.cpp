// The album's records meet arbitrary bytes. The first byte picks the reader:
// the settings record (checked and rebased), a photo record, or a page record
// with its picture streams and photo records, whose vector layer's units
// then go through the unit-tag codec; any other value hands the bytes to the
// codec as a unit's user data. Only the bad-data error and exhausted memory
// or tiles may come out, accepted paths lie below the data folder, an
// accepted record is written, read again and written to the same bytes, and
// the codec stays within the user data.
#include "album/model/CAlbumBookInfo.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/PageRecord.h"
#include "album/model/UnitTags.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"
#include "tests/album/model/FuzzRecords.h"
#include "tests/support/FuzzChecks.h"

#include <cstdint>
#include <cstdlib>

namespace {

using AlbumFuzz::kAlbumFolder;
using AlbumFuzz::kDataFolder;

class BitmapAttr : public QZ::FStroke::Attr {
public:
    int32_t kind() const override { return QZ::FStroke::KindAttrBitmap; }
    Attr *cloneAttr() const override { return new BitmapAttr; }
};

void checkTags(QZ::FStroke::Unit *unit)
{
    QZ::FStroke::Attr *attr = unit->attr(0);
    QZ::Array<uint8_t> payload;
    getUnitCategory(unit);
    getUnitTagId(unit);
    if (getUnitTagPayload(unit, payload) && (!attr || payload.count > attr->userSize - 12))
        std::abort();
}

void readSettings(QZ::BuffArc &arc)
{
    CAlbumBookInfo info;
    if (!AlbumFuzz::readSettings(info, arc))
        return;
    QZFuzz::roundTrip(info, AlbumFuzz::readSettings, AlbumFuzz::writeSettings);
    // Every accepted path lies below the data folder.
    for (const CString *p : {&info.coverTexture, &info.innerTexture, &info.innerTemplate, &info.spineImage})
        if (!p->IsEmpty() && p->Left(int(sizeof kDataFolder) - 1) != kDataFolder)
            std::abort();
}

void readPhoto(QZ::BuffArc &arc)
{
    auto read = [](CAlbumPhotoInfo &info, QZ::ARCBase &a) { return info.readRecord(a, kAlbumFolder); };
    auto write = [](CAlbumPhotoInfo &info, QZ::ARCBase &a) {
        if (!info.writeRecord(a))
            QZFuzz::fail("an accepted photo record does not write");
        return true;
    };
    CAlbumPhotoInfo info;
    if (read(info, arc))
        QZFuzz::roundTrip(info, read, write);
}

void readPage(QZ::BuffArc &arc)
{
    PageRecord page;
    if (!AlbumFuzz::readPage(page, arc))
        return;
    QZFuzz::roundTrip(page, AlbumFuzz::readPage, AlbumFuzz::writePage);
    QZ::FBitmap *vector = page.pictures[PageRecord::kVector].get();
    if (vector && vector->pathDocument) {
        QZ::Array<QZ::FStroke::Unit *> units;
        collectLayerUnits(vector->pathDocument.get(), units, 0xFFFFFFFFu);
        for (QZ::FStroke::Unit *unit : units)
            checkTags(unit);
    }
    for (const CString *p : {&page.texturePath, &page.bindingPath, &page.templatePath})
        if (!p->IsEmpty() && p->Left(int(sizeof kDataFolder) - 1) != kDataFolder)
            std::abort();
}

void decodeTag(const uint8_t *data, size_t size)
{
    BitmapAttr attr;
    attr.setUserData(data, static_cast<int32_t>(size));
    QZ::FStroke::Pt a(0.0f, 0.0f), b(1.0f, 1.0f), h1(0.0f, 1.0f), h2(1.0f, 0.0f);
    QZ::FStroke::UnitBez unit(&a, &h1, &h2, &b);
    unit.setAttr(&attr, 0);
    checkTags(&unit);
    unit.setAttr(nullptr, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Records of a few kilobytes carry every field; longer inputs only slow
    // the search down.
    if (size < 1 || size > 65536)
        return 0;
    const uint8_t selector = data[0];
    ++data;
    --size;
    if (selector > 2) {
        decodeTag(data, size);
        return 0;
    }
    QZ::BuffArc arc;
    if (size)
        arc.write(data, static_cast<int>(size));
    arc.seek(0);
    try {
        if (selector == 0)
            readSettings(arc);
        else if (selector == 1)
            readPhoto(arc);
        else
            readPage(arc);
    } catch (QZ::Err e) {
        // The stored pictures may also run out of tiles or memory.
        QZFuzz::expectRefusal(e);
    }
    return 0;
}
