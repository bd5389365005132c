#pragma once
// What the wizard's, splash's, progress window's and thumbnail list's tests
// share: a message pump, pixels read back from a window, and a host that
// answers page markers from a fake album.
#include "album/dialogs/AlbumDialogHost.h"
#include "platform/mfc/win32/AfxWin.h"

#include <string>
#include <vector>

namespace QZTest {

// A Unix folder as Wine sees it (drive Z: is the Unix root), with a
// trailing backslash.
std::string wineFolder(const char *unix);

// The colours of a client rectangle as drawn on the screen, row by row.
std::vector<COLORREF> clientPixels(HWND window, const RECT &area);

// Starts the image library once per process, over a settings file of its
// own (a failure fails the calling test).
void startImageLibrary();

// Dispatches every waiting message (the posted ones and the paints they
// cause), `rounds` times with a short pause between.
void pumpMessages(int rounds = 3);

// The colour of a client pixel as drawn on the screen.
COLORREF clientPixel(HWND window, int x, int y);

// A host whose album has `pages` pages; markers[i] gives page i a marker.
class FakeAlbumHost : public AlbumDialogHost {
public:
    FakeAlbumHost() { previous_ = install(this); }
    ~FakeAlbumHost() override { install(previous_); }
    bool pageMarker(int index, PageMarker &out) override
    {
        if (index < 0 || index >= pages)
            return false;
        out = PageMarker();
        if (index < static_cast<int>(markers.size()))
            out = markers[index];
        return true;
    }
    CString pageTextureFolder() override { return textureFolder.IsEmpty() ? AlbumDialogHost::pageTextureFolder() : textureFolder; }
    CString pageTemplateFolder() override { return templateFolder.IsEmpty() ? AlbumDialogHost::pageTemplateFolder() : templateFolder; }

    CString bindTextureFolder() override { return bindFolder.IsEmpty() ? AlbumDialogHost::bindTextureFolder() : bindFolder; }

    int pages = 0;
    std::vector<PageMarker> markers;
    CString textureFolder, templateFolder, bindFolder;

private:
    AlbumDialogHost *previous_ = nullptr;
};

} // namespace QZTest
