#pragma once
// The program's own folder and the user's shell folders. Buffers are 260
// bytes (MAX_PATH); paths are code page 932 text.
#include "platform/mfc/String.h"

// Appends '\' unless the text already ends with a backslash character (a
// double-byte character whose trail byte is 0x5C does not count). Sets the C
// run-time locale to "Japanese" for the whole process, once, as the
// programs' text functions expect. `size` bounds the buffer.
void appendBackslash(char *buffer, int size = 260);
// The path in the form the shell gives it (long names), into a 260-byte
// destination.
void displayNameToPath(char *destination, const char *path);
// The folder of the program file, long form, with a trailing backslash.
void getModuleFolder(char *buffer);
// CSIDL_APPDATA\Morlang\Lumoro\ (both created); the program folder when the
// shell has no such folder. Always true.
bool getAppDataFolder(CString &out);
// CSIDL_PERSONAL with a trailing backslash; the program folder when the shell
// has none. Always true.
bool getMyDocumentsFolder(CString &out);
// A shell folder by CSIDL with a trailing backslash; false (and empty) when
// the shell gives no path.
bool getShellFolder(int csidl, CString &out);
