// The program's side of the editor's dialogs under Wine: pictures read
// through the image bridge into planes against ImageMagick's readings, the
// library's message for a file it refuses, no block left behind, and the
// settings' background folder and start mode as the dialogs see them.
#include "mail/app/MailEditorHost.h"

#include "mail/app/MailService.h"
#include "mail/app/MailSettings.h"
#include "mail/app/PictureBlock.h"
#include "mail/skin/SkinPlane8.h"
#include "platform/imagelib/QZW32Lib.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MailEditorHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QZW32LIB::CFG_t cfg;
        ASSERT_TRUE(QZW32LIB::Init(cfg, "test", "test 1", 1089));
        live = livePictureBlocks();
    }
    void TearDown() override
    {
        QZW32LIB::Exit();
        EXPECT_EQ(livePictureBlocks(), live) << "picture blocks leaked";
    }
    int live = 0;
    MailEditorHost host;
};

uint8_t sample(const QZ::SkinPlane8 &plane, int x, int y) { return plane.getValue(QZ::SkinPlane8::Point(x, y)); }

TEST_F(MailEditorHostTest, PicturesBecomeTheirPlanes)
{
    for (const char *name : {"png_rgb", "bmp_bits24"}) {
        SCOPED_TRACE(name);
        const std::string base = std::string("imagelib/") + name;
        const std::string path = QZTest::fixturePath(base + (name[0] == 'p' ? ".png" : ".bmp"));
        const std::string ref = QZTest::readFileBytes(QZTest::fixturePath(base + ".rgba"));
        QZ::SkinPlane8 red, green, blue;
        QZ::String error;
        ASSERT_EQ(host.readPicture(path.c_str(), red, green, blue, error), EditorHost::ReadDone);
        const int w = red.width, h = red.height;
        ASSERT_EQ(size_t(w) * h * 4, ref.size());
        int bad = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = (size_t(y) * w + x) * 4;
                if (sample(red, x, y) != uint8_t(ref[i]) || sample(green, x, y) != uint8_t(ref[i + 1]) ||
                    sample(blue, x, y) != uint8_t(ref[i + 2]))
                    ++bad;
            }
        EXPECT_EQ(bad, 0);
    }
}

TEST_F(MailEditorHostTest, ARefusedFileGivesTheLibrarysMessage)
{
    QZTest::TempDir dir;
    const std::string junk = dir.file("junk.jpg");
    QZTest::writeFileBytes(junk, std::string(300, 'x'));
    QZ::SkinPlane8 red, green, blue;
    QZ::String error;
    EXPECT_EQ(host.readPicture(junk.c_str(), red, green, blue, error), EditorHost::ReadLibraryError);
    EXPECT_NE(std::string(error.c_str()), "");
}

TEST_F(MailEditorHostTest, TheSettingsFolderAndTheStartMode)
{
    mailSettings.backgroundFolder.set("C:\\bg\\");
    EXPECT_STREQ(host.backgroundFolder().c_str(), "C:\\bg\\");
    host.setBackgroundFolder("C:\\a\\");
    EXPECT_STREQ(mailSettings.backgroundFolder.c_str(), "C:\\a\\");
    const int saved = programMode;
    programMode = 1;
    EXPECT_EQ(host.programMode(), 1);
    programMode = saved;

    MailEditorHost::installForProgram();
    EXPECT_EQ(EditorHost::current()->programMode(), programMode);
    EditorHost::install(nullptr);
}

} // namespace
