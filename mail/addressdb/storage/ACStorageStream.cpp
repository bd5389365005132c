/*
 * Presents a stream inside a storage file as a CFile, keeping a device pointer, an inode number,
 * the open flags and a 32-bit position between calls. Both opens that take a storage or folder go
 * through OpenAt, which finds or creates the folder entry. Reads, writes and length queries then
 * pin the inode for one call and work through it. Close clears the handle before it flushes the
 * device; the destructor takes the same road through Abort, which swallows the errors.
 */
#include "mail/addressdb/storage/ACStorageStream.h"

#include "mail/addressdb/storage/ACStorage.h"
#include "mail/addressdb/storage/ACStorageDevice.h"
#include "mail/addressdb/storage/StorageLayout_p.h"

#include <cstring>

using namespace ACStorageLayout;

IMPLEMENT_DYNAMIC(ACStorageStream, CFile)

namespace {

[[noreturn]] void fileError(int cause, const char *name) { AfxThrowFileException(cause, -1, name); }

} // namespace

ACStorageStream::~ACStorageStream() { Abort(); }

void ACStorageStream::Open(ACStorage &storage, const char *path, UINT openFlags)
{
    // The stream open so far is flushed first, so its write error is thrown before the new path is
    // looked at.
    Close();
    if (!storage.GetDevice())
        fileError(CFileException::badPath, path);
    OpenAt(storage.GetDevice(), nullptr, path, openFlags);
}

void ACStorageStream::Open(ACStorageFolder &folder, const char *path, UINT openFlags)
{
    Close();
    if (!folder.IsOpen())
        fileError(CFileException::badPath, path);
    // The folder's inode stays referenced while the relative path is resolved. The explicit
    // Release below lets a write error out, which the destructor of the reference would drop.
    ACStorageInodeRef base(ACStorageInode::GetInode(folder.m_pDevice, folder.m_nInode));
    OpenAt(folder.m_pDevice, base.Get(), path, openFlags);
    base.Release();
}

BOOL ACStorageStream::Open(const char *fileName, UINT, CFileException *error)
{
    if (error) {
        error->m_cause = CFileException::genericException;
        error->m_strFileName = fileName;
    }
    return FALSE;
}

void ACStorageStream::OpenAt(ACStorageDevice *device, ACStorageInode *base, const char *path, UINT openFlags)
{
    CString last;
    ACStorageInodeRef parent(ACStorageFolder::ResolveParent(device, base, path, last));
    if (!IsValidStorageName(last))
        fileError(CFileException::badPath, path);
    // No node means the name is free, which is acceptable only with modeCreate.
    ACStorageInodeRef node(ACStorageFolder::Lookup(parent.Get(), last));
    if (node) {
        // An existing stream keeps its content: there is no truncation.
        if (node->Kind() != kKindStream)
            fileError(CFileException::accessDenied, path);
    } else {
        if (!(openFlags & CFile::modeCreate))
            fileError(CFileException::fileNotFound, path);
        // Until its entry is written the new inode has no link, so a failure
        // below frees it again at its release.
        node.Reset(device->AllocInode(kNewStreamMode, 0));
        ACStorageFolder::AddEntry(parent.Get(), last, node->m_nNumber);
        node->m_inode.links = 1;
        node->MarkDirty();
    }
    // Copied while the slot is still referenced: an unreferenced slot may be given to another
    // inode.
    const uint16_t number = node->m_nNumber;
    node.Release();
    parent.Release();
    // The members are set after the steps above that can throw, so a failure there leaves the
    // stream closed. The position is not reset here.
    m_nOpenFlags = openFlags;
    m_pDevice = device;
    m_nInode = number;
}

CString ACStorageStream::GetFileName() const { return IsOpen() ? m_pDevice->m_file.GetFileName() : CString(); }
CString ACStorageStream::GetFileTitle() const { return IsOpen() ? m_pDevice->m_file.GetFileTitle() : CString(); }
CString ACStorageStream::GetFilePath() const { return IsOpen() ? m_pDevice->m_file.GetFilePath() : CString(); }

// The low three bits hold the access mode, and modeRead is 0. So modeCreate without modeWrite or
// modeReadWrite creates a stream that cannot then be written.
bool ACStorageStream::IsReadOnly() const { return !IsOpen() || (m_nOpenFlags & 7u) == 0; }

