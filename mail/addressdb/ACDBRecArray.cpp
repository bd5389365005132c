/*
 * Keeps record indexes in a growable int array, in order of adding, with a cursor that remembers
 * the last match. Next and Prev look up their index through Find, which moves the cursor, and read
 * the neighbour through Get. Append also works without Init, growing from capacity 0.
 */
#include "mail/addressdb/ACDBRecArray.h"

#include "mail/addressdb/ACDBBitmap.h"

#include <cstring>

IMPLEMENT_DYNAMIC(ACDBRecArray, ACDBSelection)

ACDBRecArray::~ACDBRecArray() { delete[] m_pIndexes; }

void ACDBRecArray::Init(int capacity)
{
    if (capacity < 0)
        capacity = 0;
    // Allocated before the old array is deleted, so a throwing new leaves the previous list
    // intact.
    int *fresh = capacity ? new int[static_cast<size_t>(capacity)] : nullptr;
    delete[] m_pIndexes;
    m_pIndexes = fresh;
    m_nCapacity = capacity;
    m_nSize = capacity;
    m_nCount = 0;
    m_nCursor = 0;
}

void ACDBRecArray::Append(int index)
{
    if (m_nCount >= m_nCapacity) {
        // Growth doesn't change the size: after Init(0), one Append gives capacity 32 but size 1.
        const int capacity = m_nCount + 32;
        int *grown = new int[static_cast<size_t>(capacity)];
        if (m_nCount)
            std::memcpy(grown, m_pIndexes, sizeof(int) * static_cast<size_t>(m_nCount));
        delete[] m_pIndexes;
        m_pIndexes = grown;
        m_nCapacity = capacity;
    }
    m_pIndexes[m_nCount++] = index;
    if (m_nSize < m_nCount)
        m_nSize = m_nCount;
    ReportRecord(index);
}

int ACDBRecArray::Find(int index)
{
    if (m_nCursor < 0 || m_nCursor > m_nCount)
        m_nCursor = 0;
    // Successive Next calls find their index one step past the cursor.
    for (int p = m_nCursor; p < m_nCount; ++p)
        if (m_pIndexes[p] == index)
            return m_nCursor = p;
    for (int p = 0; p < m_nCursor; ++p)
        if (m_pIndexes[p] == index)
            return m_nCursor = p;
    return -1;
}

int ACDBRecArray::Next(int index)
{
    if (index < 0)
        return Get(0);
    const int p = Find(index);
    return p < 0 ? -1 : Get(p + 1);
}

int ACDBRecArray::Prev(int index)
{
    if (index >= 0x7FFFFFFE)
        return Get(m_nCount - 1);
    const int p = Find(index);
    return p < 0 ? -1 : Get(p - 1);
}

int ACDBRecArray::Get(int position) const
{
    return position >= 0 && position < m_nCount ? m_pIndexes[position] : -1;
}

void ACDBRecArray::ToBitmap(ACDBBitmap &bitmap) const
{
    bitmap.Clear();
    for (int p = 0; p < m_nCount; ++p)
        bitmap.Set(m_pIndexes[p], true);
}

void ACDBRecArray::KeepIn(const ACDBBitmap &bitmap)
{
    int kept = 0;
    // kept never exceeds p, so each entry is read before its place is overwritten.
    for (int p = 0; p < m_nCount; ++p)
        if (bitmap.Test(m_pIndexes[p]))
            m_pIndexes[kept++] = m_pIndexes[p];
    m_nCount = kept;
    m_nCursor = 0;
}
