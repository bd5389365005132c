#include "platform/mfc/Mbcs.h"

// The host tree has no code page tables: ASCII passes, anything else becomes
// '?'. Only the Windows tree shows stored Unicode strings to a user.
CString Mbcs932::fromUtf16(const BYTE *units, int count)
{
    CString out;
    for (int i = 0; i < count; ++i) {
        const unsigned u = units[2 * i] | (units[2 * i + 1] << 8);
        out += u < 0x80 ? static_cast<char>(u) : '?';
    }
    return out;
}
