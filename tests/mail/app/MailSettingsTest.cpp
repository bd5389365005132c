/*
 * Writes mail settings records to bytes, reads them back and checks both what a good file restores
 * and what a bad one leaves alone. Most tests go through bytesOf and readInto, which use an
 * archive in memory. On Windows two more tests save and load a real file, including saves that are
 * blocked half way. fill supplies a record unlike a fresh one, and expectSame compares two records
 * by the bytes they write. The last tests cover the send history's order and the ownership of
 * texts in its arrays.
 */
#include "framework/core/BuffArc.h"
#include "mail/app/MailSettings.h"
#include "mail/app/MailSettingsFile.h"
#include "tests/support/Sjis.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#ifdef _WIN32
#include "platform/mfc/Afx.h"

#include <windows.h>
#endif
#include <string>
#include <vector>

using QZTest::sjis;

namespace {

std::string str(const QZ::String &s) { return std::string(s.c_str(), static_cast<size_t>(s.size())); }

// The folder and book texts travel in the same bytes but are not members of the record, so they
// are passed beside it. Left null, they are written as empty texts, four zero bytes each.
std::vector<uint8_t> bytesOf(const MailSettings &s, const char *folder = nullptr, const char *book = nullptr)
{
    QZ::BuffArc a;
    s.write(a, QZ::String(folder), QZ::String(book));
    return std::vector<uint8_t>(a.data(), a.data() + a.size());
}

bool readInto(MailSettings &s, const std::vector<uint8_t> &bytes, QZ::String *folder = nullptr,
              QZ::String *book = nullptr)
{
    QZ::BuffArc a;
    a.write(bytes.data(), static_cast<int>(bytes.size()));
    // Reading goes on from the archive's current position, so it must be put back to the first
    // byte after the bytes have been written in.
    a.seek(0);
    // These take the two texts when the caller has no use for them; read needs somewhere to store
    // them either way.
    QZ::String f, b;
    return s.read(a, folder ? *folder : f, book ? *book : b);
}

// An odd time gives the note "odd" and an even one gives a null note, so a history of consecutive
// times holds both set and unset texts.
SendHistoryEntry entry(const std::string &address, const std::string &name, int32_t time)
{
    SendHistoryEntry e;
    e.address.set(address.c_str());
    e.name.set(name.c_str());
    e.subject.set(("re " + name).c_str());
    e.note.set(time % 2 ? "odd" : nullptr);
    e.sentTime = time;
    return e;
}

// Every field of the record set to something other than its start value.
void fill(MailSettings &s)
{
    // The first three switches are the opposite of a fresh record's (0, 1, 1), so a switch that is
    // not read back shows up as a difference.
    s.protectInput = 1;
    s.popBeforeSmtp = 0;
    s.useDialUp = 0;
    s.reservedFlag = 1;
    s.smtpAuth = 1;
    QZ::IntRect *rects[] = {&s.mainFrameRect, &s.settingsDialogRect, &s.addressBookDialogRect, &s.spareRect,
                            &s.recipientsDialogRect, &s.historyDialogRect, &s.partsPaletteRect};
    // Each rectangle gets its own numbers, so two that were swapped in the file would not compare
    // equal. The third, for example, becomes 2, 4, 102, 202.
    for (int i = 0; i < 7; ++i)
        rects[i]->set(i, 2 * i, 100 + i, 200 + i);
    for (QZ::Array<int> *c : {&s.addressBookColumns, &s.spareColumns, &s.recipientsColumns, &s.historyColumns})
        for (int k = 0; k < 3; ++k)
            c->append(50 + 10 * k);
    // add puts the newest first, so the entry made last, a2 with time 1002, ends up at index 0.
    // Only the middle one, time 1001, has a note.
    for (int i = 0; i < 3; ++i)
        s.sendHistory.add(entry("a" + std::to_string(i) + "@x.test", sjis(u8"名") + std::to_string(i), 1000 + i));
    QZ::String *texts[] = {&s.sendHistory.historyText1, &s.sendHistory.historyText7, &s.smtpServer,
                           &s.senderAddress, &s.importedAddress, &s.reservedText1, &s.reservedText2, &s.dialUpEntry,
                           &s.popServer, &s.popUser, &s.popPassword, &s.backgroundFolder, &s.documentFolder,
                           &s.templateFolder, &s.senderName};
    for (QZ::String *t : texts)
        t->set((sjis(u8"設定") + std::to_string(t - &s.smtpServer)).c_str());
}

void expectSame(const MailSettings &a, const MailSettings &b)
{
    // Everything but the password writes the same bytes; the password's
    // protected form differs from one writing to the next.
    QZ::String pa, pb;
    EXPECT_EQ(str(a.popPassword), str(b.popPassword));
    // The passwords are compared first and then swapped with empty strings, so that neither takes
    // part in the byte comparison. The second pair of swaps puts them back, and callers go on
    // using their records afterwards. Casting away const is defined here because the records
    // passed in are not themselves const objects.
    MailSettings &ma = const_cast<MailSettings &>(a), &mb = const_cast<MailSettings &>(b);
    pa.swap(ma.popPassword);
    pb.swap(mb.popPassword);
    EXPECT_EQ(bytesOf(a), bytesOf(b));
    pa.swap(ma.popPassword);
    pb.swap(mb.popPassword);
}

TEST(MailSettingsFile, FreshRecordGoldenBytes)
{
    const std::vector<uint8_t> b = bytesOf(MailSettings());
    // With nothing in it the record still takes 384 bytes, since an empty text keeps its four-byte
    // length and an empty array its count and step. A new field changes this size and has to be
    // added to the walk in the damage test too.
    std::vector<uint8_t> golden(384, 0);
    golden[0] = 6;   // version
    golden[76] = 5;  // switches: protectInput off, popBeforeSmtp on, useDialUp on
    // An empty array is a count and a step, eight bytes together. The counts lie at 220, 228, 236
    // and 244 and stay zero, which puts the steps four bytes after each.
    for (int at : {224, 232, 240, 248})
        golden[static_cast<size_t>(at)] = 16; // the four arrays' steps
    EXPECT_EQ(b, golden);
}

TEST(MailSettingsFile, EveryFieldReadsBack)
{
    MailSettings s;
    fill(s);
    const std::vector<uint8_t> b = bytesOf(s, "C:\\data\\", sjis(u8"宛名.qsd").c_str());
    MailSettings back;
    QZ::String folder, book;
    ASSERT_TRUE(readInto(back, b, &folder, &book));
    // This compares written bytes, so a field that write leaves out would go unnoticed here.
    expectSame(back, s);
    EXPECT_STREQ(folder.c_str(), "C:\\data\\");
    EXPECT_EQ(str(book), sjis(u8"宛名.qsd"));
    // Newest first, as added.
    ASSERT_EQ(back.sendHistory.entries.size(), 3);
    EXPECT_STREQ(back.sendHistory.entries[0].address.c_str(), "a2@x.test");
    EXPECT_EQ(back.sendHistory.entries[0].sentTime, 1002);
    EXPECT_STREQ(back.sendHistory.entries[1].note.c_str(), "odd");
    // The entry at index 2 has the even time 1000: its null note comes back as an empty text.
    EXPECT_TRUE(back.sendHistory.entries[2].note.isEmpty());
}

TEST(MailSettingsFile, OlderVersionsAndDamageLeaveTheRecord)
{
    MailSettings full;
    fill(full);
    const std::vector<uint8_t> good = bytesOf(full, "folder", "book");

    // Version 5: not read further.
    std::vector<uint8_t> v5 = good;
    // The version is the first word, low byte first, so changing one byte turns 6 into 5. The rest
    // of the file stays well formed, and the refusal can come from the version alone.
    v5[0] = 5;
    MailSettings s;
    EXPECT_FALSE(readInto(s, v5));
    expectSame(s, MailSettings());

    // Every truncation: the record keeps its values, the two texts too.
    MailSettings kept;
    // "kept" differs from both the fresh record and the file's, so a partial read cannot go
    // unseen. The zero switch differs from a fresh record's 1 and shows a reset to start values.
    kept.smtpServer.set("kept");
    kept.popBeforeSmtp = 0;
    // Starts with an empty file and ends one byte short of the whole.
    for (size_t n = 0; n < good.size(); ++n) {
        QZ::String folder("f"), book("b");
        ASSERT_FALSE(readInto(kept, std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)), &folder,
                              &book))
            << n;
        EXPECT_STREQ(kept.smtpServer.c_str(), "kept");
        EXPECT_EQ(kept.popBeforeSmtp, 0);
        EXPECT_STREQ(folder.c_str(), "f");
    }

    // Every count beyond the file (extension blocks, string lengths, array
    // counts, the history's entries), found by walking the file as its
    // reader does; the negative ones where a count may not be negative.
    std::vector<std::pair<size_t, bool>> counts; // position, negative refused
    // Copied out byte by byte because a text of odd length leaves the words after it unaligned.
    const auto word = [&](size_t p) {
        uint32_t n;
        std::memcpy(&n, &good[p], 4);
        return n;
    };
    // Both walkers move p past what they record. They mark their positions false, so the negative
    // count is not tried there.
    const auto blocks = [&](size_t &p, int n) {
        for (int i = 0; i < n; ++i, p += 4)
            counts.push_back({p, false});
    };
    const auto strings = [&](size_t &p, int n) {
        for (int i = 0; i < n; ++i) {
            counts.push_back({p, false});
            // The length word counts the bytes that follow it, with no terminator: a text of 6
            // bytes moves p on by 10.
            p += 4 + word(p);
        }
    };
    size_t at = 4;
    blocks(at, 9);
    at += 36 + 4 + 140;
    for (int i = 0; i < 4; ++i) {
        counts.push_back({at, true});
        // fill gives each array three numbers, so each takes 8 + 12 = 20 bytes.
        at += 8 + 4 * word(at);
    }
    strings(at, 2);
    blocks(at, 3);
    at += 16;
    strings(at, 3);
    counts.push_back({at, true});
    at += 4;
    // The three entries that fill added; the number here must follow it.
    for (int e = 0; e < 3; ++e) {
        blocks(at, 3);
        at += 12 + 4;
        strings(at, 6);
    }
    strings(at, 7 + 5 + 1 + 7);
    // Proves that the walk matches the writer. If the format changes, the test stops here instead
    // of damaging bytes that are not counts.
    ASSERT_EQ(at, good.size());
    for (const auto &c : counts)
        for (uint32_t huge : {0x7fffffffu, 0x10000000u, 0x80000000u}) {
            // As a signed number 0x80000000 is the lowest negative value, tried only at the column
            // arrays' counts and the history's entry count.
            if (huge == 0x80000000u && !c.second)
                continue;
            std::vector<uint8_t> bad = good;
            std::memcpy(&bad[c.first], &huge, 4);
            EXPECT_FALSE(readInto(kept, bad)) << c.first << " " << huge;
            // kept is not rebuilt between rounds, as each refused read has to leave it as it was.
            EXPECT_STREQ(kept.smtpServer.c_str(), "kept");
        }
}