UINT ACStorageStream::Read(void *buffer, UINT count)
{
    if (!IsOpen())
        return 0;
    ACStoragePin inode(*this);
    const uint32_t n = inode->ReadData(buffer, m_nPosition, count);
    inode.Done();
    // Moves by the bytes really read, which are fewer than asked for at the end of the stream. An
    // exception above leaves the position where it was.
    m_nPosition += n;
    return n;
}

void ACStorageStream::Write(const void *buffer, UINT count)
{
    if (IsReadOnly())
        fileError(CFileException::accessDenied, nullptr);
    ACStoragePin inode(*this);
    inode->WriteData(buffer, m_nPosition, count);
    m_nPosition += count;
    // The inode goes to its block at this release; the data at a flush.
    inode.Done();
}

ULONGLONG ACStorageStream::Seek(LONGLONG offset, UINT from)
{
    // Summed in 64 bits so that negative offsets work before the result is narrowed: -10 from the
    // end of a 100-byte stream gives 90.
    LONGLONG to = offset;
    if (from == CFile::current)
        to += m_nPosition;
    else if (from == CFile::end)
        to += static_cast<LONGLONG>(GetLength());
    m_nPosition = static_cast<uint32_t>(to);
    return m_nPosition;
}

ULONGLONG ACStorageStream::GetLength() const
{
    if (!IsOpen())
        return 0;
    ACStoragePin inode(*this);
    const uint32_t size = inode->m_inode.size;
    inode.Done();
    return size;
}

LONGLONG ACStorageStream::WrittenFrom(uint32_t position, bool forward) const
{
    if (!IsOpen())
        return forward ? 0 : -1;
    ACStoragePin inode(*this);
    const uint32_t size = inode->m_inode.size;
    LONGLONG at = position;
    for (;;) {
        if (forward && at >= size) {
            at = size;
            break;
        }
        if (at < 0)
            break;
        const uint32_t run = inode->UnwrittenRun(static_cast<uint32_t>(at), forward);
        if (run == 0)
            break;
        const LONGLONG block = at >> kBlockShift;
        // Forward goes to the first byte after the run, back to the last byte before it. From 5000
        // (block 2), a forward run of 3 gives 5 * 2048 = 10240, which the next pass cuts to a size
        // of, say, 9000. Back from block 2, a run of 2 gives 2047, the end of block 0; a run of 3
        // reaches past the start and gives -1.
        at = forward ? (block + run) << kBlockShift : block < run ? -1 : ((block - run + 1) << kBlockShift) - 1;
    }
    inode.Done();
    return at;
}

void ACStorageStream::SetLength(ULONGLONG) { AfxThrowNotSupportedException(); }
void ACStorageStream::LockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }
void ACStorageStream::UnlockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }

void ACStorageStream::Flush()
{
    if (IsOpen())
        StorageFlush(m_pDevice);
}

void ACStorageStream::Close()
{
    if (!IsOpen())
        return;
    // The device is kept in a local and the members are cleared before the steps that can throw,
    // so a failed flush does not leave the stream open.
    ACStorageDevice *device = m_pDevice;
    m_pDevice = nullptr;
    m_nInode = 0;
    if (ACStorageInode *pinned = m_pPinned) {
        m_pPinned = nullptr;
        pinned->Release();
    }
    StorageFlush(device);
}

void ACStorageStream::Abort()
{
    // The destructor ends here too, and an exception leaving a destructor would terminate the
    // program.
    try {
        Close();
    } catch (CException *e) {
        e->Delete();
    }
}

ACStorageStream *ACStorageStream::Duplicate() const
{
    auto *s = new ACStorageStream;
    s->m_pDevice = m_pDevice;
    s->m_nInode = m_nInode;
    // A shared pin needs a reference of its own, since each of the two streams releases it once in
    // Close. The caller owns the returned stream.
    s->m_pPinned = m_pPinned;
    if (m_pPinned)
        m_pPinned->Retain();
    s->m_nOpenFlags = m_nOpenFlags;
    s->m_nPosition = m_nPosition;
    return s;
}
