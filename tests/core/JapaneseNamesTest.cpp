// Japanese names across the boundary between Linux and Wine (Windows tree).
// Album and mail folders, titles and parts folders may hold such names, and
// without the Japanese locale on the Linux side every byte crossing into Wine
// loses its high bit. Run with the one argument "表示テスト" (CTest passes it).
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

namespace {

const char *theArgument = nullptr;

// The names of a folder's entries, without "." and "..".
std::set<std::string> entriesOf(const std::string &folder)
{
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string n = found.cFileName;
        if (n != "." && n != "..")
            names.insert(n);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return names;
}

std::set<std::wstring> wideEntriesOf(const std::wstring &folder)
{
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring n = found.cFileName;
        if (n != L"." && n != L"..")
            names.insert(n);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

std::wstring wide(const std::string &ansi)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n - 1 : 0), L'\0');
    if (n > 1)
        MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, &w[0], n);
    return w;
}

TEST(JapaneseNames, TheCommandLineArgumentArrivesInCodePage932)
{
    EXPECT_EQ(GetACP(), 932u);
    ASSERT_NE(theArgument, nullptr) << "run with the argument 表示テスト";
    // The narrow literal is Shift-JIS (the Windows tree's execution set).
    EXPECT_STREQ(theArgument, "表示テスト");
    EXPECT_NE(std::wstring(GetCommandLineW()).find(L"表示テスト"), std::wstring::npos);
}

TEST(JapaneseNames, AFolderAndAFileAreCreatedListedReadAndDeleted)
{
    QZTest::TempDir temp;
    const std::string folder = temp.path() + "\\表示フォルダ";
    const std::string file = folder + "\\表示.txt";
    const std::string text = "日本語の内容";

    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << GetLastError();
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    CloseHandle(h);

    // Listed under their own names, in both character sets.
    EXPECT_EQ(entriesOf(temp.path()), (std::set<std::string>{"表示フォルダ"}));
    EXPECT_EQ(entriesOf(folder), (std::set<std::string>{"表示.txt"}));
    EXPECT_EQ(wideEntriesOf(wide(folder)), (std::set<std::wstring>{L"表示.txt"}));

    h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
    char buffer[64] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &read, nullptr));
    CloseHandle(h);
    EXPECT_EQ(std::string(buffer, read), text);

    EXPECT_TRUE(DeleteFileA(file.c_str())) << GetLastError();
    EXPECT_TRUE(RemoveDirectoryA(folder.c_str())) << GetLastError();
    EXPECT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(entriesOf(temp.path()).empty());
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1)
        theArgument = argv[1];
    return RUN_ALL_TESTS();
}
