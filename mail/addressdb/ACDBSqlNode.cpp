/*
 * Makes the deep copies behind Clone and supplies the default Reduce and Evaluate, which are
 * clones as well. A Clone builds a new node of its own class, takes over the plain fields and
 * copies the children through ACDBSqlCloneOf, cloneAs or cloneItems, so the recursion runs down to
 * the leaves and the copy shares no child node with its source. A unique_ptr holds the copy while
 * it grows, so an exception on the way frees what was already built.
 */
#include "mail/addressdb/ACDBSqlNode.h"

#include "mail/addressdb/ACDBSqlException.h"
#include "mail/addressdb/ACDBSqlParser.h"

ACDBSqlNodePtr ACDBSqlNode::Reduce(ACDBResultSet *) const { return Clone(); }

ACDBSqlNodePtr ACDBSqlNode::Evaluate(ACDBResultSet *) const { return Clone(); }

namespace {

template <typename T> std::unique_ptr<T> cloneAs(const std::unique_ptr<T> &node)
{
    // Clone returns a base pointer and the downcast is unchecked. It holds because each Clone here
    // returns a node of the class it is called on; a new class derived from T must override Clone,
    // or its copies come back as plain T nodes.
    return node ? std::unique_ptr<T>(static_cast<T *>(node->Clone().release())) : nullptr;
}

// Appends to the target, which the callers pass freshly made and empty. Positions are kept, and an
// empty slot stays an empty slot.
void cloneItems(const std::vector<ACDBSqlNodePtr> &from, std::vector<ACDBSqlNodePtr> &to)
{
    to.reserve(from.size());
    for (const ACDBSqlNodePtr &item : from)
        to.push_back(ACDBSqlCloneOf(item));
}

} // namespace

ACDBSqlNodePtr ACDBSqlList::Clone() const
{
    auto copy = std::make_unique<ACDBSqlList>();
    cloneItems(m_items, copy->m_items);
    return copy;
}

ACDBSqlNodePtr ACDBSqlValueList::Clone() const
{
    auto copy = std::make_unique<ACDBSqlValueList>();
    cloneItems(m_items, copy->m_items);
    return copy;
}

ACDBSqlNodePtr ACDBSqlColumn::Clone() const { return std::make_unique<ACDBSqlColumn>(m_strTable, m_strName); }

ACDBSqlNodePtr ACDBSqlSelect::Clone() const
{
    auto copy = std::make_unique<ACDBSqlSelect>();
    copy->m_nQuantifier = m_nQuantifier;
    copy->m_pColumns = cloneAs(m_pColumns);
    copy->m_pFrom = cloneAs(m_pFrom);
    copy->m_pWhere = ACDBSqlCloneOf(m_pWhere);
    copy->m_pGroupBy = cloneAs(m_pGroupBy);
    copy->m_pOrderBy = cloneAs(m_pOrderBy);
    return copy;
}

ACDBSqlNodePtr ACDBSqlDelete::Clone() const
{
    auto copy = std::make_unique<ACDBSqlDelete>();
    copy->m_pFrom = cloneAs(m_pFrom);
    copy->m_pWhere = ACDBSqlCloneOf(m_pWhere);
    return copy;
}

ACDBSqlNodePtr ACDBSqlInsert::Clone() const
{
    auto copy = std::make_unique<ACDBSqlInsert>();
    copy->m_pTable = cloneAs(m_pTable);
    copy->m_pColumns = cloneAs(m_pColumns);
    copy->m_pSource = ACDBSqlCloneOf(m_pSource);
    return copy;
}

ACDBSqlNodePtr ACDBSqlUpdate::Clone() const
{
    auto copy = std::make_unique<ACDBSqlUpdate>();
    copy->m_pTable = cloneAs(m_pTable);
    copy->m_pAssignments = cloneAs(m_pAssignments);
    copy->m_pWhere = ACDBSqlCloneOf(m_pWhere);
    return copy;
}

ACDBSqlNodePtr ACDBSqlDrop::Clone() const
{
    auto copy = std::make_unique<ACDBSqlDrop>();
    copy->m_pTable = cloneAs(m_pTable);
    return copy;
}

ACDBSqlNodePtr ACDBSqlOrderItem::Clone() const
{
    auto copy = std::make_unique<ACDBSqlOrderItem>();
    copy->m_nDescending = m_nDescending;
    copy->m_pColumn = cloneAs(m_pColumn);
    return copy;
}

