// Reads class-library strings and values from arbitrary archive bytes: every
// input must end in a result or a CArchiveException, never a crash or a huge
// allocation. The strings read are stored, loaded back equal and stored
// again to the same bytes.
#include "platform/mfc/Archive.h"
#include "platform/mfc/String.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Aborting makes the fuzzer record the input as a failure; returning would let it pass.
[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

// A file in memory over the given bytes, which writes grow.
class MemoryFile : public CFile {
public:
    explicit MemoryFile(std::vector<uint8_t> bytes = {}) : bytes_(std::move(bytes)) {}
    UINT Read(void *buffer, UINT count) override
    {
        // pos_ never exceeds the size, since Seek refuses to go past the end and Write grows the
        // vector first, so the subtraction cannot wrap. At the end the read returns 0.
        const size_t n = bytes_.size() - pos_ < count ? bytes_.size() - pos_ : count;
        // An empty vector may have a null data pointer, which must not reach memcpy.
        if (n)
            std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return static_cast<UINT>(n);
    }
    void Write(const void *buffer, UINT count) override
    {
        // Writing inside the present bytes overwrites them; only the part past the end grows the
        // vector.
        if (pos_ + count > bytes_.size())
            bytes_.resize(pos_ + count);
        if (count)
            std::memcpy(bytes_.data() + pos_, buffer, count);
        pos_ += count;
    }
    ULONGLONG Seek(LONGLONG offset, UINT from) override
    {
        const LONGLONG base = from == current ? static_cast<LONGLONG>(pos_) : from == end ? bytes_.size() : 0;
        const LONGLONG at = base + offset;
        // The end itself is a valid position, for appending; one byte further throws.
        if (at < 0 || at > static_cast<LONGLONG>(bytes_.size()))
            AfxThrowFileException(CFileException::badSeek);
        pos_ = static_cast<size_t>(at);
        return pos_;
    }
    ULONGLONG GetPosition() const override { return pos_; }
    ULONGLONG GetLength() const override { return bytes_.size(); }
    void Flush() override {}
    void Close() override {}
    void Abort() override {}

    const std::vector<uint8_t> &bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
};

std::vector<uint8_t> store(const std::vector<CString> &strings)
{
    MemoryFile file;
    CArchive ar(&file, CArchive::store, 512);
    for (const CString &s : strings)
        ar << s;
    // The archive buffers its output, so closing it must come before the bytes are taken or the
    // tail would be missing.
    ar.Close();
    return file.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<CString> strings;
    {
        MemoryFile file(std::vector<uint8_t>(data, data + size));
        CArchive ar(&file, CArchive::load, 512);
        try {
            // Bounds the work for one input. A shorter input ends the loop through the exception,
            // and the strings read until then are kept.
            for (int i = 0; i < 64; ++i) {
                CString s;
                ar >> s;
                // Stored before MakeUpper, so the round trip below works on the strings as they
                // were read.
                strings.push_back(s);
                s.MakeUpper();
                (void)s.ReverseFind('\\');
                (void)s.Find("\x95\x5c");
            }
        } catch (CException *e) {
            e->Delete();
        }
    }
    const std::vector<uint8_t> once = store(strings);
    MemoryFile file(once);
    CArchive ar(&file, CArchive::load, 512);
    try {
        // Reads exactly as many strings as were stored, so an exception here means that storing
        // lost something.
        for (const CString &s : strings) {
            CString back;
            ar >> back;
            if (back != s)
                fail("a stored string loads back as another");
        }
    } catch (CException *e) {
        e->Delete();
        fail("a stored string does not load");
    }
    // Storing must depend on the strings alone: a second pass has to give the same bytes.
    if (store(strings) != once)
        fail("the strings store to other bytes");
    return 0;
}
