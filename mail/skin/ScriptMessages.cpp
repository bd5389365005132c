/*
 * Routes script messages and yes/no questions through two function pointers shared by the whole
 * program, which one setter replaces together and both callers test first.
 */
#include "mail/skin/ScriptMessages.h"

namespace QZ {
namespace FWindow {

namespace {
void (*gShow)(const char *) = nullptr;
bool (*gAsk)(const char *) = nullptr;
} // namespace

void setScriptMessageBoxes(void (*show)(const char *), bool (*ask)(const char *))
{
    gShow = show;
    gAsk = ask;
}

void scriptShowMessage(const char *text)
{
    if (gShow)
        gShow(text);
}

bool scriptAskYesNo(const char *text) { return gAsk && gAsk(text); }

} // namespace FWindow
} // namespace QZ
