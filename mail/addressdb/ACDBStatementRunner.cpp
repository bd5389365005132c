/*
 * Parses one SQL text into a node tree, picks a run method by the kind of the root node and
 * applies it to a single table. Each run method opens a result set on the table the statement
 * names. SELECT hands that result set to the caller; DELETE and UPDATE walk it through eachMatch,
 * INSERT adds one record to it, and these three release it again. Bad input leaves through
 * RaiseDBError, and the code after each such check relies on that.
 */
#include "mail/addressdb/ACDBStatementRunner.h"

#include "mail/addressdb/ACDBDatabaseFile.h"
#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/ACDBResultSet.h"
#include "mail/addressdb/ACDBSqlParser.h"
#include "mail/addressdb/ACDBSqlValue.h"

#include <utility>

ACDBResultSet *ACDBStatementRunner::Execute(LPCSTR sqlText)
{
    // An earlier Execute that threw skipped the reset at the end and left its tree here; it is
    // dropped before the new text is parsed.
    m_pStatement.reset();
    ACDBSqlParser parser;
    ACDBSqlNodePtr statement;
    if (const DWORD code = parser.ParseStatement(sqlText, statement))
        RaiseDBError(code, nullptr);
    m_pStatement = std::move(statement);
    ACDBResultSet *out = ExecuteParsed(m_pStatement.get());
    m_pStatement.reset();
    return out;
}

// The returned reference points into the parsed tree, so it is good only as long as the statement
// lives.
const CString &ACDBStatementRunner::OneTable(const ACDBSqlList *from)
{
    // The tests run left to right: the size is known to be 1 before item 0 is read, and the kind
    // is known before the cast below.
    if (!from || from->m_items.size() != 1 || !from->m_items[0] || from->m_items[0]->GetKind() != ACDBSQL_TABLE)
        RaiseDBError(ACDB_E_NOT_ONE_TABLE, nullptr);
    const auto &table = static_cast<const ACDBSqlTable &>(*from->m_items[0]);
    // A join hangs off the table node itself, so a list of one item can still name two tables.
    if (table.m_pJoin)
        RaiseDBError(ACDB_E_NOT_ONE_TABLE, nullptr);
    return table.m_strName;
}

ACDBResultSet *ACDBStatementRunner::ExecuteParsed(const ACDBSqlNode *statement)
{
    // A null statement is accepted and gives null, just as a statement without a result set does.
    if (!statement)
        return nullptr;
    switch (statement->GetKind()) {
    case ACDBSQL_SELECT:
        return RunSelect(static_cast<const ACDBSqlSelect &>(*statement));
    case ACDBSQL_DELETE:
        RunDelete(static_cast<const ACDBSqlDelete &>(*statement));
        return nullptr;
    case ACDBSQL_INSERT:
        RunInsert(static_cast<const ACDBSqlInsert &>(*statement));
        return nullptr;
    case ACDBSQL_UPDATE:
        RunUpdate(static_cast<const ACDBSqlUpdate &>(*statement));
        return nullptr;
    default: // DROP does nothing
        return nullptr;
    }
}

ACDBResultSet *ACDBStatementRunner::RunSelect(const ACDBSqlSelect &select)
{
    const CString &name = OneTable(select.m_pFrom.get());
    ACDBResultSetRef rs;
    rs.p = m_pDatabase->OpenResultSet(name, 0);
    rs.p->ApplyQuery(select.m_pColumns.get(), select.m_pWhere.get(), 0, select.m_pOrderBy.get());
    return rs.Take();
}

namespace {

// Visits every record the predicate accepts (every record without one),
// calling `visit` on each; the predicate is reduced against the result set
// first.
template <typename Visit>
void eachMatch(ACDBResultSet &rs, const ACDBSqlNode *where, Visit &&visit)
{
    rs.ApplyQuery(nullptr, nullptr, 0, nullptr);
    // When Reduce gives null, the walk takes the same branch as a statement without WHERE and
    // visits every record.
    ACDBSqlNodePtr predicate = where ? where->Reduce(&rs) : nullptr;
    if (predicate) {
        // The visit may delete or rewrite the current record. ACDBTableCursor keeps its position
        // through both, so the next Find goes on from the following number.
        for (int found = rs.Find(ACDBCursor::first, predicate.get()); found;
             found = rs.Find(1, predicate.get()))
            visit();
    } else {
        for (rs.Move(ACDBCursor::first); !rs.IsEOF() && !rs.IsBOF(); rs.Move(1))
            visit();
    }
}

} // namespace

