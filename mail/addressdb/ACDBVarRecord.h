#pragma once
// Variable-length data files ("BlobData", "IndexRecord"): values in chunks
// at multiples of 32 bytes, freed space kept in a first-fit list of at most
// 125 entries; and the numbered values built on one with a record map.
#include "mail/addressdb/ACDBRecordMap.h"
#include "mail/addressdb/storage/ACStorageStream.h"
#include "platform/mfc/Array.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

#include <cstdint>

class ACStorageFolder;

enum : uint32_t {
    ACDBChunkData = 0x44415441, // "DATA"
    ACDBChunkFree = 0x46524545, // "FREE"
    ACDBChunkList = 0x464C5354, // "FLST"
    ACDBChunkTail = 0x5441494C, // "TAIL"
};

// The chunk size for a value of `length` bytes (a multiple of 32) and the
// padding after its data.
inline uint32_t ACDBChunkSize(uint32_t length) { return (length + 47u) & ~31u; }
inline uint32_t ACDBChunkPadding(uint32_t length) { return ACDBChunkSize(length) - length - 16u; }

struct ACDBFreeEntry {
    uint32_t offset;
    uint32_t size;
};

// Chunks are checked when they are read: a chunk outside the data, a
// header that does not fit its tag, or a value running past the stream is
// ACStorageException badFormat (message: the stream's path). A free list
// that breaks its layout is left unused, as one that cannot be read.
class ACDBVarRecordData : public CObject {
    DECLARE_DYNAMIC(ACDBVarRecordData)
public:
    enum ListState { listNotLoaded, listUnusable, listLoaded };
    enum { listCapacity = 125, listBytes = 1008, flagOverflow = 1 };

    ACDBVarRecordData() = default;
    ~ACDBVarRecordData() override;

    // Read-write and exclusive; reads the file header and the free list.
    void Open(ACStorageFolder &folder, LPCSTR name);
    // Writes a dirty free list, the file header and a new tail, then closes.
    void Close();
    BOOL IsOpen() const { return m_stream.IsOpen(); }

    // Stores a value in a new chunk; returns the chunk's offset.
    DWORD Append(const void *data, UINT length);
    void ReadText(DWORD offset, CString &text);
    void ReadBytes(DWORD offset, CByteArray &bytes);
    void Free(DWORD offset);

    // A chunk of size `size` from the free list or the end; its offset.
    DWORD AllocateChunk(uint32_t size);
    // The chunk header at `offset`: its first word and tag; the data length.
    // badFormat unless the tag is `tag`.
    uint32_t ReadChunkHeader(DWORD offset, uint32_t tag, uint32_t &word0);
    void WriteChunkHeader(DWORD offset, uint32_t word0, uint32_t tag);
    // Enters a freed chunk, merging with its neighbours.
    void EnterFree(ACDBFreeEntry chunk);
    [[noreturn]] void ThrowBadFormat() const;

    ACStorageStream m_stream;
    // The file header (the data of the chunk at offset 0).
    uint16_t m_nHeaderWord0 = 0; // carried unchanged
    uint32_t m_nHeaderWord2 = 0; // carried unchanged
    uint16_t m_nHeaderWord6 = 0; // carried unchanged
    uint32_t m_nFreeListOffset = 0;
    uint32_t m_nEndOffset = 0;
    BOOL m_bHeaderDirty = FALSE;
    BOOL m_bTailDirty = FALSE;
    ListState m_nListState = listNotLoaded;
    uint16_t m_nListVersion = 1;
    uint16_t m_nListFlags = 0;
    uint16_t m_nListCapacity = listCapacity;
    uint16_t m_nListCount = 0;
    ACDBFreeEntry m_list[listCapacity] = {};
    BOOL m_bListDirty = FALSE;

private:
    void LoadFreeList();
    void WriteFreeList();
};

// One chunk header in memory.
class ACDBVarRecordHeader : public CObject {
    DECLARE_DYNAMIC(ACDBVarRecordHeader)
public:
    ACDBVarRecordData *m_pFile = nullptr;
    uint32_t m_nWord0 = 0;
    uint32_t m_nTag = 0;
    uint32_t m_nWord8 = 0;
    uint32_t m_nWord12 = 0;
    DWORD m_nOffset = 0;
    uint32_t m_nLength = 0; // of the data
};

// A cursor inside one stored value.
class ACDBVarRecord : public CObject {
    DECLARE_DYNAMIC(ACDBVarRecord)
public:
    explicit ACDBVarRecord(ACDBVarRecordData *file = nullptr) : m_pFile(file) { m_header.m_pFile = file; }

    // A new "DATA" chunk for a value of that length; the cursor at 0.
    void Create(UINT length);
    void Load(DWORD offset);
    void SetOffset(UINT n) { m_nOffset = n; }
    // At the cursor, which advances; past the value's end is badFormat.
    void Read(void *buffer, UINT n);
    void Write(const void *buffer, UINT n);
    DWORD GetChunkOffset() const { return m_header.m_nOffset; }
    UINT GetLength() const { return m_header.m_nLength; }

    UINT m_nOffset = 0;
    ACDBVarRecordData *m_pFile;
    ACDBVarRecordHeader m_header;

private:
    void Seek(UINT n);
};

// Values known by number: a data file and a map from number to chunk.
class ACDBVarRecordFile : public CObject {
    DECLARE_DYNAMIC(ACDBVarRecordFile)
public:
    void Open(ACStorageFolder &folder, LPCSTR dataName, LPCSTR mapName);
    void Close();
    // Number 0 asks for a new number; a value that number had is freed.
    // Returns the number.
    DWORD Put(DWORD number, const void *data, UINT length);
    // ACDBException 0x800A0BB8 for a number without a value.
    void Get(DWORD number, CString &text);
    void Get(DWORD number, CByteArray &bytes);
    void Delete(DWORD number);

    ACDBVarRecordData m_data;
    ACDBRecordMap m_map;

private:
    DWORD ChunkOf(DWORD number);
};
