/*
 * Opens storage files once per full path, checks their superblock and hands out zones and inodes
 * from two bitmaps. Open registers a device in a process-wide map, and later opens of that path
 * share it by reference count. Allocation searches the bitmaps through the block cache, starting
 * from a hint. Shutdown unregisters the device, writes what is dirty and closes the file; it must
 * run before the device is deleted, because cached buffers point to it.
 */
#include "mail/addressdb/storage/ACStorageDevice.h"

#include "mail/addressdb/storage/ACStorageBuffer.h"
#include "mail/addressdb/storage/ACStorageException.h"
#include "mail/addressdb/storage/ACStorageInode.h"
#include "mail/addressdb/storage/StorageErrors_p.h"
#include "mail/addressdb/storage/StorageFaults.h"
#include "mail/addressdb/storage/StorageLayout_p.h"

#include "platform/mfc/Map.h"

using namespace ACStorageLayout;

IMPLEMENT_DYNAMIC(ACStorageDevice, ACStorageObject)

namespace {

// The open devices by full path.
CMapStringToOb &deviceMap()
{
    static CMapStringToOb m(10);
    return m;
}

CString fullPathOf(LPCSTR path)
{
    // On failure AfxFullPath leaves the name as given, which is then the key.
    char full[MAX_PATH];
    AfxFullPath(full, path ? path : "");
    return full;
}

// Returns -1 for a word with nothing to give. 0x0007 gives 3; 0xFFFE gives 0, or -1 when bit 0 is
// skipped.
int lowestClearBit(uint16_t word, bool skipBitZero)
{
    uint32_t clear = ~static_cast<uint32_t>(word) & 0xFFFFu;
    if (skipBitZero)
        clear &= ~1u;
    if (!clear)
        return -1;
    int bit = 0;
    while (!(clear & 1u)) {
        clear >>= 1;
        ++bit;
    }
    return bit;
}

} // namespace

ACStorageDevice *ACStorageDevice::Open(const char *path, UINT openFlags)
{
    // The host file is never created here.
    openFlags &= ~static_cast<UINT>(CFile::modeCreate);
    const CString full = fullPathOf(path);
    ACStorageDevice *d = nullptr;
    CObject *known = nullptr;
    if (deviceMap().Lookup(full, known)) {
        d = static_cast<ACStorageDevice *>(known);
        d->Retain();
    } else {
        d = new ACStorageDevice;
        CFileException fe;
        if (!d->m_file.Open(full, openFlags, &fe)) {
            delete d;
            // Thrown as a heap copy because fe lives on the stack and catchers call Delete on the
            // pointer.
            throw new CFileException(fe.m_cause, fe.m_lOsError, fe.m_strFileName);
        }
        d->m_strPath = full;
        d->m_nOpenFlags = openFlags;
        // Registered before the superblock is checked; if that fails, releasing the last reference
        // runs Shutdown, which takes the entry out again.
        deviceMap().SetAt(full, d);
        d->Retain();
    }
    try {
        d->ReadSuperBlock();
        d->m_nInodesPerBlock = kInodesPerBlock;
        d->m_nIndexEntries = kIndexEntries;
        d->m_nDirectZones = kDirectZones;
        d->m_nIndirectZones = kIndirectEntries;
        d->m_nInodeHint = 0;
        d->m_nZoneHint = 0;
        // CFile::modeRead is 0, so no access bit among the lowest three means read-only.
        d->m_bReadOnly = (openFlags & 7u) == 0;
        if (!d->m_pRoot)
            d->m_pRoot = ACStorageInode::GetInode(d, 1);
    } catch (...) {
        d->Release();
        throw;
    }
    return d;
}

void ACStorageDevice::ReadSuperBlock()
{
    ACStorageBlockRef b(ACStorageBuffer::GetBlock(this, 0));
    const uint8_t *p = b.Data();
    ACStorageSuperBlock &s = m_super;
    s.blockSize = getU16(p);
    s.inodeCount = getU16(p + 2);
    s.zoneCount = getU32(p + 4);
    s.inodeMapBlocks = getU16(p + 8);
    s.zoneMapBlocks = getU16(p + 10);
    s.indexBlocks = getU16(p + 12);
    s.firstDataZone = getU16(p + 14);
    s.zoneShift = getU16(p + 16);
    s.reserved18 = getU16(p + 18);
    s.maxStreamSize = getU32(p + 20);
    s.magic = getU16(p + 24);
    s.reserved26 = getU16(p + 26);
    // The fields are copied out before this because p points into the pool, where the buffer now
    // becomes the next victim.
    b.Release(ACStorageBuffer::reuseFirst | ACStorageBuffer::writeThrough);
    // Every field is fixed: the layout below is not derived from it.
    const bool ok = s.blockSize == kBlockSize && s.inodeCount == kInodeCount && s.zoneCount == kZoneCount &&
                    s.inodeMapBlocks == kInodeMapBlocks && s.zoneMapBlocks == kZoneMapBlocks &&
                    s.indexBlocks == kIndexBlocks && s.firstDataZone == kFirstDataZone && s.zoneShift == 0 &&
                    s.reserved18 == 0 && s.maxStreamSize == kMaxStreamSize && s.magic == kMagic &&
                    s.reserved26 == 0;
    if (!ok)
        ThrowBadFormat();
}

ACStorageDevice::~ACStorageDevice() = default;

// Errors are dropped here; ACStorage::Close runs Shutdown itself beforehand to keep them.
bool ACStorageDevice::OnLastRelease()
{
    ACStorageFirstError dropped;
    Shutdown(dropped);
    return true;
}

