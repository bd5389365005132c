/*
 * Carries the engine's public objects from open to close. A workspace lists its open databases,
 * and a database lists the table definitions, query definitions and record sets that depend on it.
 * A database borrows a counted file from the engine, a table definition a schema from that file,
 * and a record set a result set on the definition's table. Closing therefore takes the dependants
 * down before the file is released. The lists hold plain pointers: closing an object through them
 * does not delete it.
 */
#include "mail/addressdb/ACDBDatabase.h"

#include "mail/addressdb/ACDBDatabaseFile.h"
#include "mail/addressdb/ACDBEngine.h"
#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/ACDBQuery.h"
#include "mail/addressdb/ACDBResultSet.h"
#include "mail/addressdb/storage/ACStorage.h"

IMPLEMENT_DYNAMIC(ACDBWorkspace, CObject)
IMPLEMENT_DYNAMIC(ACDBDatabase, CObject)
IMPLEMENT_DYNAMIC(ACDBTableDef, CObject)
IMPLEMENT_DYNAMIC(ACDBQueryDef, CObject)
IMPLEMENT_DYNAMIC(ACDBRecordset, CObject)

namespace {

// Every key of a pointer map (the objects), so that closing one, which
// leaves the map, does not disturb the walk.
template <typename T>
void closeEach(CMapPtrToPtr &map)
{
    // Each round takes a fresh start position and removes the key before calling Close, so the
    // loop moves on whatever Close does to the map. An exception from Close ends the walk and
    // leaves the remaining objects listed.
    while (!map.IsEmpty()) {
        POSITION pos = map.GetStartPosition();
        void *key = nullptr, *value = nullptr;
        map.GetNextAssoc(pos, key, value);
        map.RemoveKey(key);
        static_cast<T *>(key)->Close();
    }
}

// Destructors close without letting an exception out.
template <typename F>
void quietly(F &&f)
{
    try {
        f();
    } catch (CException *e) {
        e->Delete();
    }
}

} // namespace

// --- Workspace ---

ACDBWorkspace::~ACDBWorkspace()
{
    if (m_bIsOpen)
        quietly([this] { Close(); });
}

void ACDBWorkspace::Open(LPCSTR name)
{
    // The storage system serves the whole process, so it is started only when found stopped.
    // Closing a workspace leaves it running; the engine's destructor shuts it down.
    if (!StorageIsStarted())
        StorageStartup(40, 64);
    m_bIsOpen = TRUE;
    m_strName = name ? name : "";
    ACDBEngine::GetEngine().m_workspaces.SetAt(this, this);
}

void ACDBWorkspace::Close()
{
    closeEach<ACDBDatabase>(m_databases);
    m_bIsOpen = FALSE;
    ACDBEngine::GetEngine().m_workspaces.RemoveKey(this);
}

// --- Database ---

ACDBDatabase::~ACDBDatabase()
{
    if (IsOpen())
        quietly([this] { Close(); });
    // The flag is set only for a workspace that Open made itself; one passed to the constructor
    // belongs to the caller and is left alone.
    if (m_nFlags & ownsWorkspace) {
        quietly([this] { m_pWorkspace->Close(); });
        delete m_pWorkspace;
        m_pWorkspace = nullptr;
    }
}

void ACDBDatabase::Open(LPCSTR path, BOOL exclusive, BOOL readOnly, LPCSTR)
{
    try {
        if (!m_pWorkspace) {
            m_pWorkspace = new ACDBWorkspace;
            m_nFlags |= ownsWorkspace;
        }
        if (!m_pWorkspace->IsOpen())
            m_pWorkspace->Open(nullptr);
        m_pFile = ACDBEngine::GetEngine().OpenDatabaseFile(path, exclusive, readOnly);
        m_pWorkspace->m_databases.SetAt(this, this);
    } catch (CException *e) {
        // ConvertDBError always throws, so a failure never ends in a normal return from here.
        ConvertDBError(e);
    }
}

void ACDBDatabase::Close()
{
    closeEach<ACDBRecordset>(m_recordsets);
    closeEach<ACDBQueryDef>(m_queryDefs);
    closeEach<ACDBTableDef>(m_tableDefs);
    if (ACDBDatabaseFile *file = m_pFile) {
        // The pointer is cleared and the list entry dropped before Release, because letting go of
        // the last reference can close the file and throw. The database then already counts as
        // closed.
        m_pFile = nullptr;
        if (m_pWorkspace)
            m_pWorkspace->m_databases.RemoveKey(this);
        file->Release();
    }
    if (m_pWorkspace)
        m_pWorkspace->m_databases.RemoveKey(this);
}

// --- Table definition ---

ACDBTableDef::~ACDBTableDef()
{
    if (m_bIsOpen)
        quietly([this] { Close(); });
}

