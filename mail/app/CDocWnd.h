#pragma once
// The document window: the child of the main frame's pane in which the
// mail is composed. So far the window itself, what the frame asks of it
// when closing, the document commands the frame routes to it (no document
// yet: a save without a path is a cancelled save-as) and the status line's
// text; its panels, editor and document come with it later.
#include "framework/core/String.h"
#include "mail/skin/Component.h"
#include "platform/mfc/win32/AfxWin.h"

// The receiver of its panels' skin events (onEvent).
class CDocWnd : public CWnd, public QZ::FWindow::ComponentInfo {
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
    // The document commands the frame routes here. A new, empty document.
    virtual void newDocument() {}
    // Saves to path (save-as without one); false when the save did not
    // complete.
    virtual bool saveDocument(const char *path)
    {
        return path && *path ? true : saveDocumentAs("名前を付けて保存");
    }
    // The save dialog with that title; false when it is cancelled.
    virtual bool saveDocumentAs(const char *title)
    {
        (void)title;
        return false;
    }
    // The mail as HTML in the preview dialog.
    virtual void showHtmlPreview() {}
    // The root component of the named panel ("MGMenu", "MTBar",
    // "TransmitBox", "MEditTBox", "editbar", "status", "vscrollbar"); none
    // while the panels are not made.
    virtual QZ::FWindow::Component *panel(const char *name) const
    {
        (void)name;
        return nullptr;
    }
    // The document's length in items (0 without a document).
    virtual int documentLength() const { return 0; }
    // The document's file; empty for a new document.
    QZ::String documentPath;
    // The text of the status panel's "Message" object.
    virtual void setStatusMessage(const char *text) { statusMessage = text ? text : ""; }
    CString statusMessage;

    // The main frame's menu bar, a sibling in the pane.
    static const UINT kMenuBarId = 4097;
    // The layout for the current client size (also once the menu bar is
    // there).
    void layoutPanels();

protected:
    // The layout: the menu bar across the top at its own height, shown
    // through the band that the window's region leaves free.
    void OnSize(UINT type, int cx, int cy);
    void layout(int width, int height);
    DECLARE_MESSAGE_MAP()
};
