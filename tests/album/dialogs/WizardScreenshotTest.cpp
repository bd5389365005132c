// The wizard over the design set that tools/make-album-data writes: the
// genre files read back as Shift-JIS names, every cover with its back-cover
// counterpart, and a picture of the cover step (thumbnails, header band,
// guidance lines) for the record.
#include "album/dialogs/CDlgNewAlbum2.h"
#include "album/dialogs/resource.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumBookInfo.h"
#include "controls/PathHelpers.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "tests/album/dialogs/WizardTestSupport.h"
#include "tests/album/ui/PanelTestFrame.h"
#include "tests/mfc/ui/Screenshot.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// As QZTest::screenshot, but the queue keeps running while the runner takes
// the picture (Wine hands a window's drawing to the X server from its
// message loop).
bool screenshotPumping(const char *name, HWND window)
{
    if (!QZTest::screenshotsWanted())
        return false;
    std::string base = QZTest::wineFolder(std::getenv("QZ_SCREENSHOT_DIR")) + name;
    // A .done file left by an earlier run is deleted before the request is written, as the loop
    // below would otherwise take it for the answer.
    const std::string request = base + ".request", done = base + ".done";
    ::DeleteFileA(done.c_str());
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    QZTest::pumpMessages(30);
    RECT r;
    ::GetWindowRect(window, &r);
    char geometry[64];
    // Written as width x height + left + top: a window of 760 x 520 at (60, 40) gives
    // "760x520+60+40".
    std::snprintf(geometry, sizeof geometry, "%ldx%ld+%ld+%ld\n", static_cast<long>(r.right - r.left),
                  static_cast<long>(r.bottom - r.top), static_cast<long>(r.left), static_cast<long>(r.top));
    QZTest::writeFileBytes(request, geometry);
    // Each round pumps once and sleeps 10 ms, so the runner gets at least five seconds before the
    // wait is given up.
    for (int i = 0; i < 500; ++i) {
        if (::GetFileAttributesA(done.c_str()) != INVALID_FILE_ATTRIBUTES) {
            ::DeleteFileA(done.c_str());
            // The .done file only ends the wait. Success also needs the picture itself to exist.
            return ::GetFileAttributesA(base.c_str()) != INVALID_FILE_ATTRIBUTES;
        }
        QZTest::pumpMessages(1);
    }
    return false;
}

