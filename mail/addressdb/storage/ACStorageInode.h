#pragma once
#include "mail/addressdb/storage/ACStorageObject.h"

#include <cstdint>

class ACStorageDevice;

// The 64-byte inode record, in host byte order.
struct ACStorageInodeRecord {
    uint16_t mode;  // kind in the top four bits (0x4000 folder, 0x8000 stream); 0: freed
    uint16_t links; // 0 until the folder entry is written
    uint16_t word4;
    uint16_t word6;
    uint32_t size;
    uint32_t word12;
    uint32_t mtime; // seconds since 1970 UTC
    uint32_t word20;
    uint32_t zones[10]; // 7 direct, single-, double-, triple-indirect
};

// One slot of the fixed inode table: a cached inode of a device.
class ACStorageInode : public ACStorageObject {
    DECLARE_DYNAMIC(ACStorageInode)
public:
    enum { changeContent = 4 };

    // A referenced inode; without `noRead` it is read from the file.
    // Throws ACStorageException noInode when every slot is referenced, and
    // badFormat for a number outside 1 to 16383.
    static ACStorageInode *GetInode(ACStorageDevice *device, uint32_t number, bool noRead = false);

    // At the last release an inode with no links is freed (mode 0); a dirty
    // inode is then written into its inode block. Write errors pass on.
    bool OnLastRelease() override;

    uint16_t Kind() const { return m_inode.mode & 0xF000; }
    void MarkDirty() { m_bDirty = 1; }

    // The zone holding byte `position`, or 0 when none is allocated.
    // CNotSupportedException past the triple-indirect range; badFormat for a
    // zone number outside the data zones.
    uint32_t MapBlock(uint32_t position);
    // How many blocks from the one holding `position` on (forward) or back
    // from it, that one included, were never written: 0 when it was. Whole
    // unwritten branches of the block map count at once.
    uint32_t UnwrittenRun(uint32_t position, bool forward);
    // Enters `zone` for byte `position`, allocating missing indirect blocks.
    void SetBlock(uint32_t position, uint32_t zone);
    // Copy content out, stopping at the size; a hole inside the content is
    // CFileException endOfFile. Returns the bytes read.
    uint32_t ReadData(void *buffer, uint32_t position, uint32_t count);
    // Copy content in, allocating zones; grows the size. Returns count.
    uint32_t WriteData(const void *buffer, uint32_t position, uint32_t count);

    // Converts the record between the inode block and this slot.
    void ReadRecord();
    void WriteRecord();

    // The table.
    static void CreateTable(int count);
    static void FreeTable();
    // Writes every dirty inode of the device (of every device when null);
    // tries them all and throws the first failure.
    static void WriteDirty(ACStorageDevice *device);
    static void ForgetDevice(ACStorageDevice *device);
    // Slots someone holds a reference to (an open device holds its root).
    static int ReferencedCount();

    ACStorageInodeRecord m_inode{};
    ACStorageDevice *m_pDevice = nullptr;
    uint16_t m_nDirectZones = 7;
    uint16_t m_nIndirectZones = 512;
    uint16_t m_nNumber = 0;
    int m_bDirty = 0;
    uint16_t m_nChangeFlags = 0;

private:
    // The zone holding the record, allocated (and then `fresh`) when the
    // inode index has none yet.
    uint32_t LocateZone(bool &fresh);
};

// Releases an inode on every road out of a scope; the normal road calls
// Release(), which may throw, an exception road drops write errors.
class ACStorageInodeRef {
public:
    ACStorageInodeRef() = default;
    explicit ACStorageInodeRef(ACStorageInode *i) : m_pInode(i) {}
    ~ACStorageInodeRef();
    ACStorageInodeRef(const ACStorageInodeRef &) = delete;
    ACStorageInodeRef &operator=(const ACStorageInodeRef &) = delete;

    void Reset(ACStorageInode *i);
    void Release();
    ACStorageInode *Detach()
    {
        ACStorageInode *i = m_pInode;
        m_pInode = nullptr;
        return i;
    }
    ACStorageInode *operator->() const { return m_pInode; }
    ACStorageInode *Get() const { return m_pInode; }
    explicit operator bool() const { return m_pInode != nullptr; }

private:
    ACStorageInode *m_pInode = nullptr;
};