void ACDBTableDef::Open(LPCSTR name)
{
    if (m_bIsOpen)
        return;
    if (!m_pDatabase || !m_pDatabase->m_pFile)
        RaiseDBError(ACDB_E_CLOSED_TABLEDEF, nullptr);
    // This may throw, so the flag and the list entry come after it and a failed open leaves
    // nothing to undo.
    m_pSchema = m_pDatabase->m_pFile->GetSchema(name);
    m_bIsOpen = TRUE;
    m_pDatabase->m_tableDefs.SetAt(this, this);
}

void ACDBTableDef::Close()
{
    if (ACDBSchema *schema = m_pSchema) {
        m_pSchema = nullptr;
        schema->Release();
    }
    m_bIsOpen = FALSE;
    if (m_pDatabase)
        m_pDatabase->m_tableDefs.RemoveKey(this);
}

short ACDBTableDef::GetFieldCount() const { return m_pSchema ? static_cast<short>(m_pSchema->GetFieldCount()) : 0; }

void ACDBTableDef::GetFieldInfo(int index, ACDBFieldInfo &info, DWORD) const
{
    if (!m_pSchema || index < 0 || index >= m_pSchema->GetFieldCount())
        RaiseDBError(ACDB_E_FIELD_NOT_FOUND, nullptr);
    m_pSchema->GetFieldInfo(index, info);
    // The ordinal position counts from one: index 0 gives 1, index 4 gives 5.
    info.m_nOrdinalPosition = static_cast<short>(index + 1);
}

// --- Query definition ---

ACDBQueryDef::~ACDBQueryDef()
{
    if (m_bIsOpen || m_pQuery)
        quietly([this] { Close(); });
}

void ACDBQueryDef::Close()
{
    if (ACDBQuery *query = m_pQuery) {
        m_pQuery = nullptr;
        query->Release();
    }
    m_bIsOpen = FALSE;
    if (m_pDatabase)
        m_pDatabase->m_queryDefs.RemoveKey(this);
}

// --- Record set ---

ACDBRecordset::~ACDBRecordset()
{
    if (m_bIsOpen)
        quietly([this] { Close(); });
}

void ACDBRecordset::Open(ACDBTableDef *tableDef, int type, int options)
{
    if (!tableDef || !tableDef->IsOpen())
        RaiseDBError(ACDB_E_CLOSED_TABLEDEF, nullptr);
    m_pTableDef = tableDef;
    if (m_bIsOpen)
        return;
    // The type is only recorded; OpenResultSet below receives the table's name and the options.
    m_nType = type == -1 ? m_nDefaultType : type;
    m_nOptions = options;
    m_pDatabase = tableDef->m_pDatabase;
    if (!m_pDatabase || !m_pDatabase->m_pFile)
        RaiseDBError(ACDB_E_CLOSED_TABLEDEF, nullptr);
    m_pResultSet = m_pDatabase->m_pFile->OpenResultSet(tableDef->m_pSchema->m_strName, options);
    m_bIsOpen = TRUE;
    m_pDatabase->m_recordsets.SetAt(this, this);
    // No bound fields in this engine: nothing to bind or load.
}

// Without a result set both ends are reported, so a loop that runs until IsEOF stops at once on a
// closed record set.
BOOL ACDBRecordset::IsBOF() { return m_pResultSet ? m_pResultSet->IsBOF() : TRUE; }

BOOL ACDBRecordset::IsEOF() { return m_pResultSet ? m_pResultSet->IsEOF() : TRUE; }

void ACDBRecordset::Move(LONG count)
{
    if (count == 0)
        return;
    if (!m_pResultSet)
        RaiseDBError(ACDB_E_NO_CURRENT, nullptr);
    m_pResultSet->Move(count);
}

void ACDBRecordset::GetFieldValue(int index, VARIANT *value)
{
    // Clearing comes before the check, so the caller's variant is empty when the error is raised.
    // The variant must be initialized beforehand, since VariantClear reads its type.
    VariantClear(value);
    if (!m_pResultSet)
        RaiseDBError(ACDB_E_NO_CURRENT, nullptr);
    m_pResultSet->GetFieldValue(index, value);
}

void ACDBRecordset::Close()
{
    if (ACDBResultSet *rs = m_pResultSet) {
        m_pResultSet = nullptr;
        // When CloseCursor throws, the handler does the same release and unlisting as the normal
        // path before passing the exception on, so the reference is not lost and the record set
        // still ends up closed.
        try {
            rs->CloseCursor();
        } catch (...) {
            rs->Release();
            m_bIsOpen = FALSE;
            if (m_pDatabase)
                m_pDatabase->m_recordsets.RemoveKey(this);
            throw;
        }
        rs->Release();
    }
    m_bIsOpen = FALSE;
    if (m_pDatabase)
        m_pDatabase->m_recordsets.RemoveKey(this);
}
