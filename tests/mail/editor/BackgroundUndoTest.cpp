// The page background's undo records: each exchanges its value with the
// document's, so applying twice restores; the picture record owns the
// picture it holds; as one group they undo and redo the pair together.
#include "mail/editor/FHTextCont.h"
#include "mail/editor/FHTextUndo.h"
#include "tests/mail/editor/EditorTestKit.h"

#include <gtest/gtest.h>

namespace {

// A picture that says when it goes.
class Tracked : public FHText::ContBitmap {
public:
    explicit Tracked(int &gone) : gone_(gone) {}
    ~Tracked() override { ++gone_; }

private:
    int &gone_;
};

TEST(BackgroundUndo, TheColourRecordExchangesAndTwiceRestores)
{
    FHText doc;
    doc.setBackgroundColor(0x112233);
    FHText::UndoBGColor record(&doc);
    doc.setBackgroundColor(0xffffff);
    int from = -1, to = -1;
    record.apply(from, to);
    EXPECT_EQ(doc.backgroundColor, 0x112233);
    EXPECT_EQ(record.color, 0xffffff);
    EXPECT_EQ(from, -1);
    EXPECT_EQ(to, -1);
    record.apply(from, to);
    EXPECT_EQ(doc.backgroundColor, 0xffffff);
}

TEST(BackgroundUndo, ThePictureRecordOwnsWhatItHolds)
{
    int gone = 0;
    {
        FHText doc;
        Tracked *old = new Tracked(gone);
        doc.setBackground(old, true);
        auto *record = new FHText::UndoBGBitmap(&doc);
        EXPECT_EQ(record->bitmap, old);
        // The record now owns the old picture: the next one goes in without
        // deleting it.
        doc.setBackground(nullptr, false);
        EXPECT_EQ(gone, 0);
        int from = -1, to = -1;
        record->apply(from, to);
        EXPECT_EQ(doc.background, old);
        EXPECT_EQ(record->bitmap, nullptr);
        record->apply(from, to);
        EXPECT_EQ(doc.background, nullptr);
        EXPECT_EQ(record->bitmap, old);
        delete record;
        EXPECT_EQ(gone, 1);
    }
    EXPECT_EQ(gone, 1);
}

TEST(BackgroundUndo, OneGroupUndoesAndRedoesColourAndPicture)
{
    int gone = 0;
    {
        FHText doc;
        Tracked *oldPicture = new Tracked(gone);
        doc.setBackground(oldPicture, true);
        doc.setBackgroundColor(0x0000ff);
        Tracked *newPicture = new Tracked(gone);

        doc.beginUndoGroup();
        doc.addUndo(new FHText::UndoBGColor(&doc));
        doc.addUndo(new FHText::UndoBGBitmap(&doc));
        doc.setBackgroundColor(0xffffff);
        doc.setBackground(newPicture, false);
        doc.endUndoGroup();
        EXPECT_EQ(doc.undoList.count, 1);
        EXPECT_TRUE(doc.modified);

        doc.undo();
        EXPECT_EQ(doc.backgroundColor, 0x0000ff);
        EXPECT_EQ(doc.background, oldPicture);
        doc.redo();
        EXPECT_EQ(doc.backgroundColor, 0xffffff);
        EXPECT_EQ(doc.background, newPicture);
        doc.undo();
        EXPECT_EQ(gone, 0);
    }
    // The document's picture and the record's each destroyed once.
    EXPECT_EQ(gone, 2);
}

TEST(BackgroundUndo, ANewEditAfterUndoDestroysTheHeldPicture)
{
    int gone = 0;
    FHText doc;
    Tracked *newPicture = new Tracked(gone);
    doc.beginUndoGroup();
    doc.addUndo(new FHText::UndoBGColor(&doc));
    doc.addUndo(new FHText::UndoBGBitmap(&doc));
    doc.setBackground(newPicture, false);
    doc.endUndoGroup();
    doc.undo();
    EXPECT_EQ(doc.background, nullptr);
    // The redo tail goes, with the picture it held.
    doc.insertText(0, "x", nullptr);
    EXPECT_EQ(gone, 1);
    EXPECT_FALSE(doc.canRedo());
}

} // namespace
