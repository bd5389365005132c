#pragma once
// The parse tree of the engine's SQL dialect. Every node owns its children;
// a child marked absent holds nothing. Reduce and Evaluate build new trees
// and leave their input untouched; the caller owns what they return.
#include "platform/mfc/String.h"

#include <memory>
#include <vector>

class ACDBResultSet;
class ACDBSqlNode;
class ACDBSqlValue;
struct ACDBSqlFunctionEntry;

typedef std::unique_ptr<ACDBSqlNode> ACDBSqlNodePtr;

enum ACDBSqlKind {
    ACDBSQL_SELECT = 0,
    ACDBSQL_DELETE = 1,
    ACDBSQL_INSERT = 2,
    ACDBSQL_UPDATE = 3,
    ACDBSQL_DROP = 4,
    ACDBSQL_ORDERITEM = 5,
    ACDBSQL_TABLE = 6,
    ACDBSQL_JOIN = 7,
    ACDBSQL_JOINCONDITION = 8,
    ACDBSQL_ASSIGNMENT = 9,
    ACDBSQL_OPERATOR = 10,
    ACDBSQL_BETWEEN = 11,
    ACDBSQL_IN = 12,
    ACDBSQL_COLUMN = 13,
    ACDBSQL_ALIAS = 14,
    ACDBSQL_FUNCTION = 15,
    ACDBSQL_VALUE = 16,
    ACDBSQL_LIST = 17,
    ACDBSQL_VALUELIST = 18,
    ACDBSQL_SELECTION = 19,
};

class ACDBSqlNode {
public:
    virtual int GetKind() const = 0;
    // A deep copy of the node and its subtree.
    virtual ACDBSqlNodePtr Clone() const = 0;
    // The node simplified against a table before a scan: constants folded,
    // indexed comparisons turned into selections. By default a clone.
    virtual ACDBSqlNodePtr Reduce(ACDBResultSet *resultSet) const;
    // The node's value for the record under the result set's cursor. By
    // default a clone.
    virtual ACDBSqlNodePtr Evaluate(ACDBResultSet *resultSet) const;
    // The truth of a value; false for every other node.
    virtual int IsTrue() const { return 0; }
    virtual ~ACDBSqlNode() = default;

protected:
    ACDBSqlNode() = default;
    ACDBSqlNode(const ACDBSqlNode &) = delete;
    ACDBSqlNode &operator=(const ACDBSqlNode &) = delete;
};

// The deep copy of an optional child.
inline ACDBSqlNodePtr ACDBSqlCloneOf(const ACDBSqlNodePtr &node) { return node ? node->Clone() : nullptr; }

class ACDBSqlList : public ACDBSqlNode {
public:
    int GetKind() const override { return ACDBSQL_LIST; }
    ACDBSqlNodePtr Clone() const override;
    std::vector<ACDBSqlNodePtr> m_items;
};

class ACDBSqlValueList : public ACDBSqlNode {
public:
    int GetKind() const override { return ACDBSQL_VALUELIST; }
    ACDBSqlNodePtr Clone() const override;
    std::vector<ACDBSqlNodePtr> m_items;
};

class ACDBSqlColumn : public ACDBSqlNode {
public:
    ACDBSqlColumn(const CString &table, const CString &name) : m_strTable(table), m_strName(name) {}
    int GetKind() const override { return ACDBSQL_COLUMN; }
    ACDBSqlNodePtr Clone() const override;
    // The field of that name (the qualifier is not used) of the current
    // record, as a value.
    ACDBSqlNodePtr Evaluate(ACDBResultSet *resultSet) const override;
    CString m_strTable; // empty when not qualified
    CString m_strName;  // empty for "qualifier.*"
};

class ACDBSqlTable;

class ACDBSqlSelect : public ACDBSqlNode {
public:
    int GetKind() const override { return ACDBSQL_SELECT; }
    ACDBSqlNodePtr Clone() const override;
    int m_nQuantifier = 0;                 // 0 none or ALL, 1 DISTINCT, 2 DISTINCTROW
    std::unique_ptr<ACDBSqlList> m_pColumns; // empty: every column
    std::unique_ptr<ACDBSqlList> m_pFrom;    // of ACDBSqlTable; absent without FROM
    ACDBSqlNodePtr m_pWhere;
    std::unique_ptr<ACDBSqlList> m_pGroupBy;
    std::unique_ptr<ACDBSqlList> m_pOrderBy; // of ACDBSqlOrderItem
};

class ACDBSqlDelete : public ACDBSqlNode {
public:
    int GetKind() const override { return ACDBSQL_DELETE; }
    ACDBSqlNodePtr Clone() const override;
    std::unique_ptr<ACDBSqlList> m_pFrom;
    ACDBSqlNodePtr m_pWhere;
};

class ACDBSqlInsert : public ACDBSqlNode {
public:
    int GetKind() const override { return ACDBSQL_INSERT; }
    ACDBSqlNodePtr Clone() const override;
    std::unique_ptr<ACDBSqlTable> m_pTable;
    std::unique_ptr<ACDBSqlList> m_pColumns;
    ACDBSqlNodePtr m_pSource; // an ACDBSqlSelect or an ACDBSqlValueList
};

