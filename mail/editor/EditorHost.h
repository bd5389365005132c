#pragma once
// What the editor's dialogs ask of the mail program above them. The program
// installs its own host at start; without one the answers are empty.

class EditorHost {
public:
    virtual ~EditorHost() = default;
    // The user's own mail address from the settings; may be empty, never
    // none.
    virtual const char *senderAddress() = 0;

    // The host in use: the installed one, else one that answers empty.
    static EditorHost *current();
    // Installs a host (none: the empty one) and returns the one before.
    static EditorHost *install(EditorHost *host);
};