void ACDBStatementRunner::RunDelete(const ACDBSqlDelete &statement)
{
    const CString &name = OneTable(statement.m_pFrom.get());
    ACDBResultSetRef rs;
    rs.p = m_pDatabase->OpenResultSet(name, 0);
    eachMatch(*rs.p, statement.m_pWhere.get(), [&] { rs.p->Delete(); });
    rs.Release();
}

void ACDBStatementRunner::RunInsert(const ACDBSqlInsert &statement)
{
    if (!statement.m_pTable)
        RaiseDBError(ACDB_E_NOT_ONE_TABLE, nullptr);
    ACDBResultSetRef rs;
    rs.p = m_pDatabase->OpenResultSet(statement.m_pTable->m_strName, 0);
    rs.p->AddNew();
    const ACDBSqlNode *source = statement.m_pSource.get();
    if (statement.m_pColumns && source && source->GetKind() == ACDBSQL_VALUELIST) {
        const auto &values = static_cast<const ACDBSqlValueList &>(*source).m_items;
        const auto &columns = statement.m_pColumns->m_items;
        // Columns and values are paired by position up to the end of the shorter list: with three
        // columns and two values the third column is not set.
        for (size_t i = 0; i < columns.size() && i < values.size(); ++i) {
            const ACDBSqlValue *value = ACDBSqlAsValue(values[i].get());
            if (!columns[i] || columns[i]->GetKind() != ACDBSQL_COLUMN || !value)
                continue;
            VARIANT v;
            value->ToVariant(&v);
            // The variant may own a string or an array and has no destructor, so it is cleared
            // both on the error path and on the normal one.
            try {
                rs.p->SetFieldValue(static_cast<const ACDBSqlColumn &>(*columns[i]).m_strName, &v, TRUE);
            } catch (...) {
                VariantClear(&v);
                throw;
            }
            VariantClear(&v);
        }
    }
    rs.p->Update();
    rs.Release();
}

void ACDBStatementRunner::RunUpdate(const ACDBSqlUpdate &statement)
{
    if (!statement.m_pTable)
        RaiseDBError(ACDB_E_NOT_ONE_TABLE, nullptr);
    ACDBResultSetRef rs;
    rs.p = m_pDatabase->OpenResultSet(statement.m_pTable->m_strName, 0);
    eachMatch(*rs.p, statement.m_pWhere.get(), [&] {
        rs.p->Edit();
        bool set = false;
        // An empty list to walk when there are no assignments. Being a named object, it lets the
        // loop refer to either list in place instead of copying one.
        static const std::vector<ACDBSqlNodePtr> none;
        for (const ACDBSqlNodePtr &item : statement.m_pAssignments ? statement.m_pAssignments->m_items : none) {
            if (!item || item->GetKind() != ACDBSQL_ASSIGNMENT)
                continue;
            const auto &assignment = static_cast<const ACDBSqlAssignment &>(*item);
            if (!assignment.m_pColumn || !assignment.m_pExpression)
                continue;
            // Evaluated anew for each matching record, so the expression can use the fields of the
            // record being changed.
            const ACDBSqlNodePtr result = assignment.m_pExpression->Evaluate(rs.p);
            const ACDBSqlValue *value = ACDBSqlAsValue(result.get());
            if (!value)
                continue;
            VARIANT v;
            value->ToVariant(&v);
            try {
                rs.p->SetFieldValue(assignment.m_pColumn->m_strName, &v, TRUE);
            } catch (...) {
                VariantClear(&v);
                throw;
            }
            VariantClear(&v);
            set = true;
        }
        // When no assignment gave a value, the edit is called off and the record is not written.
        if (set)
            rs.p->Update();
        else
            rs.p->CancelUpdate();
    });
    rs.Release();
}