// The edges are inclusive, so on a 1024 by 768 screen the last ones are 1023 and 767. A rectangle
// too far right is moved whole: 1100 is 77 too many, and 900 becomes 823. One that starts left of
// the screen has its left edge set to 0 and keeps its right edge, so it gets narrower. One larger
// than the screen is cut to it.
TEST(MailSettingsFile, RectanglesFitTheScreen)
{
    struct Case {
        QZ::IntRect in, out;
    };
    QZ::IntRect invalid(900, 10, 1100, 300);
    // A rectangle marked invalid must come back unchanged, although its edges reach past the
    // screen.
    invalid.setValid(false);
    const Case cases[] = {
        {{900, 10, 1100, 300}, {823, 10, 1023, 300}},
        {{-5, 10, 200, 300}, {0, 10, 200, 300}},
        {{0, 0, 10, 10}, {0, 0, 10, 10}},
        {{10, 700, 200, 900}, {10, 567, 200, 767}},
        {{-3000, -7, 2000, 800}, {0, 0, 1023, 767}},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 1023, 767}},
        {invalid, invalid},
    };
    for (const Case &c : cases) {
        QZ::IntRect r = c.in;
        fitRectToScreen(r, 1024, 768);
        EXPECT_EQ(r.left, c.out.left) << c.in.left;
        EXPECT_EQ(r.top, c.out.top) << c.in.left;
        EXPECT_EQ(r.right, c.out.right) << c.in.left;
        EXPECT_EQ(r.bottom, c.out.bottom) << c.in.left;
        EXPECT_EQ(r.isValid(), c.out.isValid());
    }
}

