#pragma once
#include "mail/addressdb/storage/ACStorageObject.h"
#include "platform/mfc/File.h"
#include "platform/mfc/String.h"

#include <cstdint>

class ACStorageFirstError;
class ACStorageInode;

// The superblock (block 0, bytes 0 to 27), in host byte order.
struct ACStorageSuperBlock {
    uint16_t blockSize;
    uint16_t inodeCount;
    uint32_t zoneCount;
    uint16_t inodeMapBlocks;
    uint16_t zoneMapBlocks;
    uint16_t indexBlocks;
    uint16_t firstDataZone;
    uint16_t zoneShift;
    uint16_t reserved18;
    uint32_t maxStreamSize;
    uint16_t magic;
    uint16_t reserved26;
};

// One open host file holding a storage file, shared by every open of the
// same full path and closed at its last release.
class ACStorageDevice : public ACStorageObject {
    DECLARE_DYNAMIC(ACStorageDevice)
public:
    // The device for `path`, retained, with its superblock checked and its
    // root folder held. Throws the host file's CFileException when it cannot
    // be opened and ACStorageException badFormat for a foreign superblock.
    static ACStorageDevice *Open(const char *path, UINT openFlags);

    // Last release of a device that was not shut down: teardown with errors
    // dropped (only an open that already fails gets here).
    bool OnLastRelease() override;
    // The teardown of the last close: leaves the map, releases the root,
    // flushes and closes the host file, and forgets its buffers and inode
    // slots. Every step is tried; failures go to `errors`.
    void Shutdown(ACStorageFirstError &errors);

    // Every open device lets go of its root inode slot without releasing it
    // (the inode table is about to be freed).
    static void ForgetRoots();

    // A zone number from allocation: the first data zone (35) is the only
    // `nearZone` any caller passes. ACStorageException diskFull when the zone
    // bitmap is full; CFileException accessDenied on a read-only device.
    uint32_t AllocZone(uint32_t nearZone);
    // A new inode (referenced) of the given mode, not yet linked. noInode
    // when the inode bitmap is full.
    ACStorageInode *AllocInode(uint16_t mode, uint32_t number);
    // Lowest clear bit from the hint, set; -1 when the map is full.
    long AllocBit(bool zoneMap, uint32_t hint);

    // Refuses a zone number read from the file that is no data zone.
    void CheckZone(uint32_t zone) const;
    [[noreturn]] void ThrowBadFormat() const;
    LPCSTR GetPath() const { return m_strPath; }

    ACStorageSuperBlock m_super{};
    uint16_t m_nInodesPerBlock = 32;
    uint16_t m_nIndexEntries = 512;
    uint16_t m_nDirectZones = 7;
    uint16_t m_nIndirectZones = 512;
    ACStorageInode *m_pRoot = nullptr; // one reference held
    int m_bReadOnly = 0;
    uint16_t m_nInodeHint = 0;
    uint32_t m_nZoneHint = 0;
    CString m_strPath; // the full path, the key of the open-device map
    UINT m_nOpenFlags = 0;
    CFile m_file;

private:
    ACStorageDevice() = default;
    ~ACStorageDevice() override;
    void ReadSuperBlock();
    bool m_bShutDown = false;
};
