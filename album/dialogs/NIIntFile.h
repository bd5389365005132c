#pragma once
// Parts archives (.ifi). A file is a text header up to and including its
// first NUL byte, then chunks back to back: a payload length (signed 32-bit,
// big-endian), a four-byte name and the payload; the list ends with an
// "iend" chunk. The top level holds "alia" (the archive's display name) and
// one "file" chunk per picture, whose payload is itself a chunk list (no
// header) of "bpos", "bsiz", "tpos", "tsiz" (offsets and sizes of the
// picture's body and thumbnail, both complete image files elsewhere in the
// archive), "name", "horz" and "vert", closed by its own "iend".
//
// The reader gives random access to the chunks by name and reads a file only
// as far as a query needs. Portable: class-library files, arrays and maps
// only, so that both programs build it and the host tree fuzzes it. One
// thread at a time.
#include "platform/mfc/Array.h"
#include "platform/mfc/File.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"

#include <cstdint>

namespace NIIntFile {

// The largest payload, body or thumbnail length; a longer or negative one
// counts as 0.
constexpr int kMaxLength = 0x7FFFFFF;

// A chunk name: its four bytes in file order as one value, compared whole.
class ACChunkName {
public:
    ACChunkName() = default;
    // The first four characters of name (a literal such as "file").
    explicit ACChunkName(const char *name);
    static ACChunkName fromBytes(const BYTE bytes[4]);
    bool operator==(const ACChunkName &other) const { return value == other.value; }
    bool operator!=(const ACChunkName &other) const { return value != other.value; }

    uint32_t value = 0;
};

// One chunk, owned by the reader that returned it.
class ACChunkInfo {
public:
    virtual ~ACChunkInfo() = default;

    // Payload size in bytes.
    virtual int getSize() const = 0;
    virtual ACChunkName getName() const = 0;
    // The entry list's "horz" and "vert" (each 0 when missing).
    virtual CSize getPixelSize() = 0;
    // The entry list's "name" text, "" when missing.
    virtual CString getEntryName() = 0;
    // The payload bytes; null for an empty payload.
    virtual BYTE *getData() = 0;
    virtual const BYTE *getData() const = 0;
    virtual bool isEnd() const = 0;
    // The index-th "bsiz" of the entry list; 0 when missing.
    virtual int getBodySize(int index = 0) = 0;
    // The picture body (index-th "bpos" and "bsiz") read from the archive
    // into out. False, with out empty, when the size is outside
    // 0..kMaxLength or the range does not lie inside the archive. File
    // errors pass on as CFileException*.
    virtual bool readBody(CByteArray &out, CFile &archive, int index = 0) = 0;
    // The same for the thumbnail ("tsiz", "tpos").
    virtual int getThumbSize(int index = 0) = 0;
    virtual bool readThumb(CByteArray &out, CFile &archive, int index = 0) = 0;
    // The first four payload bytes as a signed big-endian number; 0 for a
    // shorter payload.
    virtual int asInt() const = 0;
    // The payload up to its first NUL (all of it when it holds none).
    virtual CString asString() const = 0;
};

// One chunk list. Deleting it deletes every chunk it returned.
class ACIntFile {
public:
    virtual ~ACIntFile() = default;

    // The text of the first "alia" chunk, "" without one.
    virtual CString getAlias() = 0;
    // The number of chunks of the name in the whole list (a file-backed
    // reader reads the rest of its file first).
    virtual int getCount(const char *name) = 0;
    virtual int getCount(ACChunkName name) = 0;
    // The index-th chunk of the name in file order, or null; a file-backed
    // reader reads only as far as it must.
    virtual ACChunkInfo *getChunk(const char *name, int index = 0) = 0;
    virtual ACChunkInfo *getChunk(ACChunkName name, int index = 0) = 0;
    // asString or asInt of getChunk(name, index), or the default.
    virtual CString getString(ACChunkName name, const char *defaultText = "", int index = 0) = 0;
    virtual int getInt(ACChunkName name, int defaultValue = 0, int index = 0) = 0;
    virtual CString getString(const char *name, const char *defaultText = "", int index = 0) = 0;
    virtual int getInt(const char *name, int defaultValue = 0, int index = 0) = 0;
};

// A reader over an open file positioned at its start; nothing is read until
// the first query. The caller owns the file and keeps it open while it asks.
// End of file while skipping the header or at a chunk boundary ends the
// list; a payload cut short by the end of the file keeps the bytes read and
// ends the list. Bodies and thumbnails may be read from the same file
// between queries: the reader goes on where its list stopped. File errors
// pass on as CFileException*.
ACIntFile *createIntFile(CFile &file);

// A reader filled at once from the chunk list of size bytes at cursor (no
// header), which never reads past those bytes; cursor moves past the last
// chunk read ("iend" included).
ACIntFile *createIntFileFromMemory(const BYTE *&cursor, int size);

// size bytes at offset of the archive into out. False, with out empty, when
// size is outside 0..kMaxLength or the range does not lie inside the file:
// nothing is allocated beyond what the file holds. File errors pass on.
bool readRange(CFile &archive, int offset, int size, CByteArray &out);

} // namespace NIIntFile
