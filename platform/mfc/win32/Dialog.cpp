/*
 * Runs dialogs from resource templates, modal or modeless, and moves values between their controls
 * and the program's variables. Both kinds are created as modeless windows; DoModal adds the
 * disabled owner and a message loop of its own, which EndDialog ends. The exchange functions work
 * in two directions by m_bSaveAndValidate: variables to controls, or controls to variables with
 * checks. Each one records its control in the CDataExchange, so that a check after it knows where
 * to put the focus. A refused value shows a message and throws, which abandons the rest of the
 * exchange.
 */
#include "platform/mfc/win32/Dialog.h"

#include "platform/mfc/win32/WinApp.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>

// Supplies the run-time class that AfxDlgProc tests with IsKindOf.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    // FALSE leaves every other message to the system's default dialog handling.
    if (message != WM_INITDIALOG)
        return FALSE;
    // Finds the object that CreateDlgIndirect tied to the window. For a window without a CDialog,
    // TRUE lets the system set the initial focus.
    CWnd *wnd = CWnd::FromHandlePermanent(hWnd);
    CDialog *dlg = wnd && wnd->IsKindOf(RUNTIME_CLASS(CDialog)) ? static_cast<CDialog *>(wnd) : nullptr;
    if (!dlg)
        return TRUE;
    // Called from the system's dialog procedure: nothing may unwind past here.
    MSG msg = {hWnd, message, 0, 0, 0, {0, 0}};
    // The result of OnInitDialog goes back as it is: TRUE lets the system focus the first control,
    // FALSE keeps a focus the dialog has set itself.
    try {
        return dlg->OnInitDialog();
    } catch (CException *e) {
        if (CWinThread *t = AfxGetThread())
            t->ProcessWndProcException(e, &msg);
        e->Delete();
    } catch (...) {
        // The handler wants a CException, so one is made to stand for an exception of unknown
        // type. It is deleted here like a caught one.
        CException *e = new CException;
        if (CWinThread *t = AfxGetThread())
            t->ProcessWndProcException(e, &msg);
        e->Delete();
    }
    // A dialog whose set-up failed ends at once.
    dlg->EndDialog(-1);
    return FALSE;
}

CDialog::CDialog() = default;

// A numeric template id doubles as the help id; a template given by name sets none.
CDialog::CDialog(UINT templateId, CWnd *parent)
    : m_lpszTemplateName(MAKEINTRESOURCEA(templateId)), m_nIDHelp(templateId), m_pParentWnd(parent)
{
}

