/*
 * Keeps a fixed table of in-memory inodes shared by all devices and maps byte positions of their
 * content to zones. GetInode finds or loads a slot and counts a reference; changes collect in the
 * slot and go to the block buffers through WriteRecord, at the last release, in WriteDirty or when
 * a dirty slot is reused. MapBlock follows the zone tree and SetBlock extends it, and ReadData and
 * WriteData use them block by block. CreateTable must come before the first GetInode. The table is
 * plain global state without a lock, so callers must not run in parallel.
 */
#include "mail/addressdb/storage/ACStorageInode.h"
#include "mail/addressdb/storage/StorageFaults.h"

#include "mail/addressdb/storage/ACStorageBuffer.h"
#include "mail/addressdb/storage/ACStorageDevice.h"
#include "mail/addressdb/storage/ACStorageException.h"
#include "mail/addressdb/storage/StorageErrors_p.h"
#include "mail/addressdb/storage/StorageLayout_p.h"

#include <algorithm>
#include <cstring>
#include <ctime>

using namespace ACStorageLayout;

IMPLEMENT_DYNAMIC(ACStorageInode, ACStorageObject)

namespace {

// Slots are handed out as pointers into this array, so replacing or freeing it invalidates every
// inode pointer.
ACStorageInode *g_table = nullptr;
int g_tableSize = 0;
int g_start = 0; // where the next scan begins

// The indirect road to content block i: the number of levels (0 for a
// direct zone) and the entry taken at each level.
int blockPath(uint32_t position, uint32_t idx[3])
{
    const uint32_t i = position >> kBlockShift;
    if (i < kDirectZones) {
        idx[0] = i;
        return 0;
    }
    const uint32_t j = i - kDirectZones;
    if (j < kIndirectEntries) {
        idx[0] = j;
        return 1;
    }
    // With 7 direct zones and 512 entries per index block, content block 600 gives j = 593 and q =
    // 81 / 512 = 0, so the path is entry 0, then entry 593 % 512 = 81. The plain remainder of j
    // works because the skipped single-level range is exactly one full index block.
    const uint32_t q = (j - kIndirectEntries) / kIndirectEntries;
    if (q < kIndirectEntries) {
        idx[0] = q;
        idx[1] = j % kIndirectEntries;
        return 2;
    }
    const uint32_t t = (q - kIndirectEntries) / kIndirectEntries;
    if (t >= kIndirectEntries)
        AfxThrowNotSupportedException();
    idx[0] = t;
    idx[1] = q % kIndirectEntries;
    idx[2] = j % kIndirectEntries;
    return 3;
}

// The stored record is 64 bytes: 24 bytes of fixed fields, then ten 4-byte zone numbers.
// storeRecord must use the same offsets; word4, word6, word12 and word20 are carried through both
// ways.
void parseRecord(const uint8_t *p, ACStorageInodeRecord &r)
{
    r.mode = getU16(p);
    r.links = getU16(p + 2);
    r.word4 = getU16(p + 4);
    r.word6 = getU16(p + 6);
    r.size = getU32(p + 8);
    r.word12 = getU32(p + 12);
    r.mtime = getU32(p + 16);
    r.word20 = getU32(p + 20);
    for (int k = 0; k < 10; ++k)
        r.zones[k] = getU32(p + 24 + 4 * k);
}

void storeRecord(uint8_t *p, const ACStorageInodeRecord &r)
{
    putU16(p, r.mode);
    putU16(p + 2, r.links);
    putU16(p + 4, r.word4);
    putU16(p + 6, r.word6);
    putU32(p + 8, r.size);
    putU32(p + 12, r.word12);
    putU32(p + 16, r.mtime);
    putU32(p + 20, r.word20);
    for (int k = 0; k < 10; ++k)
        putU32(p + 24 + 4 * k, r.zones[k]);
}

// A metadata block just taken from the zone bitmap: start it cleared, so
// that whatever the host file held there is never read as zone numbers,
// slots or inodes.
void clearFresh(ACStorageBlockRef &b)
{
    std::memset(b.Data(), 0, kBlockSize);
    b->MarkDirty();
}

} // namespace

void ACStorageInode::CreateTable(int count)
{
    FreeTable();
    g_table = new ACStorageInode[count];
    g_tableSize = count;
    g_start = 0;
}

// Unwritten changes in the slots are not saved here, so WriteDirty() has to run first if they
// matter.
void ACStorageInode::FreeTable()
{
    delete[] g_table;
    g_table = nullptr;
    g_tableSize = 0;
    g_start = 0;
}

