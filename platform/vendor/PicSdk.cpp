// Stand-in of the printer software's SDK library: its presence is all the
// album program looks for.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
