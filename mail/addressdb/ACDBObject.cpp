#include "mail/addressdb/ACDBObject.h"

IMPLEMENT_DYNAMIC(ACDBObject, CObject)

void ACDBObject::Release()
{
    if (m_nRefCount-- == 1) {
        OnLastRelease();
        delete this;
    }
}
