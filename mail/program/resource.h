#pragma once
// Resource ids of the mail program's script.

// The frame's icon, menu, accelerators and title.
#define IDR_MAINFRAME 128
#define IDD_ABOUTBOX 100
#define IDB_ABOUT 158
