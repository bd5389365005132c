#pragma once
#include "platform/mfc/Object.h"

// Reference-counted base of the storage device, inode slots and block
// buffers. Inode slots and buffers belong to fixed pools and are never
// deleted by Release; a device closes and deletes itself at its last release.
class ACStorageObject : public CObject {
    DECLARE_DYNAMIC(ACStorageObject)
public:
    ACStorageObject() = default;
    ~ACStorageObject() override = default;
    ACStorageObject(const ACStorageObject &) = delete;
    ACStorageObject &operator=(const ACStorageObject &) = delete;

    void Retain() { ++m_nRefCount; }
    // Subtracts one reference; at 0 or below, deletes the object when
    // OnLastRelease answers true. Passes on what OnLastRelease throws.
    void Release();

    // Called when the count falls to 0 or below; true: delete the object.
    virtual bool OnLastRelease() { return false; }

    long m_nRefCount = 0;
};
