#pragma once
// The HTML preview: the exported page shown by the system's WebBrowser
// control, navigated to the page's file. Resizable: the browser grows with
// the dialog and "閉じる" keeps its distance from the lower right corner;
// never smaller than at the start. Windows tree only.
#include "controls/FResizeDialog.h"
#include "mail/editor/CWebBrowser2.h"
#include "mail/editor/EditorDialogIds.h"
#include "platform/mfc/win32/AfxWin.h"

class CDialogHTMLPreview : public FResizeDialog {
    DECLARE_DYNAMIC(CDialogHTMLPreview)
public:
    enum : UINT { IDD = IDD_HTML_PREVIEW };

    // path: the full path of the page to show (copied).
    explicit CDialogHTMLPreview(const char *path, CWnd *parent = nullptr);
    ~CDialogHTMLPreview() override;

    BOOL OnInitDialog() override;

    const CString &path() const { return path_; }

protected:
    void OnSize(UINT type, int cx, int cy);

    CString path_;
    CWebBrowser2 browser_;
    // In client coordinates.
    RECT browserRect_ = {}, buttonRect_ = {}, lastClient_ = {};
    bool laidOut_ = false;

    DECLARE_MESSAGE_MAP()
};
