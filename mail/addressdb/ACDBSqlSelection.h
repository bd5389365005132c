#pragma once
// A node holding one record selection, as a bitmap or as an array of record
// indexes (record number - 1), and owning it.
#include "mail/addressdb/ACDBBitmap.h"
#include "mail/addressdb/ACDBRecArray.h"
#include "mail/addressdb/ACDBSqlNode.h"

class ACDBSqlSelection : public ACDBSqlNode {
public:
    ACDBSqlSelection() = default;
    explicit ACDBSqlSelection(std::unique_ptr<ACDBBitmap> bitmap) : m_pBitmap(std::move(bitmap)) {}
    explicit ACDBSqlSelection(std::unique_ptr<ACDBRecArray> array) : m_pArray(std::move(array)) {}

    int GetKind() const override { return ACDBSQL_SELECTION; }
    // A selection is not copied: Clone and Reduce give a Null value.
    ACDBSqlNodePtr Clone() const override;
    ACDBSqlNodePtr Reduce(ACDBResultSet *resultSet) const override;
    // Integer 1 when the current record is a member, else 0.
    ACDBSqlNodePtr Evaluate(ACDBResultSet *resultSet) const override;

    // 0 when the node holds neither form.
    int GetCount() const;
    // The member after `index` (direction > 0) or before it; -1 when none.
    int Next(int index, int direction) const;
    bool Contains(int index) const;
    // Bitmap: sets or clears the member. Array: inserts the index when
    // absent; clearing raises ACDBSqlException 0.
    void Add(int index, int set);
    // Turns a bitmap into the array form first, then inserts the index.
    void AddToArray(int index);
    void SetArray(std::unique_ptr<ACDBRecArray> array);
    void ToBitmap();
    // The bitmap form's complement flag flips (an array becomes a bitmap).
    void Complement();
    // Keeps the members the other holds too; the form stays.
    void Intersect(const ACDBSqlSelection &other);
    // Adds the other's members; the node becomes a bitmap.
    void Unite(const ACDBSqlSelection &other);

    std::unique_ptr<ACDBBitmap> m_pBitmap;
    // Searches move the array's cursor, which is no part of the set.
    mutable std::unique_ptr<ACDBRecArray> m_pArray;

private:
    // The other's members as a bitmap: its own, or one built in `scratch`.
    static const ACDBBitmap &AsBitmap(const ACDBSqlSelection &other, ACDBBitmap &scratch);
};

inline ACDBSqlSelection *ACDBSqlAsSelection(ACDBSqlNode *node)
{
    return node && node->GetKind() == ACDBSQL_SELECTION ? static_cast<ACDBSqlSelection *>(node) : nullptr;
}
