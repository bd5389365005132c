#pragma once
// The text dialogs' "ﾃｷｽﾄﾌｧｲﾙの挿入": the open-file dialog for a text file
// in the folder the dialog remembers, its first 500 half-width characters
// handed to the dialog's insertion, and the messages for a file that does
// not open or holds more.
#include "platform/mfc/win32/AfxWin.h"

#include <functional>
#include <string>

// Nothing when the user cancels; otherwise the remembered folder becomes
// the chosen file's (with its trailing separator).
void insertTextFile(CWnd &owner, std::string &folder, const std::function<void(const std::string &)> &insert);
