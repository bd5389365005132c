#pragma once
// The attributed character editor in a window: it subclasses an edit
// control of a dialog template and replaces all of its painting, keyboard
// and mouse handling (the control's own text is never used). The text, its
// layout and the editing operations are TextChipEditor's; this class paints
// them through a back buffer, blinks its own caret from a 50 ms timer,
// scrolls, shows the context menu and speaks to the clipboard: the
// characters of a copy stay in the process (TextChipEditor::chipClipboard)
// under a private format whose name carries the tick count of the first
// copy, beside CF_TEXT for everyone else.
#include "album/dialogs/TextChipEditor.h"
#include "platform/mfc/win32/AfxWin.h"

// What the editor asks of the input method, replaceable by tests.
class CEditTextChipSeam {
public:
    virtual ~CEditTextChipSeam() = default;
    // Places the window's composition window at the client point (CFS_POINT).
    virtual void setCompositionWindow(HWND window, POINT at);

    static CEditTextChipSeam &current();
    // Installs a seam (none: the system's again); answers the previous.
    static CEditTextChipSeam *install(CEditTextChipSeam *seam);
};

class CEditTextChip : public CEdit, public TextChipEditor {
    DECLARE_DYNAMIC(CEditTextChip)
public:
    // The context menu's resource and its commands.
    enum : UINT {
        kMenu = 249,
        kCmdDelete = 57632,
        kCmdCopy = 57634,
        kCmdCut = 57635,
        kCmdPaste = 57637,
        kCmdSelectAll = 57642,
        kCmdUndo = 57643,
    };
    static constexpr UINT kCaretTimer = 0;
    static constexpr UINT kCaretPeriod = 50;

    CEditTextChip();
    ~CEditTextChip() override;

    // Draws everything into a fresh back buffer and copies it to dc; a
    // disabled editor shows only the button face.
    void paintText(CDC *dc);
    // The caret's blink step: drawn on the window, not in the back buffer.
    void updateCaret();
    void eraseCaret();

    void copySelection() override;
    void paste() override;
    // The private format; 0 until the process's first copy.
    static UINT privateFormat();
    // True when a paste has something to take.
    static bool canPaste();

    // The back buffer (none before the first paint) and the caret drawn.
    HBITMAP backBuffer() const { return backBuffer_; }
    bool caretDrawn() const { return caretDrawn_; }
    RECT caretRect() const { return caretRect_; }

    // Its characters go straight to it, past the dialog's key handling.
    BOOL PreTranslateMessage(MSG *msg) override;

protected:
    void PreSubclassWindow() override;
    void repaint() override;
    void applyScroll(const TextChipScroll &target) override;

    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnLButtonDown(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);
    void OnMouseMove(UINT flags, CPoint p);
    void OnRButtonDown(UINT flags, CPoint p);
    void OnRButtonUp(UINT flags, CPoint p);
    void OnSetFocus(CWnd *old);
    void OnKillFocus(CWnd *next);
    void OnPaint();
    void OnHScroll(UINT code, UINT pos, CScrollBar *bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar *bar);
    void OnSize(UINT type, int cx, int cy);
    void OnTimer(UINT_PTR id);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint p);
    void onDelete() { deleteSelection(); }
    void onCopy() { copySelection(); }
    void onCut() { cutSelection(); }
    void onPaste() { paste(); }
    void onSelectAll() { selectAll(); }
    void onUndo() { undo(); }

private:
    // One scroll-bar message: the new offset on that bar.
    void scrollBy(int bar, UINT code, UINT pos);
    void updateClientSize();

    HBITMAP backBuffer_ = nullptr;
    bool timerStarted_ = false;
    RECT caretRect_ = {0, 0, 0, 0};
    bool caretDrawn_ = false;
    bool inScroll_ = false;

    DECLARE_MESSAGE_MAP()
};
