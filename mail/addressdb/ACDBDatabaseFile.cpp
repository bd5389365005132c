/*
 * Opens one database file and hands out the schemas, stored views and table files in it, each
 * shared by name through a cache. A lookup either retains the cached object or loads a new one and
 * caches it once loading has succeeded, so the caller owes one Release in both cases.
 * OpenResultSet builds on these lookups: it tries the name as a table first and then as a stored
 * SELECT. Close empties the caches before it closes the storage underneath them.
 */
#include "mail/addressdb/ACDBDatabaseFile.h"

#include "mail/addressdb/ACDBEngine.h"
#include "mail/addressdb/ACDBQuery.h"
#include "mail/addressdb/ACDBResultSet.h"
#include "mail/addressdb/ACDBSchema.h"
#include "mail/addressdb/ACDBSqlParser.h"
#include "mail/addressdb/ACDBStatementRunner.h"
#include "mail/addressdb/ACDBTableFile.h"
#include "mail/addressdb/storage/StorageErrors_p.h"

#include <exception>

IMPLEMENT_DYNAMIC(ACDBDatabaseFile, ACDBObject)

ACDBDatabaseFile::~ACDBDatabaseFile()
{
    try {
        if (IsOpen())
            Close();
    } catch (CException *e) {
        e->Delete();
    }
}

// Unlike the destructor, this lets an exception from Close through to whoever gave up the last
// reference.
void ACDBDatabaseFile::OnLastRelease()
{
    if (IsOpen())
        Close();
}

void ACDBDatabaseFile::Open(LPCSTR path, BOOL exclusive, BOOL readOnly)
{
    UINT flags = readOnly ? CFile::modeRead : CFile::modeReadWrite;
    flags |= exclusive ? CFile::shareExclusive : CFile::shareDenyNone;
    m_storage.Open(path, flags);
    // Set only after the storage has opened. The path is also the key under which the engine finds
    // this file again when it closes.
    m_bExclusive = exclusive;
    m_strPath = path;
}

namespace {

// Closes every object of a cache; each leaves the map as it closes.
template <typename T>
void closeAll(CMapStringToOb &cache, ACStorageFirstError &errors)
{
    while (!cache.IsEmpty()) {
        POSITION pos = cache.GetStartPosition();
        CString name;
        CObject *object = nullptr;
        cache.GetNextAssoc(pos, name, object);
        cache.RemoveKey(name);
        errors.Run([object] { static_cast<T *>(object)->Close(); });
    }
}

// Removes the entry only if it still points at this very object, so a closing object cannot push
// out another one cached under the same name.
template <typename T>
void removeEntry(CMapStringToOb &cache, T *object, const CString &name)
{
    CObject *found = nullptr;
    if (cache.Lookup(name, found) && found == object)
        cache.RemoveKey(name);
}

} // namespace

void ACDBDatabaseFile::Close()
{
    // Leaving the engine's map first means that a new open of this path during or after the close
    // gets a new file object, not this one.
    ACDBEngine::GetEngine().RemoveDatabaseFile(this);
    ACStorageFirstError errors;
    closeAll<ACDBTableFile>(m_tableFiles, errors);
    closeAll<ACDBQuery>(m_views, errors);
    closeAll<ACDBSchema>(m_schemas, errors);
    errors.Run([this] { m_storage.Close(); });
    errors.ThrowIfFailed();
}

ACDBSchema *ACDBDatabaseFile::GetSchema(LPCSTR name)
{
    CObject *found = nullptr;
    if (m_schemas.Lookup(name, found)) {
        static_cast<ACDBSchema *>(found)->Retain();
        return static_cast<ACDBSchema *>(found);
    }
    // Called only for its check, which raises on an invalid name; the result is not used. A cached
    // name has passed it before.
    ACDBTablePath(name); // the name check comes before any storage access
    auto *schema = new ACDBSchema(this, name);
    try {
        schema->Load();
    } catch (...) {
        // The object was never cached. Its link to this file is cut before it is deleted.
        schema->m_pFile = nullptr;
        delete schema;
        throw;
    }
    m_schemas.SetAt(name, schema);
    schema->Retain();
    return schema;
}

