#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace QZ {
namespace FWindow {

// Help maps: text files of lines "HIDname 0x1234" whose entries go into one
// table for the program, in the order read (the first of a name wins).

// Appends the entries of one map; a file that cannot be opened adds
// nothing. A line is used when it begins with "HID" and its second
// white-space separated token is "0x" (or "0X") and hexadecimal digits;
// lines longer than 1,999 characters are skipped.
void readHelpMap(const char *path);
// The same over a map's text.
void readHelpMapText(const char *text, size_t size);
// The id of the first entry of that name (case-sensitive), -1 when none.
int32_t lookupHelpId(const char *name);
// The help id of a named object of a window ("HIDFWDOBJ_<window>_<object>"),
// else, with the fallback, of the window ("HIDFWD_FWD_<window>"); -1 when
// there is none.
int32_t findHelpId(const char *windowName, const char *objectName, bool windowFallback);
// The help-id form of a name: a double-byte character becomes "KK", a to z
// A to Z, A to Z and 0 to 9 stay, any other byte '_'; a lead byte at the
// end ends it.
std::string toHelpIdPart(const char *name);
// Empties the table (the program does so at its end; tests between cases).
void clearHelpTable();

} // namespace FWindow
} // namespace QZ