#ifdef _WIN32
// The file on disk, through the class library's file and archive, under a
// Japanese name; its rectangles fitted to this screen when read.
TEST(MailSettingsFile, OnDisk)
{
    QZTest::TempDir dir;
    const std::string path = dir.file(sjis(u8"設定.env"));
    MailSettings s;
    QZ::String folder, book;
    EXPECT_EQ(loadMailSettings(s, path.c_str(), folder, book), SettingsFileState::Missing);
    fill(s);
    // Placed beyond the screen with both edges, so loading has to move it. The checks below expect
    // a screen of at most 5100 by 5050 pixels.
    s.mainFrameRect.set(5000, 5000, 5099, 5049);
    saveMailSettings(s, path.c_str(), QZ::String("folder"), QZ::String("book"));
    MailSettings back;
    ASSERT_EQ(loadMailSettings(back, path.c_str(), folder, book), SettingsFileState::Read);
    EXPECT_STREQ(book.c_str(), "book");
    EXPECT_STREQ(back.popPassword.c_str(), s.popPassword.c_str());
    int width = 0, height = 0;
    HDC screen = GetDC(nullptr);
    width = GetDeviceCaps(screen, HORZRES);
    height = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(back.mainFrameRect.right, width - 1);
    EXPECT_EQ(back.mainFrameRect.bottom, height - 1);
    // 5000 to 5099 is 100 pixels with both edges counted; the move keeps that width.
    EXPECT_EQ(back.mainFrameRect.width(), 100);

    // A file that is there but cannot be read is told apart from a missing one, and the record
    // keeps its values as with damaged bytes in memory.
    QZTest::writeFileBytes(path, "junk");
    MailSettings kept;
    kept.smtpServer.set("kept");
    EXPECT_EQ(loadMailSettings(kept, path.c_str(), folder, book), SettingsFileState::Unreadable);
    EXPECT_STREQ(kept.smtpServer.c_str(), "kept");
}

