// The bookshelf's two readers meet arbitrary bytes; the first byte picks
// the reader. The index reader takes a file the bytes stand in for and ends
// quietly on any fault, keeping no more names than the bytes could hold;
// the summary reader lets out only the bad-data error (and, from the spine
// picture, exhausted tiles or memory), and no count or length read drives
// an allocation or a skip past the end.
#include "album/model/AlbumIndex.h"
#include "album/model/LumoroStat.h"
#include "framework/bitmap/files/QZB.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "platform/mfc/File.h"
#include "tests/support/FuzzChecks.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A read-only file over the fuzzer's bytes.
class BytesFile : public CFile {
public:
    BytesFile(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    UINT Read(void *buffer, UINT count) override
    {
        const size_t n = std::min<size_t>(count, size_ - at_);
        std::memcpy(buffer, data_ + at_, n);
        at_ += n;
        return static_cast<UINT>(n);
    }
    ULONGLONG Seek(LONGLONG offset, UINT from) override
    {
        const long long base = from == begin ? 0 : from == current ? static_cast<long long>(at_) : size_;
        const long long to = base + offset;
        at_ = to < 0 ? 0 : std::min<size_t>(static_cast<size_t>(to), size_);
        return at_;
    }
    ULONGLONG GetPosition() const override { return at_; }
    ULONGLONG GetLength() const override { return size_; }
    void Close() override {}
    void Abort() override {}

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t selector = data[0];
    ++data;
    --size;
    if (selector & 1) {
        BytesFile file(data, size);
        AlbumIndex index;
        index.readFrom(file);
        if (static_cast<size_t>(index.count) > size)
            std::abort();
        return 0;
    }
    QZ::BuffArc arc;
    if (size)
        arc.write(data, static_cast<int>(size));
    arc.seek(0);
    try {
        Quillmere::LumoroIO io;
        if (Quillmere::LumoroStat::readData(arc, static_cast<int64_t>(size), io)) {
            if (arc.tell() > static_cast<int>(size))
                std::abort();
            std::unique_ptr<QZ::QZB> spine(Quillmere::LumoroStat::readSpine(arc));
        }
    } catch (QZ::Err e) {
        QZFuzz::expectRefusal(e);
    }
    return 0;
}
