#pragma once
// The mail program's answers to the editor's dialogs: the settings' sender
// address.
#include "mail/editor/EditorHost.h"

class MailEditorHost : public EditorHost {
public:
    const char *senderAddress() override;

    // Installs the program's host (once; later calls change nothing).
    static void installForProgram();
};
