#pragma once
// The document window: the child of the main frame's pane in which a mail
// is composed. It owns the decorated-text document and is its editing view,
// lays out the seven skinned panels around the content window, receives
// the panels' skin events and keeps their buttons in step with the
// selection; it also holds the document commands (new, open, save, save
// as) and the send commands' checks.
#include "framework/core/Array.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"
#include "mail/app/BusyGuards.h"
#include "mail/app/DocLayout.h"
#include "mail/app/SendRoad.h"
#include "mail/editor/FHTextView.h"
#include "mail/skin/Component.h"
#include "platform/mfc/win32/AfxWin.h"

#include <memory>

namespace QZ {
class FDialog;
}
class CWndContent;

class CDocWnd : public CWnd, public QZ::FWindow::ComponentInfo, public FHText::View {
public:
    CDocWnd();
    ~CDocWnd() override;

    // A visible child of parent titled "document window".
    BOOL create(CWnd *parent, const RECT &rect);
    // The window (rectangle none: savedRect when valid, else (100, 100)–
    // (500, 300)), its content window and panels.
    BOOL create(CWnd *parent, const RECT *rect, const char *title, bool hidden);

    // False while a send runs: keys, closing and commands are refused then.
    virtual bool acceptsCommands() const { return commandsAccepted != 0; }
    virtual bool isModified() const { return document && document->modified; }
    // The "Subject" object's text, empty without one.
    virtual CString subjectText() const;
    // The panel whose text field is being edited, which takes the keys:
    // the menu panel or the transmit box beside it (the skin keeps the
    // account fields there), then the subject bar when withSubject; none
    // while the editor has them.
    QZ::FWindow::Component *keyPanel(bool withSubject) const;

    // Document commands.
    virtual void newDocument();
    // Reads the file into a new document; the window changes only when the
    // whole file was read. False (with a message) when it was not.
    bool openDocument(const char *path);
    // The open command: the template dialog on the document folder, the
    // chosen file opened (after asking about unsaved edits).
    void openFromFolder();
    // Saves to path (save-as without one); false when the save did not
    // complete.
    virtual bool saveDocument(const char *path);
    // The save dialog with that title; false when it is cancelled or the
    // file could not be written.
    virtual bool saveDocumentAs(const char *title);
    void setDocumentPath(const char *path);
    // Asks whether to save a modified document: true to go on.
    bool askToSave();
    // The mail as an HTML page with its pictures in the temporary folder.
    virtual void showHtmlPreview();

    // The root component of the named panel ("MGMenu", "MTBar",
    // "TransmitBox", "MEditTBox", "editbar", "status", "vscrollbar"); none
    // while the panels are not made.
    virtual QZ::FWindow::Component *panel(const char *name) const;
    QZ::FDialog *panelWindow(const char *name) const;
    // The document's length in items (0 without a document).
    virtual int documentLength() const { return document ? document->itemCount() : 0; }
    // The text of the status panel's "Message" object.
    virtual void setStatusMessage(const char *text);
    CString statusMessage;

    // Skin events of the six panels with a receiver, and the frame's 40960.
    void onEvent(QZ::FWindow::Component *component, int32_t code, int32_t id, int32_t groupId,
                 QZ::FWindow::Obj *object, intptr_t a, intptr_t b) override;

    // View notifications.
    void selectionChanged(int start, int end) override;
    void scrollRangeChanged(bool enabled, int position, int page, int total) override;
    void scrollPosChanged(int position) override;
    void beginMouseCapture() override;
    void endMouseCapture() override;

    // 0 the editor, 1 the subject field, 2 a text field of "MGMenu".
    void setFocusArea(int area);
    // The editing surface (the parts palette's target).
    CWndContent *contentWindow() const { return content.get(); }
    // A JPEG picture item at the caret (read from path when bytes is none).
    void insertPictureFile(const char *path, const void *bytes, int size);
    void updateReserveControls();
    // The operation on the named object of each of the four tool panels.
    void setObjEnable(const char *name, bool enabled);
    void setObjVisible(const char *name, bool visible);
    void setObjState(const char *name, int state, bool notify);
    void setPanelsRadio(int id, int group);

    // The send commands' checks: the message shown, none when the mail
    // goes to the send road.
    void sendNow();
    void sendReserved();
    // The send request's subject from "Subject" and its sender and server
    // from the settings; the number of recipients (the address-book and
    // recipients dialogs fill them).
    virtual int fillSendRequest();
    // The send road with or without a reservation time.
    virtual void sendMail(const std::tm *reservation);

    // The main frame's menu bar, a sibling in the pane.
    static const UINT kMenuBarId = 4097;
    // The layout for the current client size (also once the menu bar is
    // there).
    void layoutPanels();

    // Held while a send runs.
    class DisableEvent : public CMenuDisable {
    public:
        explicit DisableEvent(CDocWnd *window);
        ~DisableEvent() override;

    private:
        CDocWnd *window_;
    };

    // The pause of the view's layout thread, nested.
    struct LayoutPause {
        explicit LayoutPause(FHText::View *v) : view(v) { view->beginUpdate(); }
        ~LayoutPause() { view->endUpdate(); }
        FHText::View *view;
    };

    QZ::String subject;
    // The seven panels in the order of kPanelNames (two spare slots).
    std::unique_ptr<QZ::FDialog> panels[7];
    std::unique_ptr<CWndContent> content;
    QZ::Array<QZ::String> fontNames;
    uint8_t idleActive = 1;
    uint8_t commandsAccepted = 1;
    uint8_t modalGuardActive = 0;
    int modalDepth = 0;
    SendRequest sendRequest;
    int focusArea = 0;
    uint8_t editorImeOpen = 1;
    QZ::String documentPath;
    QZ::IntRect savedRect;
    CWnd *parentWindow = nullptr;

    static const char *const kPanelNames[7];
    // The four tool panels in search order.
    static const char *const kToolPanels[4];

protected:
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    BOOL OnCopyData(CWnd *from, COPYDATASTRUCT *data);
    void layout(int width, int height);
    // Key routing: true when a panel took it.
    bool keyToPanels(int kind, UINT key);
    void scrollBarStep(int delta);
    void tabInTransmitBox(bool backwards);
    void onClick(QZ::FWindow::Obj *object);
    void onIdle(QZ::FWindow::Component *from);
    // Swaps in a new document (deleting the old) with the view reset.
    void replaceDocument(FHText *next);
    void applyToSelection(const FHText::Attr &attr);
    // The editor's insert dialogs: the link (or mail-to) dialog and what
    // OK makes of it, the selection's picture scale, the pictograph picker.
    void runLinkDialog(bool mailTo);
    void runPictureSizeDialog();
    void runBackgroundDialog();
    void runPictographDialog();
    void runColourDialog();
    void showColour(const FHText::Attr *a);
    // The pictograph picker's insertions.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override;
    int modeOfPanels() const;
    void setMainTitle(const char *title);
    DECLARE_MESSAGE_MAP()
};
