/*
 * Carries the open album's book between memory and its folder and settles what happens to a new
 * album when it is let go. OnOpenDocument and OnSaveDocument handle the file, the archive and
 * failures; Serialize works between them and hands its results back through bookReplaced and
 * pendingFiles. A committed save sets savedFlag to 1. From then on OnNewDocument, adoptBook and
 * SaveModified call settleSavedNewAlbum, which moves a folder still under the temporary name to a
 * dated one. That must happen before the old book is deleted, because the book supplies the folder
 * path.
 */
#include "album/model/CLumoroDoc.h"

#include "album/model/AlbumFolder.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumBookInfo.h"
#include "album/model/CAlbumPage.h"
#include "album/model/LumoroHost.h"
#include "controls/PathHelpers.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/core/Err.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Mbcs.h"
#include "platform/mfc/win32/WinApp.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlwapi.h>

#include <memory>

IMPLEMENT_DYNCREATE(CLumoroDoc, CDocument)

namespace {

const char kTemporaryName[] = "_CreateNow_tmp_\\";
const char kMoveFailed[] = "アルバムのフォルダを移動できませんでした。";

// The wait cursor while a file is read or written (no application: none).
class WaitCursor {
public:
    // DoWaitCursor keeps a count, so this 1 and the destructor's -1 must pair. The object is
    // declared inside the try blocks, so it is gone before a handler or error message runs.
    WaitCursor()
    {
        if (CWinApp *app = AfxGetApp())
            app->DoWaitCursor(1);
    }
    ~WaitCursor()
    {
        if (CWinApp *app = AfxGetApp())
            app->DoWaitCursor(-1);
    }
    // A copy would take a second 1 off the cursor count.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Drops one trailing backslash, but only a real separator: in code page 932 the second byte of a
// character can also be 0x5C, and cutting it would split the character. An empty string comes back
// unchanged.
CString withoutBackslash(const CString &folder)
{
    CString path(folder);
    const int n = path.GetLength();
    if (n > 0 && path[n - 1] == '\\' && findLastSeparator(path, n) == n - 1)
        path = path.Left(n - 1);
    return path;
}

uint32_t systemTicks() { return GetTickCount(); }

} // namespace

// Turns an exception from closing into false. The file pointer must not be used afterwards,
// whatever the result.
bool CLumoroDoc::releaseClosing(CFile *file)
{
    try {
        ReleaseFile(file, FALSE);
    } catch (CException *e) {
        e->Delete();
        return false;
    }
    return true;
}

uint32_t (*CLumoroDoc::datedNameClock)() = nullptr;

CLumoroDoc::CLumoroDoc() : savedFlag(0), book(nullptr), bookReplaced(false) {}

CLumoroDoc::~CLumoroDoc()
{
    delete book;
    book = nullptr;
}

void CLumoroDoc::getPageSize(int &width, int &height) const
{
    width = height = 0;
    if (book)
        book->getPageSize(width, height);
}

// Returns a copy, so callers can change the folder path without touching the template's own
// settings.
CAlbumBookInfo CLumoroDoc::templateSettings()
{
    if (const CAlbumBookInfo *settings = LumoroFrameHost::installed()->templateSettings(this))
        return *settings;
    return CAlbumBookInfo();
}

CString CLumoroDoc::templateFolder() { return templateSettings().folderPath; }

// ---- Folder names ---------------------------------------------------------------------

bool CLumoroDoc::isTemporaryFolder(const CString &folder)
{
    // sizeof counts the terminating zero, so k is 17 - 1 = 16.
    const int n = folder.GetLength(), k = static_cast<int>(sizeof kTemporaryName) - 1;
    if (n < k)
        return false;
    // The tail must start on a character of its own, not on a trail byte.
    const char *s = folder;
    // Steps over whole characters up to the tail. With n = 20 the tail starts at 4; a double-byte
    // character at 3 carries i to 5, so the test below fails although the last 16 bytes may match.
    int i = 0;
    while (i < n - k)
        i += Mbcs932::charLength(s + i, s + n);
    return i == n - k && folder.Mid(i).CompareNoCase(kTemporaryName) == 0;
}

CString CLumoroDoc::datedFolderName(int year, int month, int day, uint32_t tick)
{
    CString name;
    // The tick is printed signed, so from 2^31 on the name holds a minus sign: 4294967295 becomes
    // -1 and prints as -0000001.
    name.Format("Lumoro_%04d%02d%02d_%08d", year, month, day, static_cast<int32_t>(tick));
    return name;
}

CString CLumoroDoc::makeDatedFolderPath(const CString &albumRoot, uint32_t (*tickCount)())
{
    if (!tickCount)
        tickCount = datedNameClock ? datedNameClock : systemTicks;
    // A name already taken is retried at once with a new tick and a new local time, so the loop
    // ends only if the clock in use moves on.
    for (;;) {
        const uint32_t tick = tickCount();
        SYSTEMTIME now;
        GetLocalTime(&now);
        CString path;
        path.Format("%s%s\\", static_cast<const char *>(albumRoot),
                    static_cast<const char *>(datedFolderName(now.wYear, now.wMonth, now.wDay, tick)));
        if (!PathFileExistsA(withoutBackslash(path)))
            return path;
    }
}

bool CLumoroDoc::moveToDatedFolder(const CString &folder, const CString &albumRoot, CString &moved,
                                   uint32_t (*tickCount)())
{
    const CString target = makeDatedFolderPath(albumRoot, tickCount);
    // `moved` is written only after success; on failure the caller's string keeps its value.
    if (!MoveFileA(withoutBackslash(folder), withoutBackslash(target)))
        return false;
    moved = target;
    return true;
}

bool CLumoroDoc::settleSavedNewAlbum(bool recordPath)
{
    if (!book)
        return true;
    const CString folder = book->getFolderPath();
    // Both conditions are needed: an unsaved new album stays in the temporary folder, and an album
    // opened from elsewhere keeps its folder name.
    if (savedFlag == 1 && isTemporaryFolder(folder)) {
        CString moved;
        if (!moveToDatedFolder(folder, LumoroFrameHost::installed()->albumRoot(), moved)) {
            AfxMessageBox(kMoveFailed, MB_ICONEXCLAMATION);
            return false;
        }
        // The book must learn its new folder at once, since later saves and the next call here
        // take the path from it.
        book->folderMoved(moved);
        savedFlag = 0;
        LumoroFrameHost::installed()->setLastAlbumPath(moved);
    } else if (recordPath) {
        LumoroFrameHost::installed()->setLastAlbumPath(folder);
    }
    return true;
}

bool CLumoroDoc::adoptBook(CAlbumBook *loaded)
{
    // Owns `loaded` from the call on. Settling works on the old book, so it comes before the
    // delete and the swap.
    if (book && savedFlag == 1 && !settleSavedNewAlbum(false)) {
        delete loaded;
        return false;
    }
    delete book;
    book = loaded;
    SetTitle(book->getTitle());
    return true;
}

// ---- Document life --------------------------------------------------------------------

BOOL CLumoroDoc::OnNewDocument()
{
    if (book) {
        // The saved new album gets its dated folder while its book still
        // exists, so that a failed move can keep it open.
        if (savedFlag == 1 && !settleSavedNewAlbum(true))
            return FALSE;
        delete book;
        book = nullptr;
    }
    savedFlag = 0;
    // Read after settling, and copied, so the path and the book built below use the same settings.
    const CAlbumBookInfo settings = templateSettings();
    const CString path = settings.folderPath + "LumoroData.qza";
    try {
        book = new CAlbumBook(this, settings);
        book->createPages(3);
    } catch (QZ::Err) {
        delete book;
        book = nullptr;
        return FALSE;
    } catch (std::bad_alloc &) {
        delete book;
        book = nullptr;
        return FALSE;
    }
    if (!CDocument::OnNewDocument())
        return FALSE;
    // The base class's OnNewDocument clears the path name, so it is set after that call. With a
    // path set, DoFileSave need not ask for a name.
    SetPathName(path);
    return TRUE;
}

BOOL CLumoroDoc::OnOpenDocument(LPCSTR path)
{
    CFileException error;
    CFile *file = GetFile(path, CFile::modeRead | CFile::shareDenyWrite, &error);
    if (!file) {
        ReportSaveLoadException(path, &error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(FALSE);
    // Cleared before each load, because Serialize does not run for an empty file and an old true
    // would pass for success.
    bookReplaced = false;
    bool failed = false;
    try {
        WaitCursor wait;
        if (file->GetLength() != 0) {
            // bNoFlushOnDelete keeps the archive's destructor from closing it while an exception
            // unwinds; the normal path calls Close itself.
            CArchive archive(file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
            archive.m_pDocument = this;
            Serialize(archive);
            archive.Close();
        }
    } catch (CException *e) {
        ReleaseFile(file, TRUE);
        e->Delete();
        failed = true;
    } catch (QZ::Err) {
        ReleaseFile(file, TRUE);
        failed = true;
    } catch (std::bad_alloc &) {
        ReleaseFile(file, TRUE);
        failed = true;
    }
    // ReleaseFile deletes the file object also when closing it throws.
    if (!failed)
        failed = !releaseClosing(file);
    if (failed) {
        DeleteContents();
        ReportSaveLoadException(path, nullptr, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    if (!bookReplaced)
        return FALSE; // an empty or rejected file: the previous album stays
    book->setCurrentPage(0, true);
    book->keepStoredInfoPicture();
    return TRUE;
}

BOOL CLumoroDoc::OnSaveDocument(LPCSTR path)
{
    // The data goes to a neighbouring file, such as LumoroData.qza.~tmp, so the existing album
    // file is untouched until the commit.
    const CString temp = CString(path) + ".~tmp";
    CFileException error;
    CFile *file = GetFile(temp, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &error);
    if (!file) {
        ReportSaveLoadException(path, &error, TRUE, AFX_IDP_INVALID_FILENAME);
        return FALSE;
    }
    pendingFiles.discard();
    // A save the program did not live to finish left its temporaries.
    if (book)
        AlbumFolder::removeLeftovers(book->getFolderPath());
    bool failed = false;
    try {
        WaitCursor wait;
        CArchive archive(file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
        archive.m_pDocument = this;
        Serialize(archive);
        archive.Flush();
        archive.Close();
    } catch (CException *e) {
        ReleaseFile(file, TRUE);
        e->Delete();
        failed = true;
    } catch (QZ::Err) {
        ReleaseFile(file, TRUE);
        failed = true;
    } catch (std::bad_alloc &) {
        ReleaseFile(file, TRUE);
        failed = true;
    }
    if (!failed)
        failed = !releaseClosing(file);
    if (!failed) {
        try {
            // Staged only once the file is closed, and after the files Serialize staged, which
            // puts the data file last.
            pendingFiles.stage(temp, path);
        } catch (QZ::Err) {
            failed = true;
        }
    }
    // Every file complete: the Parts pictures and the info file, then the
    // data file, go in place together or not at all.
    if (failed || !pendingFiles.commit()) {
        pendingFiles.discard();
        // A failure before stage leaves this file unknown to pendingFiles, so it is deleted by
        // name.
        DeleteFileA(temp);
        ReportSaveLoadException(path, nullptr, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    savedFlag = 1;
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CLumoroDoc::ReportSaveLoadException(LPCSTR, CException *e, BOOL saving, UINT defaultId)
{
    // The exception is only inspected here; the caller still owns it.
    if (e && e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return; // already told
    AfxMessageBox(defaultId ? defaultId : (saving ? AFX_IDP_FAILED_TO_SAVE_DOC : AFX_IDP_FAILED_TO_OPEN_DOC),
                  MB_ICONEXCLAMATION);
}

void CLumoroDoc::Serialize(CArchive &archive)
{
    if (archive.IsStoring()) {
        if (!book)
            AfxThrowArchiveException(CArchiveException::genericException);
        // The album's own folder: where its data file and its photo copies
        // are, whatever the template holds for the next album.
        const CString folder = book->getFolderPath();
        // The helpers report failure by returning false. Each is turned into an exception so that
        // OnSaveDocument skips the commit.
        if (!pendingFiles.stageParts(*book))
            AfxThrowFileException(CFileException::genericException, -1, folder);
        if (!book->write(archive))
            AfxThrowArchiveException(CArchiveException::genericException);
        if (!pendingFiles.stageInfoFile(*book))
            AfxThrowFileException(CFileException::genericException, -1, folder + AlbumFolder::kInfoFile);
        return;
    }

    CAlbumBookInfo settings = templateSettings();
    // The book lives in the folder of the data file it is read from.
    if (CFile *file = archive.GetFile()) {
        CString folder = file->GetFilePath();
        if (stripFileName(folder) && !folder.IsEmpty())
            settings.folderPath = folder;
    }
    // Until release the unique_ptr owns the new book, so a rejected file or an exception while
    // reading frees it and leaves the current one in place.
    std::unique_ptr<CAlbumBook> loaded(new CAlbumBook(this, settings));
    AlbumFolder::loadParts(*loaded, settings.folderPath);
    if (!loaded->read(archive))
        return; // the new book goes; the document keeps its previous one
    bookReplaced = adoptBook(loaded.release());
}

BOOL CLumoroDoc::SaveModified()
{
    // Unmodified does not mean settled: a new album already saved may still be in the temporary
    // folder.
    if (!IsModified())
        return settleSavedNewAlbum(false) ? TRUE : FALSE;
    CString prompt;
    prompt.Format("%s への変更を保存しますか？", book ? static_cast<const char *>(book->getTitle()) : "");
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL)) {
    case IDCANCEL:
        return FALSE;
    case IDYES: {
        if (!DoFileSave())
            return FALSE;
        // The save has just set savedFlag, so a temporary folder is moved now; any other folder is
        // recorded as the last album path.
        if (!settleSavedNewAlbum(true))
            return FALSE;
        savedFlag = 0;
        return TRUE;
    }
    default:
        // Nothing saved now; an album saved earlier in the temporary folder
        // still gets its dated name.
        return settleSavedNewAlbum(false) ? TRUE : FALSE;
    }
}
