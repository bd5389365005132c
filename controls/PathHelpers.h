#pragma once
// Free functions on file-system paths held as CString, shared by both
// programs. Paths are code page 932 text; every search for a separator steps
// over double-byte characters, so a trail byte 0x5C (as in 表) is never taken
// for a backslash. None of them throws: failures give false or empty text.
#include "platform/mfc/String.h"

// A copy with every '/' replaced by '\'.
CString normaliseSeparators(const CString &path);
// False below 2 characters; else whether the last character (separators
// normalised) is a separator.
bool endsWithSeparator(const CString &path);
// The path without its last component (a final separator is dropped
// first); empty when no separator is left.
CString getParentFolderPath(const CString &path);
// "C:" or empty.
CString getDrive(const CString &path);
// The four parts of a path: drive ("C:"), folder (ending with its separator),
// name and extension (with its dot).
void splitPath(const CString &path, CString &drive, CString &folder, CString &name, CString &extension);
// The path the four parts build (at most 260 characters; a longer result is
// cut at a character boundary).
CString makePath(const CString &drive, const CString &folder, const CString &name, const CString &extension);
// A drive path ("C:...") or a network path ("\\...").
bool isAbsolutePath(const CString &path);
bool pathExists(const CString &path);
bool isDirectoryPath(const CString &path);
bool isFilePath(const CString &path);
// "C:" or "C:\" (2 or 3 characters).
bool isDriveRoot(const CString &path);
// The path, or its short (8.3) form when the long and short forms differ only
// in the last component.
CString getComparablePath(const CString &path);
// Whether the two paths name the same file or folder.
bool pathsEqual(const CString &a, const CString &b);
// Whether the path lies in the folder or below it.
bool isInsideFolder(const CString &folder, const CString &path);
// Creates a folder and its missing parents; true when the folder exists
// afterwards. Parents made before a failure stay.
bool createFolderTree(const CString &path);

// Byte-wise case-insensitive comparison of the first n bytes (ASCII letters
// fold), as path prefix tests compare.
int comparePathPrefix(const char *a, const char *b, int n);
// Offset of the last '\' of the text that is a character of its own, or -1.
int findLastSeparator(const char *text, int length);
