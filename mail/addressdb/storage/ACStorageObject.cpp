/*
 * Drops one reference and deletes the object when its OnLastRelease agrees.
 */
#include "mail/addressdb/storage/ACStorageObject.h"

IMPLEMENT_DYNAMIC(ACStorageObject, CObject)

void ACStorageObject::Release()
{
    if (--m_nRefCount <= 0 && OnLastRelease())
        delete this;
}