// Shared by the block and unblock steps below. They are plain function pointers, so their lambdas
// cannot capture a handle.
HANDLE held = INVALID_HANDLE_VALUE;

// A save that cannot be completed leaves the previous file byte for byte
// and no temporary beside it, and says so; a good save leaves no temporary.
TEST(MailSettingsFile, AFailedSaveKeepsThePreviousFile)
{
    QZTest::TempDir dir;
    const std::string path = dir.file("Corvane.env");
    MailSettings s;
    fill(s);
    saveMailSettings(s, path.c_str(), QZ::String("folder"), QZ::String("book"));
    EXPECT_FALSE(QZTest::fileExists(path + ".~tmp"));
    const std::string before = QZTest::readFileBytes(path);
    ASSERT_FALSE(before.empty());

    // Makes the new contents differ from the saved ones, so a save that got through would show in
    // the comparison.
    s.smtpServer.set("changed.example");
    struct Case {
        const char *what;
        void (*block)(const std::string &path);
        void (*unblock)(const std::string &path);
    };
    const Case cases[] = {
        // The temporary cannot be created: a folder holds its name.
        {"temporary blocked", [](const std::string &p) { CreateDirectoryA((p + ".~tmp").c_str(), nullptr); },
         [](const std::string &p) { RemoveDirectoryA((p + ".~tmp").c_str()); }},
        // The move cannot replace the file: it is held open without sharing.
        {"target held open",
         [](const std::string &p) {
             // Share mode 0 refuses other opens, for deleting too, until the handle is closed.
             held = CreateFileA(p.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         },
         [](const std::string &) { CloseHandle(held); }},
    };
    for (const Case &c : cases) {
        c.block(path);
        bool thrown = false;
        try {
            saveMailSettings(s, path.c_str(), QZ::String("folder"), QZ::String("book"));
        } catch (CException *e) {
            thrown = true;
            // The class library throws its exceptions by pointer, and the catcher releases them
            // with Delete.
            e->Delete();
        }
        // Must come before the checks: the held file could not be opened for reading, and the
        // blocking folder bears the name that is looked for.
        c.unblock(path);
        EXPECT_TRUE(thrown) << c.what;
        EXPECT_EQ(QZTest::readFileBytes(path), before) << c.what;
        EXPECT_FALSE(QZTest::fileExists(path + ".~tmp")) << c.what;
    }
}
#endif

TEST(SendHistory, AddsNewestFirstAndInsertsAnywhere)
{
    SendHistory h;
    h.add(entry("one", "1", 1));
    h.add(entry("two", "2", 2));
    // Both -1 and an index past the end append. The order grows as two, one, last; then "middle"
    // goes in at 1; then 9, with four entries present, puts "end" last.
    h.insertAt(-1, entry("last", "3", 3));
    h.insertAt(1, entry("middle", "4", 4));
    h.insertAt(9, entry("end", "5", 5));
    std::vector<std::string> order;
    for (const SendHistoryEntry &e : h.entries)
        order.push_back(e.address.c_str());
    EXPECT_EQ(order, (std::vector<std::string>{"two", "middle", "one", "last", "end"}));
    SendHistory copy;
    // Gives the target an entry of its own, which the assignment must replace and not add to.
    copy.add(entry("old", "0", 0));
    copy = h;
    EXPECT_EQ(copy.entries.size(), 5);
    EXPECT_STREQ(copy.entries[4].subject.c_str(), "re 5");
    h.removeAll();
    EXPECT_EQ(h.entries.size(), 0);
}

} // namespace

