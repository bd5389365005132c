// The bitmap record's registry of kinds and its public entries; the roads
// are in BitmapRecordWrite.cpp and BitmapRecordRead.cpp, the built-in kinds
// in BitmapRecordKinds.cpp.
#include "framework/bitmap/records/BitmapRecord.h"

#include "framework/bitmap/records/BitmapRecord_p.h"

#include <vector>

namespace QZ {

namespace BitmapRecordDetail {

namespace {

std::vector<Entry> &registry()
{
    // Built on the first call, so kinds can be registered from static initialisers of other source
    // files whatever order those run in.
    static std::vector<Entry> entries;
    return entries;
}

} // namespace

// The pointer leads into the vector, and a later registerKind that appends can move the entries.
// It must not be kept across a registration.
const Entry *findEntry(int kind)
{
    for (const Entry &e : registry())
        if (e.kind == kind)
            return &e;
    return nullptr;
}

} // namespace BitmapRecordDetail

using namespace BitmapRecordDetail;

void BitmapRecord::registerKind(int kind, Make make, ReadBody readBody, int sinceVersion)
{
    // Replacing in place keeps one entry per kind, so the first match in findEntry is the only
    // one.
    for (Entry &e : registry()) {
        if (e.kind == kind) {
            e.make = make;
            e.readBody = readBody;
            e.sinceVersion = sinceVersion;
            return;
        }
    }
    registry().push_back(Entry{kind, make, readBody, sinceVersion});
}

bool BitmapRecord::knowsKind(int kind) { return findEntry(kind) != nullptr; }

// With sinceVersion 1 this is false at version 0 and true from 1 on. An unknown kind is false at
// every version.
bool BitmapRecord::readableAt(int kind, int version)
{
    const Entry *e = findEntry(kind);
    return e && version >= e->sinceVersion;
}

void BitmapRecord::save(FBitmap &bitmap, ARCBase &archive, Progress *progress, Array<FBitmap *> *keepColors,
                        PaletteWriteTable *table)
{
    saveRecord(bitmap, archive, progress, keepColors, table);
}

FBitmap *BitmapRecord::read(ARCBase &archive, Progress *progress, PaletteReadTable *table)
{
    return readRecord(archive, progress, table);
}

int32_t BitmapRecord::olderBlendCode(int32_t code)
{
    // One step only, not to be applied twice: 12 gives 1030, and a second pass would turn that
    // into 8.
    switch (code) {
    case 11: return 1029;
    case 12: return 1030;
    case 13: return 1031;
    case 14: return 1032;
    case 15: return 2;
    case 1030: return 8;
    case 4096: return 1;
    default: return code;
    }
}

} // namespace QZ
