// Printing under Wine on the file printer: the application's printer (the
// default's blocks, a vanished printer replaced), a direct job over the
// view's page range with its steps in order, and the frame taken over by a
// print preview and given back. print_check.py renders the job's file with
// Ghostscript and looks at the pages.
#include "platform/mfc/win32/AfxWin.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestPrinter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class CPrintTestApp : public CWinApp {
public:
    CPrintTestApp() : CWinApp("QzMfcPrintTest") {}
    int DoMessageBox(LPCSTR prompt, UINT, UINT) override
    {
        boxes.push_back(prompt);
        return IDOK;
    }
    std::vector<std::string> boxes;
};

// Three pages; page n is a black square of 300 device pixels whose left edge
// stands at n inches, 1 inch from the top of the printable area.
class CPagesView : public CView {
public:
    void OnDraw(CDC *) override {}
    BOOL OnPreparePrinting(CPrintInfo *info) override
    {
        info->SetMaxPage(3);
        steps.push_back("prepare");
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC *dc, CPrintInfo *) override
    {
        steps.push_back(std::string("begin") + (dc->IsPrinting() ? " printing" : ""));
    }
    void OnPrepareDC(CDC *dc, CPrintInfo *info) override
    {
        if (info)
            steps.push_back("dc " + std::to_string(info->m_nCurPage));
        CView::OnPrepareDC(dc, info);
    }
    void OnPrint(CDC *dc, CPrintInfo *info) override
    {
        steps.push_back("print " + std::to_string(info->m_nCurPage));
        drawRect = info->m_rectDraw;
        const int x = 300 * static_cast<int>(info->m_nCurPage);
        dc->FillSolidRect(x, 300, 300, 300, RGB(0, 0, 0));
    }
    void OnEndPrinting(CDC *, CPrintInfo *) override { steps.push_back("end"); }

    std::vector<std::string> steps;
    CRect drawRect;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPagesView, CView)
ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
END_MESSAGE_MAP()

std::string devName(const PRINTDLGA &pd)
{
    CPrintDialog dialog(TRUE);
    dialog.m_pd.hDevNames = pd.hDevNames;
    const CString name = dialog.GetDeviceName();
    dialog.m_pd.hDevNames = nullptr;
    return static_cast<const char *>(name);
}

// A DEVNAMES block naming a printer the prefix does not have.
HGLOBAL missingPrinterNames()
{
    const char names[] = "wineps.drv\0No Such Printer\0NOWHERE:\0";
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(DEVNAMES) + sizeof names);
    auto *dn = static_cast<DEVNAMES *>(::GlobalLock(block));
    dn->wDriverOffset = sizeof(DEVNAMES);
    dn->wDeviceOffset = sizeof(DEVNAMES) + 11;
    dn->wOutputOffset = sizeof(DEVNAMES) + 27;
    dn->wDefault = 0;
    memcpy(dn + 1, names, sizeof names);
    ::GlobalUnlock(block);
    return block;
}

TEST(MfcPrint, ApplicationPrinterDirectJobAndPreviewMode)
{
    // print_check.py names the job's file; alone, a temporary one.
    QZTest::TempDir dir;
    const char *named = std::getenv("QZ_PRINT_OUT");
    const std::string out = named && *named ? named : dir.file("job.ps");
    ::DeleteFileA(out.c_str());
    ASSERT_TRUE(QZTest::installFilePrinter(out));

    CPrintTestApp app;
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL));

    // The application's printer: the default's blocks, and the default again
    // once the selected printer is gone.
    PRINTDLGA pd = {};
    ASSERT_TRUE(app.GetPrinterDeviceDefaults(&pd));
    EXPECT_EQ(pd.hDevNames, app.m_hDevNames);
    EXPECT_EQ(pd.hDevMode, app.m_hDevMode);
    EXPECT_EQ(devName(pd), QZTest::kTestPrinterName);
    app.SelectPrinter(missingPrinterNames(), nullptr);
    PRINTDLGA again = {};
    ASSERT_TRUE(app.GetPrinterDeviceDefaults(&again));
    EXPECT_EQ(devName(again), QZTest::kTestPrinterName);
    EXPECT_NE(again.hDevMode, nullptr);
    CDC printer;
    ASSERT_TRUE(app.CreatePrinterDC(printer));
    EXPECT_EQ(printer.GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(printer.GetDeviceCaps(PHYSICALWIDTH), 2479);  // A4
    EXPECT_EQ(printer.GetDeviceCaps(PHYSICALHEIGHT), 3508);
    EXPECT_EQ(printer.GetDeviceCaps(PHYSICALOFFSETX), 47); // 4 mm
    const CRect printable(0, 0, printer.GetDeviceCaps(HORZRES), printer.GetDeviceCaps(VERTRES));
    printer.DeleteDC();

    CFrameWnd *frame = new CFrameWnd; // deletes itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "print", WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    CStatusBar status;
    ASSERT_TRUE(status.Create(frame));
    CToolBar tools;
    ASSERT_TRUE(tools.Create(frame));
    auto *view = new CPagesView; // deletes itself with its window
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), frame,
                             AFX_IDW_PANE_FIRST, nullptr));
    HMENU menu = ::CreateMenu();
    ::AppendMenuA(menu, MF_STRING, ID_FILE_PRINT, "print");
    ::SetMenu(frame->m_hWnd, menu);
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->RecalcLayout();

    // A direct job: no dialog, every page of the view's range in order, the
    // main window disabled meanwhile.
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    const std::vector<std::string> steps = {"prepare", "begin printing", "dc 1", "print 1", "dc 2",
                                            "print 2", "dc 3",           "print 3", "end"};
    EXPECT_EQ(view->steps, steps);
    EXPECT_EQ(view->drawRect, printable);
    EXPECT_TRUE(frame->IsWindowEnabled());
    EXPECT_TRUE(app.boxes.empty());
    const std::string job = QZTest::readFileBytes(out);
    EXPECT_EQ(job.compare(0, 4, "%!PS"), 0);
    EXPECT_NE(job.find("%%Pages: 3"), std::string::npos);

    // The preview takes the frame over: no menu, the status bar alone, the
    // view hidden under the saved id, the preview keys; then all comes back.
    CPrintPreviewState state;
    frame->OnSetPreviewMode(TRUE, &state);
    EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);
    EXPECT_TRUE(status.IsWindowVisible());
    EXPECT_FALSE(tools.IsWindowVisible());
    EXPECT_FALSE(view->IsWindowVisible());
    EXPECT_EQ(::GetDlgCtrlID(view->m_hWnd), AFX_IDW_PANE_SAVE);
    EXPECT_NE(frame->m_lpfnCloseProc, nullptr);
    ACCEL keys[3];
    ASSERT_EQ(::CopyAcceleratorTableA(frame->m_hAccelTable, keys, 3), 3);
    EXPECT_EQ(keys[0].key, VK_NEXT);
    EXPECT_EQ(keys[2].cmd, AFX_ID_PREVIEW_CLOSE);
    frame->OnSetPreviewMode(FALSE, &state);
    EXPECT_EQ(::GetMenu(frame->m_hWnd), menu);
    EXPECT_TRUE(status.IsWindowVisible());
    EXPECT_TRUE(tools.IsWindowVisible());
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_EQ(::GetDlgCtrlID(view->m_hWnd), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(frame->m_lpfnCloseProc, nullptr);
    EXPECT_EQ(frame->m_hAccelTable, nullptr);
    frame->DestroyWindow();
}

} // namespace
