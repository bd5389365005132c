#pragma once
// The parts the palette lists: the pictures of a folder, or the entries of
// a parts archive (.ifi) with where each picture's body and stored
// thumbnail lie in the archive. Offsets and sizes come from the archive as
// written; the bytes are read only when the range lies inside the file, so
// a damaged archive never makes the palette ask for more memory than the
// file holds. Portable; one thread at a time.
#include "platform/mfc/Array.h"
#include "platform/mfc/String.h"

#include <functional>
#include <memory>
#include <vector>

class QZWData;

// One list item's data.
struct PartItem {
    PartItem() = default;
    ~PartItem();
    PartItem(const PartItem &) = delete;
    PartItem &operator=(const PartItem &) = delete;

    CString path;                       // the picture file, or the archive of an entry
    CString name;                       // the file name, or the entry's "name"
    int bodyOffset = 0, bodySize = 0;   // "bpos", "bsiz"; 0 for a file
    int thumbOffset = 0, thumbSize = 0; // "tpos", "tsiz"; 0 for a file
    QZWData *thumbnail = nullptr;       // made when first drawn; owned
};

using PartItems = std::vector<std::unique_ptr<PartItem>>;

// Whether the path names a parts archive (".ifi", any case).
bool isPartArchivePath(const CString &path);

// Appends one item per "file" chunk of the archive, in file order: its
// "name" ("" when missing) and its four numbers (0 when missing). An
// archive that cannot be opened, or whose read fails, appends nothing and
// answers false.
bool readArchiveParts(const CString &archive, PartItems &out);

// Appends the files of the folder that isPicture accepts (given the full
// path), in listing order; sub-folders, "." and ".." and files with the
// system attribute are skipped.
void readFolderParts(const CString &folder, const std::function<bool(const CString &)> &isPicture, PartItems &out);

// The item's picture body, or its stored thumbnail, read from its archive
// into out. False, with out empty, when the archive cannot be opened or
// read, when the size is 0 or outside 0..0x7FFFFFF, or when the range does
// not lie inside the file: nothing is allocated before that is known.
bool readPartBody(const PartItem &item, CByteArray &out);
bool readPartThumbnail(const PartItem &item, CByteArray &out);
