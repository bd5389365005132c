#pragma once
// Resource ids of the mail program's script.

// The frame's icon, menu, accelerators and title.
#define IDR_MAINFRAME 128
#define IDD_ABOUTBOX 100
#define IDB_ABOUT 158

// The editing surface's cursor and the cursors of a part dragged from the
// parts palette over the window that takes it and elsewhere.
#define IDC_CONTENT 153
#define IDC_PART_DROP 3136
#define IDC_PART_NO_DROP 3137
