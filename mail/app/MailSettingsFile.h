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
// Creates (or truncates) and writes the file; failures throw the class
// library's CFileException*.
void saveMailSettings(const MailSettings &settings, const char *path, const QZ::String &partnerDataFolder,
                      const QZ::String &addressBookPath);
