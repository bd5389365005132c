#pragma once
// Fields of the album's own records: a string is an int32 length counting
// the terminating NUL, then the bytes with the NUL; a record ends with a
// reserved pair (flag, size; written 0, 0; a reader skips size bytes when the
// flag is set) and the end mark -1.
#include "platform/mfc/String.h"

namespace QZ {
class ARCBase;
}

void writeStringField(QZ::ARCBase &archive, const CString &text);
// The text up to the first NUL of the stored bytes; a length of 0 or less
// is the empty text. A length above 1 MiB is bad data (QZ::ErrBadData).
CString readStringField(QZ::ARCBase &archive);
void writeRecordEnd(QZ::ARCBase &archive);
// False for a flag of 0 with a size, or an end mark other than -1.
bool readRecordEnd(QZ::ARCBase &archive);
