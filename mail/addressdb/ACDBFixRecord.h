#pragma once
// Fixed-record files: numbered records of one size after a 28-byte header,
// with a chain of free records; and the buffer through which one record is
// read and written.
#include "mail/addressdb/storage/ACStorageStream.h"
#include "platform/mfc/File.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

#include <cstdint>

class ACStorageFolder;

// The 28-byte header, in host byte order.
struct ACDBFixRecordHeader {
    uint32_t word0;       // carried unchanged
    uint16_t recordSize;
    uint16_t word6;       // carried unchanged
    uint32_t recordCount; // records ever allocated: the highest number
    uint32_t freeCount;   // records in the free chain
    uint32_t firstFree;   // 0: the chain is empty
    uint32_t ownOffset;   // the class's own area
    uint32_t firstRecord; // offset of record 1
};

// A fixed-record file over any CFile. Numbers and offsets read from the
// file are checked against the header and the stream: a file that breaks
// them is ACStorageException badFormat (message: the file's path).
class ACDBFixRecordAdapter : public CObject {
    DECLARE_DYNAMIC(ACDBFixRecordAdapter)
public:
    explicit ACDBFixRecordAdapter(CFile *file = nullptr) : m_pFile(file) {}

    // Size of the class's own area, and its first contents.
    virtual UINT GetOwnAreaSize() const { return 0; }
    virtual void InitOwnArea() {}
    virtual void OnHeaderFlushed() {}
    virtual void OnHeaderWritten() {}
    virtual void OnHeaderRead() {}

    UINT GetRecordSize() const { return m_header.recordSize; }
    UINT GetLiveRecordCount() const { return m_header.recordCount - m_header.freeCount; }
    // A number for a new record: the first free one, else one past the
    // highest. The header is written at the next flush.
    UINT AllocateRecord();
    // Puts the record at the head of the free chain; the header is written
    // at once.
    void FreeRecord(UINT number);
    void ReadRecord(UINT number, void *buffer);
    void WriteRecord(UINT number, const void *buffer);
    void ReadHeader();
    void WriteHeader();
    void FlushHeader();
    void SeekOwnArea(UINT offset);

    // Byte position of a record; badFormat for a number outside 1 to the
    // record count.
    ULONGLONG RecordOffset(UINT number) const;
    [[noreturn]] void ThrowBadFormat() const;

    CFile *m_pFile;
    ACDBFixRecordHeader m_header{};
    BOOL m_bHeaderDirty = FALSE;
};

// A fixed-record file that is a stream of a storage folder.
class ACDBFixRecordFile : public ACDBFixRecordAdapter {
    DECLARE_DYNAMIC(ACDBFixRecordFile)
public:
    ACDBFixRecordFile() : ACDBFixRecordAdapter(&m_stream) {}
    ~ACDBFixRecordFile() override;

    // Opens the stream read-write and exclusive and reads the header.
    void Open(ACStorageFolder &folder, LPCSTR name);
    // Flushes the header and closes the stream.
    void Close();
    BOOL IsOpen() const { return m_stream.IsOpen(); }

    ACStorageStream m_stream;
    CString m_strName;
};

// "RecordData": rows, with a 32-byte own area holding the auto-increment
// counter.
class ACDBRecordFile : public ACDBFixRecordFile {
    DECLARE_DYNAMIC(ACDBRecordFile)
public:
    enum { ownAreaSize = 32 };
    UINT GetOwnAreaSize() const override { return ownAreaSize; }
    void InitOwnArea() override;
    DWORD ReadCounter();
    void WriteCounter(DWORD value);
};

// One record of a fixed-record file in memory. Values are read and written
// at a running byte offset that each access advances; an access past the
// record's end is badFormat.
class ACDBFixRecord : public CObject {
    DECLARE_DYNAMIC(ACDBFixRecord)
public:
    ACDBFixRecord() = default;
    ~ACDBFixRecord() override;
    ACDBFixRecord(const ACDBFixRecord &) = delete;
    ACDBFixRecord &operator=(const ACDBFixRecord &) = delete;

    // A buffer of the file's record size (nothing when already attached to it).
    void Attach(ACDBFixRecordAdapter *file);
    void Detach();
    // Takes a new record number and clears the buffer.
    void New();
    // A number above 0 becomes the current one; then the record is read or
    // written.
    void Read(UINT number);
    void Write(UINT number);

    BYTE GetByte(UINT &offset) const;
    WORD GetShort(UINT &offset) const;
    DWORD GetLong(UINT &offset) const;
    double GetDouble(UINT &offset) const;
    // n bytes as a text (a terminator added).
    CString GetText(UINT &offset, UINT n) const;
    void PutByte(UINT &offset, BYTE v);
    void PutShort(UINT &offset, WORD v);
    void PutLong(UINT &offset, DWORD v);
    void PutDouble(UINT &offset, double v);
    // n bytes cleared, then the text copied in up to n bytes.
    void PutText(UINT &offset, UINT n, LPCSTR text);

    ACDBFixRecordAdapter *m_pFile = nullptr;
    UINT m_nRecord = 0;
    BYTE *m_pBuffer = nullptr;
    UINT m_nSize = 0;

private:
    BYTE *At(UINT &offset, UINT width) const;
};
