/*
 * Tries the path helpers on fixed strings and on folders that the running system reports. The
 * folder lookups fill storage the test owns, a 260-char buffer or a CString, and the results then
 * go to the path predicates. The last test turns the module folder into its short form and back,
 * so it needs no path known in advance.
 */
#include "controls/SpecialFolders.h"

#include "controls/PathHelpers.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

namespace {

TEST(SpecialFolders, AppendBackslash)
{
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"C:\\Data", "C:\\Data\\"},
        {"C:\\Data\\", "C:\\Data\\"},
        {"", "\\"},
        // 表's trail byte is 0x5C: the name still gets its separator.
        {"C:\\\x95\x5C", "C:\\\x95\x5C\\"},
    };
    for (const auto &c : cases) {
        char buffer[260];
        std::strcpy(buffer, c.in);
        appendBackslash(buffer);
        EXPECT_STREQ(buffer, c.out) << c.in;
    }
    char full[4] = "abc";
    appendBackslash(full, 4); // no room: unchanged, no overrun
    EXPECT_STREQ(full, "abc");
}

TEST(SpecialFolders, ModuleAndUserFolders)
{
    char module[260];
    getModuleFolder(module);
    EXPECT_TRUE(isDirectoryPath(module));
    EXPECT_TRUE(endsWithSeparator(module));

    CString appData;
    ASSERT_TRUE(getAppDataFolder(appData));
    EXPECT_TRUE(isDirectoryPath(appData));
    // 15 is the length of the expected tail with both separators (7 + 1 + 6 + 1), so the count
    // must change with the text.
    EXPECT_EQ(appData.Right(15), CString("Morlang\\Lumoro\\"));
    EXPECT_TRUE(isDirectoryPath(getParentFolderPath(appData)));

    CString documents;
    ASSERT_TRUE(getMyDocumentsFolder(documents));
    EXPECT_TRUE(endsWithSeparator(documents));
}

TEST(SpecialFolders, ShortPathGivesTheLongForm)
{
    char module[260];
    getModuleFolder(module);
    char shortForm[260];
    if (!GetShortPathNameA(module, shortForm, 260))
        GTEST_SKIP() << "no short form";
    char longForm[260];
    displayNameToPath(longForm, shortForm);
    // module ends with a separator, so longForm must too before the two are compared.
    appendBackslash(longForm);
    EXPECT_TRUE(pathsEqual(longForm, module)) << longForm << " vs " << module;
}

} // namespace
