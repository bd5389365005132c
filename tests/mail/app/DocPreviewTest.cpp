// The document window's HTML preview under Wine over a fake browser
// control: the page and its pictures are written into the temporary folder
// and the preview dialog opens on the page's path.
#include "framework/core/Array.h"
#include "mail/app/CDocWnd.h"
#include "mail/editor/FHText.h"
#include "mail/editor/FHTextCont.h"
#include "mail/skin/MailJpeg.h"
#include "mail/skin/SkinGraphics.h"
#include "tests/support/DialogDriving.h"
#include "tests/support/FakeWebBrowser.h"
#include "tests/support/TestPaths.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string smallJpeg(int w, int h, int seed)
{
    QZ::SkinPlaneSet p;
    p.reset(3, w, h);
    for (int c = 0; c < 3; ++c) {
        p[c].allocate(false);
        for (int i = 0; i < w * h; ++i)
            p[c].data[i] = static_cast<uint8_t>(i * (c + seed) * 5);
    }
    QZ::AlignedBuf out;
    if (!QZ::encodeJpegToBuffer(p[0], p[1], p[2], out))
        return std::string();
    return std::string(static_cast<const char *>(out.data), static_cast<size_t>(out.count));
}

std::string bytesOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(DocPreview, ThePageAndItsPicturesAreWrittenAndTheDialogOpensOnThePage)
{
    CWinApp app("preview test");
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
    FakeWebBrowser::Registration fake;
    ASSERT_TRUE(fake.registered());
    QZTest::TempDir dir;

    CWnd pane;
    pane.CreateEx(0, nullptr, "pane", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 480, nullptr, nullptr);
    CDocWnd doc;
    doc.create(&pane, CRect(0, 0, 640, 480));
    {
        CDocWnd::LayoutPause pause(&doc);
        doc.document->insertText(0, "ab", nullptr);
    }
    const std::string first = smallJpeg(40, 30, 3), second = smallJpeg(24, 16, 7), tile = smallJpeg(16, 16, 11);
    ASSERT_FALSE(first.empty());
    doc.setSelection(2, 2, true, true);
    doc.insertPictureFile("C:\\pictures\\one.jpg", first.data(), static_cast<int>(first.size()));
    doc.insertPictureFile("C:\\pictures\\two.jpg", second.data(), static_cast<int>(second.size()));
    const std::string tilePath = dir.file("tile.jpg");
    {
        std::ofstream out(tilePath, std::ios::binary);
        out << tile;
    }
    {
        CDocWnd::LayoutPause pause(&doc);
        ASSERT_TRUE(doc.document->setBackgroundFile(tilePath.c_str(), FHText::ContBitmap::KindJpeg, true));
    }

    char temp[1000] = {};
    ASSERT_GT(::GetTempPathA(sizeof temp, temp), 0u);
    const std::string page = std::string(temp) + "tmp.html";
    ::DeleteFileA(page.c_str());
    // What the page names beside it, read while the dialog is open.
    std::string html;
    std::vector<std::string> pictures;
    {
        DialogDriving::Answer a(
            "HTMLプレビュー",
            [&](HWND) {
                html = bytesOf(page);
                for (size_t at = html.find("SRC=\""); at != std::string::npos; at = html.find("SRC=\"", at + 1))
                    pictures.push_back(html.substr(at + 5, html.find('"', at + 5) - at - 5));
                for (size_t at = html.find("background=\""); at != std::string::npos;
                     at = html.find("background=\"", at + 1))
                    pictures.push_back(html.substr(at + 12, html.find('"', at + 12) - at - 12));
            },
            IDOK);
        doc.showHtmlPreview();
        EXPECT_TRUE(a.found());
    }
    EXPECT_NE(html.find("ab"), std::string::npos);
    // Two pictures and the background, each a file beside the page.
    ASSERT_EQ(pictures.size(), 3u) << html;
    for (const std::string &name : pictures) {
        SCOPED_TRACE(name);
        EXPECT_EQ(name.find('\\'), std::string::npos);
        const std::string bytes = bytesOf(std::string(temp) + name);
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
        EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
    }

    // The dialog navigated to the page, given as its full path.
    EXPECT_EQ(FakeWebBrowser::record.navigations, 1);
    std::vector<wchar_t> wide(page.size() + 1);
    ::MultiByteToWideChar(CP_ACP, 0, page.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    EXPECT_EQ(FakeWebBrowser::record.url, std::wstring(wide.data()));
    EXPECT_EQ(FakeWebBrowser::record.live.load(), 0);

    doc.DestroyWindow();
    pane.DestroyWindow();
}
