#pragma once
// Command and window ids of the library (the numbers the programs' resources
// and Parts use).
#define ID_SEPARATOR 0
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_SAVE 0xE103
#define ID_FILE_SAVE_AS 0xE104
// Printing: printer setup, the print job (with the print dialog, or straight
// to the chosen printer) and the print preview.
#define ID_FILE_PRINT_SETUP 0xE106
#define ID_FILE_PRINT 0xE107
#define ID_FILE_PRINT_DIRECT 0xE108
#define ID_FILE_PRINT_PREVIEW 0xE109
// The print preview's own commands.
#define AFX_ID_PREVIEW_CLOSE 0xE300
#define AFX_ID_PREVIEW_NUMPAGE 0xE301
#define AFX_ID_PREVIEW_NEXT 0xE302
#define AFX_ID_PREVIEW_PREV 0xE303
#define AFX_ID_PREVIEW_PRINT 0xE304
#define AFX_ID_PREVIEW_ZOOMIN 0xE305
#define AFX_ID_PREVIEW_ZOOMOUT 0xE306
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
// Help: the index, the topic finder, help on help, the context-help mode
// (Shift+F1), help on what has the focus (F1) and the default help.
#define ID_HELP_INDEX 0xE142
#define ID_HELP_FINDER 0xE143
#define ID_HELP_USING 0xE144
#define ID_CONTEXT_HELP 0xE145
#define ID_HELP 0xE146
#define ID_DEFAULT_HELP 0xE147
// Help context bases: a command or control id, a dialog template or bar id.
#define HID_BASE_COMMAND 0x00010000UL
#define HID_BASE_RESOURCE 0x00020000UL
#define ID_INDICATOR_KANA 0xE700
#define ID_INDICATOR_CAPS 0xE701
#define ID_INDICATOR_NUM 0xE702
#define ID_INDICATOR_SCRL 0xE703
#define ID_VIEW_TOOLBAR 0xE800
#define ID_VIEW_STATUS_BAR 0xE801
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_PREVIEW_BAR 0xE802
#define AFX_IDW_DIALOGBAR 0xE805
#define AFX_IDW_PANE_FIRST 0xE900
// The id a view keeps, hidden, while the print preview takes its place.
#define AFX_IDW_PANE_SAVE 0xEA21
// The print preview's accelerators: Page Down, Page Up and Esc.
#define AFX_IDR_PREVIEW_ACCEL 30997
// The print preview's sheet numbers on the message line: the one-sheet and
// the two-sheet form, separated by '\n'.
#define AFX_IDS_PREVIEWPAGEDESC 0xF038
// The message line's idle text.
#define AFX_IDS_IDLEMESSAGE 0xE001

// Standard prompts of the library (string resource numbers). A program's own
// string table may carry them; otherwise AfxLoadStandardString supplies the
// built-in text.
#define AFX_IDP_INVALID_FILENAME 61696
#define AFX_IDP_FAILED_TO_OPEN_DOC 61697
#define AFX_IDP_FAILED_TO_SAVE_DOC 61698
#define AFX_IDP_ASK_TO_SAVE 61699
#define AFX_IDP_FAILED_TO_CREATE_DOC 61700
#define AFX_IDP_FAILED_TO_START_PRINT 61702
#define AFX_IDP_COMMAND_FAILURE 61705
#define AFX_IDP_FAILED_MAPI_LOAD 61840
#define AFX_IDP_INVALID_MAPI_DLL 61841
#define AFX_IDP_FAILED_MAPI_SEND 61842
