#pragma once
// The process's one engine object: the open workspaces and the open
// database files by path, so that two opens of one path share one file.
#include "platform/mfc/Map.h"
#include "platform/mfc/Object.h"

class ACDBDatabaseFile;
class ACDBWorkspace;

class ACDBEngine : public CObject {
public:
    // Created on the first call; at process exit it closes every database
    // file still open and shuts the storage system down.
    static ACDBEngine &GetEngine();
    ~ACDBEngine() override;

    // The shared file for the path (compared exactly as given), retained
    // once for the caller. An exclusive open of a path already open
    // exclusively raises ACDBException 0x800A0BBE with the path; every other
    // combination shares the open file as it is. A new file that fails to
    // open is deleted and the error passes on.
    ACDBDatabaseFile *OpenDatabaseFile(LPCSTR path, BOOL exclusive, BOOL readOnly);
    void RemoveDatabaseFile(ACDBDatabaseFile *file);

    CMapPtrToPtr m_workspaces{10};
    CMapStringToOb m_databaseFiles{10};

private:
    ACDBEngine() = default;
};
