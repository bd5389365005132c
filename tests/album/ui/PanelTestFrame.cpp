/*
 * Starts MFC on first use and hands every caller the same visible recording frame.
 */
#include "tests/album/ui/PanelTestFrame.h"

namespace QZTest {

namespace {
CWinApp *testApp()
{
    static CWinApp app("QzAlbumUiTest");
    return &app;
}
} // namespace

RecordingFrame &mainFrame()
{
    static RecordingFrame *frame = nullptr;
    if (!frame) {
        CWinApp *app = testApp();
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&icc);
        // The frame is never deleted, so windows of later tests can still be its children, and its
        // recorded commands carry over between tests.
        frame = new RecordingFrame;
        frame->Create(nullptr, "Lumoro test", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 640, 400));
        app->m_pMainWnd = frame;
    }
    return *frame;
}

} // namespace QZTest
