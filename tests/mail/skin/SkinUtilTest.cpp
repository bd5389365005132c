// The skin utilities: dirty-list merging, lines, joins, string appends, the
// id-text table and the thread base.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "mail/skin/QZThread.h"
#include "mail/skin/SkinUtil.h"
#include "tests/mail/skin/SkinFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace QZ;

namespace {

struct R {
    int l, t, r, b;
};

std::vector<std::string> texts(const Array<String> &a)
{
    std::vector<std::string> out;
    for (int i = 0; i < a.count; ++i)
        out.push_back(a[i].c_str());
    return out;
}

} // namespace

TEST(MergeRects, Table)
{
    // Corners are inclusive, which decides the first cases: 0..9 and 10..19 touch but share no
    // column. In the third, the first two rectangles are apart and only the last, 5..25, overlaps
    // both, so one rectangle has to bring two others together.
    const struct {
        std::vector<R> in;
        std::vector<R> out;
    } cases[] = {
        // 9 < 10: apart.
        {{{0, 0, 9, 9}, {10, 0, 19, 9}}, {{0, 0, 9, 9}, {10, 0, 19, 9}}},
        // A shared column overlaps.
        {{{0, 0, 9, 9}, {9, 0, 19, 9}}, {{0, 0, 19, 9}}},
        // Two merges through the third.
        {{{0, 0, 9, 9}, {20, 20, 29, 29}, {5, 5, 25, 25}}, {{0, 0, 29, 29}}},
        // The same columns, one's bottom on the other's top.
        {{{0, 0, 9, 4}, {0, 4, 9, 9}}, {{0, 0, 9, 9}}},
        // Reversed corners are normalised.
        {{{9, 9, 0, 0}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}},
        {{{0, 0, 1, 1}}, {{0, 0, 1, 1}}},
        {{}, {}},
    };
    for (const auto &c : cases) {
        Array<IntRect> list;
        for (const R &r : c.in)
            list.append(IntRect(r.l, r.t, r.r, r.b));
        mergeRects(list);
        ASSERT_EQ(list.count, static_cast<int>(c.out.size()));
        for (int i = 0; i < list.count; ++i) {
            const R &e = c.out[static_cast<size_t>(i)];
            // Compared by index, so the order of the merged list counts too.
            EXPECT_EQ(list[i], IntRect(e.l, e.t, e.r, e.b)) << i;
        }
    }

    // Invalid rectangles go.
    Array<IntRect> list;
    list.append(IntRect());
    list.append(IntRect(0, 0, 3, 3));
    list.append(IntRect());
    mergeRects(list);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list[0], IntRect(0, 0, 3, 3));
}

TEST(SkinStrings, SplitLines)
{
    // A line break ends a line rather than parting two, so "a\r\n" gives one line, and the second
    // break after "b" gives one empty line. The pair \r\n counts once.
    const struct {
        const char *text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\n\n", {"a", "b", ""}},
        {"a\r\n", {"a"}},
        {"a\rb", {"a", "b"}},
        // A double-byte character stays whole.
        {"\x95\x5c\nx", {"\x95\x5c", "x"}},
        {"", {}},
    };
    for (const auto &c : cases) {
        Array<String> lines;
        // An entry left from before must go: the expected lists have no "old".
        lines.append(String("old"));
        splitLines(lines, c.text);
        EXPECT_EQ(texts(lines), c.lines) << c.text;
    }
}

TEST(SkinStrings, JoinAppendAndRemove)
{
    Array<String> list;
    EXPECT_TRUE(joinStrings(list, ",").isEmpty());
    list.append(String("a"));
    list.append(String("b"));
    list.append(String("c"));
    EXPECT_STREQ(joinStrings(list, ",").c_str(), "a,b,c");
    EXPECT_STREQ(joinStrings(list, ';').c_str(), "a;b;c");
    list.insertAt(1, String());
    EXPECT_STREQ(joinStrings(list, ",").c_str(), "a,,b,c");

    // Removing frees the texts (the sanitizers watch).
    list.removeAt(1, 2);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"a", "c"}));
    // A count past the end removes what is there: one entry follows "a", though 5 are asked for.
    list.removeAt(1, 5);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"a"}));

    String s;
    s.append(String("ab"));
    EXPECT_STREQ(s.c_str(), "ab");
    // The length counts the terminator, 2 + 1 = 3, and the capacity has 256 to spare.
    EXPECT_EQ(s.length, 3);
    EXPECT_EQ(s.capacity, 3 + 256);
    // Source and target are the same string, so the copy must not depend on a terminator it has
    // already overwritten; 2 + 2 + 1 gives the length 5 checked below.
    s.append(s);
    EXPECT_STREQ(s.c_str(), "abab");
    s.append(String());
    EXPECT_EQ(s.length, 5);
    EXPECT_STREQ(s.plusChar('x').c_str(), "ababx");
    EXPECT_STREQ(String().plusChar('y').c_str(), "y");
}

