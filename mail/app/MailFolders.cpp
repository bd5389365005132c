#include "mail/app/MailFolders.h"

#include <cstdio>

namespace {

// "ケストロ・メール" and "翠墨データ" in code page 932.
const char kMailFolderName[] = "\x83\x50\x83\x58\x83\x67\x83\x8D\x81\x45\x83\x81\x81\x5B\x83\x8B";
const char kPartnerFolderName[] = "\x90\x89\x96\x6E\x83\x66\x81\x5B\x83\x5E";

} // namespace

std::string withBackslash(std::string path)
{
    if (path.empty() || path.back() != '\\')
        path += '\\';
    return path;
}

std::string getSettingsFolder(MailFolderSystem &system, const std::string &programFolder)
{
    std::string folder;
    if (!system.appDataFolder(folder))
        return programFolder;
    folder = withBackslash(folder) + "Morlang\\";
    system.createFolder(folder);
    folder += kMailFolderName;
    folder += '\\';
    system.createFolder(folder);
    return folder;
}

std::string getDocumentsMailFolder(MailFolderSystem &system, const std::string &programFolder)
{
    std::string folder;
    if (!system.documentsFolder(folder))
        return programFolder;
    return withBackslash(folder) + kMailFolderName + "\\";
}

std::string getPartnerDataFolder(MailFolderSystem &system, const std::string &programFolder)
{
    std::string folder;
    if (!system.documentsFolder(folder))
        return programFolder;
    return withBackslash(folder) + kPartnerFolderName + "\\";
}

bool writeReservationTime(const std::string &path, const std::tm &t)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fprintf(f, "%d %d %d %d %d %d\n", t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min,
                                      t.tm_sec) > 0;
    return std::fclose(f) == 0 && written;
}

bool readReservationTime(const std::string &path, std::tm *t)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bool ok = true;
    if (t) {
        std::tm read = {};
        ok = std::fscanf(f, "%d %d %d %d %d %d", &read.tm_year, &read.tm_mon, &read.tm_mday, &read.tm_hour,
                         &read.tm_min, &read.tm_sec) == 6;
        if (ok) {
            read.tm_isdst = -1;
            std::mktime(&read);
            *t = read;
        }
    }
    std::fclose(f);
    return ok;
}

std::string formatReservationTime(const std::tm &t)
{
    char text[96];
    std::snprintf(text, sizeof text, "%d\x20\x94\x4E\x20%d\x20\x8C\x8E\x20%d\x20\x93\xFA\x20%d\x20\x8E\x9E",
                  t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour);
    return text;
}
