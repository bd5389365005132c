// Item-ID lists built by hand, then the shell helpers under Wine's shell on
// temporary folders. Every list a helper returns is counted: the receiver
// frees it, and nothing else stays allocated.
#include "controls/ShellHelpers.h"

#include "controls/PathHelpers.h"
#include "tests/controls/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstring>
#include <string>

namespace {

using ShellTest::AllocationCount;

// The cast copies nothing: the result points into the caller's byte table, lives only as long as
// that table and must not be passed to freeIDList.
LPCITEMIDLIST pidl(const BYTE *bytes) { return reinterpret_cast<LPCITEMIDLIST>(bytes); }

// Puts a list into a string so that a failed comparison shows both sides. The explicit length
// keeps the zero bytes inside an item, and the 2 added bytes take in the terminator: kA has length
// 6 and gives 8 bytes.
std::string bytesOf(LPCITEMIDLIST list)
{
    // A negative length stands for a null list, which becomes the text "null" and so cannot equal
    // the two zero bytes of the desktop.
    const int length = getIDListLength(list);
    return length < 0 ? std::string("null") : std::string(reinterpret_cast<const char *>(list), length + 2);
}

// The desktop: the terminator alone.
const BYTE kEmpty[] = {0x00, 0x00};
// One folder item: count 6, type 0x31, "ab", two zero bytes.
const BYTE kA[] = {0x06, 0x00, 0x31, 'a', 'b', 0x00, 0x00, 0x00};
// A second item: count 5, type 0x32, "cd".
const BYTE kB[] = {0x05, 0x00, 0x32, 'c', 'd', 0x00, 0x00};
// kA then kB.
const BYTE kAB[] = {0x06, 0x00, 0x31, 'a', 'b', 0x00, 0x05, 0x00, 0x32, 'c', 'd', 0x00, 0x00};
// kB then kA: kA stands in the middle of a list, not at its start.
const BYTE kBA[] = {0x05, 0x00, 0x32, 'c', 'd', 0x06, 0x00, 0x31, 'a', 'b', 0x00, 0x00, 0x00};
// Two items whose type bytes are both 0.
const BYTE kUntyped[] = {0x04, 0x00, 0x00, 0x11, 0x04, 0x00, 0x00, 0x22, 0x00, 0x00};
// A typed item followed by an untyped one: the typed one decides.
const BYTE kTypedThenUntyped[] = {0x04, 0x00, 0x35, 0x11, 0x04, 0x00, 0x00, 0x22, 0x00, 0x00};
// Network roots (type 0x47) with different bytes, and a provider (0x46).
const BYTE kNetRootX[] = {0x04, 0x00, 0x47, 'x', 0x00, 0x00};
// Differs from kNetRootX in its fourth byte and carries a further item, so a match between the two
// cannot come from equal bytes.
const BYTE kNetRootY[] = {0x04, 0x00, 0x47, 'y', 0x04, 0x00, 0x42, 's', 0x00, 0x00};
// Has the payload byte of kNetRootY but another type, so only the type byte can tell the two kinds
// of first item apart.
const BYTE kNetProvider[] = {0x04, 0x00, 0x46, 'y', 0x00, 0x00};

// The counter is a member, and the test framework builds a new fixture for each test, so its
// starting mark is fresh every time and blocks left by earlier tests are not counted.
class ShellLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        // A fatal failure here skips the test body but still runs TearDown, so CoInitialize keeps
        // its matching CoUninitialize.
        ASSERT_TRUE(count.active()) << "the allocator cannot be watched";
    }
    void TearDown() override { CoUninitialize(); }
    AllocationCount count;
};

