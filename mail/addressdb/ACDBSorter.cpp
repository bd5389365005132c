#include "mail/addressdb/ACDBSorter.h"

IMPLEMENT_DYNAMIC(ACDBSorter, CObject)

void ACDBSorter::ReportRecord(int)
{
    // No sort field is filled from index keys until one is chosen.
    if (m_nIndexField < 0)
        return;
}
