#include "mail/app/MailSettings.h"

MailSettings::MailSettings()
    : protectInput(0), popBeforeSmtp(1), useDialUp(1), reservedFlag(0), smtpAuth(0), addressBookColumns(0, 16),
      spareColumns(0, 16), recipientsColumns(0, 16), historyColumns(0, 16)
{
}

void SendHistory::removeAll() { entries.removeAll(); }

SendHistory &SendHistory::operator=(const SendHistory &other)
{
    if (this != &other) {
        entries = other.entries;
        historyText1 = other.historyText1;
        historyText2 = other.historyText2;
        historyText3 = other.historyText3;
        historyText4 = other.historyText4;
        historyText5 = other.historyText5;
        historyText6 = other.historyText6;
        historyText7 = other.historyText7;
    }
    return *this;
}

MailSettings mailSettings;
