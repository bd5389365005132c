/*
 * Builds the shared frame once and drives it by hand, since no message loop runs between tests.
 * The frame and its state store are function-local statics, so a mode or state set by one test is
 * still there in the next. A mode change goes through the idle update, which lays out the bars and
 * pumps the queue.
 */
#include "tests/album/ui/FrameTestSupport.h"

#include "album/model/StateStore.h"

#include <gtest/gtest.h>

namespace FrameTest {

StateStore &testStore()
{
    static StateStore store;
    return store;
}

void pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

TestFrame &frame()
{
    static CWinApp app("QzAlbumFrameTest");
    static TestFrame *f = nullptr;
    if (!f) {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&icc);
        CLumoroMainFrame::setStateStore(&testStore());
        f = new TestFrame;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
        // return a reference.
        EXPECT_TRUE(f->Create(nullptr, "", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN));
        app.m_pMainWnd = f;
        f->ShowWindow(SW_SHOWNORMAL);
        f->MoveWindow(0, 0, 1024, 740);
        f->RecalcLayout();
        f->UpdateWindow();
    }
    return *f;
}

void idle()
{
    TestFrame &f = frame();
    f.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    f.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    f.RecalcLayout();
    pump();
}

void setMode(int mode)
{
    frame().mode = mode;
    idle();
}

CAlbumBookInfo plainBookSettings()
{
    CAlbumBookInfo info;
    info.pageWidth = 400;
    info.pageHeight = 300;
    return info;
}

} // namespace FrameTest
