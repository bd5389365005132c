#pragma once
#include "framework/core/String.h"

// The POP password as the settings file stores it.
//
// Older files hold it scrambled under the program's scramble key
// (mailServiceSettings.scrambleKey): "##", the start index and the byte count
// as four lower-case hexadecimal digits each, then each byte plus the key's
// character at the running index (wrapping to 0) as four digits. Anyone with
// the file and the program reads that form back, so the file now holds the
// password protected for the user: "#D" and the protected blob in hex.

// The scrambled form; an absent password gives the empty string. The start
// index comes from the C library's generator seeded with the time.
QZ::String scramblePassword(const char *text);
// ... with the start index given (0 to the key's length - 1).
QZ::String scramblePassword(const char *text, int startIndex);
// The password of a scrambled form: empty for an absent text, one not
// beginning with "##" or a start index beyond the key; a character that is
// no hexadecimal digit counts as 0; decoding stops where the text ends.
QZ::String unscramblePassword(const char *text);

// What the file stores for a password: the protected form ("#D..."); the
// empty string for an absent password or when protection fails.
QZ::String storedPassword(const QZ::String &password);
// The password of a stored text in either form; empty for anything else
// and for a protected blob that does not unprotect.
QZ::String passwordFromStored(const char *stored);
