// Corvane.env: the settings record's file. All numbers little-endian;
// strings are the framework's blobs, extension blocks are written empty
// and skipped when read.
#include "mail/app/MailSettings.h"

#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "mail/app/MailPassword.h"
#include "mail/app/PrimaryScreen.h"

#include <utility>

using QZ::ARCBase;
using QZ::IntRect;
using QZ::String;

namespace {

const int32_t fileVersion = 6;

// Bits 0 and 1 hold protectInput and popBeforeSmtp inverted.
enum Switch : uint32_t { ProtectInputOff = 1, PopBeforeSmtpOff = 2, UseDialUp = 4, ReservedFlag = 8, SmtpAuth = 16 };

void writeZeros(ARCBase &a, int words)
{
    for (int i = 0; i < words; ++i)
        a.writeInt32(0);
}

void skipBlocks(ARCBase &a, int n)
{
    for (int i = 0; i < n; ++i)
        a.skipBlock();
}

void skipWords(ARCBase &a, int n)
{
    for (int i = 0; i < n; ++i)
        a.readInt32();
}

void writeRect(ARCBase &a, const IntRect &r)
{
    a.writeInt32(r.left);
    a.writeInt32(r.top);
    a.writeInt32(r.right);
    a.writeInt32(r.bottom);
    const uint8_t tail[4] = {static_cast<uint8_t>(r.isValid() ? 1 : 0), 0, 0, 0};
    a.write(tail, 4);
}

void readRect(ARCBase &a, IntRect &r)
{
    r.left = a.readInt32();
    r.top = a.readInt32();
    r.right = a.readInt32();
    r.bottom = a.readInt32();
    uint8_t tail[4];
    a.readExact(tail, 4);
    r.flags = tail[0]; // the other bits carry nothing the program reads
}

void discardString(ARCBase &a)
{
    String discarded;
    discarded.readBlob(a);
}

// The fields in file order.
IntRect MailSettings::*const rectFields[] = {
    &MailSettings::mainFrameRect,        &MailSettings::settingsDialogRect, &MailSettings::addressBookDialogRect,
    &MailSettings::spareRect,            &MailSettings::recipientsDialogRect, &MailSettings::historyDialogRect,
    &MailSettings::partsPaletteRect,
};
QZ::Array<int> MailSettings::*const columnFields[] = {
    &MailSettings::addressBookColumns, &MailSettings::spareColumns, &MailSettings::recipientsColumns,
    &MailSettings::historyColumns,
};
String MailSettings::*const textsBeforePassword[] = {
    &MailSettings::reservedText1, &MailSettings::reservedText2, &MailSettings::dialUpEntry,
    &MailSettings::popServer,     &MailSettings::popUser,
};
String MailSettings::*const textsAfterPassword[] = {
    &MailSettings::backgroundFolder, &MailSettings::documentFolder, &MailSettings::templateFolder,
    &MailSettings::senderName,       &MailSettings::smtpServer,     &MailSettings::senderAddress,
    &MailSettings::importedAddress,
};
String SendHistory::*const historyTexts[] = {
    &SendHistory::historyText1, &SendHistory::historyText2, &SendHistory::historyText3, &SendHistory::historyText4,
    &SendHistory::historyText5, &SendHistory::historyText6, &SendHistory::historyText7,
};

void writeHistory(ARCBase &a, const SendHistory &h)
{
    writeZeros(a, 3 + 4); // three extension blocks, four words
    writeZeros(a, 3);     // three strings, empty
    a.writeInt32(h.entries.size());
    for (const SendHistoryEntry &e : h.entries) {
        writeZeros(a, 3 + 3);
        a.writeInt32(e.sentTime);
        writeZeros(a, 2);
        e.subject.writeBlob(a);
        e.note.writeBlob(a);
        e.address.writeBlob(a);
        e.name.writeBlob(a);
    }
    for (String SendHistory::*t : historyTexts)
        (h.*t).writeBlob(a);
}

void readHistory(ARCBase &a, SendHistory &h)
{
    skipBlocks(a, 3);
    skipWords(a, 4);
    for (int i = 0; i < 3; ++i)
        discardString(a);
    const int32_t n = a.readInt32();
    if (n < 0)
        throw QZ::ErrBadData;
    h.removeAll();
    // Entries are appended as they are read: a count no data backs fails
    // on short data before it costs memory.
    for (int32_t i = 0; i < n; ++i) {
        SendHistoryEntry e;
        skipBlocks(a, 3);
        skipWords(a, 3);
        e.sentTime = a.readInt32();
        discardString(a);
        discardString(a);
        e.subject.readBlob(a);
        e.note.readBlob(a);
        e.address.readBlob(a);
        e.name.readBlob(a);
        h.entries.append(e);
    }
    for (String SendHistory::*t : historyTexts)
        (h.*t).readBlob(a);
}

} // namespace

