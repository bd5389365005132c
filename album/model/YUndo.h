#pragma once
// Per-page undo of the album: a ring of 2000 records per page, one memory
// budget for every page's history together (the oldest records of any page
// go first), and the album's records that wrap the framework's raster and
// vector undo records or a photo's thumbnail size. User-interface thread
// only: the registry and the budget are unprotected process-wide state.
#include "framework/bitmap/base/Caches.h"
#include "framework/core/Array.h"

#include <cstdint>

class CAlbumPhotoInfo;

namespace QZ {
namespace FStroke {
class Undo;
}
} // namespace QZ

// An album undo record; only groups hold children.
class YUndoBase : public QZ::Array<YUndoBase *> {
public:
    YUndoBase();
    virtual ~YUndoBase(); // deletes the children first to last
    YUndoBase(const YUndoBase &) = delete;
    YUndoBase &operator=(const YUndoBase &) = delete;

    virtual void undo() = 0;
    // Records are swaps: the same call reverts and restores.
    virtual void redo() { undo(); }
    virtual int32_t size() { return recordSize; }
    virtual bool canMergeWith(YUndoBase *other);
    // Takes other's wrapped record; other is left empty.
    virtual void merge(YUndoBase *other);
    // Whether applying the record changed the album's content, not only
    // its selection or guides (a plain click records those too). Asked of
    // a record that was just made, while the document holds its result.
    virtual bool changesContent() { return true; }

    uint32_t stamp;     // tick count at construction
    int32_t recordSize; // fixed when the record is made
};

// A group: undo runs the children last to first, redo first to last.
class LumUndoArray : public YUndoBase {
public:
    ~LumUndoArray() override; // children last to first
    void undo() override;
    void redo() override;
    int32_t size() override;
    bool changesContent() override;

    uint8_t undone = 0;
};

class LumUndoPhotoInfoThumbnail : public YUndoBase {
public:
    LumUndoPhotoInfoThumbnail(CAlbumPhotoInfo *photo, int32_t previous);
    void undo() override;

    CAlbumPhotoInfo *photo; // not owned
    int32_t thumbnailSize;
};

class LumUndoFStroke : public YUndoBase {
public:
    explicit LumUndoFStroke(QZ::FStroke::Undo *record);
    ~LumUndoFStroke() override;
    void undo() override;
    bool canMergeWith(YUndoBase *other) override;
    void merge(YUndoBase *other) override;
    bool changesContent() override;

    QZ::FStroke::Undo *wrapped; // owned
};

class LumUndoPinsel : public YUndoBase {
public:
    explicit LumUndoPinsel(QZ::FBitmap::UndoBase *record);
    ~LumUndoPinsel() override;
    void undo() override;
    bool canMergeWith(YUndoBase *other) override;
    void merge(YUndoBase *other) override;
    bool changesContent() override;

    QZ::FBitmap::UndoBase *wrapped; // owned
};

class YUndoControl {
public:
    static constexpr int kRingSize = 2000;
    static constexpr int32_t kBudgetKB = 1024;

    YUndoControl();
    virtual ~YUndoControl();
    YUndoControl(const YUndoControl &) = delete;
    YUndoControl &operator=(const YUndoControl &) = delete;

    // Discards the redoable records, then stores the record (into the open
    // group when one is open; a record that finds no group is deleted) and
    // trims every controller's history to the budget. None only discards
    // the redo history.
    void push(YUndoBase *record);
    bool undo(); // true when more can be undone
    bool redo(); // true when more can be redone
    bool canUndo(bool needTwo) const;
    bool canRedo() const { return redoCount > 0; }
    YUndoBase *newest() const;
    YUndoBase *oldest() const;
    int32_t getUndoableSize() const { return undoableSize; }
    bool dropOldest();
    void clear();

    // Opens (true) or closes a group: the depth after opening, the
    // decreased count after closing (-1 when it was already 0).
    int undoGroup(bool open);
    int groupDepthNow() const { return groupDepth; }

    // The album book's policy for a record from the tool host: at depth 0
    // the newest record absorbs a mergeable one (which is deleted), else the
    // record is pushed; inside a group it joins the group (deleted when no
    // group record is there). Returns whether the document is to be marked
    // modified: when the record changes the album's content (a merged
    // record too), not when it only selects.
    bool take(YUndoBase *record);

    int undoableCount() const;
    int32_t totalSize() const { return total; }

    // Every live controller, in order of creation.
    static QZ::Array<YUndoControl *> &registry();

private:
    static int wrap(int i) { return i >= kRingSize ? i - kRingSize : (i < 0 ? i + kRingSize : i); }
    void discardRedo();
    void deleteStart();
    static void trimToBudget(YUndoControl *pushing);

    YUndoBase **ring;
    int32_t total;
    int32_t undoableSize;
    int32_t start;
    int32_t current;
    int32_t redoCount;
    int32_t groupDepth;
};

// One undo group of a controller (none allowed), closed however the scope
// is left.
class YUndoGroup {
public:
    explicit YUndoGroup(YUndoControl *undo) : undo(undo)
    {
        if (undo)
            undo->undoGroup(true);
    }
    ~YUndoGroup()
    {
        if (undo)
            undo->undoGroup(false);
    }
    YUndoGroup(const YUndoGroup &) = delete;
    YUndoGroup &operator=(const YUndoGroup &) = delete;

private:
    YUndoControl *undo;
};
