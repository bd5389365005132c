#pragma once
#include "framework/core/Array.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"

#include <cstdint>

namespace QZ {
class ARCBase;
}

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

// Arrays of records owning texts: clearing frees every entry's texts;
// assigning replaces the entries in place when the lengths are equal,
// otherwise frees the old entries, takes (for a source with entries)
// storage of exactly the source's entries, copied, and the source's growth
// step. Copies duplicate every text; destruction frees them.
template <typename T>
void clearOwningArray(Array<T> &a)
{
    for (int i = 0; i < a.count; ++i)
        a.items[i].~T();
    a.count = 0;
}

template <typename T>
void assignOwningArray(Array<T> &a, const Array<T> &other)
{
    if (&a == &other)
        return;
    if (a.count == other.count) {
        for (int i = 0; i < a.count; ++i)
            a.items[i] = other.items[i];
    } else {
        clearOwningArray(a);
        if (other.count > 0) {
            T *p = static_cast<T *>(::operator new(sizeof(T) * static_cast<size_t>(other.count)));
            for (int i = 0; i < other.count; ++i)
                new (p + i) T(other.items[i]);
            ::operator delete(a.items);
            a.items = p;
            a.capacity = a.count = other.count;
        }
        a.step = other.step;
    }
}

template <>
inline Array<SendHistoryEntry>::~Array()
{
    clearOwningArray(*this);
    ::operator delete(items);
}

template <>
inline Array<SendHistoryEntry> &Array<SendHistoryEntry>::operator=(const Array<SendHistoryEntry> &other)
{
    assignOwningArray(*this, other);
    return *this;
}

template <>
inline void Array<SendHistoryEntry>::removeAll()
{
    clearOwningArray(*this);
}

} // namespace QZ

// The send history, newest first, with seven texts carried along unchanged.
class SendHistory {
public:
    SendHistory() : entries(0, 1000) {}
    SendHistory(const SendHistory &) = default;
    // Deep copies, by the entry arrays' assignment.
    SendHistory &operator=(const SendHistory &other);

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
    MailSettings(const MailSettings &) = delete;
    MailSettings &operator=(const MailSettings &) = delete;

    // Writes the file's layout (version 6) with the two values of the
    // application the file also holds. Archive failures throw as the
    // archive throws.
    void write(QZ::ARCBase &archive, const QZ::String &partnerDataFolder, const QZ::String &addressBookPath) const;
    // Reads the layout into a scratch record and takes it, and the two
    // values, only when the whole file was read; the window rectangles are
    // then fitted to the primary screen. False, with everything as before,
    // for a version below 6 and for a file cut short or damaged. Never
    // throws for bad data.
    bool read(QZ::ARCBase &archive, QZ::String &partnerDataFolder, QZ::String &addressBookPath);
    // Exchanges every field with other's.
    void swap(MailSettings &other);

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

// Moves a valid rectangle back onto a screen of that size (its right and
// bottom edges onto the last pixel when beyond it), then raises a left or
// top at or below 0 to 0; an invalid rectangle is left alone.
void fitRectToScreen(QZ::IntRect &rect, int screenWidth, int screenHeight);
// ... onto the primary screen.
void fitRectToScreen(QZ::IntRect &rect);
