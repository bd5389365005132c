#include "mail/addressdb/ACDBObject.h"

#include <memory>

IMPLEMENT_DYNAMIC(ACDBObject, CObject)

void ACDBObject::Release()
{
    if (m_nRefCount-- == 1) {
        // The object goes even when its last release throws (a close that
        // failed to write).
        std::unique_ptr<ACDBObject> gone(this);
        OnLastRelease();
    }
}
