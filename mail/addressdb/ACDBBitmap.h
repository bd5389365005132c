#pragma once
#include "mail/addressdb/ACDBSelection.h"

#include <cstdint>

// A selection with one bit per record: bit i of word w (least significant
// first) stands for index 32w + i. Only bits below the size are members.
// With the complement flag set every word reads as its complement and is
// stored complemented, so a set's complement costs no pass over the words
// (whoever sets the flag also replaces the count by size - count).
class ACDBBitmap : public ACDBSelection {
    DECLARE_DYNAMIC(ACDBBitmap)
public:
    ACDBBitmap() = default;
    ~ACDBBitmap() override;
    ACDBBitmap(const ACDBBitmap &) = delete;
    ACDBBitmap &operator=(const ACDBBitmap &) = delete;

    // (size + 31) / 32 zeroed words, no members, complement off. Replaces
    // what the bitmap held.
    void Init(int size);
    // Sets or clears one member; a change moves the count and grows the size
    // to index + 1 when needed.
    void Set(int index, bool on);
    void Add(int index) override { Set(index, true); }
    bool Test(int index) const;
    // No members, complement off; the size stays.
    void Clear();

    // The smallest member above `index` (-1 starts from the beginning), or
    // -1 when there is none.
    int Next(int index) const;
    // The largest member below `index` (any value above 0x7FFFFFFD starts
    // from the end), or -1 when there is none.
    int Prev(int index) const;

    // Keeps the members `other` has too.
    void And(const ACDBBitmap &other);
    // Adds the members of `other`; the size becomes the larger one.
    void Or(const ACDBBitmap &other);

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nCount; }

    uint32_t *m_pWords = nullptr;
    int m_nWords = 0;
    int m_nSize = 0;
    int m_nCount = 0;
    bool m_bComplement = false;

private:
    // The word as the set reads it, and only its members (bits below size).
    uint32_t ReadWord(int w) const;
    uint32_t MemberWord(int w) const;
    // Stores a word as read; a word beyond the array grows it to w + 32
    // words. A failed allocation leaves the array as it was and raises the
    // engine's out-of-memory error (ACDB_E_OUT_OF_MEMORY).
    void StoreWord(int w, uint32_t value);
    // Raises the size; the bits it takes in become non-members.
    void GrowSize(int size);
    void Recount();
};
