/*
 * Forwards the record indexes and keys that scans report to the attached observer, or drops them
 * without one.
 */
#include "mail/addressdb/ACDBSelection.h"

#include "mail/addressdb/ACDBSorter.h"

IMPLEMENT_DYNAMIC(ACDBSelection, CObject)

void ACDBSelection::ReportRecord(int index)
{
    if (m_pObserver)
        m_pObserver->ReportRecord(index);
}

void ACDBSelection::ReportKey(const ACDBIndexKey &key)
{
    if (m_pObserver)
        m_pObserver->ReportKey(key);
}
