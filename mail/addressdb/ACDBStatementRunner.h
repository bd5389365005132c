#pragma once
// Runs parsed statements against a database file.
#include "mail/addressdb/ACDBSqlNode.h"

class ACDBDatabaseFile;
class ACDBResultSet;

class ACDBStatementRunner {
public:
    explicit ACDBStatementRunner(ACDBDatabaseFile *database) : m_pDatabase(database) {}
    ~ACDBStatementRunner() = default;
    ACDBStatementRunner(const ACDBStatementRunner &) = delete;
    ACDBStatementRunner &operator=(const ACDBStatementRunner &) = delete;

    // Parses and runs the text; a parse code is raised as ACDBException. A
    // SELECT gives a result set with one reference for the caller, the other
    // statements none.
    ACDBResultSet *Execute(LPCSTR sqlText);
    // Runs a statement parsed elsewhere; the caller keeps the statement.
    ACDBResultSet *ExecuteParsed(const ACDBSqlNode *statement);

    ACDBDatabaseFile *m_pDatabase;
    ACDBSqlNodePtr m_pStatement; // held while an Execute runs

private:
    ACDBResultSet *RunSelect(const ACDBSqlSelect &select);
    void RunDelete(const ACDBSqlDelete &statement);
    void RunInsert(const ACDBSqlInsert &statement);
    void RunUpdate(const ACDBSqlUpdate &statement);
    // The one table a FROM list names; 0x800A0C45 otherwise.
    static const CString &OneTable(const ACDBSqlList *from);
};
