/*
 * Keeps a set of zero-based record indexes in one of two owned forms, a bitmap or an array, and
 * answers counting, stepping and membership from whichever is held. Operations that need the other
 * form convert first, building the new one completely before the old one is released. A node with
 * neither form reads as an empty set.
 */
#include "mail/addressdb/ACDBSqlSelection.h"

#include "mail/addressdb/ACDBResultSet.h"
#include "mail/addressdb/ACDBSqlException.h"
#include "mail/addressdb/ACDBSqlValue.h"

ACDBSqlNodePtr ACDBSqlSelection::Clone() const { return ACDBSqlValue::MakeNull(); }

ACDBSqlNodePtr ACDBSqlSelection::Reduce(ACDBResultSet *) const { return ACDBSqlValue::MakeNull(); }

ACDBSqlNodePtr ACDBSqlSelection::Evaluate(ACDBResultSet *resultSet) const
{
    // Positions count from 1 and members from 0, so a result set at position 1 tests index 0.
    return ACDBSqlValue::MakeInteger(Contains(resultSet->GetPosition() - 1) ? 1 : 0);
}

int ACDBSqlSelection::GetCount() const
{
    if (m_pBitmap)
        return m_pBitmap->GetCount();
    if (m_pArray)
        return m_pArray->GetCount();
    return 0;
}

int ACDBSqlSelection::Next(int index, int direction) const
{
    if (m_pBitmap)
        return direction > 0 ? m_pBitmap->Next(index) : m_pBitmap->Prev(index);
    if (m_pArray)
        return direction > 0 ? m_pArray->Next(index) : m_pArray->Prev(index);
    return -1;
}

bool ACDBSqlSelection::Contains(int index) const
{
    if (m_pBitmap)
        return m_pBitmap->Test(index);
    if (m_pArray)
        return m_pArray->Find(index) >= 0;
    return false;
}

void ACDBSqlSelection::Add(int index, int set)
{
    if (m_pBitmap) {
        m_pBitmap->Set(index, set != 0);
    } else if (m_pArray) {
        if (!set)
            ACDBThrowSqlException(0);
        if (m_pArray->Find(index) < 0)
            m_pArray->Append(index);
    }
}

void ACDBSqlSelection::AddToArray(int index)
{
    if (m_pBitmap) {
        auto array = std::make_unique<ACDBRecArray>();
        array->Init(m_pBitmap->GetSize());
        // Next gives the member after its argument, so starting from -1 lets index 0 be found; the
        // walk ends at the first negative result.
        for (int i = m_pBitmap->Next(-1); i >= 0; i = m_pBitmap->Next(i))
            array->Append(i);
        m_pArray = std::move(array);
        m_pBitmap.reset();
    }
    if (!m_pArray) {
        m_pArray = std::make_unique<ACDBRecArray>();
        m_pArray->Init(0);
    }
    if (m_pArray->Find(index) < 0)
        m_pArray->Append(index);
}

void ACDBSqlSelection::SetArray(std::unique_ptr<ACDBRecArray> array)
{
    // The lookups test the bitmap first, so one left in place would hide the new array.
    m_pBitmap.reset();
    m_pArray = std::move(array);
}

void ACDBSqlSelection::ToBitmap()
{
    if (!m_pArray)
        return;
    auto bitmap = std::make_unique<ACDBBitmap>();
    bitmap->Init(m_pArray->GetSize());
    m_pArray->ToBitmap(*bitmap);
    m_pBitmap = std::move(bitmap);
    m_pArray.reset();
}

void ACDBSqlSelection::Complement()
{
    ToBitmap();
    if (!m_pBitmap)
        return;
    // No bits are rewritten: the flag inverts their meaning and the count follows, so 3 members
    // out of a size of 10 become 7.
    m_pBitmap->m_bComplement = !m_pBitmap->m_bComplement;
    m_pBitmap->m_nCount = m_pBitmap->m_nSize - m_pBitmap->m_nCount;
}

const ACDBBitmap &ACDBSqlSelection::AsBitmap(const ACDBSqlSelection &other, ACDBBitmap &scratch)
{
    if (other.m_pBitmap)
        return *other.m_pBitmap;
    if (other.m_pArray) {
        scratch.Init(other.m_pArray->GetSize());
        other.m_pArray->ToBitmap(scratch);
    } else {
        scratch.Init(0);
    }
    return scratch;
}

void ACDBSqlSelection::Intersect(const ACDBSqlSelection &other)
{
    // The reference from AsBitmap may point into this local, so it has to live until the operation
    // is done.
    ACDBBitmap scratch;
    const ACDBBitmap &bits = AsBitmap(other, scratch);
    if (m_pBitmap)
        m_pBitmap->And(bits);
    else if (m_pArray)
        m_pArray->KeepIn(bits);
}

void ACDBSqlSelection::Unite(const ACDBSqlSelection &other)
{
    ToBitmap();
    // ToBitmap leaves a node with neither form as it was, so Or needs a bitmap of size 0 made
    // here.
    if (!m_pBitmap) {
        m_pBitmap = std::make_unique<ACDBBitmap>();
        m_pBitmap->Init(0);
    }
    ACDBBitmap scratch;
    m_pBitmap->Or(AsBitmap(other, scratch));
}
