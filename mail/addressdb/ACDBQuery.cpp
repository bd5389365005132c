/*
 * Keeps a query's SQL text in a storage stream named ":Views:" plus the query's name, as a version
 * number followed by the string. Load fills the text and marks it clean. The last release closes a
 * loaded query, which writes a changed text back and then detaches it from its database file.
 */
#include "mail/addressdb/ACDBQuery.h"

#include "mail/addressdb/ACDBDatabaseFile.h"
#include "mail/addressdb/storage/ACStorageStream.h"
#include "platform/mfc/Archive.h"

IMPLEMENT_DYNAMIC(ACDBQuery, ACDBObject)

namespace {

CString viewPath(const CString &name) { return CString(":Views:") + name; }

} // namespace

ACDBQuery::~ACDBQuery()
{
    m_strName.Empty();
    m_strSQL.Empty();
    m_bDirty = m_bStored = FALSE;
}

void ACDBQuery::OnLastRelease()
{
    if (m_bLoaded)
        Close();
}

void ACDBQuery::Load()
{
    ACStorageStream stream;
    stream.Open(m_pFile->m_storage, viewPath(m_strName), CFile::modeRead | CFile::shareExclusive);
    const ULONGLONG length = stream.GetLength();
    try {
        CArchive ar(&stream, CArchive::load, 4096);
        unsigned v = 0;
        ar >> v;
        if (v != version)
            AfxThrowArchiveException(CArchiveException::badSchema);
        // The archive's reader grows the text only as its bytes arrive, so
        // a length the stream cannot back fails as endOfFile.
        CString text;
        ar >> text;
        if (static_cast<ULONGLONG>(text.GetLength()) > length)
            AfxThrowArchiveException(CArchiveException::badSchema);
        ar.Close();
        // Taken over only after the whole read succeeded, so a failed load leaves the former text
        // and flags as they were.
        m_strSQL = text;
    } catch (...) {
        stream.Abort();
        throw;
    }
    stream.Close();
    m_bLoaded = m_bStored = TRUE;
    m_bDirty = FALSE;
}

void ACDBQuery::SaveIfDirty()
{
    // A dirty query that is not marked stored, or has no file, is passed over without an error.
    if (!m_bDirty || !m_bStored || !m_pFile)
        return;
    ACStorageStream stream;
    stream.Open(m_pFile->m_storage, viewPath(m_strName),
                CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive);
    try {
        CArchive ar(&stream, CArchive::store, 4096);
        ar << static_cast<unsigned>(version) << m_strSQL;
        ar.Close();
    } catch (...) {
        stream.Abort();
        throw;
    }
    stream.Close();
    m_bDirty = FALSE;
    m_bStored = TRUE;
}

void ACDBQuery::Close()
{
    try {
        SaveIfDirty();
    } catch (...) {
        // A failed write still detaches the query before the error passes on; a second Close then
        // finds no file and writes nothing.
        if (m_pFile)
            m_pFile->RemoveQuery(this);
        m_pFile = nullptr;
        m_bLoaded = FALSE;
        throw;
    }
    if (m_pFile)
        m_pFile->RemoveQuery(this);
    m_pFile = nullptr;
    m_strName.Empty();
    m_bLoaded = FALSE;
}
