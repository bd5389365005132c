// The album's front end to the image-IO library: the known extensions and
// what they select, the folder scan, loads of the framework's own pictures
// through the plug-ins and of the library's formats, and saves whose
// failures reach the user through the environment.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/imageio/ThumbnailImage.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/QZGlobal.h"
#include "tests/bitmap/imageio/PictureFiles.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace QZ;
using namespace ImageioTest;

namespace {

// Copies the array into a type that the test framework can compare and print.
std::vector<std::string> toVector(const CStringArray &a)
{
    std::vector<std::string> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        v.push_back(static_cast<LPCSTR>(a[i]));
    return v;
}

// Sets the known extensions for a test and puts the old list back after it.
class KnownExtensions {
public:
    // The list is static and shared by all tests, so it is copied before it is cleared.
    explicit KnownExtensions(std::initializer_list<const char *> list)
    {
        for (INT_PTR i = 0; i < YImageAccess::knownExtensions.GetSize(); ++i)
            saved.push_back(static_cast<LPCSTR>(YImageAccess::knownExtensions[i]));
        YImageAccess::knownExtensions.RemoveAll();
        for (const char *e : list)
            YImageAccess::knownExtensions.Add(e);
    }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early.
    ~KnownExtensions()
    {
        YImageAccess::knownExtensions.RemoveAll();
        for (const std::string &e : saved)
            YImageAccess::knownExtensions.Add(e.c_str());
    }

private:
    std::vector<std::string> saved;
};

TEST(YImageAccess, ListsSelectedByTheFlags)
{
    KnownExtensions known({".bmp", ".qzf", ".jpg", ".qzb", ".QZF", ".TIFF", ".JPEG"});
    using V = std::vector<std::string>;
    // Bit 0 selects .qzf in any case, and 0x10000 selects the rest, .qzb among them. With both
    // bits the .qzf entries come first, then the others. The value -1 is a case of its own: it has
    // both bits set and yet gives the list in its stored order.
    struct {
        int flags;
        V want;
    } cases[] = {
        {1, V{".qzf", ".QZF"}},
        {0x10000, V{".bmp", ".jpg", ".qzb", ".TIFF", ".JPEG"}},
        {0x10001, V{".qzf", ".QZF", ".bmp", ".jpg", ".qzb", ".TIFF", ".JPEG"}},
        {-1, V{".bmp", ".qzf", ".jpg", ".qzb", ".QZF", ".TIFF", ".JPEG"}},
        {0, V{}},
    };
    for (const auto &c : cases) {
        CStringArray out;
        // listExtensions replaces what the array held, so this entry must be gone;
        // collectImageFiles, by contrast, adds to it.
        out.Add("left over");
        YImageAccess::listExtensions(out, c.flags);
        EXPECT_EQ(toVector(out), c.want) << std::hex << c.flags;
    }
}

TEST(YImageAccess, ImageFilesByExtension)
{
    KnownExtensions known({".bmp", ".qzf", ".jpg", ".TIFF"});
    // Case is ignored, and only the last extension of the file name counts: "a.jpg.txt" is
    // refused, and so is a file without an extension in a folder called "photos.jpg". A name that
    // is nothing but an extension, as in "C:\\x\\.bmp", is accepted. Flags narrow the list as in
    // listExtensions, so "a.qzf" fails with 0x10000.
    struct {
        const char *path;
        int flags;
        bool want;
    } cases[] = {
        {"C:\\photos\\a.JPG", -1, true},  {"C:\\photos\\a.tiff", 0x10000, true}, {"a.qzf", 0x10000, false},
        {"a.QZF", 1, true},              {"a.jpg", 1, false},                   {"C:\\photos.jpg\\a", -1, false},
        {"C:\\photos\\a", -1, false},    {"a.jpg.txt", -1, false},              {"", -1, false},
        {"C:\\x\\.bmp", -1, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(YImageAccess::isImageFile(c.path, c.flags), c.want) << c.path << " " << c.flags;
}

TEST(YImageAccess, ThumbnailRefusedForAnUnknownExtension)
{
    QZTest::TempDir dir;
    KnownExtensions known({".jpg", ".bmp"});
    // A picture all the same, under a name whose extension is not known.
    for (const char *name : {"pic.qzf", "pic.xyz", "pic"}) {
        writeQZFFile(dir.file(name), 40, 30);
        // No picture has a size of -1, so finding it afterwards shows that the refusal came before
        // the size was stored.
        int32_t size[3] = {-1, -1, -1};
        std::unique_ptr<ThumbnailImage> t(
            YImageAccess::loadThumbnail(dir.file(name).c_str(), 64, 64, size, false));
        EXPECT_EQ(t, nullptr) << name;
        EXPECT_EQ(size[0], -1);
    }
}

TEST(YImageAccess, CollectsImageFilesOfAFolderTree)
{
    KnownExtensions known({".jpg", ".bmp", ".qzf"});
    QZTest::TempDir dir;
    const std::string root = dir.path();
    ASSERT_TRUE(CreateDirectoryA((root + "\\sub").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((root + "\\sub\\deeper").c_str(), nullptr));
    // A folder whose name looks like a picture: it must not be listed as a file.
    ASSERT_TRUE(CreateDirectoryA((root + "\\folder.jpg").c_str(), nullptr));
    for (const char *f : {"\\a.jpg", "\\b.txt", "\\sub\\c.BMP", "\\sub\\e", "\\sub\\deeper\\d.qzf",
                          "\\folder.jpg\\f.txt"})
        QZTest::writeFileBytes(root + f, "x");
    using S = std::set<std::string>;
    {
        CStringArray out;
        YImageAccess::collectImageFiles(root.c_str(), out, false);
        // Compared as sets, because the order in which the folder is read is no part of the check.
        // The files hold only "x", so the scan has to go by name and not by contents.
        const std::vector<std::string> v = toVector(out);
        EXPECT_EQ(S(v.begin(), v.end()), S{root + "\\a.jpg"});
    }
    {
        CStringArray out;
        out.Add("kept");
        // The trailing backslash must not be doubled in the paths found, and the entry already in
        // the array has to stay.
        YImageAccess::collectImageFiles((root + "\\").c_str(), out, true);
        const std::vector<std::string> v = toVector(out);
        EXPECT_EQ(S(v.begin(), v.end()),
                  (S{"kept", root + "\\a.jpg", root + "\\sub\\c.BMP", root + "\\sub\\deeper\\d.qzf"}));
    }
    CStringArray none;
    YImageAccess::collectImageFiles((root + "\\missing").c_str(), none, true);
    EXPECT_EQ(none.GetSize(), 0);
    // Everything made here goes with the folder.
    for (const char *f : {"\\a.jpg", "\\b.txt", "\\sub\\c.BMP", "\\sub\\e", "\\sub\\deeper\\d.qzf",
                          "\\folder.jpg\\f.txt"})
        DeleteFileA((root + f).c_str());
    // RemoveDirectory takes only empty folders, so the files go first and the deeper folder before
    // its parent.
    RemoveDirectoryA((root + "\\sub\\deeper").c_str());
    RemoveDirectoryA((root + "\\sub").c_str());
    RemoveDirectoryA((root + "\\folder.jpg").c_str());
}

TEST(YImageAccess, FolderScanStopsAtItsDepthBound)
{
    KnownExtensions known({".jpg"});
    QZTest::TempDir dir;
    // Three levels more than the bound, so that a scan without a limit would find too many.
    const int levels = YImageAccess::kMaxFolderDepth + 3;
    std::vector<std::string> folders;
    std::string folder = dir.path();
    for (int i = 0; i < levels; ++i) {
        folder += "\\d";
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << i;
        folders.push_back(folder);
        // One picture per level and none in the start folder, so the number found equals the
        // number of levels searched.
        QZTest::writeFileBytes(folder + "\\p.jpg", "x");
    }
    CStringArray out;
    YImageAccess::collectImageFiles(dir.path().c_str(), out, true);
    // Folders 1 .. kMaxFolderDepth below the start are searched.
    EXPECT_EQ(out.GetSize(), YImageAccess::kMaxFolderDepth);
    // Backwards, from the deepest folder up, because each folder contains the next.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        DeleteFileA((*it + "\\p.jpg").c_str());
        RemoveDirectoryA(it->c_str());
    }
}

TEST(YImageAccess, StartUpBuildsTheKnownExtensionsOnce)
{
    // Begins with an empty list, so that what is found after the start-up was put there by it.
    KnownExtensions known({});
    QZTest::TempDir dir;
    const std::string settings = dir.file("imagelib.ini");
    ASSERT_TRUE(YImageAccess::initImageLibrary(settings.c_str()));
    const std::vector<std::string> first = toVector(YImageAccess::knownExtensions);
    // The checks below index the last two entries, so a shorter list has to end the test here.
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[first.size() - 2], ".TIFF");
    EXPECT_EQ(first.back(), ".JPEG");
    for (size_t i = 0; i + 2 < first.size(); ++i) {
        EXPECT_EQ(first[i][0], '.');
        EXPECT_GT(first[i].size(), 1u);
    }
    // The library's formats and the plug-ins' own.
    for (const char *name : {"a.bmp", "a.jpg", "a.JPEG", "a.png", "a.tif", "a.TIFF", "a.qzf", "a.qzb"})
        EXPECT_TRUE(YImageAccess::isImageFile(name, -1)) << name;
    EXPECT_FALSE(YImageAccess::isImageFile("a.eps", -1));
    // A second start-up must neither repeat nor reorder the entries.
    ASSERT_TRUE(YImageAccess::initImageLibrary(settings.c_str()));
    EXPECT_EQ(toVector(YImageAccess::knownExtensions), first);
}

// The program hands its settings folder over as the option file's path: the
// start-up goes on with the defaults, both option sets get their types, and
// each failed read is reported as the file's error on the library's
// diagnostic output.
TEST(YImageAccess, StartUpWithAFolderForTheOptionFileReportsItAndKeepsTheDefaults)
{
    KnownExtensions known({});
    QZTest::TempDir dir;
    ASSERT_TRUE(YImageAccess::initImageLibrary(dir.file("imagelib.ini").c_str()));
    // The list after a start-up with an ordinary file path serves as the measure for the one with
    // a folder.
    const std::vector<std::string> defaults = toVector(YImageAccess::knownExtensions);
    // Both option sets are put back to their bare state, so the type counts checked later can only
    // come from the second start-up.
    YImageAccess::openOptions = ImageLIB::FileDLGOPT();
    YImageAccess::saveOptions = ImageLIB::FileDLGOPT();
    // Capturing has to be ended by GetCapturedStderr. That is why the result is kept in a variable
    // and asserted only after the output has been collected.
    testing::internal::CaptureStderr();
    const bool started = YImageAccess::initImageLibrary((dir.path() + "\\").c_str());
    const std::string reported = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    EXPECT_EQ(toVector(YImageAccess::knownExtensions), defaults);
    EXPECT_EQ(YImageAccess::openOptions.typeNum(), ImageLIB::defaultOpenFileDLGOPT.typeNum());
    EXPECT_EQ(YImageAccess::saveOptions.typeNum(), ImageLIB::defaultSaveFileDLGOPT.typeNum());
    EXPECT_EQ(YImageAccess::saveOptions.jpegQuality, ImageLIB::FileDLGOPT().jpegQuality);
    const std::string line = "QZW32Lib error 2001:";
    size_t count = 0;
    // Counts the matches by searching on from one character past the last one. Two are expected,
    // one for the open options and one for the save options.
    for (size_t at = reported.find(line); at != std::string::npos; at = reported.find(line, at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << reported;
    EXPECT_TRUE(YImageAccess::isImageFile("a.jpg", -1));
}

// The environment's message box, as the user would see it.
class RecordingEnv : public QZGlobal::Env {
public:
    // A null text is recorded as an empty string, since a std::string cannot be built from a null
    // pointer.
    void showMessage(const char *text) override { messages.push_back(text ? text : ""); }
    std::vector<std::string> messages;
};

// Counts the release notices of the bitmap it observes, which lets the test see a deletion without
// touching the bitmap afterwards.
class DeletionWatch : public FBStat {
public:
    void released(FBitmap *) override { ++deleted; }
    void event(int, FBitmap *, void *, int, int, int) override {}
    int deleted = 0;
};

TEST(YImageAccess, FailedSaveShowsTheLibraryMessageAndDeletesTheBitmap)
{
    RecordingEnv env;
    QZGlobal::Env *saved = QZGlobal::env;
    QZGlobal::env = &env;
    QZTest::TempDir dir;
    ASSERT_TRUE(YImageAccess::initImageLibrary(dir.file("imagelib.ini").c_str()));
    // Two ways to fail: a folder that does not exist gives the write error, and an extension
    // without a writer gives its own code.
    struct {
        std::string path;
        int code;
    } cases[] = {{dir.file("no such folder\\picture.bmp"), ImageLIB::ErrWrite},
                 {dir.file("picture.unknown"), ImageLIB::ErrNoWriter}};
    for (const auto &c : cases) {
        const std::string &path = c.path;
        env.messages.clear();
        FBitmap *b = patternRGB(20, 10);
        DeletionWatch watch;
        b->addObserver(&watch);
        // saveImage takes over the bitmap even when it fails, so b must not be used or deleted
        // after this call.
        EXPECT_FALSE(YImageAccess::saveImage(path.c_str(), b)) << path;
        EXPECT_EQ(watch.deleted, 1) << path;
        ASSERT_EQ(env.messages.size(), 1u) << path;
        // The user sees the library's own text for the code, in a single message.
        EXPECT_EQ(env.messages[0], ImageLIB::Err(c.code).text()) << path;
        EXPECT_FALSE(QZTest::fileExists(path));
    }
    env.messages.clear();
    // Without a bitmap the save fails silently: the answer is false and no message is shown.
    EXPECT_FALSE(YImageAccess::saveImage(dir.file("x.bmp").c_str(), nullptr));
    EXPECT_TRUE(env.messages.empty());
    QZGlobal::env = saved;
}

} // namespace
