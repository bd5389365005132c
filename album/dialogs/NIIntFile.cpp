/*
 * Reads lists of chunks, each made of a big-endian length, a four-byte name and a payload. A list
 * over a file skips a NUL-terminated header and then reads on only as far as a query needs, while
 * a list over memory is parsed at once. A payload can itself be parsed as such a list, whose
 * entries give the sizes and offsets of larger data elsewhere in the archive. Chunks belong to
 * their list, and the file is borrowed, so it has to outlive any query that may still read.
 */
#include "album/dialogs/NIIntFile.h"

#include "platform/mfc/Map.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace NIIntFile {

// Takes exactly four bytes, so the name must supply at least that many.
ACChunkName::ACChunkName(const char *name) { *this = fromBytes(reinterpret_cast<const BYTE *>(name)); }

ACChunkName ACChunkName::fromBytes(const BYTE bytes[4])
{
    ACChunkName n;
    // The first character lands in the low byte on any machine: "iend" becomes 0x646E6569.
    n.value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return n;
}

} // namespace NIIntFile

// The map of a list hashes a name as its value shifted right by 4 (into 17
// buckets).
template <> inline UINT HashKey<NIIntFile::ACChunkName>(NIIntFile::ACChunkName key) { return key.value >> 4; }

namespace N9hSJg {

using NIIntFile::ACChunkInfo;
using NIIntFile::ACChunkName;
using NIIntFile::kMaxLength;

const ACChunkName kEnd("iend");

// The chunks of one name in file order.
using CChunkArray = CTypedPtrArray<CPtrArray, ACChunkInfo *>;
// Each name's array is owned by the list.
using CMapNameToChunkArray = CMap<ACChunkName, ACChunkName, CChunkArray *, CChunkArray *>;

// Bytes 00 00 01 02 give 258; a set top bit gives a negative number, which checkedLength turns
// into 0.
int bigEndian(const BYTE *b) { return int(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]); }

int checkedLength(int length) { return length < 0 || length > kMaxLength ? 0 : length; }

class ACIntFileImp;

class ACChunkInfoImp : public ACChunkInfo {
public:
    explicit ACChunkInfoImp(ACChunkName name) : name(name) {}
    ~ACChunkInfoImp() override;

    int getSize() const override { return int(payload.GetSize()); }
    ACChunkName getName() const override { return name; }
    CSize getPixelSize() override;
    CString getEntryName() override;
    BYTE *getData() override { return payload.IsEmpty() ? nullptr : payload.GetData(); }
    const BYTE *getData() const override { return payload.IsEmpty() ? nullptr : payload.GetData(); }
    bool isEnd() const override { return name == kEnd; }
    int getBodySize(int index) override;
    bool readBody(CByteArray &out, CFile &archive, int index) override;
    int getThumbSize(int index) override;
    bool readThumb(CByteArray &out, CFile &archive, int index) override;
    // Only the first four bytes count; a shorter payload reads as 0.
    int asInt() const override { return payload.GetSize() < 4 ? 0 : bigEndian(payload.GetData()); }
    CString asString() const override;

    CByteArray payload;

private:
    // The payload's own list, built on first use.
    ACIntFileImp &entries();
    bool readPart(const char *offsetName, const char *sizeName, CByteArray &out, CFile &archive, int index);

    ACChunkName name;
    // Null until entries() is first called, then owned by this chunk.
    ACIntFileImp *entryList = nullptr;
};

class ACIntFileImp : public NIIntFile::ACIntFile {
public:
    explicit ACIntFileImp(CFile *file) : file(file) {}
    ~ACIntFileImp() override;

    CString getAlias() override { return getString("alia", "", 0); }
    int getCount(const char *name) override { return getCount(ACChunkName(name)); }
    int getCount(ACChunkName name) override;
    ACChunkInfo *getChunk(const char *name, int index) override { return getChunk(ACChunkName(name), index); }
    ACChunkInfo *getChunk(ACChunkName name, int index) override;
    CString getString(ACChunkName name, const char *defaultText, int index) override;
    int getInt(ACChunkName name, int defaultValue, int index) override;
    CString getString(const char *name, const char *defaultText, int index) override
    {
        return getString(ACChunkName(name), defaultText, index);
    }
    int getInt(const char *name, int defaultValue, int index) override
    {
        return getInt(ACChunkName(name), defaultValue, index);
    }

    // Appends the chunks of a span up to "iend" or the span's end.
    void readFromMemory(const BYTE *&cursor, int size);

private:
    CChunkArray *arrayOf(ACChunkName name) const
    {
        CChunkArray *a = nullptr;
        // Lookup leaves the map unchanged for an unknown name, where operator[] would insert an
        // entry.
        return chunks.Lookup(name, a) ? a : nullptr;
    }
    // Stores a chunk (taking it) or, for "iend", deletes it; false then.
    bool take(std::unique_ptr<ACChunkInfoImp> chunk);
    // Reads the file's next chunk into the list; the file is dropped once
    // the list has ended.
    void readNext();
    // True after the header's NUL; false at the end of the file.
    bool skipHeader();

