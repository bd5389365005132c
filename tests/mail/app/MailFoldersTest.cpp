// The program's folders over a fake shell, and the reservation-time file.
#include "mail/app/MailFolders.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FakeShell : public MailFolderSystem {
public:
    std::string appData, documents;
    std::vector<std::string> created;
    bool appDataFolder(std::string &out) override { return take(appData, out); }
    bool documentsFolder(std::string &out) override { return take(documents, out); }
    void createFolder(const std::string &path) override { created.push_back(path); }

private:
    static bool take(const std::string &from, std::string &out)
    {
        out = from;
        return !from.empty();
    }
};

const std::string kMail = "\x83\x50\x83\x58\x83\x67\x83\x8D\x81\x45\x83\x81\x81\x5B\x83\x8B"; // ケストロ・メール
const std::string kProgram = "C:\\Corvane\\";

std::tm time(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t = {};
    t.tm_year = year;
    t.tm_mon = month;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

} // namespace

TEST(MailFolders, SettingsAndDocumentFolders)
{
    FakeShell shell;
    EXPECT_EQ(getSettingsFolder(shell, kProgram), kProgram);
    EXPECT_TRUE(shell.created.empty());
    EXPECT_EQ(getDocumentsMailFolder(shell, kProgram), kProgram);
    EXPECT_EQ(getPartnerDataFolder(shell, kProgram), kProgram);

    shell.appData = "C:\\Users\\u\\AppData";
    shell.documents = "C:\\Users\\u\\Documents\\";
    const std::string settings = "C:\\Users\\u\\AppData\\Morlang\\" + kMail + "\\";
    EXPECT_EQ(getSettingsFolder(shell, kProgram), settings);
    EXPECT_EQ(shell.created, (std::vector<std::string>{"C:\\Users\\u\\AppData\\Morlang\\", settings}));
    shell.created.clear();
    EXPECT_EQ(getDocumentsMailFolder(shell, kProgram), "C:\\Users\\u\\Documents\\" + kMail + "\\");
    EXPECT_EQ(getPartnerDataFolder(shell, kProgram), "C:\\Users\\u\\Documents\\\x90\x89\x96\x6E\x83\x66\x81\x5B\x83\x5E\\");
    EXPECT_TRUE(shell.created.empty());
}

TEST(MailFolders, ReservationTimeFile)
{
    QZTest::TempDir dir;
    const std::string path = dir.file("reserve.tm");
    std::tm read = {};
    EXPECT_FALSE(readReservationTime(path, &read));
    EXPECT_FALSE(readReservationTime(path, nullptr));

    const std::tm last = time(104, 11, 31, 23, 59, 0);
    ASSERT_TRUE(writeReservationTime(path, last));
    EXPECT_EQ(QZTest::readFileBytes(path), "104 11 31 23 59 0\n");
    EXPECT_TRUE(readReservationTime(path, nullptr));
    ASSERT_TRUE(readReservationTime(path, &read));
    EXPECT_EQ(std::vector<int>({read.tm_year, read.tm_mon, read.tm_mday, read.tm_hour, read.tm_min, read.tm_sec}),
              std::vector<int>({104, 11, 31, 23, 59, 0}));
    // "2004 年 12 月 31 日 23 時"
    EXPECT_EQ(formatReservationTime(read), "2004 \x94\x4E 12 \x8C\x8E 31 \x93\xFA 23 \x8E\x9E");

    QZTest::writeFileBytes(path, "104 11 32 0 0 0");
    ASSERT_TRUE(readReservationTime(path, &read));
    EXPECT_EQ(std::vector<int>({read.tm_year, read.tm_mon, read.tm_mday, read.tm_hour, read.tm_min, read.tm_sec}),
              std::vector<int>({105, 0, 1, 0, 0, 0}));
    QZTest::writeFileBytes(path, "104 11");
    EXPECT_FALSE(readReservationTime(path, &read));
    EXPECT_FALSE(writeReservationTime(dir.file("missing") + "/reserve.tm", last));
}
