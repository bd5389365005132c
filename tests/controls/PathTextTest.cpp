// The path helpers that work on the text alone (both trees).
#include "controls/PathHelpers.h"

#include <gtest/gtest.h>

namespace {

// 表 is 0x95 0x5C: its trail byte is a backslash.
const char kHyo[] = "\x95\x5C";

struct TextCase {
    const char *in;
    const char *out;
};

TEST(PathHelpers, ParentFolder)
{
    const CString withHyo = CString("C:\\A\\") + kHyo;
    const TextCase cases[] = {
        {"C:\\A\\B\\", "C:\\A"}, {"C:\\A", "C:"},     {"C:\\", ""},          {"name", ""},
        {"C:/A/B", "C:\\A"},     {"\\\\s\\x", "\\\\s"}, {"", ""},
    };
    for (const TextCase &c : cases)
        EXPECT_STREQ(getParentFolderPath(c.in), c.out) << c.in;
    // A path ending in 表 is one component, not a folder with a separator.
    EXPECT_STREQ(getParentFolderPath(withHyo), "C:\\A");
    EXPECT_STREQ(getParentFolderPath(withHyo + "\\x"), withHyo);
}

TEST(PathHelpers, Predicates)
{
    struct Case {
        const char *path;
        bool endsWithSep, absolute, driveRoot;
    } cases[] = {
        {"\\", false, false, false},     {"C:/", true, true, true},       {"C:\\", true, true, true},
        {"C:", false, true, true},       {"C:\\A", false, true, false},   {"CC", false, false, false},
        {"\\\\server\\share", false, true, false}, {"A\\B", false, false, false}, {"", false, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(endsWithSeparator(c.path), c.endsWithSep) << c.path;
        EXPECT_EQ(isAbsolutePath(c.path), c.absolute) << c.path;
        EXPECT_EQ(isDriveRoot(c.path), c.driveRoot) << c.path;
    }
    EXPECT_FALSE(endsWithSeparator(CString("C:\\") + kHyo));
    EXPECT_TRUE(endsWithSeparator(CString("C:\\") + kHyo + "\\"));
}

TEST(PathHelpers, SplitAndMake)
{
    struct Case {
        const char *path, *drive, *folder, *name, *ext;
    } cases[] = {
        {"C:\\A\\B\\n.jpg", "C:", "\\A\\B\\", "n", ".jpg"},
        {"n.tar.gz", "", "", "n.tar", ".gz"},
        {"C:\\A.B\\n", "C:", "\\A.B\\", "n", ""},
        {"\\\x95\x5C\\x.q", "", "\\\x95\x5C\\", "x", ".q"},
        {"\x95\x5C.jpg", "", "", "\x95\x5C", ".jpg"},
    };
    for (const Case &c : cases) {
        CString d, f, n, e;
        splitPath(c.path, d, f, n, e);
        EXPECT_STREQ(d, c.drive) << c.path;
        EXPECT_STREQ(f, c.folder) << c.path;
        EXPECT_STREQ(n, c.name) << c.path;
        EXPECT_STREQ(e, c.ext) << c.path;
        EXPECT_STREQ(makePath(d, f, n, e), c.path);
    }
    EXPECT_STREQ(getDrive("D:\\x"), "D:");
    EXPECT_STREQ(getDrive("\\x"), "");
}

} // namespace