void ACStorageDevice::Shutdown(ACStorageFirstError &errors)
{
    if (m_bShutDown)
        return;
    // Set first, so the call from OnLastRelease after an explicit Shutdown does nothing.
    m_bShutDown = true;
    CObject *known = nullptr;
    if (deviceMap().Lookup(m_strPath, known) && known == this)
        deviceMap().RemoveKey(m_strPath);
    if (ACStorageInode *root = m_pRoot) {
        m_pRoot = nullptr;
        errors.Run([&] { root->Release(); });
    }
    // Everything dirty goes out before the buffers are let go.
    errors.Run([&] { ACStorageInode::WriteDirty(this); });
    errors.Run([&] { ACStorageBuffer::WriteDirty(this); });
    errors.Run([&] {
        StorageFaultCheck(StorageIo::flush, m_strPath);
        m_file.Close();
    });
    m_file.Abort();
    ACStorageInode::ForgetDevice(this);
    // Buffers hold a bare device pointer; left behind, they could match a later device allocated
    // at the same address.
    ACStorageBuffer::ForgetDevice(this);
}

void ACStorageDevice::ForgetRoots()
{
    CMapStringToOb &map = deviceMap();
    for (POSITION pos = map.GetStartPosition(); pos;) {
        CString key;
        CObject *device = nullptr;
        map.GetNextAssoc(pos, key, device);
        // Dropped without a Release because the inode table is about to be freed; Shutdown then
        // skips its root step.
        static_cast<ACStorageDevice *>(device)->m_pRoot = nullptr;
    }
}

// Sets and returns a clear bit, or returns -1 when none is left. The search starts at the hint's
// whole 16-bit word: hint 37 starts at word 2, so bit 33 may be returned.
long ACStorageDevice::AllocBit(bool zoneMap, uint32_t hint)
{
    if (m_bReadOnly)
        AfxThrowFileException(CFileException::accessDenied, -1, GetPath());
    const uint32_t first = zoneMap ? kZoneMapBlock : kInodeMapBlock;
    const uint32_t blocks = zoneMap ? kZoneMapBlocks : kInodeMapBlocks;
    const uint32_t limit = zoneMap ? kZoneBitLimit : kInodeBitLimit;
    if (hint >= limit)
        hint = 0;
    uint32_t blk = hint / kBitsPerMapBlock;
    uint32_t word = (hint % kBitsPerMapBlock) / 16;
    // One visit more than there are blocks: the first may start in mid-block, so the words before
    // it are searched last. With 3 blocks and a hint in block 1 the order is 1, 2, 0, 1.
    for (uint32_t visit = 0; visit <= blocks; ++visit) {
        ACStorageBlockRef b(ACStorageBuffer::GetBlock(this, first + blk));
        for (uint32_t w = word; w < kBlockSize / 2; ++w) {
            uint8_t *p = b.Data() + 2 * w;
            const uint16_t v = getU16(p);
            if (v == 0xFFFF)
                continue;
            // Bit 0 of a map names nothing that can be allocated.
            const int bit = lowestClearBit(v, blk == 0 && w == 0);
            if (bit < 0)
                continue;
            const uint32_t n = blk * kBitsPerMapBlock + w * 16 + static_cast<uint32_t>(bit);
            // Bits past the limit name nothing, and later words of this block would only be
            // higher, so the search moves to the next block.
            if (n >= limit)
                break;
            putU16(p, static_cast<uint16_t>(v | 1u << bit));
            b->MarkDirty();
            b.Release(ACStorageBuffer::writeThrough);
            return static_cast<long>(n);
        }
        b.Release(ACStorageBuffer::writeThrough);
        blk = (blk + 1) % blocks;
        word = 0;
    }
    return -1;
}

uint32_t ACStorageDevice::AllocZone(uint32_t nearZone)
{
    // kFirstDataZone stands for no preference and uses the saved hint. Otherwise the zone becomes
    // its bit, bit 1 being the first data zone: kFirstDataZone + 4 starts at bit 5, and the return
    // below turns bit 5 back into that zone.
    const uint32_t start = nearZone == kFirstDataZone ? m_nZoneHint : nearZone - kFirstDataZone + 1;
    const long bit = AllocBit(true, start);
    if (bit < 0)
        ACThrowStorageException(ACStorageException::diskFull, GetPath());
    if (nearZone == kFirstDataZone)
        m_nZoneHint = static_cast<uint32_t>(bit);
    return kFirstDataZone + static_cast<uint32_t>(bit) - 1;
}

ACStorageInode *ACStorageDevice::AllocInode(uint16_t mode, uint32_t number)
{
    // A given number only sets where the search starts; the inode returned may have another
    // number.
    const long bit = AllocBit(false, number ? number : m_nInodeHint);
    if (bit < 0)
        ACThrowStorageException(ACStorageException::noInode);
    if (number == 0)
        m_nInodeHint = static_cast<uint16_t>(bit);
    ACStorageInode *i = ACStorageInode::GetInode(this, static_cast<uint32_t>(bit), true);
    // Wipes what an earlier use of this inode left behind before the mode is set.
    i->m_inode = ACStorageInodeRecord{};
    i->m_inode.mode = mode;
    i->m_nChangeFlags = 7;
    i->MarkDirty();
    return i;
}

// Accepts kFirstDataZone up to kZoneEnd - 1; kZoneEnd itself is already bad format.
void ACStorageDevice::CheckZone(uint32_t zone) const
{
    if (zone < kFirstDataZone || zone >= kZoneEnd)
        ThrowBadFormat();
}

void ACStorageDevice::ThrowBadFormat() const { ACThrowStorageException(ACStorageException::badFormat, GetPath()); }