// The desktop is the neutral element of joining, and each result is a new block even when it holds
// nothing but a terminator.
TEST_F(ShellLists, JoiningAndCopying)
{
    LPITEMIDLIST joined = concatIDList(pidl(kEmpty), pidl(kA));
    EXPECT_EQ(bytesOf(joined), bytesOf(pidl(kA)));
    // Two empty lists join to an allocated empty list, not to null; null is kept for null input.
    LPITEMIDLIST empty = concatIDList(pidl(kEmpty), pidl(kEmpty));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(getIDListLength(empty), 0);
    // Only one terminator survives the join: 6 bytes of kA, 5 of kB and 2 zero bytes make the 13
    // bytes of kAB.
    LPITEMIDLIST ab = concatIDList(pidl(kA), pidl(kB));
    EXPECT_EQ(bytesOf(ab), bytesOf(pidl(kAB)));
    LPITEMIDLIST copy = copyIDList(pidl(kAB));
    EXPECT_EQ(bytesOf(copy), bytesOf(pidl(kAB)));
    LPITEMIDLIST emptyCopy = copyIDList(empty);
    EXPECT_EQ(bytesOf(emptyCopy), bytesOf(pidl(kEmpty)));
    // One block for each of joined, empty, ab, copy and emptyCopy; a higher number would mean that
    // a helper kept a working copy.
    EXPECT_EQ(count.outstanding(), 5);

    // Null on either side gives null. The final count of 0 also shows that these calls leave no
    // block behind.
    EXPECT_EQ(concatIDList(nullptr, pidl(kA)), nullptr);
    EXPECT_EQ(concatIDList(pidl(kA), nullptr), nullptr);
    EXPECT_EQ(copyIDList(nullptr), nullptr);
    for (LPITEMIDLIST l : {joined, empty, ab, copy, emptyCopy})
        freeIDList(l);
    // Freeing null must be harmless, as callers hand over the result of a failed look-up without
    // testing it.
    freeIDList(nullptr);
    EXPECT_EQ(count.outstanding(), 0);
}

// The two helpers part ways on the desktop: it has no parent, so that answer is null, while its
// last item is an allocated empty list.
TEST_F(ShellLists, ParentAndLastItem)
{
    EXPECT_EQ(getParentIDList(pidl(kEmpty)), nullptr);
    EXPECT_EQ(getParentIDList(nullptr), nullptr);
    EXPECT_EQ(getLastItemID(nullptr), nullptr);
    LPITEMIDLIST parent = getParentIDList(pidl(kAB));
    EXPECT_EQ(bytesOf(parent), bytesOf(pidl(kA)));
    // Cutting the only item off leaves the terminator, so the parent of a one-item list is the
    // desktop and still has to be freed.
    LPITEMIDLIST topParent = getParentIDList(pidl(kA));
    EXPECT_EQ(bytesOf(topParent), bytesOf(pidl(kEmpty)));
    LPITEMIDLIST last = getLastItemID(pidl(kAB));
    EXPECT_EQ(bytesOf(last), bytesOf(pidl(kB)));
    LPITEMIDLIST lastOfEmpty = getLastItemID(pidl(kEmpty));
    EXPECT_EQ(bytesOf(lastOfEmpty), bytesOf(pidl(kEmpty)));
    // The null answers above allocated nothing, which leaves parent, topParent, last and
    // lastOfEmpty.
    EXPECT_EQ(count.outstanding(), 4);
    for (LPITEMIDLIST l : {parent, topParent, last, lastOfEmpty})
        freeIDList(l);
    EXPECT_EQ(count.outstanding(), 0);
}

// Length leaves the terminator out and size takes it in: kAB has 6 + 5 = 11 and 11 + 2 = 13. For
// null the two are -1 and 0, so size alone never goes negative.
TEST_F(ShellLists, LengthSizeAndType)
{
    // In these cases the type comes from the last item whose type byte is not zero: 0x32 for kAB,
    // 0x35 when an untyped item follows. The answer 255 covers both null and a list with no typed
    // item, while the desktop gives 0.
    struct Case {
        const char *what;
        LPCITEMIDLIST list;
        int length, size, type;
    } cases[] = {
        {"null", nullptr, -1, 0, 255},
        {"desktop", pidl(kEmpty), 0, 2, 0},
        {"one folder", pidl(kA), 6, 8, 0x31},
        {"folder and file", pidl(kAB), 11, 13, 0x32},
        {"all type bytes zero", pidl(kUntyped), 8, 10, 255},
        {"typed then untyped", pidl(kTypedThenUntyped), 8, 10, 0x35},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(getIDListLength(c.list), c.length) << c.what;
        EXPECT_EQ(getIDListSize(c.list), c.size) << c.what;
        EXPECT_EQ(getIDListItemType(c.list), c.type) << c.what;
    }
}

