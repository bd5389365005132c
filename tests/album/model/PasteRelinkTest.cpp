// Relinking pasted units: a page's selected photos, empty frames and
// captions retagged through a tool host whose steps go to the page's undo
// controller, against records of the test's own (the album book's copies
// need its folder's files).
#include "album/model/PastedUnits.h"

#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/UnitTags.h"
#include "album/model/YUndo.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/stroke/Undo.h"
#include "framework/tools/Pinsel.h"
#include "tests/album/model/TaggedUnits.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QZ::FStroke;

namespace {

// A tool host whose steps go to the undo controller as the album book
// hands them on; its aids run on a small root of its own.
class UndoHost : public QZ::Pinsel {
public:
    explicit UndoHost(YUndoControl &undo) : Pinsel(nullptr, nullptr), aidRoot(8, 8), undo(undo)
    {
        rootFallback = &aidRoot;
    }
    void takeUndo(const void *view, Pinsel *, QZ::FBitmap::UndoAry *step) override
    {
        views.push_back(view);
        undo.take(new LumUndoPinsel(step));
    }
    QZ::FBitmapRoot aidRoot;
    YUndoControl &undo;
    std::vector<const void *> views;
};

// The album's records: copies get the next id, unless copying fails; fresh
// ids likewise.
class Records : public PasteRecords {
public:
    CAlbumPhotoInfo *findPhotoInfo(int32_t id) override
    {
        for (const auto &r : held)
            if (r->id == id)
                return r.get();
        return nullptr;
    }
    bool addPhotoInfo(CAlbumPhotoInfo *record) override
    {
        if (!record)
            return false;
        held.emplace_back(record);
        return true;
    }
    CAlbumPhotoInfo *copyRecord(const CAlbumPhotoInfo &record) override
    {
        if (!copying)
            return nullptr;
        auto *copy = new CAlbumPhotoInfo;
        copy->id = nextId++;
        copy->pictureName = record.pictureName + "-copy";
        return copy;
    }
    uint32_t freshRecordId() override { return numbering ? static_cast<uint32_t>(nextId++) : 0; }

    std::vector<std::unique_ptr<CAlbumPhotoInfo>> held;
    bool copying = true, numbering = true;
    int32_t nextId = 1000;
};

class PasteRelink : public ::testing::Test {
protected:
    void SetUp() override { host.drafter.setBasis(&doc); }
    void TearDown() override { host.drafter.setBasis(nullptr); }

    // A unit with a first attribute of the kind, tagged unless tagKind is
    // none, selected or not.
    Unit *add(int32_t attrKind, const char *tagKind, uint32_t id, bool selected)
    {
        Unit *unit = AlbumTest::addTaggedUnit(&doc, new AlbumTest::KindAttr(attrKind), tagKind, id);
        if (selected)
            delete doc.select(unit, false, false);
        ++units;
        return unit;
    }
    Unit *photo(uint32_t id, bool selected = true) { return add(KindAttrBitmap, "BP  ", id, selected); }
    Unit *cell(uint32_t id) { return add(KindAttrBitmap, "BC  ", id, true); }
    Unit *caption(uint32_t id) { return add(KindAttrString, "SP  ", id, true); }
    void record(int32_t id, const char *picture)
    {
        auto *r = new CAlbumPhotoInfo;
        r->id = id;
        r->pictureName = picture;
        records.addPhotoInfo(r);
    }
    void relink() { relinkPastedUnits(host, &page, &doc, &undo, records); }

