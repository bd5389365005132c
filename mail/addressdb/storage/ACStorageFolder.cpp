/*
 * Turns colon-separated paths into inodes and keeps the directory slots that tie names to inode
 * numbers. ResolveParent walks a path by calling Lookup, which scans one folder with
 * ACStorageIterator; AddEntry uses the same iterator to find room and then writes the slots
 * itself. Inodes handed out carry a reference that the caller must give back. An open folder keeps
 * its device and inode number rather than a counted inode, and ACStoragePin or the iterator
 * fetches the inode when it is needed.
 */
#include "mail/addressdb/storage/ACStorageFolder.h"

#include "mail/addressdb/storage/ACStorage.h"
#include "mail/addressdb/storage/ACStorageDevice.h"
#include "mail/addressdb/storage/StorageLayout_p.h"

#include <algorithm>
#include <cstring>

using namespace ACStorageLayout;

IMPLEMENT_DYNAMIC(ACStorageFolder, CObject)
IMPLEMENT_DYNAMIC(ACStorageIterator, CObject)

static_assert(ACStorageIterator::kNameBytes == kComponentLimit + kSlotNameBytes + 1,
              "a name can run one slot past the component limit before it is refused");

namespace {

// Passes -1 for the operating-system error, since these failures come from the storage structure
// and not from a host call.
[[noreturn]] void fileError(int cause, const char *name) { AfxThrowFileException(cause, -1, name); }

} // namespace

// With a pinned inode m_fetched stays empty, so neither Done() nor the destructor gives up the
// reference that belongs to the handle.
ACStoragePin::ACStoragePin(const ACStorageHandle &h) : m_pInode(h.m_pPinned)
{
    if (!m_pInode) {
        m_fetched.Reset(ACStorageInode::GetInode(h.m_pDevice, h.m_nInode));
        m_pInode = m_fetched.Get();
    }
}

ACStorageFolder::~ACStorageFolder() { Close(); }

// The fields are cleared before the release, so the folder counts as closed even if writing the
// inode fails. That failure is dropped because the destructor runs this too. Closing twice does
// nothing more.
void ACStorageFolder::Close()
{
    m_pDevice = nullptr;
    m_nInode = 0;
    if (ACStorageInode *pinned = m_pPinned) {
        m_pPinned = nullptr;
        try {
            pinned->Release();
        } catch (CException *e) {
            e->Delete();
        }
    }
}

// The old folder is closed first and the new fields are set last, so a failed Open leaves the
// object closed. A null base makes a path without a leading ':' end in badPath.
void ACStorageFolder::Open(ACStorage &storage, const char *path)
{
    Close();
    ACStorageDevice *device = storage.GetDevice();
    if (!device)
        fileError(CFileException::badPath, path);
    CString last;
    ACStorageInodeRef parent(ResolveParent(device, nullptr, path, last));
    uint16_t number = parent->m_nNumber;
    if (!last.IsEmpty()) {
        if (!IsValidStorageName(last))
            fileError(CFileException::badPath, path);
        ACStorageInodeRef found(Lookup(parent.Get(), last));
        if (!found)
            fileError(CFileException::fileNotFound, path);
        if (found->Kind() != kKindFolder)
            fileError(CFileException::accessDenied, path);
        number = found->m_nNumber;
        // Released by hand so that a write error reaches the caller; the destructor of the
        // reference would swallow it.
        found.Release();
    }
    parent.Release();
    m_pDevice = device;
    m_nInode = number;
}

