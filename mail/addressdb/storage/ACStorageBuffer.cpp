/*
 * Caches device blocks in a fixed pool and moves them to and from the host file. GetBlock finds a
 * block through its hash chain or reads it into the front buffer of the reuse list; the caller
 * marks changed data dirty and gives the block back with ReleaseBlock. A buffer is on the reuse
 * list exactly while its count is 0, yet keeps its place in the hash chain, so a released block
 * can be found again until its buffer is taken for another.
 */
#include "mail/addressdb/storage/ACStorageBuffer.h"

#include "mail/addressdb/storage/ACStorageDevice.h"
#include "mail/addressdb/storage/ACStorageException.h"
#include "mail/addressdb/storage/StorageErrors_p.h"
#include "mail/addressdb/storage/StorageFaults.h"
#include "mail/addressdb/storage/StorageLayout_p.h"

#include <cstring>

using namespace ACStorageLayout;

IMPLEMENT_DYNAMIC(ACStorageBuffer, ACStorageObject)

namespace {

constexpr uint32_t kChains = 64;

ACStorageBuffer *g_pool = nullptr;
int g_poolSize = 0;
ACStorageBuffer *g_chains[kChains] = {};
// Unreferenced buffers; the front is the next victim.
ACStorageBuffer *g_reuseHead = nullptr;
ACStorageBuffer *g_reuseTail = nullptr;

// Block 130 falls in chain 2. Since the chain follows from m_nBlock, a buffer must be unlinked
// before its number changes and pushed again afterwards.
uint32_t chainOf(const ACStorageBuffer *b) { return static_cast<uint32_t>(b->m_nBlock) % kChains; }

void chainPush(ACStorageBuffer *b)
{
    ACStorageBuffer *&head = g_chains[chainOf(b)];
    b->m_pHashNext = head;
    head = b;
}

void chainUnlink(ACStorageBuffer *b)
{
    for (ACStorageBuffer **p = &g_chains[chainOf(b)]; *p; p = &(*p)->m_pHashNext) {
        if (*p == b) {
            *p = b->m_pHashNext;
            b->m_pHashNext = nullptr;
            return;
        }
    }
}

// Only for a buffer on the list: a null link means an end of the list, so a buffer that is not on
// it would clear both head and tail.
void reuseUnlink(ACStorageBuffer *b)
{
    (b->m_pPrev ? b->m_pPrev->m_pNext : g_reuseHead) = b->m_pNext;
    (b->m_pNext ? b->m_pNext->m_pPrev : g_reuseTail) = b->m_pPrev;
    b->m_pNext = b->m_pPrev = nullptr;
}

void reusePushFront(ACStorageBuffer *b)
{
    b->m_pPrev = nullptr;
    b->m_pNext = g_reuseHead;
    (g_reuseHead ? g_reuseHead->m_pPrev : g_reuseTail) = b;
    g_reuseHead = b;
}

void reusePushBack(ACStorageBuffer *b)
{
    b->m_pNext = nullptr;
    b->m_pPrev = g_reuseTail;
    (g_reuseTail ? g_reuseTail->m_pNext : g_reuseHead) = b;
    g_reuseTail = b;
}

// The buffer no longer names a block: it can never be found again.
void makeFree(ACStorageBuffer *b)
{
    chainUnlink(b);
    b->m_pDevice = nullptr;
    b->m_nBlock = 0;
    b->m_bDirty = 0;
    chainPush(b);
}

} // namespace

void ACStorageBuffer::CreatePool(int count)
{
    FreePool();
    g_pool = new ACStorageBuffer[count];
    g_poolSize = count;
    // New buffers share block number -1 and so one chain; their null device keeps lookups from
    // matching them.
    for (int i = count - 1; i >= 0; --i)
        chainPush(&g_pool[i]);
    for (int i = 0; i < count; ++i)
        reusePushBack(&g_pool[i]);
}

// Writes nothing: dirty blocks must be flushed first, as StorageShutdown does.
void ACStorageBuffer::FreePool()
{
    delete[] g_pool;
    g_pool = nullptr;
    g_poolSize = 0;
    for (ACStorageBuffer *&c : g_chains)
        c = nullptr;
    g_reuseHead = g_reuseTail = nullptr;
}

int ACStorageBuffer::PoolSize() { return g_poolSize; }

int ACStorageBuffer::ReferencedCount()
{
    int n = 0;
    for (int i = 0; i < g_poolSize; ++i)
        n += g_pool[i].m_nRefCount > 0;
    return n;
}