// A slot nobody references still matches by device and number, so a released inode is revived
// without reading. With noRead the record keeps whatever the slot held before, and the caller must
// fill it in.
ACStorageInode *ACStorageInode::GetInode(ACStorageDevice *device, uint32_t number, bool noRead)
{
    if (number == 0 || number > kInodeCount)
        device->ThrowBadFormat();
    int freeSlot = -1;
    for (int k = 0; k < g_tableSize; ++k) {
        const int idx = (g_start + k) % g_tableSize;
        ACStorageInode &s = g_table[idx];
        if (s.m_pDevice == device && s.m_nNumber == number) {
            s.Retain();
            return &s;
        }
        if (s.m_nRefCount <= 0)
            freeSlot = idx;
    }
    if (freeSlot < 0)
        ACThrowStorageException(ACStorageException::noInode);
    // The scan keeps the last free slot it meets and the next scan starts at the slot just filled,
    // so that one is reused last. With four free slots and g_start 0, slot 3 is taken, then the
    // order 3, 0, 1, 2 yields slot 2.
    g_start = freeSlot;
    ACStorageInode &s = g_table[freeSlot];
    // A slot whose last write failed still holds its changes: try once more
    // before the slot is reused, and keep it if that fails.
    if (s.m_pDevice && s.m_bDirty)
        s.WriteRecord();
    s.m_pDevice = device;
    s.m_nNumber = static_cast<uint16_t>(number);
    s.m_nDirectZones = device->m_nDirectZones;
    s.m_nIndirectZones = device->m_nIndirectZones;
    s.m_bDirty = 0;
    s.m_nRefCount = 0;
    s.Retain();
    if (!noRead) {
        try {
            s.ReadRecord();
        } catch (...) {
            // Empties the slot so that a later call cannot match it and return a record that was
            // never read. The count is reset directly, since a normal release could write that
            // record back.
            s.m_pDevice = nullptr;
            s.m_nNumber = 0;
            s.m_nRefCount = 0;
            throw;
        }
    }
    s.m_nChangeFlags = 0;
    return &s;
}

// The slot keeps its device and number for reuse by GetInode(). If the write fails before the
// record reaches its buffer, m_bDirty stays set and GetInode() or WriteDirty() tries again.
bool ACStorageInode::OnLastRelease()
{
    m_nRefCount = 0;
    // ForgetDevice() can empty a slot that is still referenced; its late release then has nothing
    // to write.
    if (!m_pDevice)
        return false;
    // This system never releases space: a freed inode keeps its zones and
    // its bit in the inode bitmap.
    if (m_inode.links == 0) {
        m_inode.mode = 0;
        m_bDirty = 1;
    }
    if (m_bDirty)
        WriteRecord();
    return false;
}

// Each index entry names the block for one group of inodes. With 32 per block, inode 32 uses entry
// 0 and record 31, and inode 33 uses entry 1 and record 0. A missing block is allocated, even for
// a read, and the caller must clear it when `fresh` comes back true.
uint32_t ACStorageInode::LocateZone(bool &fresh)
{
    ACStorageBlockRef index(ACStorageBuffer::GetBlock(m_pDevice, kIndexBlock));
    uint8_t *entry = index.Data() + ((m_nNumber - 1u) / kInodesPerBlock) * 4u;
    uint32_t zone = getU32(entry);
    fresh = false;
    if (zone == 0) {
        zone = m_pDevice->AllocZone(kFirstDataZone);
        putU32(entry, zone);
        index->MarkDirty();
        fresh = true;
    } else {
        m_pDevice->CheckZone(zone);
    }
    index.Release(ACStorageBuffer::writeThrough);
    return zone;
}

void ACStorageInode::ReadRecord()
{
    bool fresh = false;
    const uint32_t zone = LocateZone(fresh);
    ACStorageBlockRef b(ACStorageBuffer::GetBlock(m_pDevice, zone, fresh));
    if (fresh)
        clearFresh(b);
    // In a block that was just allocated the record reads as all zeros.
    parseRecord(b.Data() + ((m_nNumber - 1u) % kInodesPerBlock) * kInodeBytes, m_inode);
    b.Release(ACStorageBuffer::writeThrough);
    m_bDirty = 0;
}

