#pragma once
// What the book and document tests share: frame and dialog hosts that record
// what the model asks of them, an application object that answers message boxes,
// album roots with Japanese names, and file helpers.
#include "album/model/AlbumFiles.h"
#include "album/model/CAlbumBookInfo.h"
#include "album/model/CAlbumPage.h"
#include "album/model/LumoroHost.h"
#include "album/model/UnitTags.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "platform/mfc/win32/WinApp.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

namespace AlbumTest {

// The image library, started once for the test program over option files
// in a folder of its own.
inline bool startImageLibrary()
{
    static QZTest::TempDir *settings = new QZTest::TempDir;
    static const bool started = YImageAccess::initImageLibrary(settings->file("imagelib.ini").c_str());
    return started;
}

// The text object of the page tied to the unit tag id, or none.
inline QZ::FStroke::Unit *captionUnit(CAlbumPage *page, uint32_t id)
{
    QZ::FStroke::Unit *caption = nullptr;
    QZ::Array<KV::UnitInfo> texts;
    collectPageUnits(page->getVectorDocument(), texts, kCategoryTextObject);
    for (const KV::UnitInfo &t : texts)
        if (t.tagId == id)
            caption = t.unit;
    return caption;
}

// A file of the program's data folder below the test program.
inline CString dataPath(const char *relative)
{
    CString folder;
    getProgramFolder(folder);
    return folder + "Env\\Lumoro\\" + relative;
}

using Bytes = std::vector<uint8_t>;

class FakeWindowSide : public LumoroFrameHost, public LumoroDialogHost {
public:
    void beginProgress(int low, int high, int position) override
    {
        ++progressDepth;
        ranges.push_back({low, high, position});
    }
    void setProgressText(const char *text) override { texts.push_back(text); }
    void setProgressPosition(int position) override { positions.push_back(position); }
    void endProgress() override { --progressDepth; }
    void setLastAlbumPath(const CString &folder) override { lastAlbumPath = folder; }
    CString albumRoot() override { return root; }
    const CAlbumBookInfo *templateSettings(CDocument *) override { return &settings; }
    bool insertPlainText(QZ::FStroke::Unit *, int32_t) override
    {
        ++textDialogs;
        return true;
    }
    int32_t editTextAttributes(QZ::FStroke::ObjectList *attrs, int flag) override
    {
        ++textDialogs;
        if (attributeEdit)
            attributeEdit(attrs, flag);
        return attributeAnswer;
    }

    struct Range {
        int low, high, position;
    };
    int progressDepth = 0;
    std::vector<Range> ranges;
    std::vector<std::string> texts;
    std::vector<int> positions;
    CString lastAlbumPath;
    CString root;
    CAlbumBookInfo settings;
    int textDialogs = 0;
    int32_t attributeAnswer = 0x8001;
    // What the text dialog does to the list before it answers.
    std::function<void(QZ::FStroke::ObjectList *, int)> attributeEdit;
};

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("album tests") {}
    int DoMessageBox(LPCSTR prompt, UINT, UINT) override
    {
        boxes.push_back(prompt);
        return answer;
    }
    void DoWaitCursor(int) override {}
    std::vector<std::string> boxes;
    int answer = IDNO;
};

// An album root "<temp>\ケストロ・アルバム\" and its "_CreateNow_tmp_\"
// folder, both created; the recording hosts installed for the test.
class AlbumRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = CString((dir.path() + "\\ケストロ・アルバム\\").c_str());
        CreateDirectoryA(root.Left(root.GetLength() - 1), nullptr);
        temporary = root + "_CreateNow_tmp_\\";
        CreateDirectoryA(temporary.Left(temporary.GetLength() - 1), nullptr);
        side.root = root;
        side.settings.folderPath = temporary;
        side.settings.title = "旅行 2026";
        side.settings.pageWidth = 400;
        side.settings.pageHeight = 300;
        previousFrames = LumoroFrameHost::install(&side);
        previousDialogs = LumoroDialogHost::install(&side);
    }
    void TearDown() override
    {
        LumoroDialogHost::install(previousDialogs);
        LumoroFrameHost::install(previousFrames);
    }
    // New albums of the program's size on the generated cover and inner
    // templates, without a back template.
    void useGeneratedTemplates()
    {
        side.settings.pageWidth = 1170;
        side.settings.pageHeight = 826;
        side.settings.coverTemplate = dataPath("Template\\Cover\\002.fff");
        side.settings.innerTemplate = dataPath("Template\\Page\\0506.fff");
        side.settings.backTemplate = CString();
    }

    QZTest::TempDir dir;
    CString root, temporary;
    FakeWindowSide side;
    TestApp app;
    LumoroFrameHost *previousFrames = nullptr;
    LumoroDialogHost *previousDialogs = nullptr;
};

inline bool exists(const CString &path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

inline Bytes readBytes(const CString &path)
{
    const std::string s = QZTest::readFileBytes(static_cast<const char *>(path));
    return Bytes(s.begin(), s.end());
}

inline void writeBytes(const CString &path, const Bytes &bytes)
{
    QZTest::writeFileBytes(static_cast<const char *>(path), std::string(bytes.begin(), bytes.end()));
}

inline uint32_t le32(const Bytes &b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

inline void append32(Bytes &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The album program's 32-byte header with a tag and a version.
inline Bytes albumHeader(const char *tag, int version)
{
    Bytes h(32, 0);
    std::memcpy(h.data(), "Morlang", 7);
    std::memcpy(h.data() + 8, tag, std::strlen(tag));
    h[16] = static_cast<uint8_t>(version >> 8);
    h[17] = static_cast<uint8_t>(version);
    return h;
}

// Runs fn on a storing or loading archive over the file.
template <typename F>
auto withArchive(const CString &path, bool storing, F fn)
{
    CFile file(path, storing ? CFile::modeCreate | CFile::modeWrite : CFile::modeRead);
    CArchive archive(&file, storing ? CArchive::store : CArchive::load);
    auto result = fn(archive);
    archive.Close();
    file.Close();
    return result;
}

} // namespace AlbumTest
