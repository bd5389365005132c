#pragma once
// Field values of a table's records (values travel as OLE Automation
// variants). A field's slot is a flag byte (bit 0: has a value)
// and a big-endian value part; texts, memos and binaries may live in the
// table's blob store.
#include "mail/addressdb/ACDBFixRecord.h"
#include "mail/addressdb/ACDBIndex.h"
#include "mail/addressdb/ACDBRecordMap.h"
#include "mail/addressdb/ACDBSchemaField.h"
#include "mail/addressdb/ACDBVarRecord.h"
#include "platform/mfc/Map.h"
#include "platform/mfc/OleVariant.h"

#include <vector>

// Fixed values of an empty or null variant taken as a number (the IN list
// of a query relies on them).
constexpr short ACDBNullShort = 32484;
constexpr long ACDBNullLong = 1246576928;
constexpr double ACDBNullDouble = -9.123e19;
constexpr int ACDBNullBoolean = 2;

short ACDBVariantToShort(const VARIANT &v);
long ACDBVariantToLong(const VARIANT &v);
double ACDBVariantToDouble(const VARIANT &v);
// 1 true, 0 false, ACDBNullBoolean for an empty or null variant.
int ACDBVariantToBoolean(const VARIANT &v);
// The text form ("%d", "%f", the bytes of a text); empty for other types.
CString ACDBVariantToText(const VARIANT &v, BOOL ansiText);

// A read into a caller's buffer.
typedef void (*ACDBBindAllocator)(DWORD length, void *user, void **destination);
struct ACDBBinding {
    enum { inUse = 1, allocate = 4 };
    enum Type { boolean = 1, int16 = 3, int32 = 4, real = 7, date = 8, text = 10 };
    int m_nBy;          // 0 by index, 1 by name, else by position
    const void *m_pField; // the index, or the name
    void *m_pDestination; // or the ACDBBindAllocator with `allocate`
    DWORD m_nUnused;
    LONG *m_pLength;
    DWORD m_nFlags;
    int m_nType;
    void *m_pUser;
};

// What the records of one table are written into (the table file's rows,
// record map, blob store and index, and its schema).
struct ACDBRecordTable {
    ACDBRecordFile *rows = nullptr;
    ACDBRecordMap *map = nullptr;
    ACDBVarRecordFile *blobs = nullptr;
    ACDBIndex *index = nullptr;
    const ACDBSchemaField *const *fields = nullptr;
    int fieldCount = 0;
    const ACDBSchemaIndex *const *indexes = nullptr;
    int indexCount = 0;
};

// A record buffer that knows field slots.
class ACDBFieldRecord : public ACDBFixRecord {
    DECLARE_DYNAMIC(ACDBFieldRecord)
public:
    BOOL m_bIsNew = FALSE;
    ACDBVarRecordFile *m_pBlobs = nullptr;
};

// The current record of a table cursor with the pending edits of an add or
// edit.
class ACDBRecord : public ACDBFieldRecord {
    DECLARE_DYNAMIC(ACDBRecord)
public:
    // One pending value: flags (bit 0 null, bit 1 set), the value bytes in
    // host order (texts with their terminator).
    struct Edit {
        BYTE flags = 0;
        std::vector<BYTE> value;
    };

    ACDBRecord() = default;
    ~ACDBRecord() override;

    void Attach(ACDBRecordFile *rows, ACDBVarRecordFile *blobs);
    // All of a table: also what WriteNew and WriteEdited need.
    void Attach(const ACDBRecordTable &table);
    void Load(UINT place);
    void PrepareNew();
    void GetValue(const ACDBSchemaField &field, VARIANT *value);
    void GetBound(const ACDBSchemaField &field, const ACDBBinding &binding);
    void SetValue(const ACDBSchemaField &field, const VARIANT &value, BOOL ansiText);
    // Writes every edit of the given fields into the buffer (blobs into the
    // blob store); edits of other fields stay.
    void ApplyEdits(const ACDBSchemaField *const *fields, int count);
    void DiscardEdits();
    // Adds the prepared record: a new record number, auto-increment values,
    // a place in the rows, the index keys and the map entry.
    void WriteNew();
    // Writes the edits (of a loaded or new record) with its index keys; the
    // edits are discarded in every case.
    void WriteEdited();
    const Edit *FindEdit(uint16_t id) const;

    DWORD m_nRecordNumber = 0;
    CMapWordToPtr m_edits{10};
    ACDBRecordTable m_table;

private:
    // The stored value of a field (from its edit when there is one), as a
    // variant.
    void StoredValue(const ACDBSchemaField &field, COleVariant &out, bool ignoreEdit = false);
    // Adds (or removes) the field's value as a key of its index; a
    // boolean's key is its stored byte.
    void IndexKey(const ACDBSchemaField &field, bool remove, bool fromBuffer);
    const ACDBSchemaField *FieldById(uint16_t id) const;
    void ApplyEdit(const ACDBSchemaField &field, const Edit &edit);
};
