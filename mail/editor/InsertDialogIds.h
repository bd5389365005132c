#pragma once
// Templates and control ids of the editor's insert dialogs
// (EditorDialogs.rc).

#define IDD_EDITOR_LINK 132
#define IDD_EDITOR_MAILTO 133
#define IDD_EDITOR_PICTOGRAPHS 137
#define IDD_EDITOR_PICTURE_SIZE 141

#define IDC_EDITOR_LINK_TEXT 1004
#define IDC_EDITOR_PICT_CATEGORIES 1013
#define IDC_EDITOR_PICT_LIST 1014
#define IDC_EDITOR_PICT_GRIP 1015
#define IDC_EDITOR_SIZE_SLIDER 1039
#define IDC_EDITOR_SIZE_EDIT 1040
