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

// The photo import commands.
#define ID_VIEW_IMPORT_MEMORY 32780
#define ID_VIEW_IMPORT_FOLDER 32782
#define ID_VIEW_IMPORT_FILES 32783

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

// The edit commands.
#define ID_VIEW_EDIT_UNDO 57643
#define ID_VIEW_EDIT_REDO 57644
#define ID_VIEW_EDIT_CUT 57635
#define ID_VIEW_EDIT_COPY 57634
#define ID_VIEW_EDIT_PASTE 57637
#define ID_VIEW_EDIT_DUPLICATE 32771
#define ID_VIEW_EDIT_CLEAR 57632
#define ID_VIEW_EDIT_SELECT_ALL 57642
#define ID_VIEW_EDIT_SELECT_NONE 32820
#define ID_VIEW_MARKER_INSERT 32776
#define ID_VIEW_MARKER_EDIT 32843
#define ID_VIEW_MARKER_REMOVE 32777
#define ID_VIEW_GRID 32822
#define ID_VIEW_SNAP 32823
#define ID_VIEW_PREVIOUS_PAGE 32778
#define ID_VIEW_NEXT_PAGE 32779
// Centring the selection on the visible side of the spread: the menu's
// (photos and frames only) and the one the book sends after a move.
#define ID_VIEW_CENTRE 32787
#define ID_VIEW_CENTRE_ANY 32850

// The text edits of a shape text and of a text frame or caption.
#define ID_VIEW_SHAPE_TEXT_EDIT 32808
#define ID_VIEW_TEXT_FRAME_EDIT 32810
// Frames and texts, arranging and transforming the selection.
#define ID_VIEW_INSERT_PHOTO_FRAME 32784
#define ID_VIEW_INSERT_TEXT_FRAME 32786
#define ID_VIEW_INSERT_SHAPE_TEXT 32829
#define ID_VIEW_FIT 32788
#define ID_VIEW_TO_FRONT 32789
#define ID_VIEW_TO_BACK 32790
#define ID_VIEW_LOCK 32791
#define ID_VIEW_UNLOCK 32792
#define ID_VIEW_RESET_SIZE 32794
#define ID_VIEW_BITMAP_FRAME 32795
#define ID_VIEW_BITMAP_FRAME_REMOVE 32796
#define ID_VIEW_CLIP_PHOTO 32797
#define ID_VIEW_FLIP_VERTICAL 32798
#define ID_VIEW_FLIP_HORIZONTAL 32799
#define ID_VIEW_ROTATE_180 32800
#define ID_VIEW_ROTATE_LEFT 32801
#define ID_VIEW_ROTATE_RIGHT 32802
#define ID_VIEW_ROTATE_FREE 32803
#define ID_VIEW_ROTATE_ANGLE 32804
#define ID_VIEW_SCALE 32806
#define ID_VIEW_MESH 32832
#define ID_VIEW_REVERT_PHOTO 32856

// Align and distribute the selection within the page.
#define ID_VIEW_ALIGN_IN_PAGE 32839
#define ID_VIEW_DISTRIBUTE_IN_PAGE 32840

// The one selected photo: the outside image editor, its thumbnail quality
// and its property dialog.
#define ID_VIEW_EXTERNAL_EDIT 32809
#define ID_VIEW_THUMBNAIL_QUALITY 32847
#define ID_VIEW_PHOTO_PROPERTY 32813

// Logos through the logo library.
#define ID_VIEW_LOGO_INSERT 32807
#define ID_VIEW_LOGO_EDIT 32841
