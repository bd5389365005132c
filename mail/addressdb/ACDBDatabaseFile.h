#pragma once
// One open database file: the storage handle and the caches of the schemas,
// stored views and table files opened from it. The caches hold no
// references; each object leaves its cache when it closes.
#include "mail/addressdb/ACDBObject.h"
#include "mail/addressdb/storage/ACStorage.h"
#include "platform/mfc/Map.h"
#include "platform/mfc/String.h"

class ACDBQuery;
class ACDBResultSet;
class ACDBSchema;
class ACDBTableFile;

class ACDBDatabaseFile : public ACDBObject {
    DECLARE_DYNAMIC(ACDBDatabaseFile)
public:
    ACDBDatabaseFile() = default;
    ~ACDBDatabaseFile() override;
    void OnLastRelease() override;

    // Read-only and exclusive: read, share exclusive; read-only: deny none;
    // otherwise the same with read-write. Storage and file errors pass on.
    void Open(LPCSTR path, BOOL exclusive, BOOL readOnly);
    // Leaves the engine's map, closes every cached table file, view and
    // schema, then the storage.
    void Close();
    BOOL IsOpen() const { return m_storage.GetDevice() != nullptr; }

    // Each retained once for the caller; a new object that fails to load or
    // open is deleted and the exception passes on.
    ACDBSchema *GetSchema(LPCSTR name);
    ACDBQuery *GetQuery(LPCSTR name);
    ACDBTableFile *GetTableFile(LPCSTR name);
    // A result set on the table of that name. A name that is no readable
    // table is tried as a stored view: only a view whose statement is a
    // SELECT is run (a stored DELETE or UPDATE must not run on a lookup);
    // any other raises ACDBException 0x800A0C45.
    ACDBResultSet *OpenResultSet(LPCSTR name, int options);

    void RemoveSchema(ACDBSchema *schema);
    void RemoveQuery(ACDBQuery *query);
    void RemoveTableFile(ACDBTableFile *table);

    CString m_strPath;
    BOOL m_bExclusive = FALSE;
    ACStorage m_storage;
    CMapStringToOb m_schemas{10};
    CMapStringToOb m_views{10};
    CMapStringToOb m_tableFiles{10};
    // Views running inside OpenResultSet now.
    int m_nViewDepth = 0;
    enum { kMaxViewDepth = 8 };
};
