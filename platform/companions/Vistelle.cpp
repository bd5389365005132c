// Stand-in for the slide-show player: a small valid program that ends at
// once. The export only copies it and appends its data area.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
