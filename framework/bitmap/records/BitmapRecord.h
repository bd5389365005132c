#pragma once
#include "framework/bitmap/base/FBitmap.h"

#include <cstdint>

namespace QZ {

// The bitmap record: a layer tree stored as one nested record in any
// framework archive (kind word, size word from version 1, common layer
// properties with masks and path document, the kind's body, the planes, the
// layers, the end marker). Linking this library installs it as the record
// form of FBitmap::save and FBitmap::createFromRecord.
//
// The factory is open: each kind with a record form registers how to make
// an empty bitmap of the size read and how to read its body. Records of a
// kind without an entry are skipped by their size word.
class BitmapRecord {
public:
    // An empty bitmap of the kind for the size and flags of the record.
    using Make = FBitmap *(*)(int width, int height, uint8_t createFlags);
    // The kind's body, read into the bitmap just made (the common part is
    // in). Bad data throws ErrBadData.
    using ReadBody = void (*)(FBitmap &bitmap, ARCBase &archive, PaletteReadTable *table, Progress *progress);

    // Replaces any entry of the kind. A kind whose record came after
    // version 0 (sinceVersion 1) is written at version 0 as a flattened RGB
    // copy, as every kind a version-0 reader does not know.
    static void registerKind(int kind, Make make, ReadBody readBody, int sinceVersion = 0);
    static bool knowsKind(int kind);
    // Whether a reader of the version reads the kind's records.
    static bool readableAt(int kind, int version);

    static void save(FBitmap &bitmap, ARCBase &archive, Progress *progress, Array<FBitmap *> *keepColors,
                     PaletteWriteTable *table);
    static FBitmap *read(ARCBase &archive, Progress *progress, PaletteReadTable *table);

    // Archives that cannot seek get the record in blocks of this size.
    static constexpr int kBufferBlock = 1000000;
    // Limits of the reader: the side of a bitmap, the nesting of records,
    // the planes of a multi-channel container, the offset of a layer.
    static constexpr int kMaxSide = 32768;
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxPlanes = 32;
    static constexpr int kMaxOffset = 1 << 24;

    // The blend code a reader of version 0 to 2 knows for a newer code.
    static int32_t olderBlendCode(int32_t code);
};

} // namespace QZ
