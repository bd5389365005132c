// The tool host's undo steps: nested levels, what reaches the host, what a
// caller gets back, and the early hand-over after a failure.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/tools/Compose.h"
#include "framework/tools/Pinsel.h"

#include "tests/tools/KeepingHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QZ;

namespace {

// A record named by one letter; counts its deletions.
class Mark : public FBitmap::UndoBase {
public:
    Mark(char name, int *deleted) : name(name), deleted(deleted) {}
    ~Mark() override { ++*deleted; }
    void toggle(bool) override {}
    void release() override {}
    int32_t memorySize() override { return 4; }
    char name;
    int *deleted;
};

// "[a[b]]": a list with record a and a list holding b.
std::string shape(FBitmap::UndoBase *r)
{
    if (auto *m = dynamic_cast<Mark *>(r))
        return std::string(1, m->name);
    auto *ary = dynamic_cast<FBitmap::UndoAry *>(r);
    if (!ary)
        return "?";
    std::string s = "[";
    for (int i = 0; i < ary->count; ++i)
        s += shape(ary->items[i]);
    return s + "]";
}

// Runs a script on a host: b begins a level, a lower-case letter adds a
// record, 0 adds an empty list, T and F end a level with and without
// hand-over (what F returns is kept), X flushes.
struct Script {
    explicit Script(const char *text)
    {
        host.stamp = 77;
        for (const char *p = text; *p; ++p) {
            switch (*p) {
            case 'b':
                host.beginUndo(&view);
                break;
            case '0':
                host.addUndo(new FBitmap::UndoAry);
                break;
            case 'T':
                EXPECT_EQ(host.endUndo(true), nullptr);
                break;
            case 'F':
                if (FBitmap::UndoAry *back = host.endUndo(false)) {
                    returned.push_back(shape(back));
                    delete back;
                }
                break;
            case 'X':
                host.flushPendingUndo();
                break;
            case ' ':
                break;
            default:
                host.addUndo(new Mark(*p, &deleted));
            }
        }
        for (FBitmap::UndoAry *s : host.taken) {
            taken.push_back(shape(s));
            stamps.push_back(s->stamp);
        }
    }
    int view = 0;
    int deleted = 0; // before the host, whose kept steps delete records
    KeepingHost host;
    std::vector<std::string> taken, returned;
    std::vector<int32_t> stamps;
};

TEST(PinselUndo, StepsAsTheScriptsLeaveThem)
{
    struct Case {
        const char *script;
        std::vector<std::string> taken;
        std::vector<std::string> returned;
        int deletedWhileRunning;
    };
    const Case cases[] = {
        {"b a T", {"[a]"}, {}, 0},
        {"b T", {}, {}, 0},                          // an empty step: no takeUndo
        {"b b a T T", {"[[a]]"}, {}, 0},             // inner-only records
        {"b a b T T", {"[a]"}, {}, 0},               // an empty inner level is dropped
        {"b a b c F T", {"[a]"}, {"[c]"}, 1},        // an inner level kept back leaves its parent
        {"b a F", {}, {"[a]"}, 1},                   // the whole step, undelivered
        {"b 0 T", {}, {}, 0},                        // an empty list offered is deleted
        {"b a 0 T", {"[a]"}, {}, 0},
        {"a", {}, {}, 1},                            // no step open: the record is deleted
        {"F T", {}, {}, 0},                          // nothing open: nothing happens
        {"b a b c X", {"[a[c]]"}, {}, 0},            // the whole open tree
        {"b a b c X b d T", {"[a[c]]", "[d]"}, {}, 0}, // then a fresh step
        {"b a X d T", {"[a]"}, {}, 1},               // after the flush nothing is open
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        Script run(c.script);
        EXPECT_EQ(run.taken, c.taken);
        EXPECT_EQ(run.returned, c.returned);
        EXPECT_EQ(run.deleted, c.deletedWhileRunning);
        EXPECT_EQ(run.host.undoDepth(), 0);
        for (const void *s : run.host.sources)
            EXPECT_EQ(s, &run.view);
    }
}

TEST(PinselUndo, CompletedStepsCarryTheHostsStampAFlushedOneDoesNot)
{
    Script done("b a T");
    ASSERT_EQ(done.stamps.size(), 1u);
    EXPECT_EQ(done.stamps[0], 77);
    Script flushed("b a X");
    ASSERT_EQ(flushed.stamps.size(), 1u);
    EXPECT_EQ(flushed.stamps[0], 0);
    Script kept("b a b c F");
    EXPECT_EQ(kept.host.undoDepth(), 1); // the outer level is still open
    kept.host.endUndo(true);
    ASSERT_EQ(kept.host.taken.size(), 1u);
    EXPECT_EQ(kept.host.taken[0]->stamp, 77);
}

TEST(PinselUndo, DepthsAndTheStepViewOfTheOutermostLevel)
{
    int deleted = 0;
    KeepingHost host;
    int outer = 0, inner = 0;
    EXPECT_EQ(host.beginUndo(&outer), 1);
    EXPECT_EQ(host.beginUndo(&inner), 2);
    EXPECT_EQ(host.undoDepth(), 2);
    host.addUndo(new Mark('x', &deleted));
    host.endUndo(true);
    host.endUndo(true);
    ASSERT_EQ(host.sources.size(), 1u);
    EXPECT_EQ(host.sources[0], &outer);
}

// The default host keeps the last step it was given and deletes the one
// before; the host's destruction deletes the last.
TEST(PinselUndo, TheDefaultTakeUndoKeepsTheLastStep)
{
    int deleted = 0;
    {
        Pinsel host(nullptr, nullptr);
        host.beginUndo(nullptr);
        host.addUndo(new Mark('a', &deleted));
        host.endUndo(true);
        EXPECT_EQ(deleted, 0);
        host.beginUndo(nullptr);
        host.addUndo(new Mark('b', &deleted));
        host.endUndo(true);
        EXPECT_EQ(deleted, 1);
        host.beginUndo(nullptr);
        host.addUndo(new Mark('c', &deleted)); // still open when the host goes
    }
    EXPECT_EQ(deleted, 3);
}

// Clearing the selection hands its step over at once, so no field of the
// host may keep a record inside it: the host deletes that step when the
// next one comes, and a filter's end then looks at the paint's record.
TEST(PinselUndo, ClearingTheSelectionKeepsNoRecordOfTheStepItHandsOver)
{
    int deleted = 0;
    FBitmapRoot root(16, 16, 0);
    root.ensureChannel(0);
    Pinsel host(&root, nullptr);
    host.clearSelection(nullptr, 0);
    EXPECT_EQ(root.childAt(0), nullptr);
    host.beginUndo(nullptr);
    host.addUndo(new Mark('a', &deleted));
    host.endUndo(true);
    EXPECT_EQ(host.paintRecord, nullptr);
    Pinsel::ComposeFilter filter;
    filter.end(nullptr, host);
}

} // namespace
