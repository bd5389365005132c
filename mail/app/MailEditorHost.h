#pragma once
// The mail program's side of the editor's dialogs: the start mode, the
// settings' sender address and background folder and the image bridge
// (Windows tree only).
#include "mail/editor/EditorHost.h"

class MailEditorHost : public EditorHost {
public:
    int programMode() override;
    QZ::String backgroundFolder() override;
    void setBackgroundFolder(const char *folder) override;
    const char *senderAddress() override;
    bool openPictureFile(void *owner, const char *title, const char *folder, QZ::String &path) override;
    ReadResult readPicture(const char *path, QZ::SkinPlane8 &red, QZ::SkinPlane8 &green, QZ::SkinPlane8 &blue,
                           QZ::String &error) override;
    // The shell's folder browser over the window (an HWND, or the main window).
    int pickFolder(void *owner, const char *title, const char *start, QZ::String &folder) override;
    bool readDocumentHeader(const char *path, QZ::AlignedBuf &preview, QZ::String &subject) override;

    // The program's one host, installed for the editor.
    static void installForProgram();
};
