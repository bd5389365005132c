/*
 * Drops one reference and deletes the object if OnLastRelease agrees.
 */
#include "mail/addressdb/ACStorageObject.h"

void ACStorageObject::Release()
{
    if (--m_nRefCount <= 0 && OnLastRelease())
        delete this;
}
