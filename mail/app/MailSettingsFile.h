#pragma once
#include "framework/core/String.h"

struct MailSettings;

// Corvane.env on disk, as the main frame reads it while it is created and
// writes it when it closes (Windows tree).
enum class SettingsFileState {
    Missing,    // no file: the account import runs instead
    Unreadable, // a file of an older version, cut short or damaged: the settings stay as they were
    Read,
};
SettingsFileState loadMailSettings(MailSettings &settings, const char *path, QZ::String &partnerDataFolder,
                                   QZ::String &addressBookPath);
// Writes the file as "<path>.~tmp" and moves it over the old one; on any
// failure the old file stays as it was, the temporary is removed and the
// class library's CFileException* (or the archive's error) is thrown.
void saveMailSettings(const MailSettings &settings, const char *path, const QZ::String &partnerDataFolder,
                      const QZ::String &addressBookPath);
