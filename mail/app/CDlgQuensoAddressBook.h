#pragma once
// The dialog that takes recipients from the partner product's address book
// (a ".qsd" database): every address with an e-mail address in a
// four-column list, narrowed to one category on request; OK replaces the
// send request's recipients with the selected rows. The chosen file, its
// folder, the window's place and the column widths go to the settings.
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "mail/app/MailDialogIds.h"
#include "mail/app/MailSettings.h"
#include "platform/mfc/OleVariant.h"
#include "platform/mfc/win32/AfxWin.h"

#include <cstdint>

struct SendRequest;

// One address of the book: its number and its four texts (an absent text
// stays absent in copies).
struct AddressBookEntry {
    AddressBookEntry() : number(0) {}

    int32_t number;
    QZ::String name, email, company, companyEmail;
};

namespace QZ {

template <>
inline Array<AddressBookEntry>::~Array()
{
    clearOwningArray(*this);
    ::operator delete(items);
}

template <>
inline Array<AddressBookEntry> &Array<AddressBookEntry>::operator=(const Array<AddressBookEntry> &other)
{
    assignOwningArray(*this, other);
    return *this;
}

template <>
inline void Array<AddressBookEntry>::removeAll()
{
    clearOwningArray(*this);
}

} // namespace QZ

struct AddressBookCategory {
    QZ::String name;
    int32_t id = 0;
};

namespace QZ {

template <>
inline Array<AddressBookCategory>::~Array()
{
    clearOwningArray(*this);
    ::operator delete(items);
}

template <>
inline Array<AddressBookCategory> &Array<AddressBookCategory>::operator=(const Array<AddressBookCategory> &other)
{
    assignOwningArray(*this, other);
    return *this;
}

template <>
inline void Array<AddressBookCategory>::removeAll()
{
    clearOwningArray(*this);
}

} // namespace QZ

struct AddressBookAssignment {
    int32_t number;
    int32_t category;
};

// The list's form of a text: a backslash doubled, CR and LF as \r and \n;
// double-byte characters are stepped over whole.
CString addressListText(const char *text);

// The folder of a chosen file ending in '\', or empty when the path has
// fewer than three parts ("C:\x.qsd"). Double-byte characters are stepped
// over whole.
QZ::String addressBookFolderOf(const char *path);

class CDlgQuensoAddressBook : public CDialog {
    DECLARE_DYNAMIC(CDlgQuensoAddressBook)
public:
    enum { IDD = IDD_QUENSO_ADDRESS_BOOK };

    // request: the recipients OK replaces.
    CDlgQuensoAddressBook(SendRequest &request, CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnOK() override;

    // Reads the three tables of addressBookPath (nothing without one).
    void LoadAddressBook();
    // Rebuilds the rows from the chosen category.
    void FillList();
    // selectedNumbers = the numbers of the selected rows.
    void RememberSelection();
    // The text of a field value; texts are returned as they are stored.
    static CString ValueToText(const VARIANT &value);

    CButton okButton;
    CListCtrl list;
    CEdit pathEdit;
    CComboBox categoryBox;

    QZ::Array<AddressBookCategory> categories;
    QZ::Array<AddressBookAssignment> assignments;
    QZ::Array<AddressBookEntry> addresses;
    QZ::Array<AddressBookEntry> shown;
    QZ::Array<int32_t> selectedNumbers;
    bool loaded;

protected:
    // How a read error reaches the user: ReportError, then Delete.
    virtual void reportError(CException *e);
    // An error that is no CException.
    virtual void reportUnknownError();

    void onBrowse();
    void onCategoryChange();

private:
    SendRequest &request_;

    DECLARE_MESSAGE_MAP()
};
