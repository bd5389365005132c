#pragma once
// Templates and control ids of the mail program's dialogs (MailDialogs.rc).

#define IDD_QUENSO_ADDRESS_BOOK 154
#define IDC_ADDRESS_LIST 1007
#define IDC_ADDRESS_BOOK_PATH 1051
#define IDC_ADDRESS_BOOK_BROWSE 1052
#define IDC_ADDRESS_CATEGORY 1053
