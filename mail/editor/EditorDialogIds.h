#pragma once
// Templates and controls of the editor's dialogs (mail/editor/EditorDialogs.rc).

// The background dialog.
#define IDD_BACKGROUND 135
#define IDC_BG_PREVIEW 1010
#define IDC_BG_PICTURE 1011
#define IDC_BG_COLOR 1012
#define IDC_BG_RESET 1013
