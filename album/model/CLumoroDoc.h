#pragma once
// The album program's document: it owns the open album's book and ties the
// album folder's files to the document's life (new, open, save, the save
// question) and gives a saved new album, built in the album root's
// "_CreateNow_tmp_" folder, its dated folder name when it is closed.
// Windows tree; user-interface thread only.
#include "album/model/AlbumFolder.h"
#include "platform/mfc/win32/Doc.h"

#include <cstdint>

class CAlbumBook;
class CAlbumBookInfo;
struct AlbumSearch;

class CLumoroDoc : public CDocument {
    DECLARE_DYNCREATE(CLumoroDoc)
public:
    CLumoroDoc();
    ~CLumoroDoc() override; // deletes the book

    CAlbumBook *getBook() const { return book; }
    // The book's page size; 0 x 0 without a book.
    void getPageSize(int &width, int &height) const;

    // Storing: the Parts pictures, the data file into the archive and the
    // info file beside its target; any failure throws (the save fails with
    // 61698 and keeps the modified flag). Loading: a new book read from the
    // archive replaces the old one only when it reads.
    void Serialize(CArchive &archive) override;
    BOOL IsModified() override { return m_bModified; }
    void SetModifiedFlag(BOOL modified = TRUE) override { m_bModified = modified; }
    // Closes the open book (a saved new album gets its dated folder first)
    // and builds a new book of 3 pages.
    BOOL OnNewDocument() override;
    // Reads the album data file; on success page 0 is current. A file the
    // book rejects, or an exception (reported with 61697), leaves the
    // previous book. A saved new album being replaced gets its dated folder.
    BOOL OnOpenDocument(LPCSTR path) override;
    // Writes the data file and every other file of the album beside its
    // target, and puts them in place only when all are complete: a failure
    // (reported with 61698) leaves the folder as it was and the document
    // modified.
    BOOL OnSaveDocument(LPCSTR path) override;
    // Always the standard message of the operation (61696, 61697, 61698).
    void ReportSaveLoadException(LPCSTR path, CException *e, BOOL saving, UINT defaultId) override;
    // Asks whether to save a modified album (Yes, No, Cancel); Cancel or a
    // failed save keeps it open. On every road that lets a saved new album
    // go, its folder gets its dated name; a failed move is reported and
    // keeps the album open.
    BOOL SaveModified() override;

    // The temporary folder test: the folder's last 16 characters are
    // "_CreateNow_tmp_\".
    static bool isTemporaryFolder(const CString &folder);
    // "Lumoro_%04d%02d%02d_%08d" (year, month, day, signed tick count) below
    // the album root with a trailing backslash, taking later ticks while the
    // path exists.
    static CString makeDatedFolderPath(const CString &albumRoot, uint32_t (*tickCount)() = nullptr);
    static CString datedFolderName(int year, int month, int day, uint32_t tick);
    // Moves a temporary album folder to a new dated name below the album
    // root; the new folder (trailing backslash) in `moved`. False when the
    // move fails (the folder stays).
    static bool moveToDatedFolder(const CString &folder, const CString &albumRoot, CString &moved,
                                  uint32_t (*tickCount)() = nullptr);
    // The clock of the dated names (tests); none is GetTickCount.
    static uint32_t (*datedNameClock)();

    // 1 after Serialize wrote the info file in this document's life.
    uint8_t savedFlag;

    // The commands over the album as a whole.
    enum Command : UINT {
        kAlbumSettings = 32812,
        kSearchText = 32817,
        kSearchDate = 32818,
        kSearchSamePhoto = 32819,
        kAddPagesBefore = 32824,
        kDeletePage = 32825,
        kPageBackground = 32827,
        kCover = 32853,
        kBinding = 32854,
        kAddPagesAfter = 32855,
        kMailPage = 32845,
        kSlideShowExport = 32848,
    };
    void OnAddPagesBefore();
    void OnAddPagesAfter();
    void OnDeletePage();
    void OnAlbumSettings();
    void OnPageBackground();
    void OnCover();
    void OnBinding();
    void OnSearchDate();
    void OnSearchText();
    void OnSearchSamePhoto();
    // The current page, half size, as "MailBmp.jpg" handed to the mail
    // program (Simple MAPI); the file is removed once the call returns.
    void OnMailPage();
    // The album as a slide show: the settings dialog over two previews, the
    // package's name, the player copied there and the data area appended.
    // A failure after the name was chosen is reported and leaves no file.
    void OnSlideShowExport();
    void OnUpdateSearchSamePhoto(CCmdUI *ui);
    void OnUpdateHasBook(CCmdUI *ui);
    void OnUpdateAddPagesBefore(CCmdUI *ui);
    void OnUpdateAddPagesAfter(CCmdUI *ui);
    void OnUpdateDeletePage(CCmdUI *ui);
    void OnUpdatePageBackground(CCmdUI *ui);

private:
    // Pages of a new layout or copies of the current inner page, as the
    // new-page dialog answers, before or after the current page.
    void addPages(bool after);
    // The units of the category over all pages in page order; photos only
    // with a stored copy of their picture.
    void collectSearch(AlbumSearch &search, uint32_t category);
    // The start positions of a search around the current page and the
    // units of the category selected on it.
    void startSearch(AlbumSearch &search, uint32_t category);
    // The template's settings for the next book (defaults without one).
    CAlbumBookInfo templateSettings();
    CString templateFolder();
    // A saved new album that is about to be let go: its folder moved to the
    // dated name and lastAlbumPath set to it (with recordPath, lastAlbumPath
    // is set to the album folder in any case). False (reported) when the
    // move failed; the album then stays open.
    bool settleSavedNewAlbum(bool recordPath);
    // Takes a book that was read: a saved new album being replaced is
    // settled first; false (the new book deleted) when that fails.
    bool adoptBook(CAlbumBook *loaded);
    // Closes and releases the file; false when closing failed.
    bool releaseClosing(CFile *file);

    CAlbumBook *book;
    AlbumFolder pendingFiles; // the album's files of the save in progress
    bool bookReplaced;        // the last load replaced the book

    DECLARE_MESSAGE_MAP()
};
