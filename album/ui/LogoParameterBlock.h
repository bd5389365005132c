#pragma once
// The block both functions of the logo library are handed: thirteen 32-bit
// words (the main window, the source-data block in and out, the fixed
// settings and the four callbacks).
#include <windows.h>

#include <cstdint>

struct LogoParameterBlock {
    uint32_t words[13];
};
static_assert(sizeof(LogoParameterBlock) == 52, "thirteen words");

// The callbacks the library calls (standard calling convention).
int __stdcall logoChooseFile(char *buffer, const char *title, HWND owner, uint32_t option);
HGLOBAL __stdcall logoLoadImage(const char *path, int *width, int *height);
BOOL __stdcall logoChooseColour(COLORREF *colour);
BOOL __stdcall logoShowHelp();

// A fresh block over the main window and the source-data block (0 for a
// new logo).
LogoParameterBlock makeLogoParameterBlock(HWND mainWindow, HGLOBAL sourceData);
