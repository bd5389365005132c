/*
 * Opens a file on construction, aborts it on destruction if it is still open, and cuts the stored
 * path into name and title on request.
 */
#include "platform/mfc/File.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

bool (*afxFileWriteFault)(const CFile &) = nullptr;

CFile::CFile(LPCSTR fileName, UINT openFlags) : CFile()
{
    CFileException e;
    if (!Open(fileName, openFlags, &e))
        throw new CFileException(e.m_cause, e.m_lOsError, fileName);
}

CFile::~CFile()
{
    if (m_hFile != hFileNull())
        Abort();
}

CString CFile::GetFileName() const
{
    // The part after the last separator, found character by character.
    int cut = m_strFileName.ReverseFind('\\');
    const int slash = m_strFileName.ReverseFind('/');
    if (slash > cut)
        cut = slash;
    const int colon = m_strFileName.ReverseFind(':');
    if (colon > cut)
        cut = colon;
    return m_strFileName.Mid(cut + 1);
}

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // A dot in first place does not start an extension: "a.b.txt" gives "a.b", but ".ini" stays
    // ".ini".
    return dot > 0 ? name.Left(dot) : name;
}
