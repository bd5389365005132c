#pragma once
// Dialogs from resource templates, modal (DoModal runs the library's own
// modal loop, so PreTranslateMessage and idle work go on) and modeless, and
// the dialog data exchange.
#include "platform/mfc/win32/Wnd.h"

// The dialog procedure of the library's dialogs: WM_INITDIALOG only; every
// other message goes through the message map (AfxWndProc).
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

class CDataExchange {
public:
    CDataExchange(CWnd *dlg, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlg) {}

    // The control's handle (throws CNotSupportedException* when missing).
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // A refused value: focus back to the last control, then CUserException*.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd *m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd *parent = nullptr);
    explicit CDialog(LPCSTR templateName, CWnd *parent = nullptr);
    ~CDialog() override;

    // IDOK, IDCANCEL, the EndDialog value, or -1 when the dialog could not
    // be made.
    virtual INT_PTR DoModal();
    // Modeless.
    BOOL Create(UINT templateId, CWnd *parent = nullptr);
    BOOL Create(LPCSTR templateName, CWnd *parent = nullptr);
    BOOL CreateIndirect(LPCDLGTEMPLATEA dlgTemplate, CWnd *parent = nullptr);
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG *msg) override;

    void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd *ctrl) { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ctrl->m_hWnd), 1); }
    void SetDefID(UINT id) { ::SendMessageA(m_hWnd, DM_SETDEFID, id, 0); }
    DWORD GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }
    void MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }

    LPCSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd *m_pParentWnd = nullptr;

protected:
    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
    BOOL CreateDlgIndirect(LPCDLGTEMPLATEA dlgTemplate, HWND parent, HINSTANCE instance);
    LPCDLGTEMPLATEA FindTemplate(HINSTANCE instance) const;
    // The owner for a modal run: the parent's top-level window, else the
    // main window.
    HWND ModalOwner() const;
    BOOL m_bModal = FALSE;
    DECLARE_MESSAGE_MAP()
};

// Exchange routines: into the control when the exchange is not saving,
// out of it (checked) when it is.
void DDX_Text(CDataExchange *dx, int id, CString &value);
void DDX_Text(CDataExchange *dx, int id, int &value);
void DDX_Text(CDataExchange *dx, int id, UINT &value);
void DDX_Text(CDataExchange *dx, int id, long &value);
void DDX_Text(CDataExchange *dx, int id, DWORD &value);
void DDX_Text(CDataExchange *dx, int id, short &value);
void DDX_Text(CDataExchange *dx, int id, BYTE &value);
void DDX_Text(CDataExchange *dx, int id, float &value);
void DDX_Text(CDataExchange *dx, int id, double &value);
void DDX_Check(CDataExchange *dx, int id, int &value);
// The index of the checked button of the group that starts at id (-1: none).
void DDX_Radio(CDataExchange *dx, int id, int &value);
void DDX_Control(CDataExchange *dx, int id, CWnd &control);
void DDX_CBIndex(CDataExchange *dx, int id, int &index);
void DDX_CBString(CDataExchange *dx, int id, CString &value);
void DDX_CBStringExact(CDataExchange *dx, int id, CString &value);
void DDX_LBIndex(CDataExchange *dx, int id, int &index);
void DDX_LBString(CDataExchange *dx, int id, CString &value);
void DDX_Slider(CDataExchange *dx, int id, int &value);

// Checks after a saving exchange; a value outside the range tells the user
// and fails the exchange.
void DDV_MaxChars(CDataExchange *dx, const CString &value, int maxChars);
void DDV_MinMaxInt(CDataExchange *dx, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange *dx, UINT value, UINT minValue, UINT maxValue);
void DDV_MinMaxLong(CDataExchange *dx, long value, long minValue, long maxValue);
void DDV_MinMaxDWord(CDataExchange *dx, DWORD value, DWORD minValue, DWORD maxValue);
void DDV_MinMaxByte(CDataExchange *dx, BYTE value, BYTE minValue, BYTE maxValue);
void DDV_MinMaxFloat(CDataExchange *dx, float value, float minValue, float maxValue);
void DDV_MinMaxDouble(CDataExchange *dx, double value, double minValue, double maxValue);
