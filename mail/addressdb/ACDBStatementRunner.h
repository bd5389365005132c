#pragma once
// Runs parsed statements against a database file.
#include "mail/addressdb/ACDBSqlNode.h"

class ACDBDatabaseFile;
class ACDBResultSet;

class ACDBStatementRunner {
public:
    explicit ACDBStatementRunner(ACDBDatabaseFile *database) : m_pDatabase(database) {}

    // Runs a statement parsed elsewhere; the caller keeps the statement. A
    // SELECT gives a result set with one reference for the caller.
    ACDBResultSet *ExecuteParsed(const ACDBSqlNode *statement);

    ACDBDatabaseFile *m_pDatabase;
};
