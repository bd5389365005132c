#pragma once
// The document window: the child of the main frame's pane in which the
// mail is composed. So far the window itself, what the frame asks of it
// when closing, and the status line's text; its panels, editor and commands
// come with it later.
#include "platform/mfc/win32/AfxWin.h"

class CDocWnd : public CWnd {
public:
    CDocWnd() = default;
    ~CDocWnd() override;

    // A visible child of parent titled "document window".
    BOOL create(CWnd *parent, const RECT &rect);

    // False while a send runs: closing and commands are refused then.
    virtual bool acceptsCommands() const { return true; }
    virtual bool isModified() const { return false; }
    // The "Subject" object's text, empty without one.
    virtual CString subjectText() const { return CString(); }
    // Saves to the document's path (save-as without one); false when the
    // save did not complete.
    virtual bool saveDocument() { return true; }
    // The text of the status panel's "Message" object.
    virtual void setStatusMessage(const char *text) { statusMessage = text ? text : ""; }
    CString statusMessage;

    // The main frame's menu bar, a sibling in the pane.
    static const UINT kMenuBarId = 4097;

protected:
    // The layout: the menu bar across the top at its own height, shown
    // through the band that the window's region leaves free.
    void OnSize(UINT type, int cx, int cy);
    void layout(int width, int height);
    DECLARE_MESSAGE_MAP()
};
