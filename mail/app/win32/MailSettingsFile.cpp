#include "mail/app/MailSettingsFile.h"

#include "framework/core/win32/WARC.h"
#include "mail/app/MailSettings.h"
#include "platform/mfc/Afx.h"

#include <windows.h>

#include <string>

SettingsFileState loadMailSettings(MailSettings &settings, const char *path, QZ::String &partnerDataFolder,
                                   QZ::String &addressBookPath)
{
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return SettingsFileState::Missing;
    try {
        QZ::TmpWArc archive(path, "r");
        const bool read = settings.read(archive, partnerDataFolder, addressBookPath);
        archive.close();
        return read ? SettingsFileState::Read : SettingsFileState::Unreadable;
    } catch (CException *e) {
        e->Delete();
        return SettingsFileState::Unreadable;
    }
}

void saveMailSettings(const MailSettings &settings, const char *path, const QZ::String &partnerDataFolder,
                      const QZ::String &addressBookPath)
{
    // The new file is written whole beside the old one and moved over it in
    // one step: a write cut short (a full disk, a killed process) leaves the
    // previous settings in place.
    const std::string temp = std::string(path) + ".~tmp";
    try {
        QZ::TmpWArc archive(temp.c_str(), "cw");
        settings.write(archive, partnerDataFolder, addressBookPath);
        archive.close();
    } catch (...) {
        DeleteFileA(temp.c_str());
        throw;
    }
    if (!MoveFileExA(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const LONG error = static_cast<LONG>(GetLastError());
        DeleteFileA(temp.c_str());
        throw new CFileException(CFileException::OsErrorToException(error), error, path);
    }
}
