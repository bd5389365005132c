#pragma once
// What the main frame's window tests share: one frame as the application's
// main window (made on first use, with the test's state store), a message
// pump, the idle update the bars follow, and a plain book's settings.
#include "album/model/CAlbumBookInfo.h"
#include "album/ui/CLumoroMainFrame.h"

class CAlbumBook;
class StateStore;

namespace FrameTest {

// The book's answers the bars need, without a document.
class TestFrame : public CLumoroMainFrame {
public:
    CAlbumBook *getBook() override { return book; }
    CAlbumBook *book = nullptr;
    bool hasBook() override { return fakeBook; }
    bool bookInPrintPreview() override { return fakePreview; }
    bool fakeBook = true;
    bool fakePreview = false;
};

StateStore &testStore();
void pump();
// The application's main frame, 1024 x 740 at the top left, shown.
TestFrame &frame();
// The idle update of the frame and its bars, laid out, messages pumped.
void idle();
void setMode(int mode);
// 400 x 300 pages from no files.
CAlbumBookInfo plainBookSettings();

} // namespace FrameTest
