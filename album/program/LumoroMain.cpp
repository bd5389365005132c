// The album program's one application object, and the hosts and state store
// the layers above the model reach, installed before WinMain runs.
#include "album/dialogs/YDialogBase.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CLumoroApp.h"
#include "album/program/LumoroHosts.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/PlaneValues.h"

#include <cstdio>
#include <string>
#include <vector>

// Must stay defined above the installer at the end: statics of one source file are built in the
// order of their definitions, and the installer's constructor takes this object's state store.
CLumoroApp theApp;

namespace {

// For the end-to-end tests only: with QZ_PRINT_BITMAP_OUT set, the message
// "Lumoro.WritePrintBitmap" posted to the program writes the current page's
// print bitmap (with texture and binding) to that file as a binary PPM.
char printBitmapOut[MAX_PATH] = "";
UINT writePrintBitmapMessage = 0;

// Writes to a ".part" file and gives it the final name only once it is whole, so a test waiting
// for that name does not read half a picture. False without a current page, for an empty bitmap or
// after a failed step.
bool writeCurrentPrintBitmap()
{
    CAlbumBook *book = theApp.getBook();
    CAlbumPage *page = book ? book->getCurrentPage() : nullptr;
    if (!page)
        return false;
    page->freePrintBitmap();
    if (!page->buildPrintBitmap(nullptr, 0, true, true))
        return false;
    QZ::FBitmap *print = page->getPrintBitmap();
    bool written = false;
    if (print && print->width > 0 && print->height > 0) {
        const int w = print->width, h = print->height;
        std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
        const std::string part = std::string(printBitmapOut) + ".part";
        if (FILE *f = std::fopen(part.c_str(), "wb")) {
            std::fprintf(f, "P6\n%d %d\n255\n", w, h);
            QZ::PlaneValues v;
            written = true;
            for (int y = 0; y < h && written; ++y) {
                for (int x = 0; x < w; ++x) {
                    print->getSamples(QZ::FBitmap::Point(x, y), v);
                    // Keeps the high byte of a 16-bit sample: 0x80FF becomes 128. Channels the
                    // bitmap lacks are written as 0.
                    for (int i = 0; i < 3; ++i)
                        row[3 * x + i] = static_cast<unsigned char>(i < v.count ? v.values[i] >> 8 : 0);
                }
                written = std::fwrite(row.data(), 1, row.size(), f) == row.size();
            }
            // The fclose comes first in the expression so that the file is closed even after a
            // failed write; it also flushes, so its own failure counts.
            written = std::fclose(f) == 0 && written;
            ::DeleteFileA(printBitmapOut);
            // MoveFileA does not replace an existing file, hence the delete just before.
            written = written && ::MoveFileA(part.c_str(), printBitmapOut);
        }
    }
    page->freePrintBitmap();
    return written;
}

LRESULT CALLBACK testMessages(int code, WPARAM wp, LPARAM lp)
{
    MSG *msg = reinterpret_cast<MSG *>(lp);
    // Only removal counts: a peek that leaves the message in the queue would show it again and
    // write the file twice.
    if (code == HC_ACTION && wp == PM_REMOVE && msg && msg->message == writePrintBitmapMessage) {
        // Turned into WM_NULL so that no window acts on the message after the hook.
        msg->message = WM_NULL;
        writeCurrentPrintBitmap();
    }
    return ::CallNextHookEx(nullptr, code, wp, lp);
}

struct Installer {
    Installer()
    {
        installLumoroHosts();
        YDialogBase::installStateStore(&theApp.stateStore());
        if (::GetEnvironmentVariableA("QZ_PRINT_BITMAP_OUT", printBitmapOut, sizeof printBitmapOut) > 0 &&
            std::string(printBitmapOut).size() < sizeof printBitmapOut) {
            // The id is needed before the hook starts, since the hook compares messages with it.
            writePrintBitmapMessage = ::RegisterWindowMessageA("Lumoro.WritePrintBitmap");
            ::SetWindowsHookExA(WH_GETMESSAGE, testMessages, nullptr, ::GetCurrentThreadId());
        }
    }
} installer;

} // namespace