    CMapNameToChunkArray chunks;
    // Null for a list from memory and once reading has ended, so it also tells queries that
    // nothing more can come.
    CFile *file;
    bool headerSkipped = false;
    // Where the next chunk starts: a body or thumbnail read between two
    // queries moves the shared file elsewhere.
    ULONGLONG position = 0;
};

// ---- Chunks ---------------------------------------------------------------------

ACChunkInfoImp::~ACChunkInfoImp() { delete entryList; }

ACIntFileImp &ACChunkInfoImp::entries()
{
    // Parsed once and kept. The list holds copies, so a later change to the payload does not reach
    // it.
    if (!entryList) {
        const BYTE *cursor = getData();
        entryList = new ACIntFileImp(nullptr);
        entryList->readFromMemory(cursor, getSize());
    }
    return *entryList;
}

CSize ACChunkInfoImp::getPixelSize() { return CSize(entries().getInt("horz", 0, 0), entries().getInt("vert", 0, 0)); }

CString ACChunkInfoImp::getEntryName() { return entries().getString("name", "", 0); }

int ACChunkInfoImp::getBodySize(int index) { return entries().getInt("bsiz", 0, index); }

int ACChunkInfoImp::getThumbSize(int index) { return entries().getInt("tsiz", 0, index); }

bool ACChunkInfoImp::readPart(const char *offsetName, const char *sizeName, CByteArray &out, CFile &archive,
                              int index)
{
    const int offset = entries().getInt(offsetName, 0, index);
    // A missing offset or size entry counts as 0. The read moves the archive's file position,
    // which readNext restores for its own list.
    return NIIntFile::readRange(archive, offset, entries().getInt(sizeName, 0, index), out);
}

bool ACChunkInfoImp::readBody(CByteArray &out, CFile &archive, int index)
{
    return readPart("bpos", "bsiz", out, archive, index);
}

bool ACChunkInfoImp::readThumb(CByteArray &out, CFile &archive, int index)
{
    return readPart("tpos", "tsiz", out, archive, index);
}

CString ACChunkInfoImp::asString() const
{
    const BYTE *data = getData();
    if (!data)
        return CString();
    // The text ends at the first NUL, or at the payload's end if there is none: the four bytes
    // "ab", NUL, "c" give "ab".
    const void *nul = std::memchr(data, 0, size_t(getSize()));
    const int length = nul ? int(static_cast<const BYTE *>(nul) - data) : getSize();
    return CString(reinterpret_cast<const char *>(data), length);
}

// ---- Lists ----------------------------------------------------------------------

ACIntFileImp::~ACIntFileImp()
{
    // Deletes the chunks as well as the arrays, so pointers handed out by getChunk end with the
    // list.
    for (POSITION p = chunks.GetStartPosition(); p;) {
        ACChunkName name;
        CChunkArray *array = nullptr;
        chunks.GetNextAssoc(p, name, array);
        for (INT_PTR i = 0; i < array->GetSize(); ++i)
            delete array->GetAt(i);
        delete array;
    }
}

bool ACIntFileImp::take(std::unique_ptr<ACChunkInfoImp> chunk)
{
    if (chunk->isEnd())
        return false;
    // operator[] adds an entry for a new name, and the reference lets the new array be stored
    // straight into the map.
    CChunkArray *&array = chunks[chunk->getName()];
    if (!array)
        array = new CChunkArray;
    array->Add(chunk.get());
    // Released only after Add has succeeded; if Add throws, the unique_ptr still frees the chunk.
    chunk.release();
    return true;
}

void ACIntFileImp::readFromMemory(const BYTE *&cursor, int size)
{
    const BYTE *end = cursor + (size > 0 ? size : 0);
    while (end - cursor >= 8) {
        std::unique_ptr<ACChunkInfoImp> chunk(new ACChunkInfoImp(ACChunkName::fromBytes(cursor + 4)));
        // A payload that runs past the span keeps what the span holds and
        // ends the list.
        const int length = checkedLength(bigEndian(cursor));
        // With 20 bytes left and a stated length of 30, 12 bytes follow the head and are kept.
        const int held = int(std::min<ptrdiff_t>(length, end - cursor - 8));
        cursor += 8;
        if (held > 0) {
            chunk->payload.SetSize(held);
            std::memcpy(chunk->payload.GetData(), cursor, size_t(held));
        }
        // Moved before any return, so the caller's cursor ends up behind the last chunk read,
        // including "iend".
        cursor += held;
        if (!take(std::move(chunk)) || held < length)
            return;
    }
}

