// The QZF reader and probe, and the "Stat" stream reader, meet random bytes: only bad data, exhausted tile
// pools or memory may come out.
#include "framework/bitmap/files/QZF.h"
#include "framework/bitmap/files/QZFInfo.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/Err.h"
#include "framework/tiles/MemArc.h"
#include "tests/support/FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace QZ;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (int road = 0; road < 4; ++road) {
        MemArc a(const_cast<uint8_t *>(data), static_cast<int>(size));
        char block[644];
        int length = 644;
        try {
            if (road == 3) {
                CString texts[3];
                readQZFStatStream(a, texts);
            } else if (road == 2) {
                QZFProbe p;
                probeQZF(a, &p, block, &length, kQZFInfoBlockType);
            } else {
                std::unique_ptr<FBitmap> b(readQZF(a, road == 1, nullptr, block, &length, kQZFInfoBlockType, 2, -1));
            }
        } catch (Err e) {
            QZFuzz::expectRefusal(e);
        }
    }
    return 0;
}
