#pragma once
// Identifiers of the parts palette: its controls, the notifications between
// the part list, the palette and the content window, and its resources (the
// folder trees' five pictures; the drag cursors stand in the program's
// script, mail/program/resource.h).
#define IDC_PART_SPLITTER 3001
#define IDC_PART_PASTE 3002
#define IDC_PART_SIZE 3004
#define IDC_PART_CLOSE 3004
#define IDC_PART_TABS 3005
#define IDC_PART_DISC_TREE 3006
#define IDC_PART_STAMP_TREE 3007
#define IDC_PART_SHELL_TREE 3008
#define IDC_PART_LIST 3009
#define IDN_PART_PASTE 3110
#define IDB_PART_TREE_FIRST 3131
#define IDC_PART_CURSOR_DROP 3136
#define IDC_PART_CURSOR_NO_DROP 3137