CDialog::CDialog(LPCSTR templateName, CWnd *parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

CDialog::~CDialog()
{
    // Only the object registered for the window destroys it; one that merely carries the handle
    // leaves the window alone.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

LPCDLGTEMPLATEA CDialog::FindTemplate(HINSTANCE instance) const
{
    if (!m_lpszTemplateName)
        return nullptr;
    // RT_DIALOG changes its pointer type with UNICODE, so it is cast to suit the A function.
    HRSRC found = ::FindResourceA(instance, m_lpszTemplateName, reinterpret_cast<LPCSTR>(RT_DIALOG));
    if (!found)
        return nullptr;
    HGLOBAL loaded = ::LoadResource(instance, found);
    // The result points into the loaded module and needs no freeing; it is good as long as the
    // module stays loaded.
    return loaded ? static_cast<LPCDLGTEMPLATEA>(::LockResource(loaded)) : nullptr;
}

HWND CDialog::ModalOwner() const
{
    // Without a parent, or with one that has no window yet, the main window takes its place.
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner) {
        if (CWnd *main = AfxGetMainWnd())
            owner = main->m_hWnd;
    }
    // Only a top-level window can own a dialog, and it is the one to disable. With a button in a
    // view in a frame as parent, this climbs to the frame.
    while (owner && (::GetWindowLongA(owner, GWL_STYLE) & WS_CHILD))
        owner = ::GetParent(owner);
    return owner;
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATEA dlgTemplate, HWND parent, HINSTANCE instance)
{
    // The hook must be in place before the call: WM_INITDIALOG arrives while the window is still
    // being created, and AfxDlgProc then has to find this object by the handle.
    AfxHookWindowCreate(this);
    HWND h = ::CreateDialogIndirectParamA(instance, dlgTemplate, parent, AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (!h) {
        // A window may have been attached and destroyed again within the failed call; the dead
        // handle must not stay in the object.
        if (m_hWnd && !::IsWindow(m_hWnd))
            Detach();
        return FALSE;
    }
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    HINSTANCE instance = AfxGetResourceHandle();
    LPCDLGTEMPLATEA dlgTemplate = FindTemplate(instance);
    // -1 also comes back if the window can't be created, since m_nModalResult starts at that
    // value.
    if (!dlgTemplate)
        return -1;
    HWND owner = ModalOwner();
    // Remembers whether the owner was enabled. One already disabled, say by an outer modal dialog,
    // must stay so when this dialog ends.
    const BOOL enableOwner = owner && ::IsWindowEnabled(owner);
    if (enableOwner)
        ::EnableWindow(owner, FALSE);
    // These are set before the window exists because OnInitDialog runs during creation and may
    // already call EndDialog.
    m_nModalResult = -1;
    m_bModal = TRUE;
    m_bContinueModal = TRUE; // EndDialog during OnInitDialog clears it
    if (CreateDlgIndirect(dlgTemplate, owner, instance)) {
        // Skips the loop if OnInitDialog has ended the dialog, so it never appears. Otherwise the
        // loop shows the window once it is idle.
        if (m_bContinueModal)
            RunModalLoop(MLF_SHOWONIDLE | ((GetStyle() & DS_NOIDLEMSG) ? MLF_NOIDLEMSG : 0));
        if (m_hWnd)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    // The owner is enabled while the dialog is hidden but not yet destroyed. Were the dialog
    // destroyed first, the system would find the owner disabled and could activate a window of
    // another program.
    if (enableOwner)
        ::EnableWindow(owner, TRUE);
    if (owner && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(owner);
    m_bModal = FALSE;
    m_bContinueModal = FALSE;
    DestroyWindow();
    // The result lives in the object and not in the window, so it outlasts DestroyWindow.
    return m_nModalResult;
}

BOOL CDialog::Create(UINT templateId, CWnd *parent) { return Create(MAKEINTRESOURCEA(templateId), parent); }

BOOL CDialog::Create(LPCSTR templateName, CWnd *parent)
{
    m_lpszTemplateName = templateName;
    // A numeric id travels as a pointer value below 0x10000: MAKEINTRESOURCEA(130) gives a help id
    // of 130. A real name leaves the help id as it was.
    if (IS_INTRESOURCE(templateName))
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<UINT_PTR>(templateName));
    m_pParentWnd = parent;
    LPCDLGTEMPLATEA dlgTemplate = FindTemplate(AfxGetResourceHandle());
    return dlgTemplate ? CreateIndirect(dlgTemplate, parent) : FALSE;
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA dlgTemplate, CWnd *parent)
{
    // Unlike ModalOwner, this keeps a child window as parent, as a dialog placed inside another
    // window requires.
    HWND owner = parent ? parent->m_hWnd : nullptr;
    if (!owner)
        if (CWnd *main = AfxGetMainWnd())
            owner = main->m_hWnd;
    return CreateDlgIndirect(dlgTemplate, owner, AfxGetResourceHandle());
}

// In DoModal this only stops the loop; the window goes when DoModal gets back control, so code
// after the call can still use the controls. The result is stored last, for DoModal to return.
void CDialog::EndDialog(int result)
{
    if (m_bModal)
        EndModalLoop(result);
    else if (m_hWnd)
        ::EndDialog(m_hWnd, result);
    m_nModalResult = result;
}

BOOL CDialog::OnInitDialog()
{
    // Fills the controls from the variables. An override that needs them filled or subclassed
    // calls this version first.
    UpdateData(FALSE);
    return TRUE; // focus to the first control
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return; // the dialog stays open on a refused value
    EndDialog(IDOK);
}

// Reads nothing back, so the variables keep their old values.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG *msg)
{
    // Keys and mouse input of the dialog and its controls: tab, arrows,
    // default button, mnemonics.
    if (!m_hWnd)
        return FALSE;
    // Other messages, such as timers and painting, take the normal route through the loop.
    const bool input = (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
                       (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST);
    // A TRUE here means IsDialogMessageA has already translated and dispatched the message, so the
    // caller must not do it again.
    if (input && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)))
        return ::IsDialogMessageA(m_hWnd, msg);
    return FALSE;
}

// Enter without another default button and Esc arrive as these two commands, so both work even
// without such buttons in the template.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

// ---- data exchange ------------------------------------------------------------

HWND CDataExchange::PrepareCtrl(int id)
{
    // A control missing from the template throws at once, in either direction.
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!h)
        AfxThrowNotSupportedException();
    // Fail and DDV_MaxChars use this record, so a check belongs directly after the exchange of its
    // own control.
    m_hWndLastControl = h;
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    // PrepareCtrl clears the edit flag, so it is set afterwards.
    HWND h = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail()
{
    // Focus moves only when a value was being read. In an edit control the whole text is selected
    // as well, so typing replaces the refused entry.
    if (m_bSaveAndValidate && m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

namespace {

CString controlText(HWND h)
{
    CString text;
    CWnd::FromHandle(h)->GetWindowText(text);
    return text;
}

[[noreturn]] void refuse(CDataExchange *dx, const char *message)
{
    // The message comes before Fail because closing the box restores the earlier focus and would
    // undo the change. Fail ends in a throw, so callers rely on not coming back.
    AfxMessageBox(message, MB_ICONEXCLAMATION | MB_OK);
    dx->Fail();
}

// Whole text as a signed or unsigned integer, leading and trailing blanks
// allowed.
bool parseLong(const CString &text, bool isSigned, long long &out)
{
    CString t(text);
    t.TrimLeft();
    t.TrimRight();
    if (t.IsEmpty())
        return false;
    // strtoll would accept the minus sign, so it is refused up front for unsigned types; even "-0"
    // fails.
    if (!isSigned && t[0] == '-')
        return false;
    errno = 0;
    char *end = nullptr;
    out = std::strtoll(t, &end, 10);
    // errno catches numbers too large for long long, and the end test rejects leftovers: " 12 "
    // gives 12, while "12a" and "0x1F" are refused.
    return errno == 0 && end && *end == '\0';
}

// Same rules as parseLong, with fractions and exponents: "1.5e3" gives 1500 and "1.5 kg" is
// refused.
bool parseDouble(const CString &text, double &out)
{
    CString t(text);
    t.TrimLeft();
    t.TrimRight();
    if (t.IsEmpty())
        return false;
    errno = 0;
    char *end = nullptr;
    out = std::strtod(t, &end);
    return errno == 0 && end && *end == '\0';
}

// Common path of the integer overloads. lo and hi are the limits of T, tested in long long before
// the cast: 300 for a BYTE is refused and does not wrap to 44. A refusal leaves value as it was.
template <class T> void exchangeInteger(CDataExchange *dx, int id, T &value, bool isSigned, long long lo, long long hi)
{
    HWND h = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        char text[32];
        if (isSigned)
            std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
        else
            std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
        ::SetWindowTextA(h, text);
        return;
    }
    long long v = 0;
    if (!parseLong(controlText(h), isSigned, v) || v < lo || v > hi)
        refuse(dx, "整数を入力してください。");
    value = static_cast<T>(v);
}

void setFloatText(HWND h, double value, int digits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    ::SetWindowTextA(h, text);
}

} // namespace

void DDX_Text(CDataExchange *dx, int id, CString &value)
{
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = controlText(h);
    else
        ::SetWindowTextA(h, value);
}

// long and DWORD have 32 bits on Windows, so even ULONG_MAX, 4294967295, fits the long long
// limits.
void DDX_Text(CDataExchange *dx, int id, int &value) { exchangeInteger(dx, id, value, true, INT_MIN, INT_MAX); }
void DDX_Text(CDataExchange *dx, int id, UINT &value) { exchangeInteger(dx, id, value, false, 0, UINT_MAX); }
void DDX_Text(CDataExchange *dx, int id, long &value) { exchangeInteger(dx, id, value, true, LONG_MIN, LONG_MAX); }
void DDX_Text(CDataExchange *dx, int id, DWORD &value) { exchangeInteger(dx, id, value, false, 0, ULONG_MAX); }
void DDX_Text(CDataExchange *dx, int id, short &value) { exchangeInteger(dx, id, value, true, SHRT_MIN, SHRT_MAX); }
void DDX_Text(CDataExchange *dx, int id, BYTE &value) { exchangeInteger(dx, id, value, false, 0, 255); }

void DDX_Text(CDataExchange *dx, int id, float &value)
{
    HWND h = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        // Six digits are what a float holds reliably. 0.1f shows as 0.1; with the 15 digits of the
        // double version it would show 0.100000001490116.
        setFloatText(h, value, FLT_DIG);
        return;
    }
    double v = 0;
    // Tested as a double before narrowing, so 1e39 is refused and doesn't reach the cast.
    if (!parseDouble(controlText(h), v) || v > FLT_MAX || v < -FLT_MAX)
        refuse(dx, "数値を入力してください。");
    value = static_cast<float>(v);
}

void DDX_Text(CDataExchange *dx, int id, double &value)
{
    HWND h = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        setFloatText(h, value, DBL_DIG);
        return;
    }
    double v = 0;
    if (!parseDouble(controlText(h), v))
        refuse(dx, "数値を入力してください。");
    value = v;
}

// value is 0, 1 or, for a three-state box, 2.
void DDX_Check(CDataExchange *dx, int id, int &value)
{
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(h, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// id names the first button of the group. value is the zero-based place of the checked one, so the
// second of three radio buttons gives 1, and -1 means none. Loading -1 unchecks the group.
void DDX_Radio(CDataExchange *dx, int id, int &value)
{
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = -1;
    // The group: from the first button to the next WS_GROUP control.
    int index = 0;
    for (HWND b = h; b; b = ::GetWindow(b, GW_HWNDNEXT), ++index) {
        // The first button normally has WS_GROUP itself, so it is left out of the test for the
        // next group.
        if (b != h && (::GetWindowLongA(b, GWL_STYLE) & WS_GROUP))
            break;
        if (!(::SendMessageA(b, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            continue;
        if (dx->m_bSaveAndValidate) {
            if (::SendMessageA(b, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            ::SendMessageA(b, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

void DDX_Control(CDataExchange *dx, int id, CWnd &control)
{
    // This return comes before PrepareCtrl, so the last control recorded is still that of the
    // exchange before.
    if (control.m_hWnd)
        return; // subclassed once, by the first exchange
    HWND h = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(h))
        AfxThrowNotSupportedException();
}

// -1 stands for no selection in both directions.
void DDX_CBIndex(CDataExchange *dx, int id, int &index)
{
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(h, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Saving takes the text shown, typed or chosen. Loading goes by the beginning of an item and
// ignores case, so "Red" picks "Redwood" if that comes first; DDX_CBStringExact avoids this.
void DDX_CBString(CDataExchange *dx, int id, CString &value)
{
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = controlText(h);
        return;
    }
    // Select the first item starting with the text; with an edit part, show
    // the text itself.
    if (::SendMessageA(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value))) ==
            CB_ERR &&
        (::GetWindowLongA(h, GWL_STYLE) & 3) != CBS_DROPDOWNLIST)
        ::SetWindowTextA(h, value);
}

void DDX_CBStringExact(CDataExchange *dx, int id, CString &value)
{
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = controlText(h);
        return;
    }
    const LRESULT at =
        ::SendMessageA(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value)));
    // If no item matches, a box with an edit part shows the text, while a pure drop-down list
    // keeps its present selection. Style bits 0 and 1 tell the kinds apart.
    if (at != CB_ERR)
        ::SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    else if ((::GetWindowLongA(h, GWL_STYLE) & 3) != CBS_DROPDOWNLIST)
        ::SetWindowTextA(h, value);
}

// For single-selection lists; -1 means none, as in DDX_CBIndex.
void DDX_LBIndex(CDataExchange *dx, int id, int &index)
{
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(h, LB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange *dx, int id, CString &value)
{
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        const LRESULT at = ::SendMessageA(h, LB_GETCURSEL, 0, 0);
        // Emptied first, so no selection or a failed read gives an empty string and not the old
        // value.
        value.Empty();
        if (at != LB_ERR) {
            const LRESULT n = ::SendMessageA(h, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
            // Also turns away LB_ERR, which is negative. GetBuffer(n) leaves room for the
            // terminator that LB_GETTEXT writes.
            if (n > 0 && n < 0x100000) {
                const LRESULT got = ::SendMessageA(h, LB_GETTEXT, static_cast<WPARAM>(at),
                                                   reinterpret_cast<LPARAM>(value.GetBuffer(static_cast<int>(n))));
                value.ReleaseBuffer(got > 0 ? static_cast<int>(got) : 0);
            }
        }
        return;
    }
    ::SendMessageA(h, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value)));
}

// The control limits the position to its range, so the range must be set before the values are
// loaded.
void DDX_Slider(CDataExchange *dx, int id, int &value)
{
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(h, TBM_GETPOS, 0, 0));
    else
        ::SendMessageA(h, TBM_SETPOS, TRUE, value);
}

namespace {

// Checks only when values are read; variables loaded into the controls are not tested. The limits
// themselves pass. A NaN fails both comparisons and is refused.
template <class T> void checkRange(CDataExchange *dx, T value, T lo, T hi, bool isFloat)
{
    if (!dx->m_bSaveAndValidate || (value >= lo && value <= hi))
        return;
    char text[256];
    // The format follows the type: %g for fractions, signed when lo is negative, as with -10 to
    // 10, and otherwise unsigned, so large DWORD limits print correctly.
    if (isFloat)
        std::snprintf(text, sizeof text, "%g 以上 %g 以下の数値を入力してください。", static_cast<double>(lo),
                      static_cast<double>(hi));
    else if (lo < 0)
        std::snprintf(text, sizeof text, "%lld 以上 %lld 以下の整数を入力してください。", static_cast<long long>(lo),
                      static_cast<long long>(hi));
    else
        std::snprintf(text, sizeof text, "%llu 以上 %llu 以下の整数を入力してください。",
                      static_cast<unsigned long long>(lo), static_cast<unsigned long long>(hi));
    refuse(dx, text);
}

} // namespace

// Checks the length when reading. When loading, it instead has the edit control stop the user at
// maxChars, provided the last exchange was of an edit control.
void DDV_MaxChars(CDataExchange *dx, const CString &value, int maxChars)
{
    if (dx->m_bSaveAndValidate && value.GetLength() > maxChars) {
        char text[128];
        std::snprintf(text, sizeof text, "%d 文字以内で入力してください。", maxChars);
        refuse(dx, text);
    }
    if (!dx->m_bSaveAndValidate && dx->m_hWndLastControl && dx->m_bEditLastControl)
        ::SendMessageA(dx->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
}

// These take the value as it stands at the call, so each one goes after the DDX call that reads
// it. The limits must have the variable's own type, as checkRange uses one type for all three.
void DDV_MinMaxInt(CDataExchange *dx, int value, int lo, int hi) { checkRange(dx, value, lo, hi, false); }
void DDV_MinMaxUInt(CDataExchange *dx, UINT value, UINT lo, UINT hi) { checkRange(dx, value, lo, hi, false); }
void DDV_MinMaxLong(CDataExchange *dx, long value, long lo, long hi) { checkRange(dx, value, lo, hi, false); }
void DDV_MinMaxDWord(CDataExchange *dx, DWORD value, DWORD lo, DWORD hi) { checkRange(dx, value, lo, hi, false); }
void DDV_MinMaxByte(CDataExchange *dx, BYTE value, BYTE lo, BYTE hi) { checkRange(dx, value, lo, hi, false); }
void DDV_MinMaxFloat(CDataExchange *dx, float value, float lo, float hi) { checkRange(dx, value, lo, hi, true); }
void DDV_MinMaxDouble(CDataExchange *dx, double value, double lo, double hi) { checkRange(dx, value, lo, hi, true); }
