// The decorated text's undo: the list's bound and redo tail, groups, every
// record kind undone and redone, and where the caret goes.
#include "mail/editor/FHTextAttr.h"
#include "mail/editor/FHTextUndo.h"
#include "tests/mail/editor/EditorTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using EditorTest::RecordingView;
using EditorTest::shape;

// A record that writes its applies into a log.
class Logged : public FHText::Undo {
public:
    Logged(std::vector<std::string> &log, std::string name) : log_(log), name_(std::move(name)) {}
    ~Logged() override { log_.push_back("~" + name_); }
    void apply(int &, int &) override { log_.push_back(name_); }

private:
    std::vector<std::string> &log_;
    std::string name_;
};

TEST(Undo, TheListKeeps256Records)
{
    FHText doc;
    for (int i = 0; i < 257; ++i)
        doc.insertText(doc.itemCount() - 1, "x", nullptr);
    EXPECT_EQ(doc.undoList.count, 256);
    EXPECT_EQ(doc.undoPosition, 256);
    for (int i = 0; i < 300; ++i)
        doc.undo();
    // The first edit can no longer be undone.
    EXPECT_EQ(shape(doc), "x$1");
    EXPECT_FALSE(doc.canUndo());
    EXPECT_TRUE(doc.canRedo());
}

TEST(Undo, ANewEditDropsTheRedoTail)
{
    FHText doc;
    doc.insertText(0, "a", nullptr);
    doc.insertText(1, "b", nullptr);
    doc.insertText(2, "c", nullptr);
    doc.undo();
    doc.undo();
    EXPECT_EQ(shape(doc), "a$1");
    EXPECT_TRUE(doc.canRedo());
    doc.insertText(1, "z", nullptr);
    EXPECT_FALSE(doc.canRedo());
    EXPECT_EQ(doc.undoList.count, 2);
    doc.redo();
    EXPECT_EQ(shape(doc), "az$1");
    // Undo on an empty list does nothing.
    FHText empty;
    empty.undo();
    empty.redo();
    EXPECT_EQ(shape(empty), "$1");
}

TEST(Undo, Groups)
{
    std::vector<std::string> log;
    FHText doc;
    // An empty group adds nothing.
    doc.beginUndoGroup();
    doc.endUndoGroup();
    EXPECT_EQ(doc.undoList.count, 0);
    // A group of one is its member.
    doc.beginUndoGroup();
    doc.addUndo(new Logged(log, "one"));
    doc.endUndoGroup();
    ASSERT_EQ(doc.undoList.count, 1);
    EXPECT_EQ(dynamic_cast<FHText::UndoAry *>(doc.undoList.items[0]), nullptr);
    // Nested groups are one: undone in reverse, redone in order.
    doc.beginUndoGroup();
    doc.addUndo(new Logged(log, "a"));
    doc.beginUndoGroup();
    doc.addUndo(new Logged(log, "b"));
    doc.endUndoGroup();
    EXPECT_EQ(doc.undoList.count, 1) << "still open";
    doc.addUndo(new Logged(log, "c"));
    doc.endUndoGroup();
    EXPECT_EQ(doc.undoList.count, 2);
    doc.undo();
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a"}));
    log.clear();
    doc.redo();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    log.clear();
    doc.undo();
    doc.undo();
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a", "one"}));
    log.clear();
    // A new record drops the redo tail, the group's members last first.
    doc.addUndo(new Logged(log, "new"));
    EXPECT_EQ(log, (std::vector<std::string>{"~c", "~b", "~a", "~one"}));
    doc.addUndo(nullptr);
    EXPECT_EQ(doc.undoList.count, 1);
}

TEST(Undo, AOneMemberGroupUndoesLikeItsMember)
{
    FHText a, b;
    a.insertText(0, "hello", nullptr);
    b.insertText(0, "hello", nullptr);
    a.deleteRange(1, 3, true);
    b.beginUndoGroup();
    b.deleteRange(1, 3, true);
    b.endUndoGroup();
    RecordingView va(&a), vb(&b);
    a.undo();
    b.undo();
    EXPECT_EQ(shape(a), "hello$1");
    EXPECT_EQ(shape(b), shape(a));
    EXPECT_EQ(va.selections, vb.selections);
}

TEST(Undo, RecordsAndWhereTheCaretGoes)
{
    using Sel = std::pair<int, int>;
    const std::string jpeg = EditorTest::jpegOf(8, 8);
    FHText doc;
    RecordingView view(&doc);
    // Typing undone: the caret where the word began; redone: after it.
    doc.insertText(0, "ab ", nullptr);
    doc.insertText(3, "word", nullptr);
    doc.undo();
    EXPECT_EQ(shape(doc), "ab $1");
    EXPECT_EQ(view.selections.back(), Sel(3, 3));
    doc.redo();
    EXPECT_EQ(shape(doc), "ab word$1");
    EXPECT_EQ(view.selections.back(), Sel(7, 7));
    // A deletion undone: after the restored items.
    doc.deleteRange(1, 5, true);
    EXPECT_EQ(shape(doc), "ard$1");
    doc.undo();
    EXPECT_EQ(shape(doc), "ab word$1");
    EXPECT_EQ(view.selections.back(), Sel(5, 5));
    // A kind change undone: the caret stays where it was.
    const size_t before = view.selections.size();
    doc.setParagraphKind(0, 0, FHText::KindRight);
    doc.undo();
    EXPECT_EQ(shape(doc), "ab word$1");
    EXPECT_EQ(view.selections.size(), before);
    doc.redo();
    EXPECT_EQ(shape(doc), "ab word$3");
    // An attribute change undone: at the range's end; the attributes back.
    std::unique_ptr<FHText::Attr> bold(new FHText::Attr);
    bold->mask = FHText::Attr::Bold;
    bold->bold = 1;
    doc.addUndo(new FHText::UndoAttr(&doc, 1, 4));
    doc.applyAttr(1, 4, bold.get());
    FHText::Attr *pooled = doc.attrAt(1);
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(pooled->refCount, 3);
    doc.undo();
    EXPECT_EQ(doc.attrAt(1), nullptr);
    EXPECT_EQ(doc.attrAt(3), nullptr);
    EXPECT_EQ(view.selections.back(), Sel(4, 4));
    EXPECT_EQ(pooled->refCount, 3) << "held by the record";
    doc.redo();
    EXPECT_EQ(doc.attrAt(2), pooled);
    // A picture property undone: behind the picture.
    ASSERT_EQ(doc.insertBitmap(2, nullptr, jpeg.data(), static_cast<int>(jpeg.size()), 4, nullptr), 1);
    doc.setImageScale(0, 9, 300);
    doc.undo();
    EXPECT_EQ(static_cast<FHText::ContBitmap *>(doc.itemAt(2))->scale, 1000);
    EXPECT_EQ(view.selections.back(), Sel(3, 3));
    doc.redo();
    EXPECT_EQ(static_cast<FHText::ContBitmap *>(doc.itemAt(2))->scale, 300);
}

} // namespace
