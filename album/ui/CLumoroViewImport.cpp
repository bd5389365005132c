// The album view's photo import commands: from a removable drive (a
// camera's memory card, with its folders), from one folder, or from files
// chosen in the image library's dialog. All three place their list in the
// album the same way, one file after another into the next empty frame.
#include "album/ui/CLumoroView.h"

#include "album/dialogs/CDlgInsPhoto.h"
#include "album/model/AlbumFiles.h"
#include "album/model/AlbumHelpers.h"
#include "framework/bitmap/imageio/YImageAccess.h"

CString CLumoroView::lastImportFolder;
CString CLumoroView::lastFileFolder;

namespace {

const char kNoImages[] = "画像ファイルがありませんでした。";

// An empty remembered folder starts at My Pictures (it stays empty when the
// system names none).
void startAtMyPictures(CString &folder)
{
    if (folder.IsEmpty())
        getMyPicturesFolder(folder);
}

} // namespace

int CLumoroView::placeImportList(LumoroViewSite &s, CWnd *owner, const CStringArray &paths)
{
    const int n = static_cast<int>(paths.GetSize());
    int placed = 0;
    s.beginProgress(owner, 0, n - 1, 0);
    for (int i = 0; i < n; ++i) {
        CString name = paths[i];
        stripFolder(name);
        s.setProgress(CString("写真の追加中 ： ") + name, i);
        if (s.placePhotoFile(paths[i], CString(), nullptr))
            ++placed;
    }
    s.endProgress();
    return placed;
}

bool CLumoroView::confirmMemoryCard()
{
    return AfxMessageBox("メモリカードがセットされていることを確認してください。", MB_OKCANCEL) == IDOK;
}

void CLumoroView::removableDrives(QZ::Array<int> &drives) { listRemovableDrives(drives); }

bool CLumoroView::chooseDrive(CString &path)
{
    CDlgInsPhotoMemory dialog(this);
    dialog.m_path = path;
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.m_path;
    return true;
}

bool CLumoroView::chooseFolder(CString &path)
{
    CDlgInsPhotoFolder dialog(this);
    dialog.m_path = path;
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.m_path;
    return true;
}

bool CLumoroView::chooseFiles(CStringArray &paths, const CString &folder)
{
    return YImageAccess::openFileDialog(paths, this, "写真の追加", folder, "*.*", 1000);
}

void CLumoroView::showMessage(const char *text, UINT type) { AfxMessageBox(text, type); }

// The count of the photos placed, not of the files listed: a file that did
// not load or found no frame is not in the album.
void CLumoroView::reportImport(int placed)
{
    CString done;
    done.Format("%d枚取り込みました。", placed);
    showMessage(done, MB_ICONINFORMATION);
}

void CLumoroView::OnUpdateImport(CCmdUI *ui) { ui->Enable(hasCurrentPage()); }

void CLumoroView::OnImportMemory()
{
    LumoroViewSite *s = site();
    if (!hasCurrentPage(s, true, true, true) || !confirmMemoryCard())
        return;
    QZ::Array<int> drives;
    removableDrives(drives);
    if (drives.count == 0) {
        showMessage("メディアが接続されていません。", MB_OK);
        return;
    }
    CString drive;
    drive.Format("%c:\\", static_cast<char>('A' + drives[drives.count - 1]));
    if (drives.count > 1 && !chooseDrive(drive))
        return;
    CStringArray paths;
    YImageAccess::collectImageFiles(drive, paths, true);
    if (paths.GetSize() == 0) {
        showMessage(kNoImages, MB_OK);
        return;
    }
    reportImport(placeImportList(*s, this, paths));
}

void CLumoroView::OnImportFolder()
{
    LumoroViewSite *s = site();
    if (!hasCurrentPage(s, true, true, true))
        return;
    startAtMyPictures(lastImportFolder);
    CString folder = lastImportFolder;
    if (!chooseFolder(folder))
        return;
    CStringArray paths;
    YImageAccess::collectImageFiles(folder, paths, false);
    if (paths.GetSize() == 0) {
        showMessage(kNoImages, MB_OK);
        return;
    }
    lastImportFolder = folder;
    reportImport(placeImportList(*s, this, paths));
}

void CLumoroView::OnImportFiles()
{
    LumoroViewSite *s = site();
    if (!hasCurrentPage(s, true, true, true))
        return;
    startAtMyPictures(lastFileFolder);
    CStringArray paths;
    if (!chooseFiles(paths, lastFileFolder) || paths.GetSize() == 0)
        return;
    CString folder = paths[0];
    stripFileName(folder);
    lastFileFolder = folder;
    reportImport(placeImportList(*s, this, paths));
}
