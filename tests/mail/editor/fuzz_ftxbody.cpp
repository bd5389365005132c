// Mail document bodies from arbitrary bytes: read or refused with bad data,
// never more; a body that reads writes and reads again to the same bytes.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/tiles/MemArc.h"
#include "mail/editor/FHText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QZ::MemArc in(const_cast<uint8_t *>(data), static_cast<int>(size));
    std::unique_ptr<FHText> doc;
    try {
        doc.reset(new FHText(in));
    } catch (QZ::Err e) {
        if (e != QZ::ErrBadData) {
            std::fprintf(stderr, "reader raised %d\n", static_cast<int>(e));
            std::abort();
        }
        return 0;
    }
    QZ::BuffArc once, twice;
    doc->write(once);
    QZ::MemArc again(const_cast<uint8_t *>(once.data()), once.size());
    FHText back(again);
    back.write(twice);
    if (once.size() != twice.size() || std::memcmp(once.data(), twice.data(), static_cast<size_t>(once.size())) != 0) {
        std::fprintf(stderr, "round trip differs\n");
        std::abort();
    }
    return 0;
}
