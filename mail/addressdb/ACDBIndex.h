#pragma once
// A table's indexes: B-trees of key values in "IndexNode" (a fixed-record
// file whose own area is the index directory), with long record lists and
// long text keys in "IndexRecord" / "IndexMap". Each key occurs once and
// holds the ascending list of the records that carry it.
#include "mail/addressdb/ACDBFixRecord.h"
#include "mail/addressdb/ACDBVarRecord.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

#include <cstdint>
#include <vector>

class ACDBSelection;
class ACStorageFolder;

enum : uint16_t {
    ACDBKeyByte = 16,    // unsigned byte
    ACDBKeyShort = 33,   // signed 16-bit
    ACDBKeyLong = 50,    // signed 32-bit
    ACDBKeyDouble = 67,  // double
    ACDBKeyText = 4192,  // text (first 12 bytes in the node)
};

// One key value while an operation runs.
struct ACDBIndexKey {
    uint16_t type = 0;
    bool null = false;
    union {
        uint8_t b;
        int16_t s;
        int32_t l;
        double d;
    } value{};
    CString text;          // text keys: the whole text, or the 12-byte prefix read from a node
    uint32_t textNumber = 0; // text keys: "IndexMap" number of the whole text (0: none)

    static ACDBIndexKey Null(uint16_t type);
    // A key of the type from raw bytes of it (byte, 16-bit, 32-bit, double
    // in host order; a text).
    static ACDBIndexKey FromRaw(uint16_t type, const void *value);
};

// The first text above every text that begins with `prefix` in the order of
// text keys (character by character, a double-byte character as one 16-bit
// code); false when there is none, every character of the prefix being the
// highest there is.
bool ACDBTextKeyAfterPrefix(LPCSTR prefix, CString &out);

// One entry of a node.
struct ACDBIndexEntry {
    uint32_t left = 0; // child with the smaller keys
    uint8_t count = 0; // records: 1 or 2 listed here, 3 kept outside
    uint32_t first = 0; // first record, or the outside list's number
    uint32_t second = 0;
    ACDBIndexKey key;
};

// A node record with its entries unpacked.
class ACDBIndexNode : public ACDBFixRecord {
    DECLARE_DYNAMIC(ACDBIndexNode)
public:
    int m_nMaxEntries = 0;
    int m_nCount = 0;
    int m_nEntrySize = 0;
    int m_bDirty = 0;
    std::vector<ACDBIndexEntry> m_entries;
    uint32_t m_nRightmost = 0;

    uint32_t ChildAt(size_t position) const
    {
        return position < m_entries.size() ? m_entries[position].left : m_nRightmost;
    }
    void SetChildAt(size_t position, uint32_t child)
    {
        (position < m_entries.size() ? m_entries[position].left : m_nRightmost) = child;
    }
};

// "IndexNode": 4092 bytes of directory as its own area.
class ACDBIndexFile : public ACDBFixRecordFile {
    DECLARE_DYNAMIC(ACDBIndexFile)
public:
    enum { ownAreaSize = 4092 };
    UINT GetOwnAreaSize() const override { return ownAreaSize; }
    void InitOwnArea() override;
};

// Every failure of the file's structure (counts, entry sizes, child
// numbers, record lists, a child link back into its own road) is
// ACStorageException badFormat; stream errors pass on.
class ACDBIndex : public CObject {
    DECLARE_DYNAMIC(ACDBIndex)
public:
    enum ScanFlags { lowExclusive = 1, lowInclusive = 2, highExclusive = 4, highInclusive = 8 };

    void Open(ACStorageFolder &folder);
    void Close();

    // Adds the record under the key (raw bytes of the index's key type);
    // nothing when the directory has no entry for the index number. A
    // `valueType` other than 0 is the key type the value's bytes have: a
    // directory entry of another type (a damaged file's index that does
    // not fit the values its table holds) is badFormat.
    void InsertKey(UINT indexNumber, const void *value, DWORD recordNumber, uint16_t valueType = 0);
    // Removes the record from the key, and the key when none remain.
    void DeleteKey(UINT indexNumber, const void *value, DWORD recordNumber, uint16_t valueType = 0);
    // Gives every record of every key in the range to the selection as
    // record number - 1, in key order; a null bound pointer is no bound,
    // a null key is below every key.
    void Scan(UINT indexNumber, const ACDBIndexKey *low, const ACDBIndexKey *high, int flags,
              ACDBSelection &selection);

    // The directory entry: key type and root (false when absent).
    bool LookupIndex(UINT indexNumber, uint16_t &type, uint32_t &root);
    void SetRoot(UINT indexNumber, uint32_t root);
    // The record numbers of one entry, ascending.
    std::vector<uint32_t> RecordsOf(const ACDBIndexEntry &e);
    // -1, 0, 1: a against b (same type), fetching whole texts as needed.
    int Compare(ACDBIndexKey &a, ACDBIndexKey &b);

    void ReadNode(uint32_t number, ACDBIndexNode &node);
    void WriteNode(ACDBIndexNode &node);
    uint32_t NewNode(uint16_t type, ACDBIndexNode &node);

    ACDBIndexFile m_nodes;
    ACDBVarRecordFile m_records;

private:
    struct Cursor;
    bool InsertStep(Cursor &c, uint32_t number);
    bool DeleteStep(Cursor &c, uint32_t number);
    void RemoveKeyAt(Cursor &c, ACDBIndexNode &node, size_t i);
    bool RemoveSuccessor(Cursor &c, uint32_t number);
    void Rebalance(Cursor &c, ACDBIndexNode &parent, size_t i);
    bool ScanNode(Cursor &c, uint32_t number);
    void AddRecord(ACDBIndexEntry &e, uint32_t record);
    void RemoveRecord(ACDBIndexEntry &e, uint32_t record);
    void EnsureTextNumber(ACDBIndexKey &key);
    void DropText(ACDBIndexKey &key);
    void WriteList(DWORD listNumber, const std::vector<uint32_t> &list, UINT bytes, bool reuse);
    void Enter(Cursor &c, uint32_t number);
    // Enters the node and reads it; a node of another entry size is bad
    // format.
    void EnterNode(Cursor &c, uint32_t number, ACDBIndexNode &node);
    void Leave(Cursor &c);
    [[noreturn]] void ThrowBadFormat() const;
};
