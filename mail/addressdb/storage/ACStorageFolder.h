#pragma once
#include "mail/addressdb/storage/ACStorageBuffer.h"
#include "mail/addressdb/storage/ACStorageInode.h"

#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

#include <cstdint>

class ACStorage;
class ACStorageDevice;

// What folders and streams hold of a storage object: the device (not a
// counted reference: close them before their ACStorage), the inode number
// (0 when closed) and an inode pinned while an operation runs.
class ACStorageHandle {
public:
    virtual ~ACStorageHandle() = default;
    // Closes the object that embeds this handle.
    virtual void CloseOwner() = 0;

    bool IsOpen() const { return m_nInode != 0; }

    ACStorageDevice *m_pDevice = nullptr;
    uint16_t m_nInode = 0;
    ACStorageInode *m_pPinned = nullptr;
};

// Keeps the handle's inode for one operation: the pinned one when there is
// one, else fetched now and released at the end, also on failure.
class ACStoragePin {
public:
    explicit ACStoragePin(const ACStorageHandle &h);
    ~ACStoragePin() = default;
    ACStoragePin(const ACStoragePin &) = delete;
    ACStoragePin &operator=(const ACStoragePin &) = delete;

    // Releases a fetched inode; passes on its write errors.
    void Done() { m_fetched.Release(); }
    ACStorageInode *operator->() const { return m_pInode; }
    ACStorageInode *Get() const { return m_pInode; }

private:
    ACStorageInodeRef m_fetched;
    ACStorageInode *m_pInode;
};

// An open folder of a storage file.
class ACStorageFolder : public CObject, public ACStorageHandle {
    DECLARE_DYNAMIC(ACStorageFolder)
public:
    ACStorageFolder() = default;
    ~ACStorageFolder() override;
    ACStorageFolder(const ACStorageFolder &) = delete;
    ACStorageFolder &operator=(const ACStorageFolder &) = delete;

    // Opens the folder at an absolute path (":" alone is the root).
    // CFileException badPath (no leading ':', an invalid name, a parent that
    // is not a folder), fileNotFound, accessDenied (not a folder).
    void Open(ACStorage &storage, const char *path);
    void Close();
    void CloseOwner() override { Close(); }

    // The parent folder of the path's last name, referenced, and that name
    // (empty for a path ending at a folder). A path with a leading ':'
    // starts at the root, otherwise at `base`; runs of ':' are one separator.
    static ACStorageInode *ResolveParent(ACStorageDevice *device, ACStorageInode *base, const char *path,
                                         CString &lastName);
    // The entry `name` of `folder`, referenced, or nullptr; an empty name is
    // the folder itself. CFileException accessDenied when `folder` is no
    // folder.
    static ACStorageInode *Lookup(ACStorageInode *folder, LPCSTR name);
    // Enters `name` for inode `number` in the first run of free entries
    // long enough for it, else at the end of the folder.
    static void AddEntry(ACStorageInode *folder, LPCSTR name, uint16_t number);
};

// Reads a folder's logical entries (names joined from their slots) in order.
class ACStorageIterator : public CObject {
    DECLARE_DYNAMIC(ACStorageIterator)
public:
    // Holds a reference to the folder inode until the end.
    explicit ACStorageIterator(ACStorageInode *folder);
    // Over an open folder.
    explicit ACStorageIterator(const ACStorageFolder &folder);
    ~ACStorageIterator() override;
    ACStorageIterator(const ACStorageIterator &) = delete;
    ACStorageIterator &operator=(const ACStorageIterator &) = delete;

    // Reads the next entry, free ones included (inode number 0); false at
    // the end of the folder. A hole in the folder is CFileException
    // endOfFile, a slot or name the layout cannot hold is badFormat.
    bool Next();
    // Continues at a byte position (a multiple of 16).
    void Seek(uint32_t position);
    // Gives up the folder and the cached block.
    void End();

    uint32_t GetEntryPosition() const { return m_nEntryPosition; }
    uint32_t GetPosition() const { return m_nPosition; }
    uint16_t GetInodeNumber() const { return m_nNumber; }
    // NUL-terminated; gathered in place, since a lookup reads every entry.
    LPCSTR GetName() const { return m_name; }

    // A name longer than a path component is refused one slot past it.
    static constexpr uint32_t kNameBytes = 260 + 14 + 1;

private:
    void Begin(ACStorageInode *folder);
    uint16_t ReadSlot();

    ACStorageInode *m_pFolder = nullptr; // counted reference
    uint32_t m_nPosition = 0;
    uint32_t m_nSlot = 0; // within the cached block
    ACStorageBlockRef m_block;
    uint32_t m_nEntryPosition = 0;
    uint16_t m_nNumber = 0;
    char m_name[kNameBytes] = {};
    uint32_t m_nNameLength = 0;
};
