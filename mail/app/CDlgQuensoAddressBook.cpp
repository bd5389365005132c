#include "mail/app/CDlgQuensoAddressBook.h"

#include "framework/core/Sjis.h"
#include "mail/addressdb/ACDBDatabase.h"
#include "mail/app/CCorvaneApp.h"
#include "mail/app/SendRoad.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CDlgQuensoAddressBook, CDialog)

BEGIN_MESSAGE_MAP(CDlgQuensoAddressBook, CDialog)
ON_BN_CLICKED(IDC_ADDRESS_BOOK_BROWSE, onBrowse)
ON_CBN_SELCHANGE(IDC_ADDRESS_CATEGORY, onCategoryChange)
END_MESSAGE_MAP()

namespace {

const int kArrayStep = 16;
const int kColumns = 4;

struct Column {
    const char *title;
    int width;
};
const Column kColumnTable[kColumns] = {
    {"氏名", 80}, {"メールアドレス", 160}, {"会社名", 80}, {"会社のメールアドレス", 160}};

// A text that is neither absent nor empty.
bool present(const QZ::String &s) { return s.c_str()[0] != '\0'; }

// Index of the field of that name (the last of equal names), -1 when none.
int fieldIndex(const ACDBTableDef &def, const char *name)
{
    int found = -1;
    const int n = def.GetFieldCount();
    for (int i = 0; i < n; ++i) {
        ACDBFieldInfo info;
        def.GetFieldInfo(i, info);
        if (std::strcmp(info.m_strName, name) == 0)
            found = i;
    }
    return found;
}

CString fieldText(ACDBRecordset &rs, int index)
{
    COleVariant v;
    rs.GetFieldValue(index, &v);
    return CDlgQuensoAddressBook::ValueToText(v);
}

// Every record of the open table definition, handed to each(rs).
template <typename Each>
void forEachRecord(ACDBDatabase &db, ACDBTableDef &def, Each each)
{
    ACDBRecordset rs(&db);
    rs.Open(&def, 1, 0);
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        each(rs);
    rs.Close();
}

} // namespace

CString addressListText(const char *text)
{
    CString out;
    if (!text)
        return out;
    for (const char *p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (QZ::isSjisLeadByte(c) && p[1]) {
            const char pair[3] = {p[0], p[1], 0};
            out += pair;
            ++p;
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            const char one[2] = {*p, 0};
            out += one;
        }
    }
    return out;
}

QZ::String addressBookFolderOf(const char *path)
{
    int separators = 0;
    const char *last = nullptr;
    for (const char *p = path; p && *p; ++p) {
        if (QZ::isSjisLeadByte(static_cast<unsigned char>(*p)) && p[1]) {
            ++p;
        } else if (*p == '\\') {
            ++separators;
            last = p;
        }
    }
    QZ::String folder;
    if (separators >= 2 && last[1]) {
        const CString text(path, static_cast<int>(last - path) + 1);
        folder.set(text);
    }
    return folder;
}

CDlgQuensoAddressBook::CDlgQuensoAddressBook(SendRequest &request, CWnd *parent)
    : CDialog(IDD, parent), categories(0, kArrayStep), assignments(0, kArrayStep), addresses(0, kArrayStep),
      shown(0, kArrayStep), selectedNumbers(0, kArrayStep), loaded(false), request_(request)
{
}

void CDlgQuensoAddressBook::DoDataExchange(CDataExchange *dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, okButton);
    DDX_Control(dx, IDC_ADDRESS_LIST, list);
    DDX_Control(dx, IDC_ADDRESS_BOOK_PATH, pathEdit);
    DDX_Control(dx, IDC_ADDRESS_CATEGORY, categoryBox);
}

BOOL CDlgQuensoAddressBook::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < kColumns; ++i)
        list.InsertColumn(i, kColumnTable[i].title, LVCFMT_LEFT, kColumnTable[i].width);
    if (present(addressBookPath))
        pathEdit.SetWindowText(addressBookPath.c_str());
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    LoadAddressBook();

    selectedNumbers.removeAll();
    for (const SendHistoryEntry &r : request_.recipients) {
        if (!present(r.name))
            continue;
        for (const AddressBookEntry &e : addresses)
            if (present(e.name) && std::strcmp(e.name.c_str(), r.name.c_str()) == 0)
                selectedNumbers.append(e.number);
    }
    FillList();

    const QZ::IntRect &rect = mailSettings.addressBookDialogRect;
    if (rect.isValid()) {
        const int width = (rect.right > rect.left ? rect.right - rect.left : rect.left - rect.right) + 1;
        const int height = (rect.bottom > rect.top ? rect.bottom - rect.top : rect.top - rect.bottom) + 1;
        MoveWindow(rect.left, rect.top, width, height);
    }
    const QZ::Array<int> &widths = mailSettings.addressBookColumns;
    for (int i = 0; i < widths.size() && i < kColumns; ++i)
        list.SetColumnWidth(i, widths[i] & 0xFFFF);
    list.SetFocus();
    return FALSE;
}

