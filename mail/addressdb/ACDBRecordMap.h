#pragma once
// A table of 32-bit values indexed by number, with a counter that hands out
// new numbers: "RecordMap", "BlobMap", "IndexMap".
#include "mail/addressdb/storage/ACStorageStream.h"
#include "platform/mfc/Object.h"

#include <cstdint>

class ACStorageFolder;

class ACDBRecordMap : public CObject {
    DECLARE_DYNAMIC(ACDBRecordMap)
public:
    ACDBRecordMap() = default;
    ~ACDBRecordMap() override;

    // Read-write and exclusive; reads the header. A stream too short for its
    // header is ACStorageException badFormat.
    void Open(ACStorageFolder &folder, LPCSTR name);
    // Writes a dirty header and closes.
    void Close();
    BOOL IsOpen() const { return m_stream.IsOpen(); }

    // The header's next number, which then goes up by one.
    DWORD NewNumber();
    // The value for `number`; 0 when it lies past the end of the stream.
    DWORD Get(DWORD number);
    // One past the highest number whose entry lies within the stream.
    DWORD GetEnd() const;
    // From `number` on (direction > 0) or back from it, the first number
    // whose entry may hold a value: entries in blocks of the stream never
    // written (the stream's stored length can claim far more than was ever
    // written) are passed over a block at a time. Forward, GetEnd() when no
    // entry is left; back, 0 when none is.
    DWORD SkipUnwritten(DWORD number, int direction) const;
    // Writes the value and returns the one before. A number whose entry
    // would lie past a 32-bit position is CNotSupportedException.
    DWORD Set(DWORD number, DWORD value);

    ACStorageStream m_stream;
    uint16_t m_nWord0 = 0; // carried unchanged
    uint16_t m_nWord2 = 0; // carried unchanged
    uint32_t m_nNext = 0;
    BOOL m_bDirty = FALSE;
};
