#pragma once
#include "platform/mfc/File.h"

class CDocument;

// Buffered, one-direction archive over a CFile: a loading archive reads ahead
// into its buffer, a storing one collects writes and passes them on when the
// buffer fills, on Flush and on Close.
class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile *file, UINT mode, int bufferSize = 4096, void *buffer = nullptr);
    ~CArchive();
    CArchive(const CArchive &) = delete;
    CArchive &operator=(const CArchive &) = delete;

    // Up to count bytes; fewer only at the end of the file.
    UINT Read(void *buffer, UINT count);
    void Write(const void *buffer, UINT count);
    // Storing: writes the buffer out. Loading: drops the read-ahead and puts
    // the file back at the archive's position.
    void Flush();
    void Close();
    void Abort();

    CFile *GetFile() const { return m_pFile; }
    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }

    CArchive &operator<<(BYTE v) { Write(&v, 1); return *this; }
    CArchive &operator<<(char v) { Write(&v, 1); return *this; }
    CArchive &operator<<(WORD v) { Write(&v, 2); return *this; }
    CArchive &operator<<(short v) { Write(&v, 2); return *this; }
    CArchive &operator<<(int v) { Write(&v, 4); return *this; }
    CArchive &operator<<(unsigned v) { Write(&v, 4); return *this; }
    CArchive &operator<<(LONGLONG v) { Write(&v, 8); return *this; }
    CArchive &operator<<(ULONGLONG v) { Write(&v, 8); return *this; }
    CArchive &operator<<(float v) { Write(&v, 4); return *this; }
    CArchive &operator<<(double v) { Write(&v, 8); return *this; }
    CArchive &operator>>(BYTE &v) { ReadExact(&v, 1); return *this; }
    CArchive &operator>>(char &v) { ReadExact(&v, 1); return *this; }
    CArchive &operator>>(WORD &v) { ReadExact(&v, 2); return *this; }
    CArchive &operator>>(short &v) { ReadExact(&v, 2); return *this; }
    CArchive &operator>>(int &v) { ReadExact(&v, 4); return *this; }
    CArchive &operator>>(unsigned &v) { ReadExact(&v, 4); return *this; }
    CArchive &operator>>(LONGLONG &v) { ReadExact(&v, 8); return *this; }
    CArchive &operator>>(ULONGLONG &v) { ReadExact(&v, 8); return *this; }
    CArchive &operator>>(float &v) { ReadExact(&v, 4); return *this; }
    CArchive &operator>>(double &v) { ReadExact(&v, 8); return *this; }
#ifdef _WIN32
    // LONG and DWORD are long types there; on the host they are int types.
    CArchive &operator<<(LONG v) { Write(&v, 4); return *this; }
    CArchive &operator<<(DWORD v) { Write(&v, 4); return *this; }
    CArchive &operator>>(LONG &v) { ReadExact(&v, 4); return *this; }
    CArchive &operator>>(DWORD &v) { ReadExact(&v, 4); return *this; }
#endif

    // The document being read or written, for Serialize functions.
    CDocument *m_pDocument = nullptr;

private:
    // A short read throws CArchiveException* (endOfFile).
    void ReadExact(void *buffer, UINT count);

    CFile *m_pFile;
    UINT m_nMode;
    BYTE *m_lpBufStart;
    BYTE *m_lpBufCur;
    BYTE *m_lpBufMax;
    UINT m_nBufSize;
    bool m_bUserBuf;
};
