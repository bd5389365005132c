#pragma once
// The engine's public face: workspaces group open databases; a database is
// one open database file as one caller sees it; table definitions describe
// a table's fields; record sets walk a table's records. Errors are thrown
// by pointer (ACDBException, and the storage layer's exceptions where
// noted).
#include "mail/addressdb/ACDBSchema.h"
#include "platform/mfc/Map.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

#include "platform/mfc/OleVariant.h"

class ACDBDatabaseFile;
class ACDBQuery;
class ACDBResultSet;
class ACDBDatabase;

class ACDBWorkspace : public CObject {
    DECLARE_DYNAMIC(ACDBWorkspace)
public:
    ACDBWorkspace() = default;
    ~ACDBWorkspace() override;

    // Starts the storage system (40 block buffers, 64 inodes) when it is not
    // running, and lists itself in the engine.
    void Open(LPCSTR name = nullptr);
    // Closes every database opened in it.
    void Close();
    BOOL IsOpen() const { return m_bIsOpen; }

    CMapPtrToPtr m_databases{10};
    CString m_strName;
    BOOL m_bIsOpen = FALSE;
};

class ACDBDatabase : public CObject {
    DECLARE_DYNAMIC(ACDBDatabase)
public:
    enum { ownsWorkspace = 1 };

    explicit ACDBDatabase(ACDBWorkspace *workspace = nullptr) : m_pWorkspace(workspace) {}
    ~ACDBDatabase() override;

    // Opens or shares the database file; every failure arrives as an
    // ACDBException (0x800A0BBE for an exclusive open of a path already held
    // exclusively). A failed open leaves the database closed.
    void Open(LPCSTR path, BOOL exclusive = FALSE, BOOL readOnly = FALSE, LPCSTR connect = nullptr);
    BOOL IsOpen() const { return m_pFile != nullptr; }
    // Closes its record sets, query and table definitions, then lets the
    // file go.
    void Close();

    DWORD m_nFlags = 0;
    ACDBWorkspace *m_pWorkspace;
    ACDBDatabaseFile *m_pFile = nullptr; // one counted reference
    CMapPtrToPtr m_tableDefs{10};
    CMapPtrToPtr m_queryDefs{10};
    CMapPtrToPtr m_recordsets{10};
};

class ACDBTableDef : public CObject {
    DECLARE_DYNAMIC(ACDBTableDef)
public:
    explicit ACDBTableDef(ACDBDatabase *database) : m_pDatabase(database) {}
    ~ACDBTableDef() override;

    // The table's schema (an invalid name raises 0x800A0C69; a missing
    // table the storage layer's error). Nothing when already open.
    void Open(LPCSTR name);
    void Close();
    BOOL IsOpen() const { return m_bIsOpen; }
    short GetFieldCount() const;
    // Every member is filled whatever the level; the index must lie below
    // the field count.
    void GetFieldInfo(int index, ACDBFieldInfo &info, DWORD level = 0) const;

    ACDBDatabase *m_pDatabase;
    ACDBSchema *m_pSchema = nullptr; // one counted reference while open
    BOOL m_bIsOpen = FALSE;
};

// A stored query of a database; this engine only ever closes one.
class ACDBQueryDef : public CObject {
    DECLARE_DYNAMIC(ACDBQueryDef)
public:
    explicit ACDBQueryDef(ACDBDatabase *database) : m_pDatabase(database) {}
    ~ACDBQueryDef() override;
    void Close();

    ACDBDatabase *m_pDatabase;
    ACDBQuery *m_pQuery = nullptr;
    BOOL m_bIsOpen = FALSE;
};

class ACDBRecordset : public CObject {
    DECLARE_DYNAMIC(ACDBRecordset)
public:
    explicit ACDBRecordset(ACDBDatabase *database) : m_pDatabase(database) {}
    ~ACDBRecordset() override;

    // Hooks of subclasses that bind fields; none in this engine.
    virtual CString GetDefaultConnect() { return CString(); }
    virtual CString GetDefaultSQL() { return CString(); }
    virtual void ExchangeFields(int operation) { (void)operation; }

    // A result set on the table definition's table (type -1: the default
    // type). A closed table definition raises ACDBException 2002; table
    // errors pass on unconverted. A failed open leaves it closed.
    void Open(ACDBTableDef *tableDef, int type = -1, int options = 0);
    BOOL IsOpen() const { return m_bIsOpen; }
    BOOL IsBOF();
    BOOL IsEOF();
    void MoveFirst() { Move(LONG(0x80000000)); }
    void MoveNext() { Move(1); }
    // Nothing for 0; 0x80000000 the first record, 0x7FFFFFFF the last.
    void Move(LONG count);
    // Clears the variant, then fills it from the current record (no current
    // record raises 0x800A0BCD).
    void GetFieldValue(int index, VARIANT *value);
    void Close();

    ACDBDatabase *m_pDatabase;
    ACDBTableDef *m_pTableDef = nullptr;
    ACDBResultSet *m_pResultSet = nullptr; // one counted reference while open
    int m_nBoundFieldCount = 0;
    int m_nDefaultType = 2;
    int m_nType = 0;
    int m_nOptions = 0;
    BOOL m_bIsOpen = FALSE;
};
