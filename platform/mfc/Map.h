/*
 * Stores key and value pairs in chains hung from an array of buckets, the bucket being the key's
 * hash modulo the table size. GetAssocAt does the search for Lookup and operator[], and operator[]
 * is the one place where entries are added, so SetAt goes through it. The table may be absent
 * until the first insertion; searching and removing allow for that. Each entry remembers its
 * bucket number, which the walk uses to find the next chain, so the table size must not change
 * while entries exist.
 */
#pragma once
// CMap and the named maps: chained hash tables (17 buckets unless
// InitHashTable says otherwise), walked by POSITION in bucket order.
// HashKey and CompareElements may be specialised for a key type.
#include "platform/mfc/List.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

#include <type_traits>

// Keys that are neither pointers nor convertible to an integer need a specialisation. The shift
// drops the low four bits, so WORD keys 0x120 to 0x12F all give 18 and share bucket 1 of 17.
template <class ARG_KEY> inline UINT HashKey(ARG_KEY key)
{
    if constexpr (std::is_pointer_v<ARG_KEY>)
        return static_cast<UINT>(reinterpret_cast<UINT_PTR>(key) >> 4);
    else
        return static_cast<UINT>(static_cast<UINT_PTR>(key) >> 4);
}

// Strings hash by their bytes: h = h * 33 + byte.
inline UINT HashKeyText(LPCSTR key)
{
    // Bytes are read as unsigned, so those above 0x7F stay positive, and overflow wraps. "ab"
    // gives 97 * 33 + 98 = 3299, which is bucket 1 of 17. Null hashes like an empty string.
    UINT h = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(key ? key : ""); *p; ++p)
        h = (h << 5) + h + *p;
    return h;
}
// Without this the pointer branch would hash the address, and equal texts at different addresses
// would miss each other.
template <> inline UINT HashKey<LPCSTR>(LPCSTR key) { return HashKeyText(key); }
template <> inline UINT HashKey<const CString &>(const CString &key) { return HashKeyText(key); }

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> class CMap : public CObject {
    struct Assoc {
        Assoc *next;
        UINT hash;
        KEY key;
        VALUE value;
    };

public:
    // The block size is accepted for the callers' sake; entries are allocated
    // one by one.
    explicit CMap(INT_PTR blockSize = 10) { (void)blockSize; }
    CMap(const CMap &) = delete;
    CMap &operator=(const CMap &) = delete;
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(ARG_KEY key, VALUE &value) const
    {
        UINT hash;
        const Assoc *a = GetAssocAt(key, hash);
        if (!a)
            return FALSE;
        value = a->value;
        return TRUE;
    }
    // The value under key, made (default-valued) when missing.
    VALUE &operator[](ARG_KEY key)
    {
        UINT hash;
        if (Assoc *a = GetAssocAt(key, hash))
            return a->value;
        // The table gets the same size that GetAssocAt used, so the bucket it worked out still
        // fits.
        if (!m_pHashTable)
            InitHashTable(m_nHashTableSize);
        // New entries go to the front of the chain. Entries do not move, so the returned reference
        // holds until this one is removed.
        Assoc *a = new Assoc{m_pHashTable[hash], hash, KEY(key), VALUE()};
        m_pHashTable[hash] = a;
        ++m_nCount;
        return a->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
    BOOL RemoveKey(ARG_KEY key)
    {
        if (!m_pHashTable)
            return FALSE;
        const UINT hash = HashKey<ARG_KEY>(key) % m_nHashTableSize;
        // link points at the pointer that leads to the entry, so the first entry of a chain is
        // unhooked like the others.
        for (Assoc **link = &m_pHashTable[hash]; *link; link = &(*link)->next) {
            if (CompareElements(&(*link)->key, &key)) {
                Assoc *gone = *link;
                *link = gone->next;
                delete gone;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll()
    {
        if (m_pHashTable) {
            for (UINT b = 0; b < m_nHashTableSize; ++b) {
                for (Assoc *a = m_pHashTable[b]; a;) {
                    Assoc *next = a->next;
                    delete a;
                    a = next;
                }
            }
            delete[] m_pHashTable;
            m_pHashTable = nullptr;
        }
        m_nCount = 0;
    }

    // A marker, not an entry: the first GetNextAssoc call looks for the first filled bucket.
    POSITION GetStartPosition() const { return m_nCount ? BEFORE_START_POSITION : nullptr; }
    // The entry at pos; pos moves to the next one (null after the last).
    // The returned entry may be removed before the next call.
    void GetNextAssoc(POSITION &pos, KEY &key, VALUE &value) const
    {
        if (!pos || !m_pHashTable)
            AfxThrowNotSupportedException();
        const Assoc *a = pos == BEFORE_START_POSITION ? FirstFrom(0) : reinterpret_cast<const Assoc *>(pos);
        if (!a)
            AfxThrowNotSupportedException();
        key = a->key;
        value = a->value;
        // Found before returning, which is why the entry just returned may go; removing the one
        // that pos now names would leave pos dangling.
        const Assoc *next = a->next ? a->next : FirstFrom(a->hash + 1);
        pos = reinterpret_cast<POSITION>(const_cast<Assoc *>(next));
    }

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Sets the bucket count; only while the map is empty.
    void InitHashTable(UINT size, BOOL allocNow = TRUE)
    {
        if (m_nCount)
            return;
        delete[] m_pHashTable;
        m_pHashTable = nullptr;
        m_nHashTableSize = size ? size : 17;
        if (allocNow)
            m_pHashTable = new Assoc *[m_nHashTableSize]();
    }

private:
    Assoc *GetAssocAt(ARG_KEY key, UINT &hash) const
    {
        hash = HashKey<ARG_KEY>(key) % m_nHashTableSize;
        if (!m_pHashTable)
            return nullptr;
        for (Assoc *a = m_pHashTable[hash]; a; a = a->next)
            if (CompareElements(&a->key, &key))
                return a;
        return nullptr;
    }
    // A bucket number equal to the table size gives null, which ends the walk after the last
    // chain.
    const Assoc *FirstFrom(UINT bucket) const
    {
        for (UINT b = bucket; b < m_nHashTableSize; ++b)
            if (m_pHashTable[b])
                return m_pHashTable[b];
        return nullptr;
    }

    Assoc **m_pHashTable = nullptr;
    UINT m_nHashTableSize = 17;
    INT_PTR m_nCount = 0;
};

#define QZ_MFC_NAMED_MAP(name, key, argKey, value, argValue)                                                           \
    class name : public CMap<key, argKey, value, argValue> {                                                           \
        DECLARE_DYNAMIC(name)                                                                                          \
    public:                                                                                                            \
        explicit name(INT_PTR blockSize = 10) : CMap<key, argKey, value, argValue>(blockSize) {}                       \
    };

QZ_MFC_NAMED_MAP(CMapStringToOb, CString, LPCSTR, CObject *, CObject *)
QZ_MFC_NAMED_MAP(CMapStringToPtr, CString, LPCSTR, void *, void *)
QZ_MFC_NAMED_MAP(CMapStringToString, CString, LPCSTR, CString, LPCSTR)
QZ_MFC_NAMED_MAP(CMapPtrToPtr, void *, void *, void *, void *)
QZ_MFC_NAMED_MAP(CMapWordToPtr, WORD, WORD, void *, void *)
