#include "mail/app/MailSettingsFile.h"

#include "framework/core/win32/WARC.h"
#include "mail/app/MailSettings.h"
#include "platform/mfc/Afx.h"

#include <windows.h>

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
    QZ::TmpWArc archive(path, "cw");
    settings.write(archive, partnerDataFolder, addressBookPath);
    archive.close();
}
