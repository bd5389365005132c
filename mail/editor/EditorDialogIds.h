#pragma once
// Templates and controls of the editor's dialogs (mail/editor/EditorDialogs.rc).

// The background dialog.
#define IDD_BACKGROUND 135
#define IDC_BG_PREVIEW 1010
#define IDC_BG_PICTURE 1011
#define IDC_BG_COLOR 1012
#define IDC_BG_RESET 1013

// The template dialog.
#define IDD_TEMPLATE 138
#define IDC_TPL_GRID 1007
#define IDC_TPL_LARGE 1010
#define IDC_TPL_FOLDER 1016
#define IDC_TPL_BROWSE 1017

// The HTML preview dialog.
#define IDD_HTML_PREVIEW 130
#define IDC_PREVIEW_BROWSER 1001
#define IDC_PREVIEW_GRIP 1015
