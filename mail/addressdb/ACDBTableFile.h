#pragma once
// One open table: its folder with the rows, record map, blobs and index
// streams, and its schema.
#include "mail/addressdb/ACDBFixRecord.h"
#include "mail/addressdb/ACDBIndex.h"
#include "mail/addressdb/ACDBObject.h"
#include "mail/addressdb/ACDBRecordMap.h"
#include "mail/addressdb/ACDBVarRecord.h"
#include "mail/addressdb/storage/ACStorageFolder.h"

class ACDBDatabaseFile;
class ACDBSchema;

class ACDBTableFile : public ACDBObject {
    DECLARE_DYNAMIC(ACDBTableFile)
public:
    ACDBTableFile() = default;
    ~ACDBTableFile() override;
    void OnLastRelease() override { Close(); }

    // Checks the name (0x800A0C69), opens the folder, takes the schema and
    // opens "RecordData", "RecordMap", "BlobData"/"BlobMap" and the index
    // streams. On failure everything opened is closed and the error passes
    // on.
    void Open(ACDBDatabaseFile *database, LPCSTR name);
    void Close();
    BOOL IsOpen() const { return m_folder.IsOpen(); }
    // Live records of "RecordData".
    UINT GetRecordCount() const { return m_rows.GetLiveRecordCount(); }

    ACDBRecordFile m_rows;
    ACDBRecordMap m_map;
    ACDBVarRecordFile m_blobs;
    ACDBIndex m_index;
    ACDBDatabaseFile *m_pDatabase = nullptr;
    CString m_strName;
    ACStorageFolder m_folder;
    ACDBSchema *m_pSchema = nullptr; // one counted reference
};
