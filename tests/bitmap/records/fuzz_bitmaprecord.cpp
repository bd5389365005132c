// The bitmap record reader meets arbitrary bytes (the first byte picks the
// record version). A tree it takes is written at that version, read again
// and written once more: the two writes must be the same bytes. Versions up
// to 2 map newer blend codes to older ones on every write (12 goes as 1030,
// 1030 as 8), so there the second and third writes are compared. A
// version-0 write computes every pixel of a gradient layer (it goes
// flattened), so large ones are left to the other versions.
#include "framework/bitmap/records/BitmapRecord.h"
#include "framework/core/BuffArc.h"
#include "tests/tiles/FuzzUtil.h"

#include <cstring>
#include <memory>

using namespace QZ;

namespace {

// The pixels of the gradient layers of a tree.
int64_t gradientArea(const FBitmap *b)
{
    if (!b)
        return 0;
    int64_t area = b->kind() == FBitmap::KindGrad ? static_cast<int64_t>(b->width) * b->height : 0;
    for (int i = 0; i < b->layerCount(); ++i)
        area += gradientArea(b->layerAt(i));
    for (int i = 0; i < b->childCount(); ++i)
        area += gradientArea(b->childAt(i));
    return area;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int version = data[0] % 5;
    BuffArc in;
    in.version = version;
    in.write(data + 1, static_cast<int>(size - 1));
    in.seek(0);
    std::unique_ptr<FBitmap> b;
    if (!QZFuzz::readOrRefuse([&] { b.reset(FBitmap::createFromRecord(in, nullptr, nullptr)); }) || !b)
        return 0;
    if (version == 0 && gradientArea(b.get()) > (1 << 18))
        return 0;
    auto writeOf = [version](FBitmap &bitmap) {
        auto arc = std::make_unique<BuffArc>();
        arc->version = version;
        bitmap.save(*arc, nullptr, nullptr, nullptr);
        arc->seek(0);
        return arc;
    };
    auto readOf = [](BuffArc &arc) {
        std::unique_ptr<FBitmap> again;
        QZFuzz::readOrRefuse([&] { again.reset(FBitmap::createFromRecord(arc, nullptr, nullptr)); });
        if (!again)
            QZFuzz::mismatch("written record does not read");
        return again;
    };
    std::unique_ptr<BuffArc> first = writeOf(*b);
    std::unique_ptr<FBitmap> again = readOf(*first);
    if (version <= 2) {
        first = writeOf(*again);
        again = readOf(*first);
    }
    std::unique_ptr<BuffArc> second = writeOf(*again);
    if (first->size() != second->size() ||
        std::memcmp(first->data(), second->data(), static_cast<size_t>(first->size())))
        QZFuzz::mismatch("record bytes");
    return 0;
}
