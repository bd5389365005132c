#pragma once
// Resource ids of the album view: its cursors and its zoom commands.

// Cursors of the tool host's cursor kinds.
#define IDC_VIEW_CURSOR_139 139
#define IDC_VIEW_CURSOR_140 140
#define IDC_VIEW_CURSOR_141 141
#define IDC_VIEW_CURSOR_142 142
#define IDC_VIEW_CURSOR_143 143
#define IDC_VIEW_CURSOR_144 144
#define IDC_VIEW_CURSOR_145 145
#define IDC_VIEW_CURSOR_146 146
// Cursors of the command panel's tools 1 to 9 (select, line, arc, rectangle,
// ellipse, star, filled rectangle, filled ellipse, filled star).
#define IDC_VIEW_TOOL_CURSOR_FIRST 251
#define IDC_VIEW_TOOL_CURSOR_LAST 259

// Zoom commands.
#define ID_VIEW_ZOOM_AUTO 32857
#define ID_VIEW_ZOOM_IN 32858
#define ID_VIEW_ZOOM_OUT 32860

// The context-menu key's command.
#define ID_VIEW_CONTEXT_MENU 32846

// The view's context menus, by what is selected.
#define IDR_VIEW_MENU_PHOTO 240
#define IDR_VIEW_MENU_SEVERAL 241
#define IDR_VIEW_MENU_NONE 242
#define IDR_VIEW_MENU_IMAGE 243
#define IDR_VIEW_MENU_TEXT_FRAME 244
#define IDR_VIEW_MENU_SHAPE_TEXT 245
#define IDR_VIEW_MENU_LOGO 246
#define IDR_VIEW_MENU_EMPTY_CELL 247
#define IDR_VIEW_MENU_PICTURE 321