ACDBSqlNodePtr ACDBSqlJoinCondition::Clone() const
{
    auto copy = std::make_unique<ACDBSqlJoinCondition>();
    copy->m_nConnective = m_nConnective;
    copy->m_pLeft = cloneAs(m_pLeft);
    copy->m_nOperator = m_nOperator;
    copy->m_pRight = cloneAs(m_pRight);
    return copy;
}

ACDBSqlNodePtr ACDBSqlJoin::Clone() const
{
    auto copy = std::make_unique<ACDBSqlJoin>();
    copy->m_nType = m_nType;
    copy->m_pTable = cloneAs(m_pTable);
    copy->m_conditions.reserve(m_conditions.size());
    for (const auto &condition : m_conditions)
        copy->m_conditions.push_back(cloneAs(condition));
    return copy;
}

ACDBSqlNodePtr ACDBSqlTable::Clone() const { return CloneTable(); }

// Does the work of Clone but keeps the static type, so a caller that needs a table gets one
// without a cast.
std::unique_ptr<ACDBSqlTable> ACDBSqlTable::CloneTable() const
{
    auto copy = std::make_unique<ACDBSqlTable>();
    copy->m_strName = m_strName;
    copy->m_pJoin = cloneAs(m_pJoin);
    copy->m_strAlias = m_strAlias;
    return copy;
}

ACDBSqlNodePtr ACDBSqlAssignment::Clone() const
{
    auto copy = std::make_unique<ACDBSqlAssignment>();
    copy->m_pColumn = cloneAs(m_pColumn);
    copy->m_pExpression = ACDBSqlCloneOf(m_pExpression);
    return copy;
}

ACDBSqlNodePtr ACDBSqlOperator::Clone() const
{
    return std::make_unique<ACDBSqlOperator>(m_nOperator, ACDBSqlCloneOf(m_pLeft), ACDBSqlCloneOf(m_pRight),
                                             m_nNegated);
}

// The base class gets 0 for its own negation flag; NOT BETWEEN is recorded only in
// m_nBetweenNegated. Code that reads m_nNegated through an ACDBSqlOperator pointer therefore sees
// 0 for both forms.
ACDBSqlBetween::ACDBSqlBetween(ACDBSqlNodePtr lower, ACDBSqlNodePtr upper, int negated, ACDBSqlNodePtr tested)
    : ACDBSqlOperator(ACDBTOK_BETWEEN, std::move(lower), std::move(upper), 0), m_nBetweenNegated(negated),
      m_pTested(std::move(tested))
{
}

ACDBSqlNodePtr ACDBSqlBetween::Clone() const
{
    return std::make_unique<ACDBSqlBetween>(ACDBSqlCloneOf(m_pLeft), ACDBSqlCloneOf(m_pRight), m_nBetweenNegated,
                                            ACDBSqlCloneOf(m_pTested));
}

ACDBSqlNodePtr ACDBSqlIn::Clone() const
{
    auto copy = std::make_unique<ACDBSqlIn>();
    copy->m_pTested = ACDBSqlCloneOf(m_pTested);
    copy->m_pList = ACDBSqlCloneOf(m_pList);
    copy->m_nNegated = m_nNegated;
    return copy;
}

ACDBSqlNodePtr ACDBSqlAlias::Clone() const
{
    auto copy = std::make_unique<ACDBSqlAlias>();
    copy->m_strAlias = m_strAlias;
    copy->m_pExpression = ACDBSqlCloneOf(m_pExpression);
    return copy;
}

ACDBSqlNodePtr ACDBSqlFunction::Clone() const
{
    auto copy = std::make_unique<ACDBSqlFunction>();
    // The entry is shared, not copied: the node does not own it.
    copy->m_pEntry = m_pEntry;
    copy->m_pArguments = ACDBSqlCloneOf(m_pArguments);
    // A call always carries a value list, even an empty one for no arguments, as the parser builds
    // it. A node filled in by hand without one cannot be cloned, and the half-made copy is freed
    // by the throw.
    if (!copy->m_pArguments || copy->m_pArguments->GetKind() != ACDBSQL_VALUELIST)
        ACDBThrowSqlException(0);
    return copy;
}