void CDlgQuensoAddressBook::LoadAddressBook()
{
    loaded = false;
    if (present(addressBookPath)) {
        CWaitCursor wait;
        ACDBDatabase db;
        try {
            db.Open(addressBookPath.c_str(), TRUE, TRUE);

            categories.removeAll();
            ACDBTableDef def(&db);
            def.Open("分類マスタ");
            int id = fieldIndex(def, "GroupID");
            int name = fieldIndex(def, "名前");
            if (id >= 0 && name >= 0) {
                forEachRecord(db, def, [&](ACDBRecordset &rs) {
                    AddressBookCategory c;
                    const CString idText = fieldText(rs, id);
                    c.name.set(fieldText(rs, name));
                    c.id = std::atoi(idText);
                    categories.append(c);
                });
            }
            categoryBox.ResetContent();
            categoryBox.AddString("すべての住所");
            for (const AddressBookCategory &c : categories)
                categoryBox.AddString(c.name.c_str());
            categoryBox.SetCurSel(0);

            assignments.removeAll();
            def.Close();
            def.Open("分類");
            const int linkNumber = fieldIndex(def, "NO");
            const int linkGroup = fieldIndex(def, "GroupID");
            if (linkNumber >= 0 && linkGroup >= 0) {
                forEachRecord(db, def, [&](ACDBRecordset &rs) {
                    AddressBookAssignment a;
                    a.number = std::atoi(fieldText(rs, linkNumber));
                    a.category = std::atoi(fieldText(rs, linkGroup));
                    assignments.append(a);
                });
            }

            addresses.removeAll();
            def.Close();
            def.Open("宛名名簿");
            const int number = fieldIndex(def, "NO");
            const int person = fieldIndex(def, "氏名");
            const int company = fieldIndex(def, "会社名");
            const int email = fieldIndex(def, "電子ﾒｰﾙ");
            const int companyEmail = fieldIndex(def, "会社電子ﾒｰﾙ");
            if (number >= 0 && person >= 0 && company >= 0 && email >= 0 && companyEmail >= 0) {
                forEachRecord(db, def, [&](ACDBRecordset &rs) {
                    const CString numberText = fieldText(rs, number);
                    const CString nameText = fieldText(rs, person);
                    const CString companyText = fieldText(rs, company);
                    const CString emailText = fieldText(rs, email);
                    const CString companyEmailText = fieldText(rs, companyEmail);
                    if (emailText.IsEmpty() && companyEmailText.IsEmpty())
                        return;
                    AddressBookEntry e;
                    e.number = std::atoi(numberText);
                    e.name.set(nameText);
                    e.email.set(emailText);
                    e.company.set(companyText);
                    e.companyEmail.set(companyEmailText);
                    addresses.append(e);
                });
            }
            def.Close();
            loaded = true;
        } catch (CException *e) {
            reportError(e);
        } catch (...) {
            reportUnknownError();
        }
        db.Close();
    }
    RememberSelection();
}

void CDlgQuensoAddressBook::reportError(CException *e)
{
    e->ReportError();
    e->Delete();
}

void CDlgQuensoAddressBook::reportUnknownError() { AfxMessageBox("Unknown Error"); }

void CDlgQuensoAddressBook::FillList()
{
    list.DeleteAllItems();
    list.EnableWindow(loaded);
    categoryBox.EnableWindow(loaded);
    if (!loaded)
        return;

    const int s = categoryBox.GetCurSel() - 1;
    if (s < 0 || s >= categories.size()) {
        shown = addresses;
    } else {
        shown.removeAll();
        const int32_t id = categories[s].id;
        for (const AddressBookAssignment &a : assignments) {
            if (a.category != id)
                continue;
            for (int i = 0; i < addresses.size(); ++i)
                if (addresses[i].number == a.number)
                    shown.append(addresses[i]);
        }
    }
    for (int i = 0; i < shown.size(); ++i) {
        const AddressBookEntry &e = shown[i];
        const int row = list.InsertItem(i, addressListText(e.name.c_str()));
        list.SetItemText(row, 1, addressListText(e.email.c_str()));
        list.SetItemText(row, 2, addressListText(e.company.c_str()));
        list.SetItemText(row, 3, addressListText(e.companyEmail.c_str()));
        if (selectedNumbers.find(e.number) >= 0)
            list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

void CDlgQuensoAddressBook::RememberSelection()
{
    selectedNumbers.removeAll();
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED))
        if (row < shown.size())
            selectedNumbers.append(shown[row].number);
}