ACStorageBuffer *ACStorageBuffer::GetBlock(ACStorageDevice *device, uint32_t block, bool fresh)
{
    for (ACStorageBuffer *b = g_chains[block % kChains]; b; b = b->m_pHashNext) {
        if (b->m_pDevice == device && static_cast<uint32_t>(b->m_nBlock) == block) {
            if (b->m_nRefCount == 0)
                reuseUnlink(b);
            b->Retain();
            return b;
        }
    }
    ACStorageBuffer *b = g_reuseHead;
    if (!b)
        ACThrowStorageException(ACStorageException::noBuffer);
    // A dirty victim takes every dirty block of its device to the file first,
    // so that blocks leave in one pass; if that fails nothing is reused.
    if (b->m_pDevice && b->m_bDirty)
        WriteDirty(b->m_pDevice);
    reuseUnlink(b);
    chainUnlink(b);
    b->m_nBlock = static_cast<int>(block);
    b->m_pDevice = device;
    b->m_bDirty = 0;
    chainPush(b);
    b->Retain();
    try {
        b->ReadIn(fresh);
    } catch (CException *e) {
        if (auto *fe = dynamic_cast<CFileException *>(e))
            b->m_nReadCause = fe->m_cause;
        // The buffer names no block now and goes to the front, so it is reused before one that
        // still caches something.
        makeFree(b);
        b->m_nRefCount = 0;
        reusePushFront(b);
        throw;
    }
    return b;
}

void ACStorageBuffer::ReleaseBlock(int flags)
{
    if (--m_nRefCount > 0)
        return;
    m_nRefCount = 0;
    if (flags & reuseFirst)
        reusePushFront(this);
    else
        reusePushBack(this);
    // Written after the buffer has joined the list, so a throwing WriteOut leaves the list whole
    // and the block still dirty for a later flush.
    if ((flags & writeThrough) && m_bDirty && m_pDevice)
        WriteOut();
}

void ACStorageBuffer::WriteOut()
{
    CFile &f = m_pDevice->m_file;
    StorageFaultCheck(StorageIo::write, m_pDevice->GetPath());
    // The cast comes before the multiplication so that offsets beyond 2 GB do not overflow; block
    // 3 is at byte 6144.
    f.Seek(static_cast<LONGLONG>(m_nBlock) * kBlockSize, CFile::begin);
    f.Write(m_data, kBlockSize);
    // Cleared only after the write returns, so a failed one is tried again by the next flush.
    m_bDirty = 0;
}

// The fresh flag only allows a block wholly past the end; a block inside the file comes in with
// its stored bytes either way.
void ACStorageBuffer::ReadIn(bool fresh)
{
    CFile &f = m_pDevice->m_file;
    StorageFaultCheck(StorageIo::read, m_pDevice->GetPath());
    f.Seek(static_cast<LONGLONG>(m_nBlock) * kBlockSize, CFile::begin);
    UINT got = 0;
    while (got < kBlockSize) {
        const UINT n = f.Read(m_data + got, kBlockSize - got);
        if (n == 0)
            break;
        got += n;
    }
    // Reading never writes: the part past the end of the host file reads as
    // zeros, and the file grows only when the block is written.
    if (got == 0 && !fresh)
        m_pDevice->ThrowBadFormat();
    // A file ending 500 bytes into the block gives 500 bytes read and 1548 zeroed.
    std::memset(m_data + got, 0, kBlockSize - got);
}

void ACStorageBuffer::WriteDirty(ACStorageDevice *device)
{
    ACStorageFirstError errors;
    for (int i = 0; i < g_poolSize; ++i) {
        ACStorageBuffer &b = g_pool[i];
        if (b.m_pDevice && b.m_bDirty && (!device || b.m_pDevice == device))
            errors.Run([&] { b.WriteOut(); });
    }
    errors.ThrowIfFailed();
}

// Referenced buffers lose their block too; a holder's later ReleaseBlock then finds no device and
// writes nothing.
void ACStorageBuffer::ForgetDevice(ACStorageDevice *device)
{
    for (int i = 0; i < g_poolSize; ++i)
        if (g_pool[i].m_pDevice == device)
            makeFree(&g_pool[i]);
}

ACStorageBlockRef::~ACStorageBlockRef()
{
    // Only reached with the block still held on an exception road: the
    // buffer stays dirty in the cache and goes out with the next flush.
    if (m_pBuffer)
        m_pBuffer->ReleaseBlock(0);
}

void ACStorageBlockRef::Reset(ACStorageBuffer *b)
{
    if (m_pBuffer)
        m_pBuffer->ReleaseBlock(0);
    m_pBuffer = b;
}

void ACStorageBlockRef::Release(int flags)
{
    ACStorageBuffer *b = m_pBuffer;
    // Cleared before the call, because ReleaseBlock may throw and the destructor must not release
    // the block twice.
    m_pBuffer = nullptr;
    if (b)
        b->ReleaseBlock(flags);
}
