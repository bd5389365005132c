#pragma once
#include "framework/core/BuffArc.h"

namespace QZ {
namespace FWindow {

// The whole file into the archive (emptied first, then rewound). A file
// that cannot be opened throws the class library's CFileException*.
void readWholeFile(const char *path, BuffArc &out);
// Whether the file can be opened for reading.
bool canOpenFile(const char *path);
// Writes the bytes under a temporary name beside the path, then puts that
// file in the path's place, so that a failure leaves the old file whole.
// False when the file could not be written or replaced.
bool writeFileReplacing(const char *path, const BuffArc &bytes);
// Replaces the target by the source file (win32/ and host/ each give one).
bool replaceFile(const char *source, const char *target);

} // namespace FWindow
} // namespace QZ
