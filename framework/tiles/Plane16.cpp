#include "framework/tiles/Plane16.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace QZ {

void Plane16::allocData(bool fill)
{
    if (data)
        return;
    const int64_t n = static_cast<int64_t>(stride) * height;
    if (n > 0) {
        int32_t *header = static_cast<int32_t *>(::operator new(static_cast<size_t>(n) * 2 + 8));
        header[0] = 1;
        header[1] = 0;
        data = reinterpret_cast<uint16_t *>(header + 2);
        if (fill) {
            if ((constant >> 8) == (constant & 0xFF)) {
                std::memset(data, constant & 0xFF, static_cast<size_t>(n) * 2);
            } else {
                for (int64_t i = 0; i < n; ++i)
                    data[i] = constant;
            }
        }
    }
    modified = 1;
}

void Plane16::releaseData()
{
    if (!data)
        return;
    int32_t *header = reinterpret_cast<int32_t *>(data) - 2;
    data = nullptr;
    if (--header[0] <= 0)
        ::operator delete(header);
}

} // namespace QZ
