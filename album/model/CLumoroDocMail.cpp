// Sending the current page by mail: a half-size JPEG of the page handed to
// the system's mail program through Simple MAPI, which is loaded on first
// use and stays loaded.
#include "album/model/AlbumBitmaps.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CLumoroDoc.h"
#include "album/model/Guarded_p.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "platform/mfc/win32/Ids.h"
#include "platform/mfc/win32/WinApp.h"

#include <memory>

#include <mapi.h>

namespace {

// The page as the picture the mail carries: a flat copy of its layers at
// half the album's page size; none when it cannot be made.
std::unique_ptr<QZ::FBitmap> mailPicture(CAlbumBook *book)
{
    CAlbumPage *page = book->getCurrentPage();
    QZ::FBitmapRoot *layers = page ? page->getBitmap() : nullptr;
    if (!layers)
        return nullptr;
    int width = 0, height = 0;
    book->getPageSize(width, height);
    return AlbumModel::guarded<std::unique_ptr<QZ::FBitmap>>(nullptr, [&] {
        std::unique_ptr<QZ::FBitmap> picture(newBitmapRGB(width, height, false, false, 8));
        if (!picture)
            return picture;
        picture->blitSimple(QZ::BlitParam(1, -1, 0, nullptr, 0, 0), layers);
        delete picture->resizeTree(0.5f, 0.5f, true, true, false, nullptr, 0, false, false);
        return picture;
    });
}

LPMAPISENDMAIL mapiSendMail(UINT &failure)
{
    static HMODULE mapi = nullptr;
    if (!mapi)
        mapi = ::LoadLibraryA("MAPI32.DLL");
    if (!mapi) {
        failure = AFX_IDP_FAILED_MAPI_LOAD;
        return nullptr;
    }
    auto send = reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void *>(::GetProcAddress(mapi, "MAPISendMail")));
    if (!send)
        failure = AFX_IDP_INVALID_MAPI_DLL;
    return send;
}

// Deletes the file when it goes out of scope.
struct RemovedAfterward {
    explicit RemovedAfterward(const CString &path) : path(path) {}
    ~RemovedAfterward() { ::DeleteFileA(path); }
    CString path;
};

} // namespace

void CLumoroDoc::OnMailPage()
{
    if (!book)
        return;
    char folder[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathA(MAX_PATH, folder);
    if (length == 0 || length > MAX_PATH)
        return;
    CString path(folder);
    if (path.Right(1) != "\\")
        path += "\\";
    path += "MailBmp.jpg";
    // The save takes the picture over.
    std::unique_ptr<QZ::FBitmap> picture = mailPicture(book);
    if (!picture || !YImageAccess::saveImage(path, picture.release()))
        return;
    // The page's picture is a copy of a personal page: it does not stay in
    // the temporary folder once the mail program has taken it.
    RemovedAfterward removed(path);

    CWaitCursor wait;
    UINT failure = 0;
    LPMAPISENDMAIL send = mapiSendMail(failure);
    if (!send) {
        AfxMessageBox(failure);
        return;
    }
    MapiFileDesc file = {};
    file.nPosition = static_cast<ULONG>(-1);
    CString pathCopy = path;
    file.lpszPathName = pathCopy.GetBuffer(pathCopy.GetLength());
    MapiMessage message = {};
    message.nFileCount = 1;
    message.lpFiles = &file;

    CWnd *main = AfxGetMainWnd();
    CWnd *ownerWnd = main ? main->GetTopLevelParent() : nullptr;
    HWND owner = ownerWnd ? ownerWnd->m_hWnd : nullptr;
    if (owner) {
        ::SetCapture(owner);
        ::SetFocus(nullptr);
        ::EnableWindow(owner, FALSE);
    }
    const ULONG result = send(0, reinterpret_cast<ULONG_PTR>(owner), &message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
    if (owner) {
        ::ReleaseCapture();
        ::EnableWindow(owner, TRUE);
        ::SetActiveWindow(owner);
        ::SetFocus(owner);
    }
    pathCopy.ReleaseBuffer();
    if (result != SUCCESS_SUCCESS && result != MAPI_USER_ABORT && result != MAPI_E_LOGIN_FAILURE)
        AfxMessageBox(AFX_IDP_FAILED_MAPI_SEND);
}
