// The document window's HTML preview under Wine: over a fake browser
// control, the page and its pictures are written into the temporary folder
// and the preview dialog opens on the page's path; over the system's
// control it opens and closes (leaves preview.png in screenshots/ here).
#include "framework/core/Array.h"
#include "mail/app/CDocWnd.h"
#include "mail/editor/FHText.h"
#include "mail/editor/FHTextCont.h"
#include "mail/skin/MailJpeg.h"
#include "mail/skin/SkinGraphics.h"
#include "tests/mail/editor/FakeWebBrowser.h"
#include "tests/mfc/ui/Screenshot.h"
#include "tests/support/DialogDriving.h"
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

// A document window in a pane holding "ab", two pictures and a tiled
// background picture.
struct Desk {
    CWnd pane;
    CDocWnd doc;
    QZTest::TempDir dir;
    bool ready = false;

    Desk()
    {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&icc);
        pane.CreateEx(0, nullptr, "pane", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 480, nullptr, nullptr);
        doc.create(&pane, CRect(0, 0, 640, 480));
        {
            CDocWnd::LayoutPause pause(&doc);
            doc.document->insertText(0, "ab", nullptr);
        }
        const std::string first = smallJpeg(40, 30, 3), second = smallJpeg(24, 16, 7), tile = smallJpeg(16, 16, 11);
        if (first.empty() || second.empty() || tile.empty())
            return;
        doc.setSelection(2, 2, true, true);
        doc.insertPictureFile("C:\\pictures\\one.jpg", first.data(), static_cast<int>(first.size()));
        doc.insertPictureFile("C:\\pictures\\two.jpg", second.data(), static_cast<int>(second.size()));
        const std::string tilePath = dir.file("tile.jpg");
        {
            std::ofstream out(tilePath, std::ios::binary);
            out << tile;
        }
        CDocWnd::LayoutPause pause(&doc);
        ready = doc.document->setBackgroundFile(tilePath.c_str(), FHText::ContBitmap::KindJpeg, true);
    }
    ~Desk()
    {
        doc.DestroyWindow();
        pane.DestroyWindow();
    }
};

} // namespace

TEST(DocPreview, ThePageAndItsPicturesAreWrittenAndTheDialogOpensOnThePage)
{
    CWinApp app("preview test");
    FakeWebBrowser::Registration fake;
    ASSERT_TRUE(fake.registered());
    Desk desk;
    ASSERT_TRUE(desk.ready);
    CDocWnd &doc = desk.doc;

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
}

// With the system's control: under Wine its browser without the HTML
// engine's package (turned off in the prefix). The dialog opens over the
// written page, no other window shows (no download offer), and it closes.
TEST(DocPreview, WithTheSystemsControlTheDialogOpensAndCloses)
{
    CWinApp app("preview test");
    ::OleInitialize(nullptr);
    {
        Desk desk;
        ASSERT_TRUE(desk.ready);
        std::vector<std::string> others;
        bool taken = false;
        {
            DialogDriving::Answer a(
                "HTMLプレビュー",
                [&](HWND dlg) {
                    ::Sleep(1500);
                    for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
                        DWORD pid = 0;
                        ::GetWindowThreadProcessId(w, &pid);
                        if (w != dlg && w != desk.pane.m_hWnd && pid == ::GetCurrentProcessId() && ::IsWindowVisible(w))
                            others.push_back(DialogDriving::textOf(w));
                    }
                    ::RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                    taken = QZTest::screenshot("preview.png", dlg);
                },
                IDOK);
            desk.doc.showHtmlPreview();
            EXPECT_TRUE(a.found());
        }
        for (const std::string &t : others)
            ADD_FAILURE() << "another window: " << t;
        EXPECT_TRUE(taken || !QZTest::screenshotsWanted());
    }
    ::OleUninitialize();
}
