#pragma once
// A set of records of one table, known by index (record number - 1): the
// common base of the bit-per-record and the listed forms.
#include "platform/mfc/Object.h"

class ACDBSorter;
struct ACDBIndexKey;

class ACDBSelection : public CObject {
    DECLARE_DYNAMIC(ACDBSelection)
public:
    virtual void Add(int index) = 0;

    // Hooks of index scans and of record arrays: forwarded to the observer
    // when there is one.
    void ReportRecord(int index);
    // An index scan's key, given before that key's records.
    void ReportKey(const ACDBIndexKey &key);

    ACDBSorter *m_pObserver = nullptr;
};
