/*
 * Ties the streams of one table and its schema into one object that opens and closes as a whole.
 * Open fills the parts in turn and calls Close when one fails; Close works on a partly opened
 * table as well as on a complete one, and ends by taking the table off its database.
 */
#include "mail/addressdb/ACDBTableFile.h"

#include "mail/addressdb/ACDBDatabaseFile.h"
#include "mail/addressdb/ACDBSchema.h"
#include "mail/addressdb/storage/StorageErrors_p.h"

IMPLEMENT_DYNAMIC(ACDBTableFile, ACDBObject)

ACDBTableFile::~ACDBTableFile()
{
    try {
        Close();
    } catch (CException *e) {
        e->Delete();
    }
}

void ACDBTableFile::Open(ACDBDatabaseFile *database, LPCSTR name)
{
    m_pDatabase = database;
    m_strName = name;
    try {
        m_folder.Open(database->m_storage, ACDBTablePath(name));
        m_pSchema = database->GetSchema(name);
        m_rows.Open(m_folder, "RecordData");
        m_map.Open(m_folder, "RecordMap");
        m_blobs.Open(m_folder, "BlobData", "BlobMap");
        m_index.Open(m_folder);
    } catch (...) {
        // An error from this cleanup is dropped, so the caller gets the one that made the open
        // fail.
        try {
            Close();
        } catch (CException *e) {
            e->Delete();
        }
        throw;
    }
}

void ACDBTableFile::Close()
{
    // Every part is closed even when one fails; the first error passes on.
    ACStorageFirstError errors;
    if (ACDBSchema *schema = m_pSchema) {
        // Cleared before the release, so closing again does not release the schema twice.
        m_pSchema = nullptr;
        errors.Run([schema] { schema->Release(); });
    }
    errors.Run([this] { m_index.Close(); });
    errors.Run([this] { m_rows.Close(); });
    errors.Run([this] { m_map.Close(); });
    errors.Run([this] { m_blobs.Close(); });
    errors.Run([this] { m_folder.Close(); });
    if (m_pDatabase) {
        m_pDatabase->RemoveTableFile(this);
        m_pDatabase = nullptr;
    }
    errors.ThrowIfFailed();
}
