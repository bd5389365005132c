// The parts-archive reader meets arbitrary bytes, as a file (through a file
// object over the input) and as a chunk list in memory (the input itself):
// every entry is read the way the stamp list and the trees read it. Nothing
// may be allocated beyond the input's size, a count must agree with the
// chunks a lookup finds, and the memory reader's cursor must stay in its
// span.
#include "album/dialogs/NIIntFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The input as a read-only file.
class InputFile : public CFile {
public:
    InputFile(const uint8_t *data, size_t size) : data(data), size(size) {}
    UINT Read(void *buffer, UINT count) override
    {
        const size_t n = at < size ? std::min<size_t>(count, size - at) : 0;
        std::memcpy(buffer, data + at, n);
        at += n;
        return UINT(n);
    }
    ULONGLONG Seek(LONGLONG offset, UINT from) override
    {
        const LONGLONG base = from == begin ? 0 : from == current ? LONGLONG(at) : LONGLONG(size);
        if (base + offset < 0)
            std::abort(); // the reader never seeks before the start
        at = size_t(base + offset);
        return at;
    }
    ULONGLONG GetPosition() const override { return at; }
    ULONGLONG GetLength() const override { return size; }

private:
    const uint8_t *data;
    size_t size;
    size_t at = 0;
};

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void readEntries(NIIntFile::ACIntFile &list, CFile *file, size_t size)
{
    check(list.getAlias().GetLength() <= int(size));
    int found = 0;
    while (NIIntFile::ACChunkInfo *entry = list.getChunk("file", found)) {
        check(size_t(entry->getSize()) <= size);
        entry->getEntryName();
        entry->getPixelSize();
        entry->getBodySize();
        entry->getThumbSize();
        if (file) {
            CByteArray out;
            if (entry->readBody(out, *file))
                check(size_t(out.GetSize()) <= size);
            if (entry->readThumb(out, *file, 1))
                check(size_t(out.GetSize()) <= size);
        }
        ++found;
    }
    check(found == list.getCount("file"));
    check(list.getChunk("file", found) == nullptr);
    for (const char *name : {"alia", "iend", "bpos", "name"})
        for (int i = 0; i < list.getCount(name); ++i)
            check(list.getChunk(name, i) != nullptr && list.getChunk(name, i)->getName() == NIIntFile::ACChunkName(name));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    InputFile file(data, size);
    std::unique_ptr<NIIntFile::ACIntFile> archive(NIIntFile::createIntFile(file));
    readEntries(*archive, &file, size);

    // The same bytes as a chunk list without a header, copied into a block
    // of their own size so that a read past it is seen.
    std::unique_ptr<BYTE[]> copy(new BYTE[size ? size : 1]);
    std::memcpy(copy.get(), data, size);
    const BYTE *cursor = copy.get();
    std::unique_ptr<NIIntFile::ACIntFile> list(NIIntFile::createIntFileFromMemory(cursor, int(size)));
    check(cursor >= copy.get() && cursor <= copy.get() + size);
    readEntries(*list, nullptr, size);
    return 0;
}
