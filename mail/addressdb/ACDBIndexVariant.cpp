// Scans bounded by database values (the values are variants).
#include "mail/addressdb/ACDBIndex.h"
#include "mail/addressdb/ACDBIndexVariant.h"
#include "mail/addressdb/ACDBRecord.h"

ACDBIndexKey ACDBKeyFromVariant(uint16_t type, const VARIANT &value)
{
    if (value.vt == VT_EMPTY || value.vt == VT_NULL)
        return ACDBIndexKey::Null(type);
    switch (type) {
    case ACDBKeyByte: {
        // Byte keys are booleans: a bound takes the byte a stored value of
        // its truth would have (1 or 0), so that TRUE, -1 and 1 are one key.
        const uint8_t b = ACDBVariantToBoolean(value) == 1 ? 1 : 0;
        return ACDBIndexKey::FromRaw(type, &b);
    }
    case ACDBKeyShort: {
        const int16_t s = ACDBVariantToShort(value);
        return ACDBIndexKey::FromRaw(type, &s);
    }
    case ACDBKeyLong: {
        const int32_t l = static_cast<int32_t>(ACDBVariantToLong(value));
        return ACDBIndexKey::FromRaw(type, &l);
    }
    case ACDBKeyDouble: {
        const double d = ACDBVariantToDouble(value);
        return ACDBIndexKey::FromRaw(type, &d);
    }
    default: {
        const CString text = ACDBVariantToText(value, TRUE);
        return ACDBIndexKey::FromRaw(type, static_cast<LPCSTR>(text));
    }
    }
}

void ACDBScanIndex(ACDBIndex &index, UINT indexNumber, const VARIANT *low, const VARIANT *high, int flags,
                   ACDBSelection &selection)
{
    uint16_t type = 0;
    uint32_t root = 0;
    if (!index.LookupIndex(indexNumber, type, root))
        return;
    ACDBIndexKey lowKey, highKey;
    if (low)
        lowKey = ACDBKeyFromVariant(type, *low);
    if (high)
        highKey = ACDBKeyFromVariant(type, *high);
    // Every byte but 0 reads as true, and booleans compare by truth alone:
    // a true bound spans the keys 1 to 0xFF.
    auto isTrue = [](const VARIANT *v) {
        return v && v->vt != VT_EMPTY && v->vt != VT_NULL && ACDBVariantToBoolean(*v) == 1;
    };
    if (type == ACDBKeyByte) {
        if (isTrue(low) && (flags & ACDBIndex::lowExclusive)) {
            const uint8_t top = 0xFF; // nothing is above true
            lowKey = ACDBIndexKey::FromRaw(type, &top);
        }
        if (isTrue(high)) {
            const uint8_t b = flags & ACDBIndex::highExclusive ? 1 : 0xFF;
            highKey = ACDBIndexKey::FromRaw(type, &b);
        }
    }
    index.Scan(indexNumber, low ? &lowKey : nullptr, high ? &highKey : nullptr, flags, selection);
}