// Runs its checks inside the dialog's own modal loop: OnInitDialog posts kRun, WindowProc answers
// it by showing the window and calling run(), and EndDialog then lets DoModal return to the test.
class ShownWizard : public CDlgNewAlbum2 {
public:
    static constexpr UINT kRun = WM_APP + 9;
    BOOL OnInitDialog() override
    {
        CDlgNewAlbum2::OnInitDialog();
        // Posted rather than sent, so that run() starts from the message loop after OnInitDialog
        // has returned.
        PostMessage(kRun);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kRun) {
            // The pixel checks read what is on the screen, so the window has to be visible first.
            ShowWindow(SW_SHOW);
            run();
            // A failed ASSERT in run() only returns from run(), so this line is still reached and
            // DoModal does not hang.
            EndDialog(IDCANCEL);
            return 0;
        }
        return CDlgNewAlbum2::WindowProc(message, wParam, lParam);
    }
    void run()
    {
        // The genre names came through the Shift-JIS files.
        ASSERT_EQ(m_coverGenre.GetCount(), 3);
        CString name;
        m_coverGenre.GetLBText(0, name);
        EXPECT_STREQ(name, "ベーシック");
        m_backgroundGenre.GetLBText(1, name);
        EXPECT_STREQ(name, "パターン");
        EXPECT_EQ(m_coverList.GetItemCount(), 3);
        // Every cover of every genre has its counterpart.
        for (int g = 0; g < m_coverGenres.size(); ++g) {
            m_coverGenre.SetCurSel(g);
            // SetCurSel sends no CBN_SELCHANGE, so the notification is sent by hand to make the
            // dialog refill its cover list.
            SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WIZ_COVER_GENRE, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(m_coverGenre.m_hWnd));
            EXPECT_GT(m_coverList.GetItemCount(), 0);
            for (int i = 0; i < m_coverList.GetItemCount(); ++i) {
                // Starts as the front cover's path, which makeBackCoverPath rewrites in place. The
                // next check then asks whether that file exists.
                CString back = itemPath(m_coverList, i);
                EXPECT_TRUE(makeBackCoverPath(back));
                EXPECT_TRUE(isFilePath(back)) << static_cast<const char *>(back);
            }
        }
        m_coverGenre.SetCurSel(0);
        SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WIZ_COVER_GENRE, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(m_coverGenre.m_hWnd));
        // The fixed size keeps the pixel positions below valid, and the pumping gives the posted
        // work and paints time to finish.
        SetWindowPos(nullptr, 60, 40, 760, 520, SWP_NOZORDER);
        QZTest::pumpMessages(20);
        // The header band's three frames, its white inside, the grip and the
        // blue guidance lines of the cover step.
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
        CRect client;
        GetClientRect(&client);
        // Rows 4, 5 and 6 are the three nested frame lines at the band's top. Row 69 has the
        // outermost colour again, so the band ends there.
        EXPECT_EQ(QZTest::clientPixel(m_hWnd, 400, 4), RGB(145, 155, 156));
        EXPECT_EQ(QZTest::clientPixel(m_hWnd, 400, 5), RGB(204, 204, 204));
        EXPECT_EQ(QZTest::clientPixel(m_hWnd, 400, 6), RGB(227, 227, 227));
        EXPECT_EQ(QZTest::clientPixel(m_hWnd, 400, 69), RGB(145, 155, 156));
        EXPECT_EQ(QZTest::clientPixel(m_hWnd, 295, 30), RGB(255, 255, 255));
        EXPECT_EQ(QZTest::clientPixel(m_hWnd, client.right - 2, client.bottom - 1), ::GetSysColor(COLOR_BTNSHADOW));
        // Counts pure blue in an area of 260 x 55 pixels. Only a lower bound is asked for, so the
        // exact shape of the lines may vary.
        int blue = 0;
        for (int y = 15; y < 70; ++y)
            for (int x = 300; x < 560; x += 1)
                if (QZTest::clientPixel(m_hWnd, x, y) == RGB(0, 0, 255))
                    ++blue;
        EXPECT_GT(blue, 200);
        if (QZTest::screenshotsWanted()) {
            EXPECT_TRUE(screenshotPumping("wizard.png", m_hWnd));
        }

        // The layout step: every layout shows its picture (white paper and
        // grey cells), not the bare grey tile.
        showStep(kLayoutStep);
        // Fatal on a mismatch, because the loops below index four items.
        ASSERT_EQ(m_layoutList.GetItemCount(), 4);
        // Brings each item into view once and then returns to the first, so the list stands at its
        // top when the pixels are read.
        for (int i = 0; i < 4; ++i)
            m_layoutList.EnsureVisible(i, FALSE);
        m_layoutList.EnsureVisible(0, FALSE);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
        QZTest::pumpMessages(20);
        for (int i = 0; i < 4; ++i) {
            const FShellThumbnailCtrl::ItemData *d = m_layoutList.itemData(i);
            ASSERT_NE(d, nullptr) << i;
            EXPECT_NE(d->thumbnail, nullptr) << static_cast<const char *>(itemPath(m_layoutList, i));
            CRect icon;
            if (!m_layoutList.GetItemRect(i, &icon, LVIR_ICON))
                continue;
            int paper = 0, cells = 0;
            // The margin of 6 pixels keeps the tile's edge out of the counts. Both the rectangle
            // and the pixels are in the list's own client coordinates.
            for (int y = icon.top + 6; y < icon.bottom - 6; ++y)
                for (int x = icon.left + 6; x < icon.right - 6; ++x) {
                    const COLORREF c = QZTest::clientPixel(m_layoutList.m_hWnd, x, y);
                    // Each comparison adds 1 or 0.
                    paper += c == RGB(255, 255, 255);
                    cells += c == RGB(192, 192, 192);
                }
            EXPECT_GT(paper, 100) << i;
            EXPECT_GT(cells, 500) << i;
        }
        if (QZTest::screenshotsWanted()) {
            EXPECT_TRUE(screenshotPumping("wizard-layouts.png", m_hWnd));
        }
    }
};

TEST(WizardOverTheDesignSet, CoverStep)
{
    QZTest::mainFrame();
    ::OleInitialize(nullptr);
    QZTest::TempDir settings;
    ASSERT_TRUE(YImageAccess::initImageLibrary(settings.file("imagelib.ini").c_str()));
    // Installs itself as the album host when constructed and puts the previous one back at the end
    // of the test, so it has to be in place before the wizard runs.
    QZTest::FakeAlbumHost host;
    const std::string data = QZTest::wineFolder(QZ_ALBUM_DATA_DIR);
    // wineFolder ends its result with a backslash, so the relative part is appended without one.
    host.textureFolder = (data + "Env\\Lumoro\\Texture\\Page\\").c_str();
    host.templateFolder = (data + "Env\\Lumoro\\Template\\Page\\").c_str();
    CAlbumBookInfo info;
    info.coverTexture = host.textureFolder + "C_basic\\C02.png";
    ShownWizard wizard;
    wizard.m_info = &info;
    // IDCANCEL is the code that kRun's handler passes to EndDialog, so a dialog that could not be
    // created fails here.
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
}

} // namespace
