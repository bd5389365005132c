// The host the editor's dialogs have before the program installs its own.
#include "mail/editor/EditorHost.h"

namespace {

class NoHost : public EditorHost {
public:
    int programMode() override { return 0; }
    QZ::String backgroundFolder() override { return QZ::String(); }
    void setBackgroundFolder(const char *) override {}
    bool openPictureFile(void *, const char *, const char *, QZ::String &) override { return false; }
    ReadResult readPicture(const char *, QZ::SkinPlane8 &, QZ::SkinPlane8 &, QZ::SkinPlane8 &,
                           QZ::String &) override
    {
        return ReadFailed;
    }
    int pickFolder(void *, const char *, const char *, QZ::String &) override { return 0; }
    bool readDocumentHeader(const char *, QZ::AlignedBuf &, QZ::String &) override { return false; }
};

} // namespace

EditorHost *EditorHost::makeDefault()
{
    static NoHost host;
    return &host;
}
