// A part double-clicked in the palette lands in the document window as a
// JPEG picture item named "FileName" at the caret, its picture block freed
// by the content window (the program's skin bank, as the program loads it).
#include "mail/app/CDocWnd.h"
#include "mail/app/CPartPaletteDlg.h"
#include "mail/app/CWndContent.h"
#include "mail/app/PartPaletteIds.h"
#include "mail/app/PictureBlock.h"
#include "mail/editor/FHTextCont.h"
#include "mail/skin/Bank.h"
#include "mail/skin/HelpMap.h"
#include "mail/skin/SkinGraphics.h"
#include "platform/imagelib/QZW32Lib.h"
#include "tests/album/dialogs/IfiManifest.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Drives the hand-over end to end with real windows: an archive's parts fill the palette's list, a
// hand-made list notification stands in for the double-click, and the document is then read back
// to check the item it gained. The palette and the document meet only through the target window
// set on the palette. The image library is initialised before the windows and shut down after they
// are gone.
extern CDocWnd *currentDocWnd;

namespace {

// Handles messages for about ms milliseconds; the do-while empties the queue at least once, even
// for 0.
void pump(int ms)
{
    const DWORD end = ::GetTickCount() + DWORD(ms);
    do {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(10);
    } while (::GetTickCount() < end);
}

TEST(PartHandOver, ADoubleClickedPartLandsAsAJpegItemInTheDocument)
{
    CWinApp app("hand-over test");
    QZW32LIB::CFG_t cfg;
    ASSERT_TRUE(QZW32LIB::Init(cfg, "test", "test 1", 1089));
    // Baseline taken before a part is decoded, so an equal count after the hand-over shows that no
    // picture block stayed behind.
    const int live = livePictureBlocks();
    QZ::SkinGraphics::instance().setSystem(nullptr);
    QZ::FWindow::clearHelpTable();
    std::unique_ptr<QZ::FWindow::Bank> bank(
        QZ::FWindow::loadBank(QZTest::treePath(QZ_MAIL_SKIN_FOLDER, "FWindowBank.fwb").c_str()));
    CWnd pane, owner;
    pane.CreateEx(0, nullptr, "pane", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 600, nullptr, nullptr);
    owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    std::unique_ptr<CDocWnd> doc(new CDocWnd);
    ASSERT_TRUE(doc->create(&pane, CRect(0, 0, 800, 600)));
    currentDocWnd = doc.get();
    pump(100);
    ASSERT_NE(nullptr, doc->contentWindow());
    {
        CPartPaletteDlg palette;
        palette.SetStampRoot("");
        palette.SetTargetWindow(doc->contentWindow());
        ASSERT_TRUE(palette.Create(&owner));
        PartItems items;
        ASSERT_TRUE(readArchiveParts(QZTest::ifiFixture("plain.ifi").c_str(), items));
        for (auto &it : items)
            palette.m_list.appendPart(std::move(it));
        const QZTest::Manifest m = QZTest::readManifest();
        // Found by name, so the test doesn't depend on the list's order; -1 survives when there is
        // no match and stops the test below.
        int ribbon = -1;
        for (int i = 0; i < palette.m_list.GetItemCount(); ++i)
            if (std::string(palette.m_list.partItem(i)->name) == m.entries[2].name)
                ribbon = i;
        ASSERT_GE(ribbon, 0);
        const int before = doc->documentLength();
        // Zeroed, so dropped stays 0, which marks a double-click rather than a drop.
        PartListNotify n = {};
        n.hdr.hwndFrom = palette.m_list.m_hWnd;
        n.hdr.idFrom = IDC_PART_LIST;
        n.item = ribbon;
        palette.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
        pump(50);
        ASSERT_EQ(before + 1, doc->documentLength());
        // The new item takes the old last position and pushes what was there back: with a length
        // of 1 before, the length becomes 2 and the picture sits at index 0.
        const FHText::Cont *item = doc->document->itemAt(before - 1);
        ASSERT_EQ(FHText::Cont::TypeBitmap, item->getType());
        const auto *picture = static_cast<const FHText::ContBitmap *>(item);
        EXPECT_EQ(std::string("FileName"), std::string(picture->path.c_str()));
        EXPECT_EQ(int(FHText::ContBitmap::KindJpeg), picture->kind);
        // Guards the two reads below, which expect FF D8, the marker that starts a JPEG stream.
        ASSERT_GT(picture->data.count, 4);
        const auto *bytes = static_cast<const unsigned char *>(picture->data.data);
        EXPECT_EQ(0xFF, bytes[0]);
        EXPECT_EQ(0xD8, bytes[1]);
        EXPECT_EQ(live, livePictureBlocks());
        palette.DestroyWindow();
    }
    // Cleared before the reset, so the global never points at a deleted window.
    currentDocWnd = nullptr;
    doc.reset();
    owner.DestroyWindow();
    pane.DestroyWindow();
    bank.reset();
    QZ::FWindow::clearHelpTable();
    QZW32LIB::Exit();
}

} // namespace
