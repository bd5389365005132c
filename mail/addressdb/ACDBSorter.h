#pragma once
// Puts the records of a selection in the order of a query's ORDER BY list.
// So far only the observer side that selections call.
#include "platform/mfc/Object.h"

class ACDBSorter : public CObject {
    DECLARE_DYNAMIC(ACDBSorter)
public:
    // A record an index scan delivered: when an index field is set, the
    // record takes the last reported key as that field's value.
    void ReportRecord(int index);

    // The sort field that index scans fill, -1 for none.
    int m_nIndexField = -1;
};
