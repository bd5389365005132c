#pragma once
// The mail program's folders and its reservation-time file.
#include <ctime>
#include <string>

// The shell's special folders and folder creation, as the folders use them.
class MailFolderSystem {
public:
    virtual ~MailFolderSystem() = default;
    // False when the shell gives no such folder.
    virtual bool appDataFolder(std::string &out) = 0;
    virtual bool documentsFolder(std::string &out) = 0;
    // Failures (an existing folder among them) are ignored.
    virtual void createFolder(const std::string &path) = 0;
};
// The system's (the shell on Windows; on the host tree neither folder
// exists).
MailFolderSystem &systemMailFolders();

// Paths end in a backslash.
std::string withBackslash(std::string path);
// The application-data folder + "Morlang\" + "ケストロ・メール\", both
// created; the program folder when there is no application-data folder
// (nothing is created then).
std::string getSettingsFolder(MailFolderSystem &system, const std::string &programFolder);
// The documents folder + "ケストロ・メール\", else the program folder;
// creates nothing.
std::string getDocumentsMailFolder(MailFolderSystem &system, const std::string &programFolder);
// The documents folder + "翠墨データ\", else the program folder.
std::string getPartnerDataFolder(MailFolderSystem &system, const std::string &programFolder);

// The reservation file: one line "%d %d %d %d %d %d\n" of years since 1900,
// month 0 to 11, day, hour, minute and second. False when the file cannot
// be opened or written.
bool writeReservationTime(const std::string &path, const std::tm &time);
// Without a time only whether the file opens; with one, the six numbers
// normalised by mktime (false as well when they cannot be read).
bool readReservationTime(const std::string &path, std::tm *time);
// "%d 年 %d 月 %d 日 %d 時" (code page 932) with the year, month, day and hour.
std::string formatReservationTime(const std::tm &time);