ACDBQuery *ACDBDatabaseFile::GetQuery(LPCSTR name)
{
    CObject *found = nullptr;
    if (m_views.Lookup(name, found)) {
        static_cast<ACDBQuery *>(found)->Retain();
        return static_cast<ACDBQuery *>(found);
    }
    auto *query = new ACDBQuery(this, name);
    try {
        query->Load();
    } catch (...) {
        query->m_pFile = nullptr;
        delete query;
        throw;
    }
    m_views.SetAt(name, query);
    query->Retain();
    return query;
}

ACDBTableFile *ACDBDatabaseFile::GetTableFile(LPCSTR name)
{
    CObject *found = nullptr;
    if (m_tableFiles.Lookup(name, found)) {
        static_cast<ACDBTableFile *>(found)->Retain();
        return static_cast<ACDBTableFile *>(found);
    }
    auto *table = new ACDBTableFile;
    try {
        table->Open(this, name);
    } catch (...) {
        delete table;
        throw;
    }
    m_tableFiles.SetAt(name, table);
    table->Retain();
    return table;
}

namespace {

// A caught exception kept to be thrown again later; freed when it is not.
struct KeptError {
    ~KeptError()
    {
        if (object)
            object->Delete();
    }
    [[noreturn]] void Rethrow()
    {
        // Clearing the pointer hands ownership to the next handler; otherwise the destructor, run
        // as the stack unwinds, would delete the exception in flight. The exception_ptr holds only
        // the thrown pointer and does not free the object behind it.
        object = nullptr;
        std::rethrow_exception(thrown);
    }
    CException *object = nullptr;
    std::exception_ptr thrown;
};

} // namespace

ACDBResultSet *ACDBDatabaseFile::OpenResultSet(LPCSTR name, int)
{
    KeptError tableError;
    {
        auto *resultSet = new ACDBResultSet;
        ACDBTableFile *table = nullptr;
        try {
            table = GetTableFile(name);
            resultSet->Attach(table);
            // Gives back the reference from GetTableFile. If Attach throws instead, the handler
            // below does this, and a null table there means that the lookup itself failed.
            table->Release();
            resultSet->Retain();
            return resultSet;
        } catch (CException *e) {
            // Kept: it is what the caller sees when no view may stand in.
            tableError.object = e;
            tableError.thrown = std::current_exception();
            if (table)
                table->Release();
            delete resultSet;
        }
    }
    ACDBQuery *view = GetQuery(name); // its error replaces the table's
    ACDBResultSet *out = nullptr;
    try {
        ACDBSqlNodePtr statement;
        ACDBSqlParser parser;
        const DWORD code = parser.ParseStatement(view->GetSQL(), statement);
        // A lookup by name only ever reads: a stored statement that would
        // change the file (DELETE, INSERT, UPDATE) is not run.
        // A view that names itself, or a ring of views, would recurse
        // without end: past a few levels the name is taken as no view.
        if (code != 0 || !statement || statement->GetKind() != ACDBSQL_SELECT || m_nViewDepth >= kMaxViewDepth) {
            view->Release();
            // Rethrow lands in the outer handler below, which releases any view it still sees; the
            // null keeps it from releasing this one twice.
            view = nullptr;
            tableError.Rethrow();
        }
        ACDBStatementRunner runner(this);
        // The count goes down on both ways out, so a failed view uses up no depth. For a view that
        // selects from itself, the outermost call starts at depth 0 and nested ones at 1 to 7; the
        // next finds 8 and gets the table's error.
        ++m_nViewDepth;
        try {
            out = runner.ExecuteParsed(statement.get());
        } catch (...) {
            --m_nViewDepth;
            throw;
        }
        --m_nViewDepth;
    } catch (...) {
        if (view)
            view->Release();
        throw;
    }
    view->Release();
    return out;
}

void ACDBDatabaseFile::RemoveSchema(ACDBSchema *schema) { removeEntry(m_schemas, schema, schema->m_strName); }

void ACDBDatabaseFile::RemoveQuery(ACDBQuery *query) { removeEntry(m_views, query, query->m_strName); }

void ACDBDatabaseFile::RemoveTableFile(ACDBTableFile *table) { removeEntry(m_tableFiles, table, table->m_strName); }
