#pragma once
#include "mail/addressdb/ACDBSelection.h"

class ACDBBitmap;

// A selection listed in the order of adding. Nothing prevents an index from
// being added twice. The size is the capacity given to Init, raised to the
// count whenever the count exceeds it: the size of an equivalent bitmap.
class ACDBRecArray : public ACDBSelection {
    DECLARE_DYNAMIC(ACDBRecArray)
public:
    ACDBRecArray() = default;
    ~ACDBRecArray() override;
    ACDBRecArray(const ACDBRecArray &) = delete;
    ACDBRecArray &operator=(const ACDBRecArray &) = delete;

    // A fresh array of that capacity (size = capacity), empty, cursor 0.
    void Init(int capacity);
    // Appends the index and reports it to the observer.
    void Append(int index);
    void Add(int index) override { Append(index); }
    // The position of the index, searched from the cursor to the end and
    // then from the start; the cursor stays on a found position. -1 when
    // absent.
    int Find(int index);
    // The entry after `index` (the first for a negative index), or -1.
    int Next(int index);
    // The entry before `index` (the last for 0x7FFFFFFE and above), or -1.
    int Prev(int index);
    // The index at a position, -1 outside 0 to count - 1.
    int Get(int position) const;
    // The bitmap, cleared, then holding every listed index.
    void ToBitmap(ACDBBitmap &bitmap) const;
    // Keeps, in order, the listed indexes that the bitmap holds.
    void KeepIn(const ACDBBitmap &bitmap);

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nCount; }

    int *m_pIndexes = nullptr;
    int m_nCapacity = 0;
    int m_nSize = 0;
    int m_nCount = 0;
    int m_nCursor = 0;
};
