// Private to the bitmap record's files: the registry of kinds and the pieces
// the writing and reading roads and the built-in kinds share.
#pragma once

#include "framework/bitmap/records/BitmapRecord.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"

#include <cstdint>

namespace QZ {

class BuffArc;

namespace BitmapRecordDetail {

constexpr int32_t kKindBase = 8192;

struct Entry {
    int kind;
    BitmapRecord::Make make;
    BitmapRecord::ReadBody readBody;
    int sinceVersion;
};

// The registered kind, or null.
const Entry *findEntry(int kind);

inline void badData() { QZGlobal::throwError(ErrBadData); }

// Restores an archive word however the scope ends.
struct WordGuard {
    WordGuard(int &w) : word(w), saved(w) {}
    ~WordGuard() { word = saved; }
    int &word;
    int saved;
};

// The end marker of a record or body: plain, or extended with a block that
// is skipped; anything else is bad data.
void readMarker(ARCBase &a);

// The writing road: b's record, with keep and table as BitmapRecord::save.
void saveRecord(FBitmap &b, ARCBase &a, Progress *progress, Array<FBitmap *> *keep, PaletteWriteTable *table);

// The reading road: one record (null for a kind that is skipped).
FBitmap *readRecord(ARCBase &a, Progress *progress, PaletteReadTable *table);

} // namespace BitmapRecordDetail

} // namespace QZ