// Recipient arrays own their entries' texts: copies duplicate them,
// assignment replaces in place or takes exact copies of another length,
// clearing frees them (the host tree's leak checker sees what is lost).
TEST(SendHistoryEntryArray, CopyAssignAndClearOwnTheTexts)
{
    auto entry = [](const char *address, int32_t time) {
        SendHistoryEntry e;
        e.address.set(address);
        e.name.set("名前");
        e.note.set("note");
        e.sentTime = time;
        return e;
    };
    auto filled = [&](int n, int step) {
        QZ::Array<SendHistoryEntry> a(0, step);
        for (int i = 0; i < n; ++i)
            a.append(entry(("a" + std::to_string(i) + "@example.jp").c_str(), i + 1));
        return a;
    };

    const QZ::Array<SendHistoryEntry> three = filled(3, 5);
    const QZ::Array<SendHistoryEntry> copy(three);
    ASSERT_EQ(copy.count, 3);
    EXPECT_EQ(copy.step, 5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(copy[i].address.c_str(), three[i].address.c_str());
        // Equal texts at different addresses: were the pointer shared, both arrays would free the
        // same block.
        EXPECT_NE(copy[i].address.text, three[i].address.text) << "each text duplicated";
        EXPECT_EQ(copy[i].sentTime, i + 1);
    }

    const struct {
        int targetCount, targetStep, sourceCount, sourceStep;
        bool inPlace;
    } cases[] = {
        {3, 7, 3, 5, true},   // equal length: in place, the step stays
        {1, 7, 3, 5, false},  // shorter: exact copies, the source's step
        {20, 7, 2, 9, false}, // longer: the old entries freed
        {4, 7, 0, 11, false}, // an empty source empties it
    };
    for (const auto &c : cases) {
        // Names the failing case by its counts: 20 entries taking 2 shows as 2002.
        SCOPED_TRACE(c.targetCount * 100 + c.sourceCount);
        QZ::Array<SendHistoryEntry> target = filled(c.targetCount, c.targetStep);
        const QZ::Array<SendHistoryEntry> source = filled(c.sourceCount, c.sourceStep);
        // Kept only to compare addresses. After an assignment of another length it may point to
        // freed memory and must not be followed.
        SendHistoryEntry *storage = target.items;
        target = source;
        ASSERT_EQ(target.count, c.sourceCount);
        EXPECT_EQ(target.step, c.inPlace ? c.targetStep : c.sourceStep);
        if (c.inPlace) {
            EXPECT_EQ(target.items, storage);
        } else if (c.sourceCount > 0) {
            // Exact copies leave no spare room, whatever the step.
            EXPECT_EQ(target.capacity, c.sourceCount);
        }
        for (int i = 0; i < c.sourceCount; ++i) {
            EXPECT_STREQ(target[i].address.c_str(), source[i].address.c_str());
            EXPECT_NE(target[i].address.text, source[i].address.text);
        }
    }

    QZ::Array<SendHistoryEntry> cleared = filled(4, 16);
    SendHistoryEntry *storage = cleared.items;
    cleared.removeAll();
    EXPECT_EQ(cleared.count, 0);
    EXPECT_EQ(cleared.items, storage) << "the storage stays";
    // Appending into the kept storage shows that a cleared slot can take a new entry.
    cleared.append(entry("again@example.jp", 9));
    EXPECT_STREQ(cleared[0].address.c_str(), "again@example.jp");
}
