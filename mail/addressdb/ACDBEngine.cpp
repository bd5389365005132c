/*
 * Keeps one shared file object per path and retains it for each caller that opens it. A file
 * enters the map after a successful open and leaves it on closing; those still there at process
 * exit are closed before the storage system they rely on is shut down.
 */
#include "mail/addressdb/ACDBEngine.h"

#include "mail/addressdb/ACDBDatabaseFile.h"
#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/storage/ACStorage.h"

ACDBEngine &ACDBEngine::GetEngine()
{
    static ACDBEngine engine;
    return engine;
}

ACDBEngine::~ACDBEngine()
{
    // Nothing may leave an exit-time destructor.
    while (!m_databaseFiles.IsEmpty()) {
        POSITION pos = m_databaseFiles.GetStartPosition();
        CString path;
        CObject *file = nullptr;
        m_databaseFiles.GetNextAssoc(pos, path, file);
        // Removed before Close, so the loop ends even if Close throws, and the file's own call to
        // RemoveDatabaseFile finds no entry.
        m_databaseFiles.RemoveKey(path);
        try {
            static_cast<ACDBDatabaseFile *>(file)->Close();
        } catch (CException *e) {
            e->Delete();
        }
    }
    if (StorageIsStarted()) {
        try {
            StorageShutdown();
        } catch (CException *e) {
            e->Delete();
        }
    }
}

ACDBDatabaseFile *ACDBEngine::OpenDatabaseFile(LPCSTR path, BOOL exclusive, BOOL readOnly)
{
    CObject *found = nullptr;
    ACDBDatabaseFile *file;
    if (m_databaseFiles.Lookup(path, found)) {
        file = static_cast<ACDBDatabaseFile *>(found);
        if (exclusive && file->m_bExclusive)
            RaiseDBError(ACDB_E_ALREADY_OPEN, path);
    } else {
        file = new ACDBDatabaseFile;
        try {
            file->Open(path, exclusive, readOnly);
        } catch (...) {
            delete file;
            throw;
        }
        m_databaseFiles.SetAt(path, file);
    }
    file->Retain();
    return file;
}

void ACDBEngine::RemoveDatabaseFile(ACDBDatabaseFile *file)
{
    CObject *found = nullptr;
    // The pointer is compared as well as the path, so an entry that belongs to another file object
    // stays.
    if (m_databaseFiles.Lookup(file->m_strPath, found) && found == file)
        m_databaseFiles.RemoveKey(file->m_strPath);
}