TEST_F(ShellLists, SamenessAndAncestors)
{
    EXPECT_TRUE(isSameIDList(pidl(kAB), pidl(kAB)));
    // Equal bytes at another address, so that sameness cannot rest on comparing the pointers.
    const BYTE abAgain[] = {0x06, 0x00, 0x31, 'a', 'b', 0x00, 0x05, 0x00, 0x32, 'c', 'd', 0x00, 0x00};
    EXPECT_TRUE(isSameIDList(pidl(kAB), pidl(abAgain)));
    // Both lists hold the same two items and have length 11; only the order differs.
    EXPECT_FALSE(isSameIDList(pidl(kAB), pidl(kBA)));
    // One null is a difference, but two nulls count as the same.
    EXPECT_FALSE(isSameIDList(pidl(kA), nullptr));
    EXPECT_TRUE(isSameIDList(nullptr, nullptr));

    // The relation includes the list itself, and its direction matters: kA is an ancestor of kAB
    // but not the reverse. Null on either side gives false, unlike isSameIDList, where two nulls
    // match.
    struct Case {
        const char *what;
        LPCITEMIDLIST ancestor, list;
        bool expected;
    } cases[] = {
        {"desktop of anything", pidl(kEmpty), pidl(kAB), true},
        {"desktop of itself", pidl(kEmpty), pidl(kEmpty), true},
        {"a list of the desktop", pidl(kA), pidl(kEmpty), false},
        {"parent of child", pidl(kA), pidl(kAB), true},
        {"a list of itself", pidl(kAB), pidl(kAB), true},
        {"child of parent", pidl(kAB), pidl(kA), false},
        {"unrelated", pidl(kB), pidl(kA), false},
        // The walk compares at every item, not only at the start.
        {"inside the list", pidl(kA), pidl(kBA), true},
        {"network root of another network root", pidl(kNetRootX), pidl(kNetRootY), true},
        {"network root of a provider", pidl(kNetRootX), pidl(kNetProvider), false},
        {"null ancestor", nullptr, pidl(kA), false},
        {"null list", pidl(kEmpty), nullptr, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isIDListAncestor(c.ancestor, c.list), c.expected) << c.what;
}

// The answer is an index, with -1 for no match, so 0 is a hit and the result must not be used as a
// truth value.
TEST(FStringArray, FindNoCaseFindsTheFirstEqualEntry)
{
    FStringArray extensions;
    for (const char *e : {".png", ".JPG", ".jpg", "\x95\x5c.jpg"}) // 表.jpg
        extensions.Add(e);
    // Entries 1 and 2 both match without regard to case; the lower index wins.
    EXPECT_EQ(extensions.FindNoCase(".jpg"), 1);
    EXPECT_EQ(extensions.FindNoCase(".Png"), 0);
    // The whole entry is compared, so the last one is not found by its extension alone. Its second
    // byte is 0x5C, the code of a backslash, but here belongs to a two-byte character.
    EXPECT_EQ(extensions.FindNoCase("\x95\x5C.JPG"), 3);
    EXPECT_EQ(extensions.FindNoCase(".gif"), -1);
    EXPECT_EQ(FStringArray().FindNoCase(".jpg"), -1);
}

// ---- under Wine's shell -------------------------------------------------------------

class ShellNamespace : public ShellLists {};

TEST_F(ShellNamespace, DesktopAttributesNeverOfferRenaming)
{
    // The mask names the attributes asked for; each check below then picks a single bit out of the
    // answer.
    const ULONG all = SFGAO_CANRENAME | SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM;
    EXPECT_EQ(getIDListAttributes(pidl(kEmpty), all) & SFGAO_CANRENAME, 0u);
    EXPECT_NE(getIDListAttributes(pidl(kEmpty), all) & SFGAO_FOLDER, 0u);
    // A plain folder can be renamed: the desktop's answer is not just the
    // shell's silence.
    ShellTest::Folder folder;
    LPITEMIDLIST list = findIDListByPath(folder.path.c_str(), nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(getIDListAttributes(list, all) & SFGAO_CANRENAME, 0u);
    // A null list gets no attributes at all, so a caller can test bits without checking for null
    // first.
    EXPECT_EQ(getIDListAttributes(nullptr, all), 0u);
    freeIDList(list);
}

TEST_F(ShellNamespace, DrivePathsAndRelativePaths)
{
    // A drive may be written with or without its trailing backslash; both forms must lead to the
    // same list.
    LPITEMIDLIST root = pathToIDList("C:\\", nullptr);
    LPITEMIDLIST bare = pathToIDList("C:", nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(isSameIDList(root, bare));
    EXPECT_EQ(getIDListPath(root).CompareNoCase("C:\\"), 0);
    EXPECT_TRUE(isIDListOfParsedName(root, "C:\\"));
    // The parent is a list of its own and is freed apart from root.
    LPITEMIDLIST up = getParentIDList(root);
    EXPECT_TRUE(isSpecialFolderIDList(up, CSIDL_DRIVES)) << "drives lie in My Computer";
    freeIDList(up);
    freeIDList(root);
    freeIDList(bare);
    // A path without a proper drive start must be refused, not resolved against the current
    // directory.
    for (const char *path : {"windows\\system32", "x", "", "\\", "1:\\"})
        EXPECT_EQ(pathToIDList(path, nullptr), nullptr) << path;
    EXPECT_EQ(pathToIDList(nullptr, nullptr), nullptr);
    EXPECT_EQ(findIDListByPath("C", nullptr), nullptr);
}

// Trail bytes of 0x5C look like path separators to code that walks bytes. The folder's path ends
// in such a byte and so does the inner name, so both splitting and trimming of a path are put to
// the test.
TEST_F(ShellNamespace, FolderWithAJapaneseNameIsFoundByItsPath)
{
    // 表示 (its first character's trail byte is 0x5C) and ソ (0x83 0x5C).
    ShellTest::Folder folder("\x95\x5c\x8e\xa6\x83\x5c");
    const std::string inner = folder.file("\x83\x5c\x95\x5c");
    ShellTest::makeFolder(inner);
    // The third form has a real separator after a trail byte of the same value: only the last byte
    // may be dropped.
    for (const std::string &path : {folder.path, inner, inner + "\\"}) {
        LPITEMIDLIST list = findIDListByPath(path.c_str(), nullptr);
        ASSERT_NE(list, nullptr) << path;
        EXPECT_TRUE(pathsEqual(getIDListPath(list), path.c_str())) << path;
        // The mask drops the low four bits, so 0x31 passes as well as any other type from 0x30 to
        // 0x3F.
        EXPECT_EQ(getIDListItemType(list) & 0xF0, 0x30) << "a file-system folder";
        LPITEMIDLIST parsed = pathToIDList(path.c_str(), nullptr);
        // The same item; the bytes may differ, as they carry the folder's
        // last access, which each walk moves on.
        ASSERT_NE(parsed, nullptr) << path;
        EXPECT_EQ(compareIDLists(list, parsed), 0) << path;
        freeIDList(parsed);
        freeIDList(list);
    }
    // A missing last part gives null, not the list of the deepest folder that was found.
    EXPECT_EQ(findIDListByPath(folder.file("missing").c_str(), nullptr), nullptr);
}

TEST_F(ShellNamespace, NamesIconsFoldersAndOrder)
{
    ShellTest::Folder folder;
    ShellTest::makeFolder(folder.file("alpha"));
    ShellTest::makeFolder(folder.file("beta"));
    LPITEMIDLIST alpha = findIDListByPath(folder.file("alpha").c_str(), nullptr);
    LPITEMIDLIST beta = findIDListByPath(folder.file("beta").c_str(), nullptr);
    ASSERT_TRUE(alpha && beta);
    EXPECT_EQ(getIDListDisplayName(alpha, SHGDN_INFOLDER), CString("alpha"));
    EXPECT_EQ(compareIDLists(alpha, beta), -1);
    EXPECT_EQ(compareIDLists(beta, alpha), 1);
    EXPECT_EQ(compareIDLists(alpha, alpha), 0);
    // Zero also answers a null list, so it means equal only once both lists are known to exist.
    EXPECT_EQ(compareIDLists(alpha, nullptr), 0);
    EXPECT_GE(getIDListIconIndex(alpha, false), 0);
    EXPECT_GE(getIDListIconIndex(pidl(kEmpty), false), 0);
    // Index 0 is a valid icon, hence -1 for no answer; the overlay look-up below uses the same
    // value for a folder without one.
    EXPECT_EQ(getIDListIconIndex(nullptr, false), -1);
    EXPECT_EQ(getIDListOverlayIndex(alpha), -1);
    EXPECT_NE(getSystemImageList(false), nullptr);

    // The parent folder of alpha enumerates both.
    LPITEMIDLIST parent = getParentIDList(alpha);
    IEnumIDList *items = enumFolderObjects(nullptr, parent, SHCONTF_FOLDERS);
    ASSERT_NE(items, nullptr);
    int n = 0;
    LPITEMIDLIST child = nullptr;
    ULONG fetched = 0;
    // Each fetched child is a block that belongs to the caller and is freed before the next is
    // asked for. The loop ends at the first result other than S_OK, which is how the enumerator
    // reports its end.
    while (items->Next(1, &child, &fetched) == S_OK) {
        ++n;
        freeIDList(child);
    }
    items->Release();
    EXPECT_EQ(n, 2);
    // The returned interface carries a reference for the caller, which has to be released.
    IShellFolder *shell = bindToFolder(alpha);
    ASSERT_NE(shell, nullptr);
    shell->Release();
    EXPECT_EQ(getIDListUIObject(nullptr, pidl(kEmpty), IID_IContextMenu), nullptr);
    // The helper hands back an untyped pointer, so the cast is right only while it names the same
    // interface as the IID. A missing menu is accepted here, and only a real one is released.
    IContextMenu *menu = static_cast<IContextMenu *>(getIDListUIObject(nullptr, alpha, IID_IContextMenu));
    if (menu)
        menu->Release();
    EXPECT_FALSE(invokeContextMenuCommand(nullptr, 0, SW_SHOWNORMAL));
    for (LPITEMIDLIST l : {alpha, beta, parent})
        freeIDList(l);
}

TEST_F(ShellNamespace, RenamingGivesTheNewList)
{
    ShellTest::Folder folder;
    ShellTest::makeFolder(folder.file("before"));
    LPITEMIDLIST before = findIDListByPath(folder.file("before").c_str(), nullptr);
    ASSERT_NE(before, nullptr);
    // Taken after the look-up, so that before and anything allocated on the way to it are already
    // in the number.
    const int out = count.outstanding();
    // The old list is neither changed nor freed by the renaming; the caller ends up owning both
    // and frees both below.
    LPITEMIDLIST after = renameIDList(before, "after", SHGDN_INFOLDER | SHGDN_FOREDITING);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(count.outstanding(), out + 1) << "only the new list stays allocated";
    EXPECT_TRUE(pathsEqual(getIDListPath(after), folder.file("after").c_str()));
    EXPECT_TRUE(isDirectoryPath(folder.file("after").c_str()));
    EXPECT_FALSE(pathExists(folder.file("before").c_str()));
    // The desktop and null cannot be renamed and give null, with nothing to free.
    EXPECT_EQ(renameIDList(pidl(kEmpty), "x", SHGDN_INFOLDER), nullptr);
    EXPECT_EQ(renameIDList(nullptr, "x", SHGDN_INFOLDER), nullptr);
    freeIDList(after);
    freeIDList(before);
}

TEST_F(ShellNamespace, PathSearchesLeaveOnlyTheirResult)
{
    ShellTest::Folder folder;
    // A first search lets the shell fill whatever it keeps.
    freeIDList(findIDListByPath(folder.path.c_str(), nullptr));
    // The baseline must follow the first search, or blocks the shell keeps from then on would look
    // like leaks of the helpers.
    const int out = count.outstanding();
    LPITEMIDLIST a = findIDListByPath(folder.path.c_str(), nullptr);
    LPITEMIDLIST b = pathToIDList(folder.path.c_str(), nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(count.outstanding(), out + 2);
    freeIDList(a);
    freeIDList(b);
    EXPECT_EQ(count.outstanding(), out);
}

// The icon cache built on its own thread is the process's: the lists this
// thread gets afterwards are the ones that thread built, an icon looked up
// afterwards finds them, and the thread has ended when finished.
TEST(ShellIconCache, BuiltOnItsOwnThreadForTheWholeProcess)
{
    // This test does not use the fixture, so it has to open and close COM on its own thread.
    CoInitialize(nullptr);
    HANDLE thread = startShellIconCache();
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 60000), WAIT_OBJECT_0);
    // Starts at a value other than the expected 0, so an exit code that was never written cannot
    // pass for success.
    DWORD code = 1;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 0u);
    finishShellIconCache(thread);
    // Null is accepted, so a caller need not check whether the thread could be started.
    finishShellIconCache(nullptr);

    SHFILEINFOA info = {};
    // With SHGFI_SYSICONINDEX the return value is the handle of the system's image list, not a
    // success flag. That list belongs to the system and must not be destroyed.
    const HIMAGELIST small = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoA("C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(getSystemImageList(false), small);
    EXPECT_NE(getSystemImageList(true), nullptr);
    EXPECT_NE(getSystemImageList(true), small);
    EXPECT_GT(ImageList_GetImageCount(small), 0);
    // Built again beside a running look-up: the same lists.
    thread = startShellIconCache();
    // Asked for before the thread is finished, so the look-up may overlap the building; the handle
    // must not change during or after it.
    EXPECT_EQ(getSystemImageList(false), small);
    finishShellIconCache(thread);
    EXPECT_EQ(getSystemImageList(false), small);
    CoUninitialize();
}

} // namespace
