#pragma once
// The page background of a decorated-text document: a picture tiled over
// the page or a plain colour, chosen on a working copy and given to the
// document on OK as one undo step (its colour and its picture records).
// Windows tree only.
#include "framework/core/String.h"
#include "mail/editor/EditorDialogIds.h"
#include "mail/editor/FHText.h"
#include "platform/mfc/win32/AfxWin.h"

class CDialogBackground : public CDialog {
    DECLARE_DYNAMIC(CDialogBackground)

public:
    CDialogBackground(FHText *document, CWnd *parent = nullptr);
    ~CDialogBackground() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The folder of a chosen file: the path without its last part and
    // ending with a backslash when the path has more than two parts
    // (Shift-JIS aware), else empty.
    static QZ::String folderOf(const char *path);

    FHText *document;
    COLORREF color;
    FHText::ContBitmap *picture; // owned until OK gives it to the document
    bool changed;

protected:
    // The system's colour chooser, fully open with the colour preset; true
    // with the chosen colour (tests answer themselves).
    virtual bool chooseColor(COLORREF &chosen);
    // A message box with an OK button.
    virtual void showMessage(const char *text);

    // A picture file becomes the working picture (a name without an
    // extension and a file that cannot be read or encoded change nothing).
    void loadPicture(const char *path);
    // The preview area's rectangle in client coordinates.
    void previewRect(RECT &rect) const;
    void drawPreview(CDC &dc);
    void redrawPreview();

    void OnPaint();
    void OnDropFiles(HDROP drop);
    void onPicture();
    void onColor();
    void onReset();

    DECLARE_MESSAGE_MAP()
};
