#pragma once
// Puts the records of a selection in the order of a query's ORDER BY list.
// One sort entry per record keeps each sort field's value in a short key
// form (at most 16 bytes a field, so long texts sort on their start); the
// entries are kept in a sorted array as they become complete.
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/mfc/OleVariant.h"

class ACDBResultSet;
class ACDBSqlList;
class ACDBSqlSelection;
struct ACDBIndexKey;

class ACDBSorter : public CObject {
    DECLARE_DYNAMIC(ACDBSorter)
public:
    struct Field {
        CString m_strName;
        int m_nSource = -1; // the table's field (schema index) it reads
        int m_nType = 0;   // as the result set reports it
        UINT m_nOffset = 0; // of its key bytes in an entry's key area
        UINT m_nLength = 0; // the field's size, at most 16
        bool m_bDescending = false;
    };
    struct Entry {
        DWORD record = 0;
        uint16_t valueMask = 0; // fields that have a value (null ones too)
        uint16_t nullMask = 0;  // fields whose value is null
        std::vector<uint8_t> key;
    };

    ACDBSorter() = default;
    ~ACDBSorter() override;

    // One sort field per ORDER BY item: a column of the result set, or else
    // any field of its table (an unknown name raises 0x800A0C7B).
    void Setup(const ACDBSqlList *orderList, ACDBResultSet *resultSet);
    // The sort field that index scans fill (exact comparison), -1 for none.
    void SetIndexField(LPCSTR name);
    // A key an index scan reports before its records; a key type without
    // a rule raises CNotSupportedException.
    void ReportKey(const ACDBIndexKey &key);
    // A record an index scan delivered: when an index field is set, the
    // record takes the last reported key as that field's value.
    void ReportRecord(int index);
    // The selection holding its members in sorted order (as a record
    // array); none for none. A record whose values cannot be read is left
    // out of the order, as the walk goes on.
    ACDBSqlSelection *Sort(ACDBSqlSelection *selection);

    // -1, 0, 1: a against b in the ORDER BY order.
    int Compare(const Entry &a, const Entry &b) const;

    // Gives field `field` of record `record` its value, once.
    void SetField(DWORD record, int field, const VARIANT &value);

    ACDBResultSet *m_pResultSet = nullptr;
    // Owned: the result set's table without its columns, which the sort
    // fields are read from (a field need not be selected to order by it).
    ACDBResultSet *m_pRows = nullptr;
    std::unordered_map<DWORD, std::unique_ptr<Entry>> m_entries;
    std::unordered_map<DWORD, Entry *> m_incomplete;
    std::vector<Entry *> m_sorted;
    std::vector<Field> m_fields;
    int m_nIndexField = -1;
    COleVariant m_key;
    UINT m_nKeyLength = 0;
    uint16_t m_nAllMask = 0;
    int m_nLastInsert = -1;

private:
    void Insert(Entry *entry);
    ACDBResultSet &Rows();
};
