#include "mail/app/MailSettings.h"

MailSettings::MailSettings()
    : protectInput(0), popBeforeSmtp(1), useDialUp(1), reservedFlag(0), smtpAuth(0), addressBookColumns(0, 16),
      spareColumns(0, 16), recipientsColumns(0, 16), historyColumns(0, 16)
{
}

void SendHistory::removeAll()
{
    for (SendHistoryEntry &e : entries)
        e.~SendHistoryEntry();
    entries.count = 0;
}

MailSettings mailSettings;
