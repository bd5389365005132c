/*
 * Edits the link or the mail address of a text attribute. OnInitDialog fills the field and notes
 * the wanted selection, the first OnPaint applies it, and OnOK stores the text in the result. The
 * mail address dialog reuses the painting, the text reading and the input method handling with its
 * own initial text and OK. The input method is closed at the start and put back on either exit.
 */
#include "mail/editor/CDialogLink.h"

#include "mail/editor/EditorHost.h"
#include "mail/editor/InsertDialogIds.h"

#include <imm.h>

#include <cstring>

namespace {

const char kProposedUrl[] = "http://";
constexpr int kProposedCaret = 7;

} // namespace

IMPLEMENT_DYNAMIC(CDialogLink, CDialog)
IMPLEMENT_DYNAMIC(CDialogMailTo, CDialogLink)

BEGIN_MESSAGE_MAP(CDialogLink, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

bool CDialogLink::firstPaint_ = false;
// Static, so both kinds of dialog share it; each OnInitDialog sets it anew before the first paint.
bool CDialogLink::selectAll_ = false;
int CDialogLink::caret_ = kProposedCaret;

CDialogLink::CDialogLink(const FHText::Attr &currentAttr, FHText::Attr &newAttr, CWnd *parent)
    : CDialogLink(IDD, currentAttr, newAttr, parent)
{
}

CDialogLink::CDialogLink(UINT templateId, const FHText::Attr &currentAttr, FHText::Attr &newAttr, CWnd *parent)
    : CDialog(templateId, parent), current_(currentAttr), result_(newAttr)
{
}

BOOL CDialogLink::OnInitDialog()
{
    CDialog::OnInitDialog();
    if ((current_.mask & FHText::Attr::Link) && !current_.link.isEmpty()) {
        SetDlgItemText(IDC_EDITOR_LINK_TEXT, current_.link.c_str());
        selectAll_ = true;
    } else {
        SetDlgItemText(IDC_EDITOR_LINK_TEXT, kProposedUrl);
        selectAll_ = false;
        caret_ = kProposedCaret;
    }
    closeInputMethod();
    firstPaint_ = true;
    return TRUE;
}

void CDialogLink::OnPaint()
{
    CDialog::OnPaint();
    if (!firstPaint_)
        return;
    // Cleared at once, so later paints leave the user's selection and focus alone.
    firstPaint_ = false;
    HWND edit = ::GetDlgItem(m_hWnd, IDC_EDITOR_LINK_TEXT);
    if (!edit)
        return;
    if (selectAll_)
        ::SendMessageA(edit, EM_SETSEL, 0, -1);
    else
        ::SendMessageA(edit, EM_SETSEL, caret_, caret_);
    ::SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    ::SetFocus(edit);
}

QZ::String CDialogLink::editText() const
{
    // Longer text is cut to kMaxText bytes, the last byte being kept for the zero.
    char text[kMaxText + 1] = {};
    ::GetDlgItemTextA(m_hWnd, IDC_EDITOR_LINK_TEXT, text, sizeof text);
    text[kMaxText] = 0;
    // An empty text is no string at all.
    return QZ::String(text[0] ? text : nullptr);
}

void CDialogLink::closeInputMethod()
{
    HIMC context = ::ImmGetContext(m_hWnd);
    // Read before closing, as restoreInputMethod returns to this state; a window without a context
    // counts as closed.
    imeWasOpen_ = context && ::ImmGetOpenStatus(context);
    if (context) {
        ::ImmSetOpenStatus(context, FALSE);
        ::ImmReleaseContext(m_hWnd, context);
    }
}

void CDialogLink::restoreInputMethod()
{
    if (HIMC context = ::ImmGetContext(m_hWnd)) {
        ::ImmSetOpenStatus(context, imeWasOpen_ ? TRUE : FALSE);
        ::ImmReleaseContext(m_hWnd, context);
    }
}

void CDialogLink::OnOK()
{
    const QZ::String text = editText();
    // The untouched proposal counts as no link, just like an empty field.
    if (!text.isEmpty() && std::strcmp(text.c_str(), kProposedUrl) != 0)
        result_.link = text;
    else
        result_.link.set(nullptr);
    result_.mailto.set(nullptr);
    // Both bits are set although one value is cleared, so the result speaks for both: a link and a
    // mail address exclude each other.
    result_.mask = FHText::Attr::Link | FHText::Attr::MailTo;
    result_.hashValid = 0;
    restoreInputMethod();
    EndDialog(IDOK);
}

void CDialogLink::OnCancel()
{
    restoreInputMethod();
    EndDialog(IDCANCEL);
}

CDialogMailTo::CDialogMailTo(const FHText::Attr &currentAttr, FHText::Attr &newAttr, CWnd *parent)
    : CDialogLink(IDD, currentAttr, newAttr, parent)
{
}

BOOL CDialogMailTo::OnInitDialog()
{
    // Goes past CDialogLink's version, which would fill in the link instead.
    CDialog::OnInitDialog();
    if ((current_.mask & FHText::Attr::MailTo) && !current_.mailto.isEmpty())
        SetDlgItemText(IDC_EDITOR_LINK_TEXT, current_.mailto.c_str());
    else
        SetDlgItemText(IDC_EDITOR_LINK_TEXT, EditorHost::current()->senderAddress());
    selectAll_ = true;
    closeInputMethod();
    if (HWND edit = ::GetDlgItem(m_hWnd, IDC_EDITOR_LINK_TEXT))
        ::SetFocus(edit);
    firstPaint_ = true;
    // The focus was set here.
    return FALSE;
}

void CDialogMailTo::OnOK()
{
    const QZ::String text = editText();
    // Taken as typed; there is no proposal to filter out here.
    result_.mailto = text;
    result_.link.set(nullptr);
    result_.mask = FHText::Attr::Link | FHText::Attr::MailTo;
    result_.hashValid = 0;
    restoreInputMethod();
    EndDialog(IDOK);
}