void ACStorageInode::WriteRecord()
{
    bool fresh = false;
    const uint32_t zone = LocateZone(fresh);
    ACStorageBlockRef b(ACStorageBuffer::GetBlock(m_pDevice, zone, fresh));
    if (fresh)
        clearFresh(b);
    // Only a content change sets a new time; a change of links or zones alone keeps the old one.
    if (m_nChangeFlags & changeContent)
        m_inode.mtime = StorageNow();
    m_nChangeFlags = 0;
    storeRecord(b.Data() + ((m_nNumber - 1u) % kInodesPerBlock) * kInodeBytes, m_inode);
    // On a read-only device the buffer is changed but not marked, while the inode still turns
    // clean so that it is not tried again.
    if (!m_pDevice->m_bReadOnly)
        b->MarkDirty();
    m_bDirty = 0;
    b.Release(ACStorageBuffer::writeThrough);
}

// Returns 0 for a hole, whether the data zone or an index block above it is missing. With 7 direct
// zones, zones[7], zones[8] and zones[9] are the roots of the one-, two- and three-level trees.
// Every nonzero number is checked before it is used or returned.
uint32_t ACStorageInode::MapBlock(uint32_t position)
{
    uint32_t idx[3];
    const int levels = blockPath(position, idx);
    uint32_t zone = levels == 0 ? m_inode.zones[idx[0]] : m_inode.zones[kDirectZones - 1 + levels];
    for (int l = 0; l < levels && zone; ++l) {
        m_pDevice->CheckZone(zone);
        ACStorageBlockRef b(ACStorageBuffer::GetBlock(m_pDevice, zone));
        zone = getU32(b.Data() + 4 * idx[l]);
        b.Release(ACStorageBuffer::writeThrough);
    }
    if (zone)
        m_pDevice->CheckZone(zone);
    return zone;
}

// Counts unwritten blocks from this one on, itself included, or returns 0 if it is written. The
// count stops at the edge of the missing subtree, so the real run may be longer. If the
// single-level root is missing, content block 17 has place 10 of 512: 502 blocks forward, 11
// backward.
uint32_t ACStorageInode::UnwrittenRun(uint32_t position, bool forward)
{
    uint32_t idx[3];
    const int levels = blockPath(position, idx);
    if (levels == 0)
        return m_inode.zones[idx[0]] ? 0 : 1;
    // The blocks below the current pointer and the block's place among them.
    uint32_t span = 1, place = 0;
    for (int l = 0; l < levels; ++l) {
        span *= kIndirectEntries;
        place = place * kIndirectEntries + idx[l];
    }
    uint32_t zone = m_inode.zones[kDirectZones - 1 + levels];
    for (int l = 0;; ++l) {
        // Tested before the level check, so a missing data zone under existing index blocks counts
        // as a run of 1.
        if (zone == 0)
            return forward ? span - place : place + 1;
        if (l == levels)
            return 0;
        m_pDevice->CheckZone(zone);
        ACStorageBlockRef b(ACStorageBuffer::GetBlock(m_pDevice, zone));
        zone = getU32(b.Data() + 4 * idx[l]);
        b.Release(ACStorageBuffer::writeThrough);
        span /= kIndirectEntries;
        place %= span;
    }
}

// Replaces an entry without releasing the zone it named, so it is meant for positions where
// MapBlock() returned 0. Index blocks missing on the way are allocated.
void ACStorageInode::SetBlock(uint32_t position, uint32_t zone)
{
    MarkDirty();
    uint32_t idx[3];
    const int levels = blockPath(position, idx);
    if (levels == 0) {
        m_inode.zones[idx[0]] = zone;
        return;
    }
    // A reference into the record, so a new root zone is stored in the inode itself.
    uint32_t &root = m_inode.zones[kDirectZones - 1 + levels];
    bool fresh = false;
    if (!root) {
        root = m_pDevice->AllocZone(kFirstDataZone);
        fresh = true;
    } else {
        m_pDevice->CheckZone(root);
    }
    uint32_t cur = root;
    for (int l = 0;; ++l) {
        ACStorageBlockRef b(ACStorageBuffer::GetBlock(m_pDevice, cur, fresh));
        if (fresh)
            clearFresh(b);
        uint8_t *entry = b.Data() + 4 * idx[l];
        if (l == levels - 1) {
            putU32(entry, zone);
            b->MarkDirty();
            b.Release(ACStorageBuffer::writeThrough);
            return;
        }
        uint32_t next = getU32(entry);
        // From here `fresh` speaks of the next block, which is cleared at the top of the following
        // round before its entries are read.
        fresh = false;
        if (!next) {
            next = m_pDevice->AllocZone(kFirstDataZone);
            putU32(entry, next);
            b->MarkDirty();
            fresh = true;
        } else {
            m_pDevice->CheckZone(next);
        }
        b.Release(ACStorageBuffer::writeThrough);
        cur = next;
    }
}

