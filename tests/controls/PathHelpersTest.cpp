#include "controls/PathHelpers.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// 表 is 0x95 0x5C: its trail byte is a backslash.
const char kHyo[] = "\x95\x5C";

TEST(PathHelpers, ComparisonsWithoutTheDisk)
{
    // Equal at the separator step: no such folders exist.
    EXPECT_TRUE(pathsEqual("C:\\Data", "c:\\data\\"));
    EXPECT_TRUE(pathsEqual("Q:\\NoSuch\\x", "q:\\nosuch\\X"));
    EXPECT_FALSE(pathsEqual("Q:\\NoSuch\\x", "Q:\\NoSuch\\y"));
    EXPECT_TRUE(isInsideFolder("C:\\A", "C:\\A\\x"));
    EXPECT_FALSE(isInsideFolder("Q:\\A", "Q:\\AB\\x"));
    EXPECT_FALSE(isInsideFolder("C", "C:\\A"));
    EXPECT_FALSE(isInsideFolder("Q:\\A\\B", "Q:\\A"));
    // A double-byte name compares byte for byte: 表 is not "\x95\\".
    EXPECT_TRUE(isInsideFolder(CString("Q:\\") + kHyo, CString("Q:\\") + kHyo + "\\x"));
}

TEST(PathHelpers, FoldersOnDisk)
{
    QZTest::TempDir dir;
    const CString root(dir.path().c_str());
    EXPECT_TRUE(pathExists(root));
    EXPECT_TRUE(isDirectoryPath(root));
    EXPECT_FALSE(isFilePath(root));
    EXPECT_FALSE(pathExists("relative\\path"));

    const CString deep = root + "\\X\\Y\\" + kHyo;
    ASSERT_TRUE(createFolderTree(deep));
    EXPECT_TRUE(isDirectoryPath(root + "\\X\\Y"));
    EXPECT_TRUE(isDirectoryPath(deep));
    EXPECT_TRUE(createFolderTree(deep)); // exists: true
    EXPECT_FALSE(createFolderTree(""));

    const CString file = deep + "\\f.txt";
    QZTest::writeFileBytes(std::string(file), "x");
    EXPECT_TRUE(isFilePath(file));
    EXPECT_TRUE(isInsideFolder(root, file));
    EXPECT_TRUE(pathsEqual(file, file + "\\"));
    DeleteFileA(file);
    RemoveDirectoryA(deep);
    RemoveDirectoryA(root + "\\X\\Y");
    RemoveDirectoryA(root + "\\X");
}

TEST(PathHelpers, ShortFormsCompareEqualWhenOnlyTheLastComponentDiffers)
{
    // Ancestors with short names of their own (the temporary folder), then a
    // long last component: its short form names the same file.
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    const CString folder = CString(temp) + "qzp" + CString(std::to_string(GetCurrentProcessId() % 100000).c_str());
    ASSERT_TRUE(createFolderTree(folder));
    const CString file = folder + "\\A Long File Name.jpeg";
    QZTest::writeFileBytes(std::string(file), "x");
    char shortForm[MAX_PATH];
    if (GetShortPathNameA(file, shortForm, MAX_PATH) && CString(shortForm) != file) {
        EXPECT_STREQ(getComparablePath(file), shortForm);
        EXPECT_TRUE(pathsEqual(file, shortForm));
        EXPECT_TRUE(isInsideFolder(folder, shortForm));
    }
    // Below a long ancestor the path comes back unchanged.
    const CString deeper = folder + "\\Another Long Folder\\Long Name Again.txt";
    ASSERT_TRUE(createFolderTree(getParentFolderPath(deeper)));
    QZTest::writeFileBytes(std::string(deeper), "y");
    EXPECT_STREQ(getComparablePath(deeper), deeper);
    DeleteFileA(deeper);
    RemoveDirectoryA(getParentFolderPath(deeper));
    DeleteFileA(file);
    RemoveDirectoryA(folder);
}

} // namespace
