// The decorated text's clipboard on Windows.
#include "mail/editor/EditorClipboard.h"

#include "framework/winenv/WGlobalEnv.h"

#include "platform/mfc/win32/WinApp.h"

#include <windows.h>

#include <cstring>

namespace {

UINT markerFormat() { return QZ::registerThreadClipboardFormat("Morlang::FHText::Flag::ThereadID%d"); }

// Null without an application or main window; OpenClipboard accepts that and ties the clipboard to
// the current task.
HWND mainWindow()
{
    CWinApp *app = AfxGetApp();
    CWnd *w = app ? app->m_pMainWnd : nullptr;
    return w ? w->GetSafeHwnd() : nullptr;
}

// A movable global block of the bytes; none when it cannot be had.
HGLOBAL blockOf(const void *bytes, size_t n)
{
    // SetClipboardData wants memory allocated as movable.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, n);
    if (!h)
        return nullptr;
    void *p = ::GlobalLock(h);
    if (!p) {
        ::GlobalFree(h);
        return nullptr;
    }
    std::memcpy(p, bytes, n);
    ::GlobalUnlock(h);
    return h;
}

// On success the system owns the block, so it is freed here just when SetClipboardData refuses it.
void put(UINT format, const void *bytes, size_t n)
{
    if (HGLOBAL h = blockOf(bytes, n))
        if (!::SetClipboardData(format, h))
            ::GlobalFree(h);
}

// Writing goes open, empty, put, close. getText too needs the clipboard open, while the has
// methods work without.
class WindowsClipboard : public EditorClipboard {
public:
    bool open() override { return ::OpenClipboard(mainWindow()) != FALSE; }
    void close() override { ::CloseClipboard(); }
    void empty() override { ::EmptyClipboard(); }
    void putMarker() override
    {
        // hasMarker tests for the format alone, so the content has no meaning.
        const uint32_t zero = 0;
        put(markerFormat(), &zero, sizeof zero);
    }
    // CF_TEXT ends at a null, so that is counted: "abc" takes 4 bytes.
    void putText(const std::string &text) override { put(CF_TEXT, text.c_str(), text.size() + 1); }
    bool getText(std::string &text) override
    {
        // The handle stays the clipboard's: it is copied from and not freed.
        HANDLE h = ::GetClipboardData(CF_TEXT);
        if (!h)
            return false;
        const char *p = static_cast<const char *>(::GlobalLock(h));
        if (!p)
            return false;
        // Bounded by the block: a text without its terminator is cut there.
        const size_t size = ::GlobalSize(h);
        text.assign(p, strnlen(p, size));
        ::GlobalUnlock(h);
        return true;
    }
    bool hasMarker() override { return ::IsClipboardFormatAvailable(markerFormat()) != FALSE; }
    bool hasText() override { return ::IsClipboardFormatAvailable(CF_TEXT) != FALSE; }
};

} // namespace

EditorClipboard *defaultEditorClipboard()
{
    static WindowsClipboard clipboard;
    return &clipboard;
}