    Basis doc;
    YUndoControl undo;
    UndoHost host{undo};
    Records records;
    int page = 0; // the view identity of the page
    int units = 0;
};

TEST_F(PasteRelink, PhotosFramesAndTheirCaptionsGetIdsOfTheirOwnInOneStep)
{
    record(10, "a.jpg");
    Unit *photoA = photo(10);
    Unit *captionA = caption(10);
    Unit *frame = cell(30);
    Unit *captionFrame = caption(30);
    Unit *free = caption(0);
    Unit *left = photo(40, false);  // not pasted: keeps its id
    Unit *orphan = caption(40);     // its photo was not pasted with it
    Unit *shape = add(KindAttrString, nullptr, 0, true); // a shape text carries no id
    relink();

    ASSERT_EQ(records.held.size(), 2u);
    const CAlbumPhotoInfo *copy = records.held[1].get();
    EXPECT_EQ(copy->pictureName, "a.jpg-copy");
    EXPECT_EQ(getUnitTagId(photoA), static_cast<uint32_t>(copy->id));
    EXPECT_EQ(getUnitCategory(photoA), kCategoryPhoto);
    EXPECT_EQ(getUnitTagId(captionA), static_cast<uint32_t>(copy->id)) << "the caption follows its photo";
    const uint32_t frameId = getUnitTagId(frame);
    EXPECT_NE(frameId, 30u);
    EXPECT_NE(frameId, static_cast<uint32_t>(copy->id));
    EXPECT_EQ(getUnitCategory(frame), kCategoryEmptyCell);
    EXPECT_EQ(records.findPhotoInfo(static_cast<int32_t>(frameId)), nullptr) << "an empty frame has no record";
    EXPECT_EQ(getUnitTagId(captionFrame), frameId);
    EXPECT_EQ(getUnitTagId(free), 0u);
    EXPECT_EQ(getUnitCategory(free), kCategoryTextObject);
    EXPECT_EQ(getUnitTagId(left), 40u);
    EXPECT_EQ(getUnitTagId(orphan), 0u);
    EXPECT_EQ(getUnitCategory(shape), kCategoryShapeText);

    // Every step came for the page, and they undo as one.
    ASSERT_FALSE(host.views.empty());
    for (const void *v : host.views)
        EXPECT_EQ(v, &page);
    EXPECT_EQ(undo.groupDepthNow(), 0);
    EXPECT_EQ(undo.undoableCount(), 1);
    undo.undo();
    EXPECT_EQ(getUnitTagId(photoA), 10u);
    EXPECT_EQ(getUnitTagId(captionA), 10u);
    EXPECT_EQ(getUnitTagId(frame), 30u);
    EXPECT_EQ(getUnitTagId(captionFrame), 30u);
    EXPECT_EQ(getUnitTagId(orphan), 40u);
}

TEST_F(PasteRelink, WhatGetsNoRecordOrIdLosesItsTag)
{
    const struct {
        bool copying, numbering, hasRecord;
        uint32_t photoCategory, frameCategory;
    } cases[] = {
        {false, true, true, kCategoryPicture, kCategoryEmptyCell},  // the copy failed
        {true, true, false, kCategoryPicture, kCategoryEmptyCell},  // the photo names no record
        {true, false, true, kCategoryPhoto, kCategoryPicture},      // no fresh id
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.copying << c.numbering << c.hasRecord);
        delete doc.deselectAll(true);
        records.copying = c.copying;
        records.numbering = c.numbering;
        if (c.hasRecord)
            record(static_cast<int32_t>(20 + units), "b.jpg");
        Unit *p = photo(static_cast<uint32_t>(20 + units));
        Unit *pc = caption(getUnitTagId(p));
        Unit *f = cell(static_cast<uint32_t>(50 + units));
        Unit *fc = caption(getUnitTagId(f));
        relink();
        EXPECT_EQ(getUnitCategory(p), c.photoCategory);
        EXPECT_EQ(getUnitCategory(f), c.frameCategory);
        EXPECT_EQ(getUnitTagId(pc), c.photoCategory == kCategoryPhoto ? getUnitTagId(p) : 0u);
        EXPECT_EQ(getUnitTagId(fc), c.frameCategory == kCategoryEmptyCell ? getUnitTagId(f) : 0u);
        EXPECT_EQ(getUnitCategory(pc), kCategoryTextObject);
    }
}

} // namespace
