// Resource ids of the window test program.
#define IDR_TESTFRAME 100
#define IDS_PANE_TEXT 101
#define IDD_SETTINGS 200
#define IDC_NAME_LABEL 201
#define IDC_NAME 202
#define IDC_SHOW 203
// Command ids lie between 1001 and 1016, clear of the control ids 201 to 203: WM_COMMAND carries
// both kinds in the low word of wParam, so a shared number would be ambiguous to a handler.
#define ID_FILE_OPEN_ITEM 1001
#define ID_VIEW_TOOLBAR_ITEM 1002
#define ID_GREY_ITEM 1003
#define ID_CMD_PANE 1010
#define ID_CMD_FRAME 1011
#define ID_CMD_APP 1012
#define ID_CMD_DISABLED 1013
#define ID_CMD_THROW 1014
#define ID_CMD_DIALOG 1015
#define ID_APP_EXIT_ITEM 1016
// The document/view test program.
#define IDR_SDIFRAME 300
#define IDD_DIALOGBAR 310
#define IDC_BAR_LABEL 311
#define ID_CMD_BAR 1101
#define ID_SDI_ROUTE 1102
#define ID_SDI_DOC 1103
#define ID_SDI_FRAME 1104
#define ID_SDI_APP 1105
#define ID_SDI_TOOL 1106