// For ":A::B:" this looks up A, returns it referenced and sets lastName to "B": separators after
// the last name are skipped too. For ":" it returns the root with an empty name. The last name is
// not looked up, so the caller decides whether it must exist.
ACStorageInode *ACStorageFolder::ResolveParent(ACStorageDevice *device, ACStorageInode *base, const char *path,
                                               CString &lastName)
{
    if (!path || !*path)
        fileError(CFileException::badPath, path);
    ACStorageInode *start = *path == ':' ? device->m_pRoot : base;
    if (!start)
        fileError(CFileException::badPath, path);
    // ACStorageInodeRef takes over a reference without counting one, so the borrowed start inode
    // needs its own first.
    start->Retain();
    ACStorageInodeRef cur(start);
    // A folder without links is refused even while something still holds its inode.
    if (cur->m_inode.links == 0)
        fileError(CFileException::badPath, path);
    const char *p = path;
    for (;;) {
        while (*p == ':')
            ++p;
        const char *s = p;
        while (*p && *p != ':')
            ++p;
        // A component of 259 bytes passes and one of 260 is refused. The exception then carries
        // the rest of the path from that component on.
        if (static_cast<size_t>(p - s) >= kComponentLimit)
            fileError(CFileException::badPath, s);
        const CString component(s, static_cast<int>(p - s));
        while (*p == ':')
            ++p;
        if (!*p) {
            if (cur->Kind() != kKindFolder)
                fileError(CFileException::badPath, path);
            lastName = component;
            return cur.Detach();
        }
        ACStorageInode *next = Lookup(cur.Get(), component);
        // A folder on the way that does not exist.
        if (!next)
            fileError(CFileException::badPath, path);
        // The child is already referenced when Reset gives up its parent, so the walk holds a
        // valid inode at every step.
        cur.Reset(next);
    }
}

// Names match byte for byte, including case. Free entries never match, whatever name bytes they
// carry.
ACStorageInode *ACStorageFolder::Lookup(ACStorageInode *folder, LPCSTR name)
{
    if (!name || !*name) {
        folder->Retain();
        return folder;
    }
    if (folder->Kind() != kKindFolder)
        fileError(CFileException::accessDenied, name);
    uint16_t found = 0;
    {
        ACStorageIterator it(folder);
        while (it.Next()) {
            if (it.GetInodeNumber() != 0 && std::strcmp(it.GetName(), name) == 0) {
                found = it.GetInodeNumber();
                break;
            }
        }
        // The scan gives back its block and folder reference before GetInode runs, and a write
        // error surfaces here instead of being lost in the destructor.
        it.End();
    }
    return found ? ACStorageInode::GetInode(folder->m_pDevice, found) : nullptr;
}

// A name takes one slot per 14 bytes, rounded up: 20 bytes need (20 + 13) / 14 = 2 slots, the
// first marked kContinuation with 14 bytes, the second holding the inode number and 6 bytes.
// Existing entries of the same name are not looked for; that is the caller's part.
void ACStorageFolder::AddEntry(ACStorageInode *folder, LPCSTR name, uint16_t number)
{
    if (folder->Kind() != kKindFolder)
        fileError(CFileException::accessDenied, name);
    const size_t length = std::strlen(name);
    ACStorageDevice *device = folder->m_pDevice;
    const uint32_t slots = static_cast<uint32_t>((length + kSlotNameBytes - 1) / kSlotNameBytes);
    uint32_t position = folder->m_inode.size;
    {
        ACStorageIterator it(folder);
        // An entry in use ends the run. A free run at the folder's end that is too short is left
        // alone, and the name starts at the old size.
        uint32_t run = 0, runStart = 0;
        while (it.Next()) {
            if (it.GetInodeNumber() != 0) {
                run = 0;
                continue;
            }
            if (run++ == 0)
                runStart = it.GetEntryPosition();
            if (run == slots) {
                position = runStart;
                break;
            }
        }
        it.End();
    }
    for (uint32_t k = 0; k < slots; ++k, position += kSlotBytes) {
        // Mapped anew for each slot, because a long name may cross into the next block.
        uint32_t zone = folder->MapBlock(position);
        bool fresh = false;
        if (!zone) {
            zone = device->AllocZone(kFirstDataZone);
            folder->SetBlock(position, zone);
            fresh = true;
        }
        ACStorageBlockRef b(ACStorageBuffer::GetBlock(device, zone, fresh));
        if (fresh) {
            std::memset(b.Data(), 0, kBlockSize);
            b->MarkDirty();
        }
        uint8_t *slot = b.Data() + position % kBlockSize;
        putU16(slot, k + 1 == slots ? number : kContinuation);
        // The zero fill ends a short piece; a full 14-byte piece has no terminator, and ReadSlot
        // copes with both.
        std::memset(slot + 2, 0, kSlotNameBytes);
        const size_t from = k * kSlotNameBytes;
        std::memcpy(slot + 2, name + from, std::min<size_t>(kSlotNameBytes, length - from));
        b->MarkDirty();
        b.Release(ACStorageBuffer::writeThrough);
    }
    // The size grows only after all slots are written, so a failure midway leaves an appended name
    // outside the folder's length.
    if (position > folder->m_inode.size) {
        folder->m_inode.size = position;
        folder->MarkDirty();
    }
}

