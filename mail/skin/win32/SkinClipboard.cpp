// The system clipboard, opened with the application's main window.
#include "mail/skin/SkinClipboard.h"

#include "platform/mfc/win32/WinApp.h"

#include <windows.h>

#include <cstring>

namespace QZ {
namespace FWindow {

namespace {

UINT privateFormat()
{
    // Windows gives one number to a name for the whole session, so other programs that register it
    // see the same format; the static asks only once.
    static const UINT format = RegisterClipboardFormatA("QZCEditTextChip");
    return format;
}

void putBlock(UINT format, const void *bytes, size_t n)
{
    // SetClipboardData takes movable memory, hence a handle that must be locked before the bytes
    // can be copied in.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n);
    if (!block)
        return;
    if (void *p = GlobalLock(block)) {
        std::memcpy(p, bytes, n);
        GlobalUnlock(block);
        // The clipboard owns the block once it has taken it.
        if (SetClipboardData(format, block))
            return;
    }
    GlobalFree(block);
}

class SystemClipboard : public SkinClipboard {
public:
    bool open() override
    {
        CWnd *main = AfxGetMainWnd();
        return OpenClipboard(main ? main->m_hWnd : nullptr) != 0;
    }
    void close() override { CloseClipboard(); }
    void empty() override { EmptyClipboard(); }
    // The extra byte is the terminating zero that CF_TEXT requires.
    void putText(const std::string &bytes) override { putBlock(CF_TEXT, bytes.c_str(), bytes.size() + 1); }
    void putMarker() override
    {
        // The byte's value means nothing: hasMarker asks only whether the format is present. An
        // empty call after this would remove the marker along with the text.
        const char one = 0;
        putBlock(privateFormat(), &one, 1);
    }
    bool hasMarker() override { return IsClipboardFormatAvailable(privateFormat()) != 0; }
    bool getText(std::string &bytes) override
    {
        bytes.clear();
        // The clipboard keeps owning this block, so it is unlocked after the copy but not freed.
        HANDLE block = GetClipboardData(CF_TEXT);
        if (!block)
            return false;
        const SIZE_T n = GlobalSize(block);
        const char *p = static_cast<const char *>(GlobalLock(block));
        if (!p)
            return false;
        bytes.assign(p, n);
        GlobalUnlock(block);
        return true;
    }
};

} // namespace

SkinClipboard &systemSkinClipboard()
{
    static SystemClipboard clipboard;
    return clipboard;
}

} // namespace FWindow
} // namespace QZ
