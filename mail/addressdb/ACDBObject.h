#pragma once
// The reference-counted base of the engine's shared objects. The count
// starts at 0; every operation that hands out a shared object retains it
// once for the caller.
#include "platform/mfc/Object.h"

class ACDBObject : public CObject {
    DECLARE_DYNAMIC(ACDBObject)
public:
    // Called when the last reference goes, before the object is deleted.
    virtual void OnLastRelease() {}

    void Retain() { ++m_nRefCount; }
    // When the count was 1, OnLastRelease and then delete.
    void Release();

    LONG m_nRefCount = 0;
};