// Reads stop at the inode's size, so the result can be less than count, and 0 at or past the end.
// A hole inside the size throws instead of reading as zeros, possibly after part of the buffer was
// filled.
uint32_t ACStorageInode::ReadData(void *buffer, uint32_t position, uint32_t count)
{
    uint8_t *out = static_cast<uint8_t *>(buffer);
    uint32_t done = 0;
    while (done < count && position < m_inode.size) {
        const uint32_t offset = position & (kBlockSize - 1);
        const uint32_t piece = std::min({kBlockSize - offset, count - done, m_inode.size - position});
        const uint32_t zone = MapBlock(position);
        if (zone == 0)
            AfxThrowFileException(CFileException::endOfFile, -1, m_pDevice->GetPath());
        ACStorageBlockRef b(ACStorageBuffer::GetBlock(m_pDevice, zone));
        std::memcpy(out + done, b.Data() + offset, piece);
        b.Release(0);
        position += piece;
        done += piece;
    }
    return done;
}

// Blocks are allocated only where the write lands, so writing past the end can leave holes that
// ReadData() refuses.
uint32_t ACStorageInode::WriteData(const void *buffer, uint32_t position, uint32_t count)
{
    // The size is a 32-bit number: a write may not end past it.
    if (count > UINT32_MAX - position)
        AfxThrowNotSupportedException();
    const uint8_t *in = static_cast<const uint8_t *>(buffer);
    uint32_t done = 0;
    while (done < count) {
        const uint32_t offset = position & (kBlockSize - 1);
        const uint32_t piece = std::min(kBlockSize - offset, count - done);
        uint32_t zone = MapBlock(position);
        bool fresh = false;
        if (zone == 0) {
            zone = m_pDevice->AllocZone(kFirstDataZone);
            SetBlock(position, zone);
            fresh = true;
        }
        ACStorageBlockRef b(ACStorageBuffer::GetBlock(m_pDevice, zone, fresh));
        std::memcpy(b.Data() + offset, in + done, piece);
        b->MarkDirty();
        b.Release(0);
        position += piece;
        done += piece;
    }
    // Raised only after all pieces are copied: a failure midway keeps the old size, though zones
    // already linked stay with the inode. A write inside the content never shrinks it.
    if (position > m_inode.size)
        m_inode.size = position;
    m_nChangeFlags |= changeContent;
    MarkDirty();
    return done;
}

// A null device means the slots of all devices. Unreferenced slots are included, since one may
// still hold changes from a failed write, and an error is thrown only after the loop.
void ACStorageInode::WriteDirty(ACStorageDevice *device)
{
    ACStorageFirstError errors;
    for (int i = 0; i < g_tableSize; ++i) {
        ACStorageInode &s = g_table[i];
        if (s.m_pDevice && s.m_bDirty && (!device || s.m_pDevice == device))
            errors.Run([&] { s.WriteRecord(); });
    }
    errors.ThrowIfFailed();
}

// Counts slots in use, not references: an inode held three times adds 1.
int ACStorageInode::ReferencedCount()
{
    int n = 0;
    for (int i = 0; i < g_tableSize; ++i)
        n += g_table[i].m_nRefCount > 0;
    return n;
}

// Drops unwritten changes, so WriteDirty() belongs before it. Without this, a new device allocated
// at the same address would match the old slots. Reference counts are left alone for holders that
// release later.
void ACStorageInode::ForgetDevice(ACStorageDevice *device)
{
    for (int i = 0; i < g_tableSize; ++i) {
        ACStorageInode &s = g_table[i];
        if (s.m_pDevice == device) {
            s.m_pDevice = nullptr;
            s.m_nNumber = 0;
            s.m_bDirty = 0;
        }
    }
}

ACStorageInodeRef::~ACStorageInodeRef()
{
    if (m_pInode) {
        try {
            m_pInode->Release();
        } catch (CException *e) {
            // Already on an exception road: the first failure is the one told.
            e->Delete();
        }
    }
}

// Takes over the caller's reference without counting another. The new pointer is stored first, so
// it stays owned even if releasing the old one throws.
void ACStorageInodeRef::Reset(ACStorageInode *i)
{
    ACStorageInode *old = m_pInode;
    m_pInode = i;
    if (old)
        old->Release();
}

// Unlike the destructor, this lets a write error through. The pointer is cleared first, so the
// destructor does not release it again afterwards.
void ACStorageInodeRef::Release()
{
    ACStorageInode *i = m_pInode;
    m_pInode = nullptr;
    if (i)
        i->Release();
}
