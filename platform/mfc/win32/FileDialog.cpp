/*
 * Runs the Windows open and save dialogs over one OPENFILENAMEA structure and splits the user's
 * choice into paths. The constructor points the structure at the object's own buffer and strings,
 * DoModal lets Windows write the choice into that buffer, and the getters read it back. The name,
 * extension, title and folder all derive from GetPathName, so with several files they describe the
 * first.
 */
#include "platform/mfc/win32/FileDialog.h"

#include "platform/mfc/win32/WinApp.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL openDialog, LPCSTR defaultExt, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd *parent)
    : m_ofn(), m_bOpenFileDialog(openDialog), m_strFilter(filter), m_strDefExt(defaultExt)
{
    m_pParentWnd = parent;
    // Room for many names in multi-select mode.
    m_buffer.assign((flags & OFN_ALLOWMULTISELECT) ? 65536 : MAX_PATH * 2, '\0');
    if (fileName)
        lstrcpynA(m_buffer.data(), fileName, static_cast<int>(m_buffer.size()));
    // Windows wants NUL-separated pairs with an empty string at the end, so "Text|*.txt||" becomes
    // "Text", "*.txt" and the end mark. This must precede taking the string's pointer below, as
    // the edit may move its text.
    m_strFilter.Replace('|', '\0');
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.lpstrFile = m_buffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_buffer.size());
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strDefExt);
    m_ofn.lpstrFilter = m_strFilter.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strFilter);
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
    m_ofn.hInstance = AfxGetResourceHandle();
}

INT_PTR CFileDialog::DoModal()
{
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner)
        if (CWnd *main = AfxGetMainWnd())
            owner = main->m_hWnd;
    m_ofn.hwndOwner = owner;
    const BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    // IDCANCEL also covers a dialog that failed, since both calls return zero for either.
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const
{
    if (m_ofn.Flags & OFN_ALLOWMULTISELECT) {
        // One name: folder and name are one text; several: the folder first.
        POSITION p = GetStartPosition();
        return p ? GetNextPathName(p) : CString();
    }
    return CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const
{
    const CString path = GetPathName();
    // Without a backslash ReverseFind gives -1, so Mid(0) keeps the whole text.
    return path.Mid(path.ReverseFind('\\') + 1);
}

CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Mid(dot + 1) : CString();
}

CString CFileDialog::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // A leading dot does not start an extension here: ".profile" stays whole, while "a.tar.gz"
    // gives "a.tar".
    return dot > 0 ? name.Left(dot) : name;
}

CString CFileDialog::GetFolderPath() const
{
    const CString path = GetPathName();
    const int cut = path.ReverseFind('\\');
    return cut >= 0 ? path.Left(cut) : CString();
}

POSITION CFileDialog::GetStartPosition() const
{
    // A position is a character address inside the buffer, valid only while the buffer keeps its
    // contents.
    return m_ofn.lpstrFile[0] ? reinterpret_cast<POSITION>(m_ofn.lpstrFile) : nullptr;
}

CString CFileDialog::GetNextPathName(POSITION &pos) const
{
    const char *start = m_ofn.lpstrFile;
    const char *at = reinterpret_cast<const char *>(pos);
    const char *bufferEnd = start + m_ofn.nMaxFile;
    // Steps to the string after p, stopping at the buffer's end if no terminator is found.
    auto next = [bufferEnd](const char *p) {
        const void *z = std::memchr(p, '\0', static_cast<size_t>(bufferEnd - p));
        return z ? static_cast<const char *>(z) + 1 : bufferEnd;
    };
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT)) {
        pos = nullptr;
        return CString(start);
    }
    const char *second = next(start);
    if (second >= bufferEnd || *second == '\0') {
        // A single file: the whole text is its path.
        pos = nullptr;
        return CString(start);
    }
    // Several: folder, then names; the first position is the folder itself.
    if (at == start)
        at = second;
    CString path(start);
    // A drive root such as "C:\" already ends in a backslash.
    if (path.Right(1) != "\\")
        path += '\\';
    path += at;
    const char *after = next(at);
    // An empty string ends the list. With "C:\docs", "a.txt", "b.txt" in the buffer, the first
    // call returns "C:\docs\a.txt" and leaves pos at "b.txt"; the second returns "C:\docs\b.txt"
    // and sets pos to null.
    pos = after < bufferEnd && *after ? reinterpret_cast<POSITION>(const_cast<char *>(after)) : nullptr;
    return path;
}
