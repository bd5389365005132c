// The answers of a host that knows nothing, the one the editor's dialogs
// have before the program installs its own.
#include "mail/editor/EditorHost.h"

int EditorHost::programMode() { return 0; }

QZ::String EditorHost::backgroundFolder() { return QZ::String(); }

void EditorHost::setBackgroundFolder(const char *) {}

const char *EditorHost::senderAddress() { return ""; }

bool EditorHost::openPictureFile(void *, const char *, const char *, QZ::String &) { return false; }

EditorHost::ReadResult EditorHost::readPicture(const char *, QZ::SkinPlane8 &, QZ::SkinPlane8 &, QZ::SkinPlane8 &,
                                               QZ::String &)
{
    return ReadFailed;
}

int EditorHost::pickFolder(void *, const char *, const char *, QZ::String &) { return 0; }

bool EditorHost::readDocumentHeader(const char *, QZ::AlignedBuf &, QZ::String &) { return false; }

EditorHost *EditorHost::makeDefault()
{
    static EditorHost host;
    return &host;
}
