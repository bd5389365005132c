#include "platform/mfc/Mbcs.h"

#include "platform/mfc/Win.h"

#include <vector>

CString Mbcs932::fromUtf16(const BYTE *units, int count)
{
    if (count <= 0)
        return CString();
    std::vector<WCHAR> wide(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        wide[static_cast<size_t>(i)] = static_cast<WCHAR>(units[2 * i] | (units[2 * i + 1] << 8));
    const int n = WideCharToMultiByte(932, 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
    CString out;
    if (n > 0) {
        WideCharToMultiByte(932, 0, wide.data(), count, out.GetBuffer(n), n, nullptr, nullptr);
        out.ReleaseBuffer(n);
    }
    return out;
}