CString CDlgQuensoAddressBook::ValueToText(const VARIANT &v)
{
    CString text;
    switch (v.vt) {
    case VT_I2:
        text.Format("%d", static_cast<int>(v.iVal));
        break;
    case VT_I4:
        text.Format("%d", static_cast<int>(v.lVal));
        break;
    case VT_BOOL:
        text.Format("%d", static_cast<int>(v.boolVal));
        break;
    case VT_I1:
        text.Format("%d", static_cast<int>(static_cast<signed char>(v.cVal)));
        break;
    case VT_INT:
        text.Format("%d", v.intVal);
        break;
    case VT_UI1:
        text.Format("%u", static_cast<unsigned>(v.bVal));
        break;
    case VT_UI2:
        text.Format("%u", static_cast<unsigned>(v.uiVal));
        break;
    case VT_UI4:
        text.Format("%u", static_cast<unsigned>(v.ulVal));
        break;
    case VT_UINT:
        text.Format("%u", v.uintVal);
        break;
    case VT_R4:
        text.Format("%f", static_cast<double>(v.fltVal));
        break;
    case VT_R8:
        text.Format("%f", v.dblVal);
        break;
    case VT_DATE:
        text = COleDateTime(v.date).Format();
        break;
    case VT_BSTR:
        // The engine's texts keep their code-page bytes in the string.
        if (v.bstrVal)
            text = CString(reinterpret_cast<const char *>(v.bstrVal), static_cast<int>(SysStringByteLen(v.bstrVal)));
        break;
    case VT_LPSTR:
        // The text pointers share the union's pointer member.
        if (v.byref)
            text = static_cast<const char *>(v.byref);
        break;
    case VT_LPWSTR:
        if (v.byref) {
            const wchar_t *wide = static_cast<const wchar_t *>(v.byref);
            const int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
            if (n > 1) {
                WideCharToMultiByte(CP_ACP, 0, wide, -1, text.GetBufferSetLength(n - 1), n, nullptr, nullptr);
                text.ReleaseBuffer(n - 1);
            }
        }
        break;
    case VT_ARRAY | VT_UI1:
        if (v.parray) {
            LONG lower = 0, upper = -1;
            SafeArrayGetLBound(v.parray, 1, &lower);
            SafeArrayGetUBound(v.parray, 1, &upper);
            text.Format("binary data:size=%d", static_cast<int>(upper - lower + 1));
        }
        break;
    default:
        break;
    }
    return text;
}

void CDlgQuensoAddressBook::onCategoryChange()
{
    RememberSelection();
    FillList();
}

void CDlgQuensoAddressBook::onBrowse()
{
    CFileDialog dialog(TRUE, "qsd", "*.qsd", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, this);
    dialog.m_ofn.lpstrTitle = "翠墨住所録参照";
    if (present(partnerDataFolder))
        dialog.m_ofn.lpstrInitialDir = partnerDataFolder.c_str();
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    addressBookPath.set(path);
    pathEdit.SetWindowText(path);
    const QZ::String folder = addressBookFolderOf(path);
    if (present(folder))
        partnerDataFolder = folder;
    LoadAddressBook();
    FillList();
}

void CDlgQuensoAddressBook::OnOK()
{
    request_.recipients.removeAll();
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED)) {
        if (row >= shown.size())
            continue;
        const AddressBookEntry &e = shown[row];
        SendHistoryEntry r;
        r.address = present(e.email) ? e.email : e.companyEmail;
        r.name = e.name;
        request_.recipients.append(r);
    }
    mailSettings.addressBookColumns.removeAll();
    for (int i = 0; i < kColumns; ++i)
        mailSettings.addressBookColumns.append(list.GetColumnWidth(i));
    CRect window;
    GetWindowRect(&window);
    mailSettings.addressBookDialogRect.set(window.left, window.top, window.right - 1, window.bottom - 1);
    CDialog::OnOK();
}
