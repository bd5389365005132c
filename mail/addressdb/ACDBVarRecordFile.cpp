/*
 * Keeps values under stable numbers by storing each in a chunk of the data file and mapping its
 * number to the chunk's offset, where 0 means no value because offset 0 holds the file header.
 */
#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/ACDBVarRecord.h"
#include "mail/addressdb/storage/StorageErrors_p.h"

IMPLEMENT_DYNAMIC(ACDBVarRecordFile, CObject)

void ACDBVarRecordFile::Open(ACStorageFolder &folder, LPCSTR dataName, LPCSTR mapName)
{
    Close();
    m_data.Open(folder, dataName);
    try {
        m_map.Open(folder, mapName);
    } catch (...) {
        // Abort drops the data file without the writes Close would make, so the pair is not left
        // half open.
        m_data.m_stream.Abort();
        throw;
    }
}

void ACDBVarRecordFile::Close()
{
    ACStorageFirstError errors;
    errors.Run([&] { m_data.Close(); });
    errors.Run([&] { m_map.Close(); });
    errors.ThrowIfFailed();
}

DWORD ACDBVarRecordFile::Put(DWORD number, const void *data, UINT length)
{
    if (number == 0)
        number = m_map.NewNumber();
    // The new chunk is stored before the old one is freed, so a failing Append leaves the number's
    // old value in place.
    const DWORD chunk = m_data.Append(data, length);
    const DWORD old = m_map.Set(number, chunk);
    if (old)
        m_data.Free(old);
    return number;
}

DWORD ACDBVarRecordFile::ChunkOf(DWORD number)
{
    const DWORD chunk = m_map.Get(number);
    if (chunk == 0)
        RaiseDBError(ACDB_E_FALLBACK, nullptr);
    return chunk;
}

void ACDBVarRecordFile::Get(DWORD number, CString &text) { m_data.ReadText(ChunkOf(number), text); }

void ACDBVarRecordFile::Get(DWORD number, CByteArray &bytes) { m_data.ReadBytes(ChunkOf(number), bytes); }

void ACDBVarRecordFile::Delete(DWORD number)
{
    const DWORD chunk = m_map.Get(number);
    if (chunk)
        m_data.Free(chunk);
    m_map.Set(number, 0);
}
