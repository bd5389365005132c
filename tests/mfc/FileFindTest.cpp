/*
 * Fills a temporary folder with known files and one subfolder, then checks what CFileFind reports
 * for several patterns. The first search collects names and sizes in a map, since the order of
 * matches is not fixed; the second counts folders and dot entries, and the last ones find nothing.
 * The finder is reused throughout, so a new search must replace the previous one.
 */
#include "platform/mfc/File.h"
#include "platform/mfc/FileFind.h"
#include "tests/support/TestPaths.h"

#ifdef _WIN32
#include "platform/mfc/Win.h"
#else
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// The CFile closes when it leaves scope, so the bytes are in place before a search starts. An
// empty string gives a file of length 0.
void makeFile(const std::string &path, const char *bytes)
{
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    f.Write(bytes, static_cast<UINT>(std::strlen(bytes)));
}


TEST(CFileFind, ListsMatchesWithTheirKindsSizesAndTimes)
{
    QZTest::TempDir dir;
    makeFile(dir.file("a.txt"), "hello");
    makeFile(dir.file("b.txt"), "");
    makeFile(dir.file("\x95\x5c.txt"), "xy"); // 表.txt: a trail byte '\\' in the name
    makeFile(dir.file("c.dat"), "z");
#ifdef _WIN32
    ASSERT_TRUE(::CreateDirectoryA(dir.file("sub").c_str(), nullptr));
#else
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
#endif

    std::map<std::string, ULONGLONG> txt;
    CFileFind find;
    // FindFile only starts the search; FindNextFile must run before the getters describe a match.
    // It returns whether another match follows, so the body still handles the last one when more
    // turns false.
    for (BOOL more = find.FindFile(dir.file("*.txt").c_str()); more;) {
        more = find.FindNextFile();
        txt[static_cast<LPCSTR>(find.GetFileName())] = find.GetLength();
        EXPECT_FALSE(find.IsDirectory());
        EXPECT_EQ(std::string(find.GetFilePath()), dir.file(static_cast<LPCSTR>(find.GetFileName())));
        CTime written;
        ASSERT_TRUE(find.GetLastWriteTime(written));
        EXPECT_LT(std::abs(static_cast<long long>((CTime::GetCurrentTime() - written).GetTotalSeconds())), 600);
    }
    const std::map<std::string, ULONGLONG> expected = {{"a.txt", 5}, {"b.txt", 0}, {"\x95\x5c.txt", 2}};
    EXPECT_EQ(txt, expected);
    EXPECT_EQ(std::string(find.GetRoot()) + "x", dir.file("x"));

    int dirs = 0, dots = 0, all = 0;
    for (BOOL more = find.FindFile(dir.file("*").c_str()); more;) {
        more = find.FindNextFile();
        ++all;
        if (find.IsDots())
            ++dots;
        else if (find.IsDirectory()) {
            ++dirs;
            EXPECT_STREQ(find.GetFileName(), "sub");
        }
    }
    EXPECT_EQ(dirs, 1);
    // Four files and the subfolder. Dot entries are subtracted so that the count does not depend
    // on how many are listed.
    EXPECT_EQ(all - dots, 5);

    EXPECT_FALSE(find.FindFile(dir.file("*.none").c_str()));
    EXPECT_FALSE(find.FindNextFile());
    EXPECT_FALSE(find.FindFile(dir.file("missing/*").c_str()));
}

} // namespace
