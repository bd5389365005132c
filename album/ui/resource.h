#pragma once
// Resource ids of the editing window's panels and bars.

// Commands the panels send to the main window.
#define ID_TOOL_CHANGED 32826
#define ID_COLOR_CHANGED 32833
#define ID_LINEWIDTH_CHANGED 32834

// Templates.
#define IDD_PANEL_COMMAND 148
#define IDD_PANEL_OPTION 162
#define IDD_PANEL_COLOR 163
#define IDD_PANEL_PREVIEW 198

// The tool panel; the buttons use their ids as strip ids, 1013-1015 are the
// filled pictures of 1009-1011.
#define IDC_TOOL_SELECT 1006
#define IDC_TOOL_LINE 1007
#define IDC_TOOL_ARC 1008
#define IDC_TOOL_RECT 1009
#define IDC_TOOL_OVAL 1010
#define IDC_TOOL_STAR 1011
#define IDC_TOOL_FILLED 1012
#define IDB_TOOL_RECT_FILLED 1013
#define IDB_TOOL_OVAL_FILLED 1014
#define IDB_TOOL_STAR_FILLED 1015

// The option panel.
#define IDC_OPT_CONDITION_LABEL 1025
#define IDC_OPT_CONDITION 1026
#define IDC_OPT_VALUE_A 1027
#define IDC_OPT_VALUE_B 1028
#define IDC_OPT_BUTTON_A 1029
#define IDC_OPT_BUTTON_B 1030
#define IDC_OPT_RADIUS_LABEL 1031
#define IDC_OPT_RADIUS 1032
#define IDC_OPT_RADIUS_UNIT 1033
#define IDC_OPT_CORNERS_LABEL 1034
#define IDC_OPT_CORNERS 1035
#define IDC_OPT_CORNERS_UNIT 1036
#define IDC_OPT_RATIO_LABEL 1037
#define IDC_OPT_RATIO 1038
#define IDC_OPT_RATIO_UNIT 1039
#define IDC_OPT_LINE1 1040
#define IDC_OPT_LINE2 1041
#define IDB_OPT_CONDITIONS 1042
#define IDB_OPT_LINE_CONDITIONS 1043
#define IDC_OPT_LINE3 1044

// The colour panel.
#define IDC_COLOR_PALETTE 1045
#define IDC_COLOR_SAMPLE 1046
#define IDC_LINE_PALETTE 1047
#define IDC_LINE_SAMPLE 1048
#define IDC_OPACITY_LABEL 1049
#define IDC_OPACITY_SLIDER 1050
#define IDC_OPACITY_EDIT 1051
#define IDC_OPACITY_UNIT 1052

// The print preview bar.
#define IDC_PREVIEW_ZOOM 1138
#define IDC_PREVIEW_LABEL 1139
#define IDB_PREVIEW_PRINT 1140
#define IDB_PREVIEW_PREV 1141
#define IDB_PREVIEW_NEXT 1142
#define IDB_PREVIEW_CLOSE 1143
#define IDC_PREVIEW_1144 1144

// Shared with the controls: the disabled-slider checkerboard and the spin
// band cursor.
#define IDB_CHECKER 161
#define IDC_SPIN_BAND 196

// The main frame: icon, menus and accelerators of the start page (128) and
// of editing (129).
#define IDR_MAINFRAME 128
#define IDR_MENU_EDIT 129
#define IDC_PAGE_LIST 1003
// Its bars.
#define IDW_MAIN_PANEL 130
#define IDW_STATUS_BAR 131
#define IDW_TOOL_BAR 132
#define IDW_RULER_HOR 133
#define IDW_RULER_VER 134
#define IDW_MENU_BAR 135
#define IDW_MODE_BAR 156
#define IDD_STATUS_BAR 235
// Commands the frame handles.
#define ID_VIEW_PARTS_PALETTE 32814
#define ID_VIEW_RULERS 32821
#define ID_FILE_CLOSE_ALBUM 32863
#define ID_LAYOUT_CHANGED 32837
#define ID_PAPER_CHANGED 32838
// The main panel's and mode bar's commands.
#define ID_FILE_NEW_ALBUM 32852
#define ID_FILE_NEW_PREVIOUS 32816
#define ID_FILE_REOPEN 32867
// The status bar's and tool bar's pictures and menus.
#define IDB_SIZE_GRIP 275
#define IDR_MENU_POSITION 230
#define IDR_MENU_PAGE 306
