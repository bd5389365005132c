// Reads class-library strings and values from arbitrary archive bytes: every
// input must end in a result or a CArchiveException, never a crash or a huge
// allocation.
#include "platform/mfc/Archive.h"
#include "platform/mfc/String.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// A read-only file over the fuzzer's bytes.
class BytesFile : public CFile {
public:
    BytesFile(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    UINT Read(void *buffer, UINT count) override
    {
        const size_t n = size_ - pos_ < count ? size_ - pos_ : count;
        std::memcpy(buffer, data_ + pos_, n);
        pos_ += n;
        return static_cast<UINT>(n);
    }
    ULONGLONG Seek(LONGLONG offset, UINT from) override
    {
        const LONGLONG base = from == current ? static_cast<LONGLONG>(pos_) : from == end ? size_ : 0;
        const LONGLONG at = base + offset;
        if (at < 0 || at > static_cast<LONGLONG>(size_))
            AfxThrowFileException(CFileException::badSeek);
        pos_ = static_cast<size_t>(at);
        return pos_;
    }
    ULONGLONG GetPosition() const override { return pos_; }
    ULONGLONG GetLength() const override { return size_; }
    void Close() override {}
    void Abort() override {}

private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    BytesFile file(data, size);
    CArchive ar(&file, CArchive::load, 512);
    try {
        for (int i = 0; i < 64; ++i) {
            CString s;
            ar >> s;
            s.MakeUpper();
            (void)s.ReverseFind('\\');
            (void)s.Find("\x95\x5c");
        }
    } catch (CException *e) {
        e->Delete();
    }
    return 0;
}
