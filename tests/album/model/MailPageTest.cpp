// The page by mail: the current page at half size as "MailBmp.jpg" handed
// to the Simple MAPI library (a recording stand-in), the library's answers
// and its absence, and no copy of the page left in the temporary folder.
#include "album/model/AlbumFiles.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CLumoroDoc.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "tests/album/model/AlbumDocFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace AlbumTest;

CString programFile(const char *relative)
{
    CString folder;
    getProgramFolder(folder);
    return folder + relative;
}

std::string temporaryFolder()
{
    char folder[MAX_PATH + 1] = {};
    GetTempPathA(MAX_PATH, folder);
    std::string out = folder;
    if (out.empty() || out.back() != '\\')
        out += '\\';
    return out;
}

// Width and height from a JPEG's frame header; 0, 0 when there is none.
std::pair<int, int> jpegSize(const Bytes &b)
{
    for (size_t i = 2; i + 8 < b.size();) {
        if (b[i] != 0xFF)
            return {0, 0};
        const uint8_t marker = b[i + 1];
        const size_t length = static_cast<size_t>(b[i + 2]) << 8 | b[i + 3];
        if (marker >= 0xC0 && marker <= 0xC2)
            return {b[i + 7] << 8 | b[i + 8], b[i + 5] << 8 | b[i + 6]};
        i += 2 + length;
    }
    return {0, 0};
}

std::string readText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class MailPage : public AlbumRoot {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(startImageLibrary());
    }
    void SetUp() override
    {
        AlbumRoot::SetUp();
        side.settings.pageWidth = 1170;
        side.settings.pageHeight = 826;
        side.settings.coverTemplate = programFile("Env\\Lumoro\\Template\\Cover\\002.fff");
        side.settings.innerTemplate = programFile("Env\\Lumoro\\Template\\Page\\0506.fff");
        side.settings.innerTexture = programFile("Env\\Lumoro\\Texture\\Page\\T01_0001\\1009001.png");
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_TRUE(doc.getBook()->setCurrentPage(1, true));
        mailFile = temporaryFolder() + "MailBmp.jpg";
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("QZ_MAPI_LOG", nullptr);
        SetEnvironmentVariableA("QZ_MAPI_COPY", nullptr);
        SetEnvironmentVariableA("QZ_MAPI_RESULT", nullptr);
        AlbumRoot::TearDown();
    }
    void command() { ASSERT_TRUE(doc.OnCmdMsg(CLumoroDoc::kMailPage, CN_COMMAND, nullptr, nullptr)); }

    CLumoroDoc doc;
    std::string mailFile;
};

TEST_F(MailPage, TheHalfSizePageReachesTheMailProgramAndNoCopyStays)
{
    if (std::getenv("QZ_NO_MAPI"))
        GTEST_SKIP() << "runs with the stand-in library";
    // Ours, not the system's (which would start a mail program).
    HMODULE mapi = LoadLibraryA("MAPI32.DLL");
    ASSERT_TRUE(mapi && GetProcAddress(mapi, "QZMapiStandIn"))
        << "run with the stand-in taken first (QZ_WINEDLLOVERRIDES=mapi32=n)";
    const std::string log = dir.file("mapi.log"), copy = dir.file("attached.jpg");
    SetEnvironmentVariableA("QZ_MAPI_LOG", log.c_str());
    SetEnvironmentVariableA("QZ_MAPI_COPY", copy.c_str());
    struct Case {
        const char *result;
        const char *box; // none: silent
    };
    const Case cases[] = {
        {"0", nullptr}, {"1", nullptr}, {"3", nullptr}, {"2", "ﾒｰﾙの送信に失敗しました。"}, {"26", "ﾒｰﾙの送信に失敗しました。"}};
    for (const Case &c : cases) {
        SetEnvironmentVariableA("QZ_MAPI_RESULT", c.result);
        DeleteFileA(log.c_str());
        DeleteFileA(copy.c_str());
        app.boxes.clear();
        command();
        if (c.box) {
            ASSERT_EQ(app.boxes.size(), 1u) << c.result;
            EXPECT_EQ(app.boxes[0], c.box);
        } else {
            EXPECT_TRUE(app.boxes.empty()) << c.result << ": " << app.boxes[0];
        }
        // One attachment, not placed in the text, the flags MAPI_LOGON_UI |
        // MAPI_DIALOG, no session, no subject and no recipients.
        EXPECT_EQ(readText(log), "session=0 parent=0 flags=9 reserved=0 subject=0 recipients=0 files=1 "
                                 "[reserved=0 flags=0 position=-1 path=" +
                                     mailFile + " name=0 type=0]\n")
            << c.result;
        const Bytes jpeg = readBytes(copy.c_str());
        EXPECT_EQ(jpegSize(jpeg), std::make_pair(585, 413)) << c.result;
        EXPECT_FALSE(exists(mailFile.c_str())) << c.result;
    }
    // For the independent reader (djpeg) beside the program.
    EXPECT_TRUE(CopyFileA(copy.c_str(), "mail-attached.jpg", FALSE));
}

TEST_F(MailPage, WithoutMapiTheLoadFailureIsShown)
{
    // Run alone, with the system's library disabled (see the CMake file).
    if (!std::getenv("QZ_NO_MAPI"))
        GTEST_SKIP() << "needs a process without any Simple MAPI library";
    command();
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0], "ﾒｰﾙ ｼｽﾃﾑ ｻﾎﾟｰﾄを読み込めません。");
    EXPECT_FALSE(exists(mailFile.c_str()));
}

} // namespace
