#pragma once
// What the editor's dialogs need of the mail program around them: its start
// mode, the settings' sender address and picture folders and the image
// library's file dialog and reader. The program installs its own; until then
// a host that knows nothing answers (mode 0, no address, no folder, no file
// chosen, nothing read): these are the members' own answers, so a host
// overrides only what it knows.
#include "framework/core/String.h"
#include "mail/editor/Seam.h"

namespace QZ {
class AlignedBuf;
class SkinPlane8;
}

class EditorHost {
public:
    virtual ~EditorHost() = default;

    // 0 for a normal start; otherwise the program was started for a single
    // job ("-i", "-ip") and the background picture is not offered.
    virtual int programMode();

    // The folder the background picture's file dialog starts in (ends with
    // a backslash; empty when none was kept), and its replacement.
    virtual QZ::String backgroundFolder();
    virtual void setBackgroundFolder(const char *folder);

    // The user's own mail address from the settings; may be empty, never
    // none.
    virtual const char *senderAddress();

    // The image library's open-file dialog over the window (an HWND) with
    // the title, starting in the folder; true with the chosen file's path.
    virtual bool openPictureFile(void *owner, const char *title, const char *folder, QZ::String &path);

    // Outcomes of readPicture.
    enum ReadResult { ReadDone = 0, ReadFailed = 1, ReadLibraryError = 2 };
    // Reads the picture file into its red, green and blue planes. On
    // ReadLibraryError, error holds the image library's message (may be
    // empty); ReadFailed when the file cannot be read otherwise.
    virtual ReadResult readPicture(const char *path, QZ::SkinPlane8 &red, QZ::SkinPlane8 &green,
                                   QZ::SkinPlane8 &blue, QZ::String &error);

    // The folder picker over the window with the title, starting in the
    // folder: 1 with the chosen folder, else nothing was chosen.
    virtual int pickFolder(void *owner, const char *title, const char *start, QZ::String &folder);
    // A mail document's JPEG preview (empty without one) and subject; false
    // when the file cannot be read. Called from the template dialog's loader
    // thread.
    virtual bool readDocumentHeader(const char *path, QZ::AlignedBuf &preview, QZ::String &subject);

    // The installed host (install(none): the one that knows nothing).
    static EditorHost *current() { return HostSeam::current(); }
    static EditorHost *install(EditorHost *host) { return HostSeam::install(host); }

private:
    static EditorHost *makeDefault();
    using HostSeam = Seam<EditorHost, &EditorHost::makeDefault>;
};