class ACDBSqlUpdate : public ACDBSqlNode {
public:
    int GetKind() const override { return ACDBSQL_UPDATE; }
    ACDBSqlNodePtr Clone() const override;
    std::unique_ptr<ACDBSqlTable> m_pTable;
    std::unique_ptr<ACDBSqlList> m_pAssignments; // absent without SET
    ACDBSqlNodePtr m_pWhere;
};

class ACDBSqlDrop : public ACDBSqlNode {
public:
    int GetKind() const override { return ACDBSQL_DROP; }
    ACDBSqlNodePtr Clone() const override;
    std::unique_ptr<ACDBSqlTable> m_pTable;
};

class ACDBSqlOrderItem : public ACDBSqlNode {
public:
    int GetKind() const override { return ACDBSQL_ORDERITEM; }
    ACDBSqlNodePtr Clone() const override;
    int m_nDescending = 0;
    std::unique_ptr<ACDBSqlColumn> m_pColumn;
};

class ACDBSqlJoinCondition : public ACDBSqlNode {
public:
    int GetKind() const override { return ACDBSQL_JOINCONDITION; }
    ACDBSqlNodePtr Clone() const override;
    int m_nConnective = 0; // 0 first, 1 AND, 2 OR: how it joins the one before
    std::unique_ptr<ACDBSqlColumn> m_pLeft;
    int m_nOperator = 0; // a comparison token
    std::unique_ptr<ACDBSqlColumn> m_pRight;
};

class ACDBSqlJoin : public ACDBSqlNode {
public:
    int GetKind() const override { return ACDBSQL_JOIN; }
    ACDBSqlNodePtr Clone() const override;
    int m_nType = 0; // 0 INNER, 1 LEFT, 2 RIGHT
    std::unique_ptr<ACDBSqlTable> m_pTable;
    std::vector<std::unique_ptr<ACDBSqlJoinCondition>> m_conditions;
};

class ACDBSqlTable : public ACDBSqlNode {
public:
    int GetKind() const override { return ACDBSQL_TABLE; }
    ACDBSqlNodePtr Clone() const override;
    std::unique_ptr<ACDBSqlTable> CloneTable() const;
    CString m_strName;
    std::unique_ptr<ACDBSqlJoin> m_pJoin;
    CString m_strAlias; // empty when none
};

class ACDBSqlAssignment : public ACDBSqlNode {
public:
    int GetKind() const override { return ACDBSQL_ASSIGNMENT; }
    ACDBSqlNodePtr Clone() const override;
    std::unique_ptr<ACDBSqlColumn> m_pColumn;
    ACDBSqlNodePtr m_pExpression;
};

// A binary operator, or a prefix one (NOT, minus) with only a left operand.
class ACDBSqlOperator : public ACDBSqlNode {
public:
    ACDBSqlOperator(int op, ACDBSqlNodePtr left, ACDBSqlNodePtr right, int negated)
        : m_pLeft(std::move(left)), m_pRight(std::move(right)), m_nNegated(negated), m_nOperator(op)
    {
    }
    int GetKind() const override { return ACDBSQL_OPERATOR; }
    ACDBSqlNodePtr Clone() const override;
    ACDBSqlNodePtr Reduce(ACDBResultSet *resultSet) const override;
    ACDBSqlNodePtr Evaluate(ACDBResultSet *resultSet) const override;
    ACDBSqlNodePtr m_pLeft;
    ACDBSqlNodePtr m_pRight; // absent for a prefix operator
    int m_nNegated;
    int m_nOperator; // token code
};

// tested [NOT] BETWEEN lower AND upper: the operator fields hold the bounds
// and the operator BETWEEN; it reduces and evaluates as that operator.
class ACDBSqlBetween : public ACDBSqlOperator {
public:
    ACDBSqlBetween(ACDBSqlNodePtr lower, ACDBSqlNodePtr upper, int negated, ACDBSqlNodePtr tested);
    int GetKind() const override { return ACDBSQL_BETWEEN; }
    ACDBSqlNodePtr Clone() const override;
    int m_nBetweenNegated;
    ACDBSqlNodePtr m_pTested;
};

class ACDBSqlIn : public ACDBSqlNode {
public:
    int GetKind() const override { return ACDBSQL_IN; }
    ACDBSqlNodePtr Clone() const override;
    // A column IN a sub-select becomes the selection of the records whose
    // column names a record the sub-select returned.
    ACDBSqlNodePtr Reduce(ACDBResultSet *resultSet) const override;
    ACDBSqlNodePtr m_pTested;
    ACDBSqlNodePtr m_pList; // an ACDBSqlSelect or an ACDBSqlValueList
    int m_nNegated = 0;
};

class ACDBSqlAlias : public ACDBSqlNode {
public:
    int GetKind() const override { return ACDBSQL_ALIAS; }
    ACDBSqlNodePtr Clone() const override;
    CString m_strAlias;
    ACDBSqlNodePtr m_pExpression;
};

class ACDBSqlFunction : public ACDBSqlNode {
public:
    int GetKind() const override { return ACDBSQL_FUNCTION; }
    ACDBSqlNodePtr Clone() const override;
    ACDBSqlNodePtr Evaluate(ACDBResultSet *resultSet) const override;
    const ACDBSqlFunctionEntry *m_pEntry = nullptr; // none for a name not in the table
    ACDBSqlNodePtr m_pArguments;                    // an ACDBSqlValueList
};
