#include "mail/app/MailEditorHost.h"

#include "mail/app/MailSettings.h"

const char *MailEditorHost::senderAddress() { return mailSettings.senderAddress.c_str(); }

void MailEditorHost::installForProgram()
{
    static MailEditorHost host;
    EditorHost::install(&host);
}