void MailSettings::write(ARCBase &a, const String &partnerDataFolder, const String &addressBookPath) const
{
    a.writeInt32(fileVersion);
    writeZeros(a, 9 + 9); // nine extension blocks, nine words
    uint32_t switches = 0;
    if (!protectInput)
        switches |= ProtectInputOff;
    if (!popBeforeSmtp)
        switches |= PopBeforeSmtpOff;
    if (useDialUp)
        switches |= UseDialUp;
    if (reservedFlag)
        switches |= ReservedFlag;
    if (smtpAuth)
        switches |= SmtpAuth;
    a.writeInt32(static_cast<int32_t>(switches));
    for (IntRect MailSettings::*r : rectFields)
        writeRect(a, this->*r);
    for (QZ::Array<int> MailSettings::*c : columnFields)
        (this->*c).write(a);
    partnerDataFolder.writeBlob(a);
    addressBookPath.writeBlob(a);
    writeHistory(a, sendHistory);
    for (String MailSettings::*t : textsBeforePassword)
        (this->*t).writeBlob(a);
    storedPassword(popPassword).writeBlob(a);
    for (String MailSettings::*t : textsAfterPassword)
        (this->*t).writeBlob(a);
}

bool MailSettings::read(ARCBase &a, String &partnerDataFolder, String &addressBookPath)
{
    MailSettings s;
    String folder, book;
    try {
        if (a.readInt32() < fileVersion)
            return false;
        skipBlocks(a, 9);
        skipWords(a, 9);
        const uint32_t switches = static_cast<uint32_t>(a.readInt32());
        s.protectInput = !(switches & ProtectInputOff);
        s.popBeforeSmtp = !(switches & PopBeforeSmtpOff);
        s.useDialUp = (switches & UseDialUp) != 0;
        s.reservedFlag = (switches & ReservedFlag) != 0;
        s.smtpAuth = (switches & SmtpAuth) != 0;
        for (IntRect MailSettings::*r : rectFields)
            readRect(a, s.*r);
        for (QZ::Array<int> MailSettings::*c : columnFields)
            (s.*c).read(a);
        folder.readBlob(a);
        book.readBlob(a);
        readHistory(a, s.sendHistory);
        for (String MailSettings::*t : textsBeforePassword)
            (s.*t).readBlob(a);
        String stored;
        stored.readBlob(a);
        s.popPassword = passwordFromStored(stored.text);
        for (String MailSettings::*t : textsAfterPassword)
            (s.*t).readBlob(a);
    } catch (QZ::Err) {
        return false;
    }
    for (IntRect MailSettings::*r : rectFields)
        fitRectToScreen(s.*r);
    swap(s);
    partnerDataFolder.swap(folder);
    addressBookPath.swap(book);
    return true;
}

void MailSettings::swap(MailSettings &o)
{
    std::swap(protectInput, o.protectInput);
    std::swap(popBeforeSmtp, o.popBeforeSmtp);
    std::swap(useDialUp, o.useDialUp);
    std::swap(reservedFlag, o.reservedFlag);
    std::swap(smtpAuth, o.smtpAuth);
    for (IntRect MailSettings::*r : rectFields)
        std::swap(this->*r, o.*r);
    for (QZ::Array<int> MailSettings::*c : columnFields)
        (this->*c).swap(o.*c);
    sendHistory.entries.swap(o.sendHistory.entries);
    for (String SendHistory::*t : historyTexts)
        (sendHistory.*t).swap(o.sendHistory.*t);
    for (String MailSettings::*t : textsBeforePassword)
        (this->*t).swap(o.*t);
    popPassword.swap(o.popPassword);
    for (String MailSettings::*t : textsAfterPassword)
        (this->*t).swap(o.*t);
}

void fitRectToScreen(IntRect &r, int width, int height)
{
    if (!r.isValid())
        return;
    // In 64 bits: the sides come from a file and may be anything.
    const auto fit = [](int &low, int &high, int size) {
        int64_t lo = low, hi = high;
        if (hi >= size) {
            lo -= hi - size + 1;
            hi = size - 1;
        }
        low = lo <= 0 ? 0 : static_cast<int>(lo);
        high = static_cast<int>(hi);
    };
    fit(r.left, r.right, width);
    fit(r.top, r.bottom, height);
}

void fitRectToScreen(IntRect &r)
{
    int width, height;
    if (primaryScreenSize(width, height))
        fitRectToScreen(r, width, height);
}