bool ACIntFileImp::skipHeader()
{
    // In blocks, stepping back to the byte after the NUL: the header is
    // read byte by byte in effect, without a call per byte.
    BYTE block[512];
    for (;;) {
        const UINT got = file->Read(block, sizeof block);
        if (const void *nul = std::memchr(block, 0, got)) {
            // With 512 bytes read and the NUL at index 19, 20 are used and the file steps back
            // 492.
            const UINT used = UINT(static_cast<const BYTE *>(nul) - block) + 1;
            if (used < got)
                file->Seek(-LONGLONG(got - used), CFile::current);
            return true;
        }
        // A short block without a NUL means the file has ended.
        if (got < sizeof block)
            return false;
    }
}

namespace {

// Up to length bytes of the file into out, which grows with what arrives
// (from 64 KiB, doubling) rather than being sized to a length the file may
// not hold. False when the file ended first.
bool readPayload(CFile &file, int length, CByteArray &out)
{
    int have = 0;
    while (have < length) {
        // A length of 200000 grows the array to 65536, 131072 and then 200000 bytes.
        const int step = std::min(length - have, std::max(have, 65536));
        out.SetSize(have + step);
        const UINT got = file.Read(out.GetData() + have, UINT(step));
        have += int(got);
        if (int(got) < step) {
            // Trims the array to the bytes that arrived, so a cut-off payload carries no filler.
            out.SetSize(have);
            return false;
        }
    }
    return true;
}

} // namespace

void ACIntFileImp::readNext()
{
    // The first read starts wherever the caller left the file; later reads return to the recorded
    // position.
    if (headerSkipped && file->GetPosition() != position)
        file->Seek(LONGLONG(position), CFile::begin);
    if (!headerSkipped) {
        headerSkipped = true;
        if (!skipHeader()) {
            file = nullptr;
            return;
        }
    }
    BYTE head[8];
    if (file->Read(head, 8) != 8) {
        file = nullptr;
        return;
    }
    std::unique_ptr<ACChunkInfoImp> chunk(new ACChunkInfoImp(ACChunkName::fromBytes(head + 4)));
    const bool complete = readPayload(*file, checkedLength(bigEndian(head)), chunk->payload);
    position = file->GetPosition();
    // take runs first, so a chunk cut off by the end of the file is still stored before reading
    // stops.
    if (!take(std::move(chunk)) || !complete)
        file = nullptr;
}

int ACIntFileImp::getCount(ACChunkName name)
{
    // A count is final only when the whole list has been read, so this reads everything that
    // remains.
    while (file)
        readNext();
    const CChunkArray *array = arrayOf(name);
    return array ? int(array->GetSize()) : 0;
}

ACChunkInfo *ACIntFileImp::getChunk(ACChunkName name, int index)
{
    if (index < 0)
        return nullptr;
    // Looks before reading, so index 2 stops the file at the third chunk of that name. Each pass
    // stores a chunk or drops the file, so the loop ends.
    for (;;) {
        const CChunkArray *array = arrayOf(name);
        if (array && array->GetSize() > index)
            return array->GetAt(index);
        if (!file)
            return nullptr;
        readNext();
    }
}

CString ACIntFileImp::getString(ACChunkName name, const char *defaultText, int index)
{
    const ACChunkInfo *chunk = getChunk(name, index);
    // The default stands for a missing chunk only; a chunk with an empty payload gives an empty
    // string.
    return chunk ? chunk->asString() : CString(defaultText);
}

int ACIntFileImp::getInt(ACChunkName name, int defaultValue, int index)
{
    const ACChunkInfo *chunk = getChunk(name, index);
    // As with getString, a chunk that exists but is too short gives 0, not the default.
    return chunk ? chunk->asInt() : defaultValue;
}

} // namespace N9hSJg

namespace NIIntFile {

// Reads nothing yet. The caller owns the returned list.
ACIntFile *createIntFile(CFile &file) { return new N9hSJg::ACIntFileImp(&file); }

ACIntFile *createIntFileFromMemory(const BYTE *&cursor, int size)
{
    auto *list = new N9hSJg::ACIntFileImp(nullptr);
    // Payloads are copied, so the list does not need the span afterwards; the caller owns the
    // list.
    list->readFromMemory(cursor, size);
    return list;
}

bool readRange(CFile &archive, int offset, int size, CByteArray &out)
{
    out.RemoveAll();
    // The sum is taken in 64 bits so two large ints cannot wrap. In a 1000-byte archive, offset
    // 900 with size 100 passes and size 101 fails.
    if (size < 0 || size > kMaxLength || offset < 0 || ULONGLONG(offset) + ULONGLONG(size) > archive.GetLength())
        return false;
    archive.Seek(offset, CFile::begin);
    out.SetSize(size);
    if (size > 0 && archive.Read(out.GetData(), UINT(size)) != UINT(size)) {
        // A short read leaves nothing in out, unlike readPayload, which keeps the part it got.
        out.RemoveAll();
        return false;
    }
    return true;
}

} // namespace NIIntFile
