#pragma once
// Index scans bounded by database values (OLE variants).
#include "mail/addressdb/ACDBIndex.h"
#include "platform/mfc/OleVariant.h"

// The key of an index's type for a value; an empty or null value is the
// null key (below every key). A byte key (a boolean field's) is the byte a
// stored value of the value's truth has: 1 or 0.
ACDBIndexKey ACDBKeyFromVariant(uint16_t type, const VARIANT &value);
// ACDBIndex::Scan with the bounds converted to the index's key type.
void ACDBScanIndex(ACDBIndex &index, UINT indexNumber, const VARIANT *low, const VARIANT *high, int flags,
                   ACDBSelection &selection);
