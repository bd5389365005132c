// QZB pictures in plain files: which paths count as one, the header probe
// and the whole read.
#include "framework/bitmap/files/QZB.h"
#include "framework/bitmap/files/win32/PartsFile.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/win32/WARC.h"
#include "tests/support/TestPaths.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

using namespace QZ;

namespace {

// Writes an unpainted picture, since the tests here compare sizes and not samples. The archive is
// closed before returning, so that callers can open the path again at once.
void writeParts(const std::string &path, int w, int h)
{
    FBitmapRGB picture(w, h, 1, 8, true);
    TmpWArc archive(path.c_str(), "cw");
    saveQZB(&picture, archive);
    archive.close();
}

TEST(PartsFile, WhichPathsArePartsFiles)
{
    QZTest::TempDir dir;
    // The files hold one byte that is no picture at all, so a true answer can rest only on the
    // name and on the file being there.
    for (const char *name : {"p.QzB", "a.qzb", "b.QZB", ".qzb", "noqzb", "a.qzf", "a.qz"})
        QZTest::writeFileBytes(dir.file(name), "x");
    ASSERT_TRUE(CreateDirectoryA(dir.file("folder.qzb").c_str(), nullptr));
    const struct {
        std::string path;
        bool parts;
    } cases[] = {
        {dir.file("p.QzB"), true},
        {dir.file("a.qzb"), true},
        {dir.file("b.QZB"), true},
        {dir.file(".qzb"), true},         // four characters and more
        {dir.file("noqzb"), true},        // the last three only; no dot needed
        {dir.file("missing.qzb"), false}, // the file must exist
        {dir.file("folder.qzb"), false},  // and be a file
        {dir.file("a.qzf"), false},
        {dir.file("a.qz"), false},
        {"qzb", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isPartsFile(c.path.c_str()), c.parts) << c.path;
    // A null path is an ordinary "no", like the empty string.
    EXPECT_FALSE(isPartsFile(nullptr));
    RemoveDirectoryA(dir.file("folder.qzb").c_str()); // the folder's destructor removes files only
}

TEST(PartsFile, ProbeReadsTheHeaderAndTheThumbnailSize)
{
    QZTest::TempDir dir;
    // The reduced size applies only when both sides exceed 128. 512 by 256 then scales its longer
    // side to 128, and the other becomes 256 * 128 / 512 = 64. 400 by 100 keeps its size because
    // 100 is not above 128, so a reported thumbnail can be wider than 128.
    const struct {
        int w, h, tw, th;
    } cases[] = {
        {400, 100, 400, 100}, // one side above 128: the full size
        {512, 256, 128, 64},
        {256, 512, 64, 128},
        {300, 300, 128, 128},
        {40, 30, 40, 30},
    };
    for (const auto &c : cases) {
        const std::string path = dir.file(std::to_string(c.w) + "x" + std::to_string(c.h) + ".qzb");
        writeParts(path, c.w, c.h);
        int w = 0, h = 0, tw = 0, th = 0;
        ASSERT_TRUE(probePartsFile(path.c_str(), w, h, tw, th)) << path;
        EXPECT_EQ(w, c.w) << path;
        EXPECT_EQ(h, c.h) << path;
        EXPECT_EQ(tw, c.tw) << path;
        EXPECT_EQ(th, c.th) << path;
        // The whole read must agree with the header probe on the size. The caller owns the
        // returned picture.
        std::unique_ptr<FBitmap> picture(loadPartsFile(path.c_str()));
        ASSERT_TRUE(picture) << path;
        EXPECT_EQ(picture->width, c.w);
        EXPECT_EQ(picture->height, c.h);
    }
}

TEST(PartsFile, FailuresGiveNothingAndLeaveTheOutputs)
{
    QZTest::TempDir dir;
    const std::string whole = dir.file("whole.qzb"), cut = dir.file("cut.qzb"), other = dir.file("other.qzb");
    writeParts(whole, 200, 100);
    // Twelve bytes keep just the leading "Morlang" and "qzb" tags with their zeros, so the name
    // check could pass but the rest of the header is gone.
    QZTest::writeFileBytes(cut, QZTest::readFileBytes(whole).substr(0, 12));
    // Longer than the 32-byte header, so this one fails for its content and not for its length.
    QZTest::writeFileBytes(other, std::string(64, 'x'));
    for (const std::string &path : {dir.file("missing.qzb"), cut, other}) {
        // Four different negative values, none of which can be a real size. A partial write or a
        // swapped output on the failing path would show up in the checks below.
        int w = -1, h = -2, tw = -3, th = -4;
        EXPECT_FALSE(probePartsFile(path.c_str(), w, h, tw, th)) << path;
        EXPECT_EQ(w, -1);
        EXPECT_EQ(h, -2);
        EXPECT_EQ(tw, -3);
        EXPECT_EQ(th, -4);
        EXPECT_EQ(loadPartsFile(path.c_str()), nullptr) << path;
    }
}

} // namespace
