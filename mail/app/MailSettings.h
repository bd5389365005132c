#pragma once
#include "framework/core/Array.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"

#include <cstdint>

// One recipient of a sent mail; also one recipient of a send request.
struct SendHistoryEntry {
    SendHistoryEntry() : sentTime(0) {}

    QZ::String note;    // the third text of the recipient entry; not shown in the history
    QZ::String address;
    QZ::String name;
    QZ::String subject;
    int32_t sentTime; // seconds since 1970-01-01 00:00 UTC
};

namespace QZ {

// Entry arrays free each entry's texts with their storage.
template <>
inline Array<SendHistoryEntry>::~Array()
{
    for (int i = 0; i < count; ++i)
        items[i].~SendHistoryEntry();
    count = 0;
    ::operator delete(items);
}

} // namespace QZ

// The send history, newest first, with seven texts carried along unchanged.
class SendHistory {
public:
    SendHistory() : entries(0, 1000) {}

    // A copy of the entry at the front (the only entry of an empty history).
    void add(const SendHistoryEntry &entry) { entries.prepend(entry); }
    // A copy before index; a negative index (or one past the end) appends.
    void insertAt(int index, const SendHistoryEntry &entry) { entries.insertAt(index, entry); }
    // Frees every entry; the storage stays.
    void removeAll();

    QZ::Array<SendHistoryEntry> entries;
    QZ::String historyText1, historyText2, historyText3, historyText4, historyText5, historyText6, historyText7;
};

// The mail program's whole configuration, stored in Corvane.env.
struct MailSettings {
    MailSettings();

    uint8_t protectInput;  // the settings dialog's account fields are locked
    uint8_t popBeforeSmtp; // log in to the POP server before sending
    uint8_t useDialUp;     // dial dialUpEntry before sending
    uint8_t reservedFlag;  // carried and stored
    uint8_t smtpAuth;      // the SMTP server needs authentication

    QZ::IntRect mainFrameRect, settingsDialogRect, addressBookDialogRect, spareRect, recipientsDialogRect,
        historyDialogRect, partsPaletteRect;
    QZ::Array<int> addressBookColumns, spareColumns, recipientsColumns, historyColumns;
    SendHistory sendHistory;

    QZ::String smtpServer, senderAddress, importedAddress, reservedText1, reservedText2, dialUpEntry, popServer,
        popUser, popPassword, backgroundFolder, documentFolder, templateFolder, senderName;
};

// The program's one settings record.
extern MailSettings mailSettings;