TEST(IdTextTable, RecordFromTheGeneratorRoundTrips)
{
    const std::string file = SkinTest::fixture("idtext/groups.rec");
    SkinTest::Reader r(file);
    IdTextTable table;
    // Reading replaces the contents, so this entry must be gone afterwards.
    table.set(99, "dropped");
    table.read(r.arc);
    EXPECT_TRUE(r.atEnd());
    ASSERT_EQ(table.entries.count, 3);
    EXPECT_EQ(table.indexOf(99), -1);
    // An id of -1 is an ordinary entry, here at index 1, although -1 is also what indexOf answers
    // for a missing id.
    EXPECT_EQ(table.indexOf(-1), 1);
    EXPECT_STREQ(table.textOf(7)->c_str(), "\x83\x4f\x83\x8b\x81\x5b\x83\x76"); // グループ
    EXPECT_EQ(table.textOf(9), nullptr);
    EXPECT_EQ(table.storedStep, 32);

    BuffArc out(100, 100);
    // Written before the edits below, while the table still holds exactly what was read.
    table.write(out);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(out.data()), out.size()), file);

    table.set(9, "nine");
    // A null text removes the entry instead of storing an empty one.
    table.set(7, nullptr);
    EXPECT_STREQ(table.textOf(9)->c_str(), "nine");
    EXPECT_EQ(table.indexOf(7), -1);
    EXPECT_EQ(IdTextTable().indexOf(0), -1);
}

TEST(IdTextTable, DamagedCountsFail)
{
    // This count promises 268,435,456 entries with no data behind it. The second record has one
    // entry whose text claims 400 bytes and has 2.
    SkinTest::Reader r(SkinTest::Bytes().u32(0x10000000).u32(16).bytes());
    IdTextTable table;
    EXPECT_THROW(table.read(r.arc), Err);
    SkinTest::Reader longText(SkinTest::Bytes().u32(1).u32(16).u32(1).u32(400).raw("ab").bytes());
    EXPECT_THROW(table.read(longText.arc), Err);
}

namespace {

class CountingThread : public QZ_Thread {
public:
    std::atomic<int> loops{0};
    // The thread must end here, before the derived part is destroyed, because run() still counts
    // in loops.
    ~CountingThread() override { stop(); }
    void run() override
    {
        while (running)
            ++loops;
    }
};

} // namespace

TEST(SkinThread, StartStopCyclesEndTheirThreads)
{
#ifdef _WIN32
    DWORD before = 0, after = 0;
    // Wine answers 0 here; Windows counts the handles.
    GetProcessHandleCount(GetCurrentProcess(), &before);
#endif
    // Repeating makes a leak plain: one handle left per cycle would raise the count by 100.
    for (int i = 0; i < 100; ++i) {
        CountingThread t;
        EXPECT_EQ(t.threadId, -1);
        EXPECT_FALSE(t.isRunning());
        t.start();
        EXPECT_NE(t.threadId, -1);
        // Kept aside because the member is null after stop().
        void *const handle = t.handle;
        t.stop();
#ifdef _WIN32
        // The thread's handle is closed.
        DWORD flags = 0;
        EXPECT_FALSE(GetHandleInformation(static_cast<HANDLE>(handle), &flags));
#else
        (void)handle;
#endif
        EXPECT_FALSE(t.isRunning());
        EXPECT_EQ(t.handle, nullptr);
        t.stop(); // again after the end
    }
#ifdef _WIN32
    GetProcessHandleCount(GetCurrentProcess(), &after);
    EXPECT_EQ(after, before);
#endif
    // Destroying a running thread object stops it first.
    auto *t = new CountingThread;
    t->start();
    delete t;

    QZ_Sync sync;
    {
        // Both locks are taken by one thread, which a lock that is not recursive would not allow.
        QZ_Sync::Lock outer(sync);
        QZ_Sync::Lock inner(sync); // the section is recursive
    }
}
