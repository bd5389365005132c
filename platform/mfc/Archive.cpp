/*
 * Moves bytes between callers and a CFile through one buffer described by three pointers: start,
 * current position and end. When loading, the bytes from current to end are read ahead but not yet
 * handed out; when storing, that same span is the free room. Read and Write work through the
 * buffer and go directly to the file for large blocks once the buffer is empty. Flush brings the
 * file into step with the archive, and Close and the destructor rely on it. After Close or Abort
 * the file pointer is null and no more data may be transferred.
 */
#include "platform/mfc/Archive.h"

#include <cstring>

// Sizes below 128 are raised to 128, also for a caller's buffer, which must therefore hold at
// least that many bytes. A caller's buffer is used in place and is not freed here.
CArchive::CArchive(CFile *file, UINT mode, int bufferSize, void *buffer)
    : m_pFile(file), m_nMode(mode), m_nBufSize(bufferSize < 128 ? 128 : static_cast<UINT>(bufferSize)),
      m_bUserBuf(buffer != nullptr)
{
    m_lpBufStart = m_bUserBuf ? static_cast<BYTE *>(buffer) : new BYTE[m_nBufSize];
    m_lpBufCur = m_lpBufStart;
    // Loading: empty until the first read. Storing: the whole buffer is free.
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
}

CArchive::~CArchive()
{
    if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
        // An exception must not leave a destructor, so a failed flush is dropped here. Call Close
        // first to learn of a write error.
        try {
            Flush();
        } catch (CException *e) {
            e->Delete();
        }
    }
    if (!m_bUserBuf)
        delete[] m_lpBufStart;
}

UINT CArchive::Read(void *buffer, UINT count)
{
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly);
    BYTE *out = static_cast<BYTE *>(buffer);
    UINT done = 0;
    while (done < count) {
        UINT avail = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
        if (avail == 0) {
            const UINT want = count - done;
            // The buffer is empty here, so reading past it keeps the byte order. With a 4096-byte
            // buffer holding 100 bytes, a request for 5000 copies 100 and reads the other 4900
            // directly.
            if (want >= m_nBufSize) {
                // Large requests go straight to the file.
                const UINT got = m_pFile->Read(out + done, want);
                done += got;
                if (got == 0)
                    break;
                continue;
            }
            const UINT got = m_pFile->Read(m_lpBufStart, m_nBufSize);
            m_lpBufCur = m_lpBufStart;
            m_lpBufMax = m_lpBufStart + got;
            // Only a read of zero bytes counts as the end; a shorter read than asked for just
            // makes the loop go round again.
            if (got == 0)
                break;
            avail = got;
        }
        const UINT n = avail < count - done ? avail : count - done;
        std::memcpy(out + done, m_lpBufCur, n);
        m_lpBufCur += n;
        done += n;
    }
    return done;
}

// Bytes that did arrive before the throw are already consumed and stored in `buffer`.
void CArchive::ReadExact(void *buffer, UINT count)
{
    if (Read(buffer, count) != count)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

void CArchive::Write(const void *buffer, UINT count)
{
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly);
    const BYTE *in = static_cast<const BYTE *>(buffer);
    while (count) {
        UINT room = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
        if (room == 0) {
            Flush();
            room = m_nBufSize;
        }
        // Direct writing needs an empty buffer, or these bytes would overtake older ones. With
        // 4000 of 4096 bytes used, a write of 5000 fills the last 96, flushes, then writes 4904
        // directly.
        if (m_lpBufCur == m_lpBufStart && count >= m_nBufSize) {
            m_pFile->Write(in, count);
            return;
        }
        const UINT n = room < count ? room : count;
        std::memcpy(m_lpBufCur, in, n);
        m_lpBufCur += n;
        in += n;
        count -= n;
    }
}

void CArchive::Flush()
{
    if (IsLoading()) {
        // The file stands past the archive's position by the unread bytes, so it is moved back by
        // that many.
        const LONGLONG ahead = m_lpBufMax - m_lpBufCur;
        if (ahead)
            m_pFile->Seek(-ahead, CFile::current);
        m_lpBufCur = m_lpBufMax = m_lpBufStart;
    } else {
        const UINT n = static_cast<UINT>(m_lpBufCur - m_lpBufStart);
        // Reset before the write, so that if the write throws, the destructor's flush does not
        // send the same bytes again.
        m_lpBufCur = m_lpBufStart;
        if (n)
            m_pFile->Write(m_lpBufStart, n);
    }
}

// Detaches from the file without closing it. If Flush throws, the pointer stays set.
void CArchive::Close()
{
    Flush();
    m_pFile = nullptr;
}

// Drops buffered data: with no file pointer the destructor skips its flush, though it still frees
// its own buffer.
void CArchive::Abort() { m_pFile = nullptr; }
