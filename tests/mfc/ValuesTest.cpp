/*
 * Checks the small value types: rectangles and points, local times and spans, full paths and the
 * names a CFile derives from its path. Expected values are written out, so the edge rules are
 * visible in the tables and calls: right edges excluded, empty rectangles ignored, long paths cut.
 * Path cases differ by platform, while the checks after them read the same buffer on both.
 */
#include "platform/mfc/File.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/Time.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CRect, FollowsTheWin32RectangleRules)
{
    struct Case {
        CRect a, b, inter, uni;
        bool overlaps;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}, true},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, {0, 0, 20, 10}, false}, // touching edges
        {{0, 0, 10, 10}, {3, 3, 3, 8}, {0, 0, 0, 0}, {0, 0, 10, 10}, false},   // empty operand ignored
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
    };
    for (const Case &c : cases) {
        CRect i, u;
        // The result tells whether the overlap is non-empty; without one the output must still be
        // set, to all zeros.
        EXPECT_EQ(i.IntersectRect(&c.a, &c.b) != 0, c.overlaps);
        EXPECT_TRUE(i == c.inter);
        u.UnionRect(&c.a, &c.b);
        EXPECT_TRUE(u == c.uni);
    }
    CRect r(10, 20, 30, 60);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 40);
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 20))); // right edge excluded
    r.OffsetRect(CPoint(-10, -20));
    EXPECT_TRUE(r == CRect(0, 0, 20, 40));
    // Moves every side outwards, so the width grows by 2 and the height by 4.
    r.InflateRect(1, 2);
    EXPECT_TRUE(r == CRect(-1, -2, 21, 42));
    r &= CRect(0, 0, 5, 5);
    EXPECT_TRUE(r == CRect(0, 0, 5, 5));
    // The middle of 0 and 5 is 2.5, cut to 2 by integer division.
    EXPECT_TRUE(r.CenterPoint() == CPoint(2, 2));
    EXPECT_TRUE(r.BottomRight() - r.TopLeft() == CSize(5, 5));
    CRect n(5, 5, 0, 0);
    n.NormalizeRect();
    EXPECT_TRUE(n == CRect(0, 0, 5, 5));
    // The low word 0xFFFF is x = -1 and the high word 0x8000 is y = -32768; reading them unsigned
    // would give large positive values.
    EXPECT_TRUE(CPoint(0x8000FFFFu) == CPoint(-1, -32768)); // packed signed words
}

TEST(CTime, BuildsAndFormatsLocalTime)
{
    const CTime t(2024, 2, 29, 13, 4, 5);
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 2);
    EXPECT_EQ(t.GetDay(), 29);
    EXPECT_EQ(t.GetHour(), 13);
    EXPECT_EQ(t.GetMinute(), 4);
    EXPECT_EQ(t.GetSecond(), 5);
    // Days count from 1 for Sunday.
    EXPECT_EQ(t.GetDayOfWeek(), 5); // a Thursday
    EXPECT_STREQ(t.Format("%Y%m%d_%H%M%S"), "20240229_130405");
    // Starts on a leap day, so one day more is 1 March, and 13:04:05 plus 2:03:04 gives 15:07:09.
    const CTime later = t + CTimeSpan(1, 2, 3, 4);
    EXPECT_EQ((later - t).GetTotalSeconds(), 86400 + 7200 + 180 + 4);
    // GetHours leaves out whole days: 2, not 26.
    EXPECT_EQ((later - t).GetHours(), 2);
    EXPECT_STREQ(later.Format("%d %H:%M:%S"), "01 15:07:09");
    EXPECT_LT(t, later);
    EXPECT_GT(CTime::GetCurrentTime().GetYear(), 2000);
}

TEST(AfxFullPath, ResolvesRelativeNamesAndDots)
{
    char out[MAX_PATH];
#ifdef _WIN32
    EXPECT_TRUE(AfxFullPath(out, "C:\\a\\.\\b\\..\\c.txt"));
    EXPECT_STREQ(out, "C:\\a\\c.txt");
    EXPECT_TRUE(AfxFullPath(out, "x.db"));
    EXPECT_EQ(out[1], ':');
#else
    EXPECT_TRUE(AfxFullPath(out, "/a/./b/../c.txt"));
    EXPECT_STREQ(out, "/a/c.txt");
    EXPECT_TRUE(AfxFullPath(out, "x.db"));
    EXPECT_EQ(out[0], '/');
#endif
    EXPECT_EQ(std::string(out).substr(std::string(out).size() - 4), "x.db");
    // Longer than the buffer, so the call must fail yet leave MAX_PATH - 1 characters and a
    // terminator.
    const std::string longName(400, 'n');
    EXPECT_FALSE(AfxFullPath(out, longName.c_str()));
    EXPECT_EQ(std::string(out).size(), static_cast<size_t>(MAX_PATH - 1));
}

TEST(CFile, NamesAndMissingFiles)
{
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open("no such folder/none.bin", CFile::modeRead, &e));
    // Systems differ in whether a missing folder counts as a bad path or a missing file.
    EXPECT_TRUE(e.m_cause == CFileException::badPath || e.m_cause == CFileException::fileNotFound);
    EXPECT_STREQ(e.m_strFileName, "no such folder/none.bin");
    f.SetFilePath("C:\\dir\\\x95\x5c.txt");
    // The trail byte 0x5c must not be taken for a separator, or the name would shrink to ".txt".
    EXPECT_STREQ(f.GetFileName(), "\x95\x5c.txt");
    EXPECT_STREQ(f.GetFileTitle(), "\x95\x5c");
}

} // namespace