ACStorageIterator::ACStorageIterator(ACStorageInode *folder) { Begin(folder); }

ACStorageIterator::ACStorageIterator(const ACStorageFolder &folder)
{
    if (!folder.IsOpen())
        fileError(CFileException::badPath, nullptr);
    ACStorageInodeRef held(ACStorageInode::GetInode(folder.m_pDevice, folder.m_nInode));
    Begin(held.Get());
    held.Release();
}

void ACStorageIterator::Begin(ACStorageInode *folder)
{
    folder->Retain();
    m_pFolder = folder;
    // Slots are whole and every folder block lies in the file, so the size
    // bounds the walk by the host file.
    const uint32_t size = folder->m_inode.size;
    if (size % kSlotBytes != 0 || size > folder->m_pDevice->m_file.GetLength()) {
        // A constructor that throws gets no destructor call, so the folder reference must be given
        // back here.
        End();
        folder->m_pDevice->ThrowBadFormat();
    }
}

ACStorageIterator::~ACStorageIterator()
{
    try {
        End();
    } catch (CException *e) {
        e->Delete();
    }
}

void ACStorageIterator::End()
{
    m_block.Release(ACStorageBuffer::writeThrough);
    if (ACStorageInode *f = m_pFolder) {
        m_pFolder = nullptr;
        f->Release();
    }
}

// The position should be the first slot of an entry; starting inside a long name would return only
// its tail. The cached block is dropped since the target may lie in another one.
void ACStorageIterator::Seek(uint32_t position)
{
    m_block.Release(ACStorageBuffer::writeThrough);
    m_nPosition = position;
    m_nSlot = (position / kSlotBytes) % kSlotsPerBlock;
}

// Joins slots until one carries something other than kContinuation; that value is the inode number
// for the whole name. GetEntryPosition() then gives the first slot and GetPosition() the slot
// after the last.
bool ACStorageIterator::Next()
{
    if (!m_pFolder)
        return false;
    const uint32_t size = m_pFolder->m_inode.size;
    if (m_nPosition >= size)
        return false;
    m_nEntryPosition = m_nPosition;
    m_nNameLength = 0;
    m_name[0] = '\0';
    for (;;) {
        const uint16_t number = ReadSlot();
        if (number != kContinuation) {
            if (number > kInodeCount)
                m_pFolder->m_pDevice->ThrowBadFormat();
            m_nNumber = number;
            return true;
        }
        // A name runs on past the folder's end, or longer than any path
        // component can be.
        if (m_nPosition >= size || m_nNameLength >= kComponentLimit)
            m_pFolder->m_pDevice->ThrowBadFormat();
    }
}

uint16_t ACStorageIterator::ReadSlot()
{
    ACStorageDevice *device = m_pFolder->m_pDevice;
    if (!m_block.Get()) {
        const uint32_t zone = m_pFolder->MapBlock(m_nPosition);
        if (!zone)
            fileError(CFileException::endOfFile, device->GetPath());
        m_block.Reset(ACStorageBuffer::GetBlock(device, zone));
        m_nSlot = (m_nPosition / kSlotBytes) % kSlotsPerBlock;
    }
    const uint8_t *slot = m_block.Data() + m_nSlot * kSlotBytes;
    const uint16_t number = getU16(slot);
    const char *piece = reinterpret_cast<const char *>(slot + 2);
    const size_t n = static_cast<size_t>(std::find(piece, piece + kSlotNameBytes, '\0') - piece);
    // Next() stops once 260 bytes are gathered, so this fills at most 259 + 14 bytes plus the NUL,
    // 274 of the 275 in m_name.
    std::memcpy(m_name + m_nNameLength, piece, n);
    m_nNameLength += static_cast<uint32_t>(n);
    m_name[m_nNameLength] = '\0';
    m_nPosition += kSlotBytes;
    // Dropping the block at its end makes the next call map the following one.
    if (++m_nSlot == kSlotsPerBlock) {
        m_nSlot = 0;
        m_block.Release(ACStorageBuffer::writeThrough);
    }
    return number;
}
