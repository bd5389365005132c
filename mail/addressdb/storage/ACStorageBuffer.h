#pragma once
#include "mail/addressdb/storage/ACStorageObject.h"

#include <cstdint>

class ACStorageDevice;

// One cached 2048-byte block of a device. The pool is fixed at start-up;
// lookup goes through 64 hash chains on the block number, and the victim of
// a miss is the front of the list of unreferenced buffers.
class ACStorageBuffer : public ACStorageObject {
    DECLARE_DYNAMIC(ACStorageBuffer)
public:
    enum ReleaseFlags { reuseFirst = 1, writeThrough = 2 };

    // A referenced buffer holding the block. `fresh` marks a zone just taken
    // from the zone bitmap: it may lie past the end of the host file and then
    // reads as zeros. Otherwise a block wholly past the end is bad format.
    // Throws ACStorageException noBuffer when every buffer is referenced, and
    // what the host file throws (the buffer is then forgotten).
    static ACStorageBuffer *GetBlock(ACStorageDevice *device, uint32_t block, bool fresh = false);
    // Drops one reference; at 0 the buffer joins the reuse list (at its front
    // with reuseFirst) and, with writeThrough, a dirty one is written at once
    // (a failed write passes on and leaves it dirty).
    void ReleaseBlock(int flags);
    void MarkDirty() { m_bDirty = 1; }
    uint8_t *Data() { return m_data; }

    // The pool.
    static void CreatePool(int count);
    static void FreePool();
    // Writes every dirty buffer of the device; tries them all and throws the
    // first failure.
    static void WriteDirty(ACStorageDevice *device);
    // Frees every buffer of the device, written or not.
    static void ForgetDevice(ACStorageDevice *device);
    static int PoolSize();
    // Buffers someone holds a reference to (0 when every user has let go).
    static int ReferencedCount();

    uint8_t m_data[2048];
    ACStorageBuffer *m_pNext = nullptr;     // reuse list
    ACStorageBuffer *m_pPrev = nullptr;     // reuse list
    ACStorageBuffer *m_pHashNext = nullptr; // hash chain
    int m_nBlock = -1;
    ACStorageDevice *m_pDevice = nullptr; // none for a free buffer
    int m_bDirty = 0;
    int m_nReadCause = 0; // CFileException cause of the last failed read

private:
    void WriteOut();
    void ReadIn(bool fresh);
};

// Releases a block on every road out of a scope: the normal road calls
// Release(flags), which may throw; an exception road releases quietly.
class ACStorageBlockRef {
public:
    ACStorageBlockRef() = default;
    explicit ACStorageBlockRef(ACStorageBuffer *b) : m_pBuffer(b) {}
    ~ACStorageBlockRef();
    ACStorageBlockRef(const ACStorageBlockRef &) = delete;
    ACStorageBlockRef &operator=(const ACStorageBlockRef &) = delete;

    void Reset(ACStorageBuffer *b);
    void Release(int flags);
    ACStorageBuffer *operator->() const { return m_pBuffer; }
    ACStorageBuffer *Get() const { return m_pBuffer; }
    uint8_t *Data() const { return m_pBuffer->m_data; }

private:
    ACStorageBuffer *m_pBuffer = nullptr;
};
