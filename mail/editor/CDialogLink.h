#pragma once
// The link and mail-to dialogs of the editor: one edit for the URL or the
// address. They read the attribute at the caret or selection and write the
// result into a new attribute that the document window applies; each sets
// both the link and the mail-to bit, so that setting either clears the
// other. The input method is closed while they are open.
#include "mail/editor/FHTextAttr.h"

#include "platform/mfc/win32/AfxWin.h"

class CDialogLink : public CDialog {
    DECLARE_DYNAMIC(CDialogLink)
public:
    enum : UINT { IDD = 132 };
    // The longest text taken from the edit, in bytes.
    static constexpr int kMaxText = 1023;

    CDialogLink(const FHText::Attr &currentAttr, FHText::Attr &newAttr, CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    CDialogLink(UINT templateId, const FHText::Attr &currentAttr, FHText::Attr &newAttr, CWnd *parent);
    // The edit's text, at most kMaxText bytes.
    QZ::String editText() const;
    // Remembers the input method's open state and closes it.
    void closeInputMethod();
    void restoreInputMethod();
    void OnPaint();

    const FHText::Attr &current_;
    FHText::Attr &result_;
    bool imeWasOpen_ = false;

    // The first paint after OnInitDialog applies the edit's selection (the
    // dialogs are modal: one at a time).
    static bool firstPaint_;
    static bool selectAll_;
    static int caret_;

    DECLARE_MESSAGE_MAP()
};

class CDialogMailTo : public CDialogLink {
    DECLARE_DYNAMIC(CDialogMailTo)
public:
    enum : UINT { IDD = 133 };

    CDialogMailTo(const FHText::Attr &currentAttr, FHText::Attr &newAttr, CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
};
