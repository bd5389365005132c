#pragma once
// The start screen of the album program: the albums of the album root as
// book spines on a shelf. So far the window itself, its root folder and its
// refresh; the shelf's drawing and commands come later.
#include "platform/mfc/win32/AfxWin.h"

class CBookshelfWnd : public CWnd {
    DECLARE_DYNAMIC(CBookshelfWnd)
public:
    CBookshelfWnd() = default;
    ~CBookshelfWnd() override = default;

    // A child window of the bookshelf's own class.
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id,
                void *context = nullptr) override;
    // A path that differs (byte for byte) from the root is stored and the
    // shelf reloaded and repainted.
    void setRootFolder(const CString &path);
    const CString &getRootFolder() const { return rootFolder; }
    // Reloads the album index and repaints.
    void refresh();
    // Reads the albums of the root folder; nothing to read yet.
    void reload() {}

    CString rootFolder;

    void OnPaint();
    BOOL OnEraseBkgnd(CDC *) { return TRUE; }

protected:
    DECLARE_MESSAGE_MAP()
};
