#pragma once
// The albums of the album root in shelf order, each with the summary read
// from its folder, and the index file "LumoroIndex.lmi" that keeps the order
// (class-library archive strings: the magic "morlang", int32 version 1, int32
// count, the folder names). The list and the index file are portable; the
// scan of the root and the loading of the summaries are the Windows tree's.
#include "framework/core/Array.h"
#include "platform/mfc/String.h"

#include <cstdint>

class CFile;

namespace QZ {
class FBitmap;
class FBitmapRoot;
} // namespace QZ

class AlbumIndexEntry {
public:
    AlbumIndexEntry() = default;
    ~AlbumIndexEntry() { release(); }
    AlbumIndexEntry(const AlbumIndexEntry &) = delete;
    AlbumIndexEntry &operator=(const AlbumIndexEntry &) = delete;

    // Reads the summary of root + folderName into the entry (Windows tree).
    // False when the folder has no readable album data file.
    bool load(const CString &root, const CString &folderName);
    // Frees the spine picture, the display root and the cached spine.
    void release();
    bool isLoaded() const { return displayRoot != nullptr; }

    // Spines below this height repeat down the shelf instead of stretching.
    static constexpr int kTiledBelow = 200;

    QZ::FBitmap *spinePicture = nullptr;
    int spineWidth = 0;
    int spineHeight = 0;
    bool tiled = false;
    int displayWidth = 0;
    int pageCount = 0;
    int photoCount = 0;
    CString title;
    int titleColour = 0;
    CString folderName;
    // The spine picture repeated over 128 x 1200, as the shelf draws it.
    QZ::FBitmapRoot *displayRoot = nullptr;
    // The spine rendered for the shelf (a device bitmap handle) and its size.
    void *cachedSpine = nullptr;
    int cachedWidth = 0;
    int cachedHeight = 0;
};

class AlbumIndex : public QZ::Array<AlbumIndexEntry *> {
public:
    static const char kFileName[];
    static const char kMagic[];
    static constexpr int32_t kVersion = 1;

    AlbumIndex() : QZ::Array<AlbumIndexEntry *>(0, 16) {}
    ~AlbumIndex() { clear(); }
    AlbumIndex(const AlbumIndex &) = delete;
    AlbumIndex &operator=(const AlbumIndex &) = delete;

    // Clears the list and fills it with unloaded entries from the file; a
    // missing, foreign or cut file leaves what was read before the fault.
    bool read(const CString &path);
    // The same over an open file (from its position).
    void readFrom(CFile &file);
    // Writes the list beside the file and replaces it when complete; false
    // (the old file untouched) when any step fails.
    bool write(const CString &path) const;
    // write(root + "LumoroIndex.lmi"); the root ends with its separator.
    bool save(const CString &root) const;
    // Rescans the root (Windows tree): the saved order first, then new
    // albums in the order the folder listing gives them; gone or unreadable
    // albums are dropped.
    bool rebuild(const CString &root);

    // Frees every entry, the last first.
    void clear();
    // Takes the entry out of the list and frees it.
    void removeEntry(int index);
    // Takes the entry out of the list without freeing it.
    AlbumIndexEntry *detach(int index);
    // The first entry whose folder name matches without regard to case, -1
    // for none.
    int find(const CString &folderName) const;
    // Moves entry `from` before the entry now at `to` (count: the end). The
    // position counts the list with the moved entry still in it.
    void move(int from, int to);
    // Exchange sort on the titles by collation, ascending or descending.
    void sortByTitle(bool ascending);
};
