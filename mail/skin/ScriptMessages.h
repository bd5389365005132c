#pragma once

namespace QZ {
namespace FWindow {

// The message boxes of the words "message" and "sure".
void scriptShowMessage(const char *text);
bool scriptAskYesNo(const char *text);

// Until the graphics base brings its own, the boxes go where a test puts
// them (none: nothing shown, "sure" answers no).
void setScriptMessageBoxes(void (*show)(const char *), bool (*ask)(const char *));

} // namespace FWindow
} // namespace QZ
