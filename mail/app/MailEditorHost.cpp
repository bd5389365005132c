// The mail program's side of the editor's dialogs.
#include "mail/app/MailEditorHost.h"

#include "mail/app/FImageAccess.h"
#include "mail/app/FolderPicker.h"
#include "mail/app/MailDocumentFile.h"
#include "mail/app/MailService.h"
#include "mail/app/MailSettings.h"
#include "mail/app/PictureBlock.h"
#include "mail/skin/SkinPlane8.h"

int MailEditorHost::programMode() { return ::programMode; }

QZ::String MailEditorHost::backgroundFolder() { return mailSettings.backgroundFolder; }

void MailEditorHost::setBackgroundFolder(const char *folder) { mailSettings.backgroundFolder.set(folder); }

const char *MailEditorHost::senderAddress() { return mailSettings.senderAddress.c_str(); }

bool MailEditorHost::openPictureFile(void *, const char *title, const char *folder, QZ::String &path)
{
    // The image library's dialog sits over the main window.
    ImageLIB::FileBuf buf;
    ImageLIB::FileDlg dlg;
    dlg.title = title;
    dlg.folder = folder && *folder ? folder : nullptr;
    if (FImageAccess().openFileDialog(buf, dlg) <= 0 || buf.num() < 1)
        return false;
    path = buf[0];
    return true;
}

EditorHost::ReadResult MailEditorHost::readPicture(const char *path, QZ::SkinPlane8 &red, QZ::SkinPlane8 &green,
                                                   QZ::SkinPlane8 &blue, QZ::String &error)
{
    QZWData data;
    try {
        if (!FImageAccess().loadImage(path, data))
            return ReadFailed;
    } catch (iXERR &e) {
        error = e.text();
        return ReadLibraryError;
    }
    QZ::SkinPlane8 alpha;
    const bool split = splitPictureBlock(data.block, red, green, blue, alpha);
    freePictureBlock(data.block);
    data.block = nullptr;
    return split ? ReadDone : ReadFailed;
}

int MailEditorHost::pickFolder(void *owner, const char *title, const char *start, QZ::String &folder)
{
    FolderPicker picker(title, start, owner ? CWnd::FromHandle(static_cast<HWND>(owner)) : nullptr);
    if (picker.DoModal() != 1)
        return 0;
    folder.set(picker.folder());
    return 1;
}

bool MailEditorHost::readDocumentHeader(const char *path, QZ::AlignedBuf &preview, QZ::String &subject)
{
    return ::readDocumentHeader(path, preview, subject);
}

void MailEditorHost::installForProgram()
{
    static MailEditorHost host;
    EditorHost::install(&host);
}
