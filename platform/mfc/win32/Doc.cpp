/*
 * Ties files on disk, the documents holding their contents and the views and frames showing them
 * into one life cycle. A new or open command goes from CWinApp to CDocManager, which picks a
 * CDocTemplate. The template makes or reuses the document and its frame, has the document read its
 * file, then runs the first update of the views. Document and views point at each other, and
 * AddView and RemoveView keep both sides in step. Teardown runs the other way: a destroyed view
 * window deletes its view, and the last view to leave closes a document whose m_bAutoDelete is
 * set, which may delete it.
 */
#include "platform/mfc/win32/Doc.h"

#include "platform/mfc/win32/FileDialog.h"

#include <cstring>
#include <utility>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

// These give the run-time class data behind the IsKindOf checks here, such as those on objects
// made by CreateNewDocument and CreateNewFrame. The DYNAMIC form alone does not make a class
// creatable by CreateObject.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CDocManager, CObject)

namespace {

// Texts of the document layer's messages.
const char kUntitled[] = "無題";
const char kAllFiles[] = "すべてのファイル (*.*)";

// The name after the last separator of either kind, extension included: "C:\docs\a.txt" has its
// last one at 7, so Mid(8) gives "a.txt". With no separator cut stays -1 and Mid(0) returns the
// whole text.
CString fileTitleOf(const CString &path)
{
    int cut = path.ReverseFind('\\');
    const int slash = path.ReverseFind('/');
    if (slash > cut)
        cut = slash;
    return path.Mid(cut + 1);
}

} // namespace

// ---- CDocument --------------------------------------------------------------------

CDocument::CDocument() = default;

// The views are unlinked by hand and not through RemoveView, whose OnChangedViewList could start
// closing a document that is already being destroyed. With m_pDocument null, a later ~CView leaves
// this object alone.
CDocument::~CDocument()
{
    // Views left (the frame went without OnCloseDocument) forget us.
    for (POSITION p = m_viewList.GetHeadPosition(); p;)
        static_cast<CView *>(m_viewList.GetNext(p))->m_pDocument = nullptr;
    m_viewList.RemoveAll();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR title)
{
    m_strTitle = title;
    UpdateFrameCounts();
}

// Stores the full form of the path and titles the document with its last part. A path that cannot
// be expanded is kept as given, cut to MAX_PATH - 1 characters, and null becomes an empty path.
void CDocument::SetPathName(LPCSTR path, BOOL)
{
    char full[MAX_PATH];
    if (!AfxFullPath(full, path))
        lstrcpynA(full, path ? path : "", MAX_PATH);
    m_strPathName = full;
    SetTitle(fileTitleOf(m_strPathName));
}

// Has the frame of each view rebuild its title. A frame holding several views is told once per
// view, and a view without a frame is skipped.
void CDocument::UpdateFrameCounts()
{
    for (POSITION p = GetFirstViewPosition(); p;) {
        CView *view = GetNextView(p);
        if (CFrameWnd *frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(TRUE);
    }
}

// The list entry and the back pointer are set before OnChangedViewList, which would take a still
// empty list as a reason to close the document.
void CDocument::AddView(CView *view)
{
    m_viewList.AddTail(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

// May delete this document: when the last view leaves and m_bAutoDelete is set, OnChangedViewList
// goes on to OnCloseDocument. Callers must not touch the document afterwards unless they cleared
// that flag first. A view not in the list still loses its back pointer.
void CDocument::RemoveView(CView *view)
{
    if (POSITION p = m_viewList.Find(view))
        m_viewList.RemoveAt(p);
    view->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    // A document without views closes, unless it is being closed already.
    if (m_viewList.IsEmpty() && m_bAutoDelete)
        OnCloseDocument();
    else
        UpdateFrameCounts();
}

void CDocument::SetModifiedFlag(BOOL modified)
{
    m_bModified = modified;
    if (CWinThread *thread = AfxGetThread())
        thread->NoteCmdUIChange();
}

// The sender is left out because it has normally shown its own change already; a null sender
// reaches every view. The position moves on before OnUpdate is called.
void CDocument::UpdateAllViews(CView *sender, LPARAM hint, CObject *hintObject)
{
    if (CWinThread *thread = AfxGetThread())
        thread->NoteCmdUIChange();
    for (POSITION p = GetFirstViewPosition(); p;) {
        CView *view = GetNextView(p);
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
    }
}

void CDocument::DeleteContents() {}

// The empty path marks the document as never saved, so that DoFileSave asks for a name. An
// override that loads defaults should call this first, since it clears the contents.
BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The caller owns the returned file and gives it back through ReleaseFile. On failure the result
// is null and the cause is in error.
CFile *CDocument::GetFile(LPCSTR name, UINT flags, CFileException *error)
{
    CFile *file = new CFile;
    if (!file->Open(name, flags, error)) {
        delete file;
        return nullptr;
    }
    return file;
}

// Deletes the file on every path, so the pointer is dead afterwards even when this throws. Close
// can fail, for instance while writing out the last data, and that exception is passed on after
// the delete.
void CDocument::ReleaseFile(CFile *file, BOOL abort)
{
    if (abort) {
        file->Abort();
    } else {
        try {
            file->Close();
        } catch (CException *e) {
            delete file;
            throw;
        }
    }
    delete file;
}

// Reads the file into this document. If the file cannot be opened the present contents stay
// untouched, because DeleteContents runs only after GetFile succeeded; a failure later on leaves
// the document emptied. The user has been told of the failure by the time FALSE is returned.
BOOL CDocument::OnOpenDocument(LPCSTR path)
{
    CFileException fe;
    CFile *file = GetFile(path, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (!file) {
        ReportSaveLoadException(path, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(); // dirty while being read
    try {
        // Declared inside the try, so the archive is destroyed before a handler deletes the file
        // under it. bNoFlushOnDelete keeps its destructor from touching the file during that
        // unwinding, which is why the normal path must call Close itself.
        CArchive ar(file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        // A file of zero length has nothing to read, so Serialize is skipped and the document
        // stays as DeleteContents left it.
        if (file->GetLength() != 0)
            Serialize(ar);
        ar.Close();
        // ReleaseFile lets the file go even when closing it throws.
        ReleaseFile(std::exchange(file, nullptr), FALSE);
    } catch (CException *e) {
        // The file is non-null only if the failure came before ReleaseFile took it over:
        // std::exchange clears the variable before that call starts, so the file is not released
        // twice.
        if (file)
            ReleaseFile(file, TRUE);
        DeleteContents();
        ReportSaveLoadException(path, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        // Exceptions thrown by pointer belong to whoever catches them, and ReportSaveLoadException
        // does not delete them.
        e->Delete();
        return FALSE;
    } catch (...) {
        // A framework error thrown by value from Serialize counts as a
        // failed read too: the file is let go and the document emptied.
        if (file)
            ReleaseFile(file, TRUE);
        DeleteContents();
        ReportSaveLoadException(path, nullptr, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Until the final move the target keeps its old contents, so a failed Serialize or a full disk
// costs only the temporary file. The path and title are not changed here; DoSave does that after
// success.
BOOL CDocument::OnSaveDocument(LPCSTR path)
{
    // Into a fresh file in the same folder, moved over the target at the end.
    CString temp(path);
    // Appended to the whole name: "C:\a.txt" is written as "C:\a.txt.~tmp". Staying in the same
    // folder keeps the move on one volume, where it is a rename.
    temp += ".~tmp";
    CFileException fe;
    CFile *file = GetFile(temp, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
    if (!file) {
        ReportSaveLoadException(path, &fe, TRUE, AFX_IDP_INVALID_FILENAME);
        return FALSE;
    }
    try {
        CArchive ar(file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        // Writes out what the archive still buffers. With bNoFlushOnDelete set the destructor
        // would not do it, and the end of the data would be missing.
        ar.Close();
        // The file has to be closed before the move below, since it was opened for exclusive use.
        // A failing Close lands in the handlers with file already null.
        ReleaseFile(std::exchange(file, nullptr), FALSE);
    } catch (CException *e) {
        if (file)
            ReleaseFile(file, TRUE);
        ::DeleteFileA(temp);
        ReportSaveLoadException(path, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    } catch (...) {
        if (file)
            ReleaseFile(file, TRUE);
        ::DeleteFileA(temp);
        ReportSaveLoadException(path, nullptr, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    // Replaces an existing target and returns only once the move has reached the disk. The
    // modified flag is cleared after this, so a failed move leaves the document marked as changed.
    if (!::MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        CFileException moved(CFileException::OsErrorToException(static_cast<LONG>(::GetLastError())),
                             static_cast<LONG>(::GetLastError()), path);
        ::DeleteFileA(temp);
        ReportSaveLoadException(path, &moved, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// A null exception means that something other than a CException was caught. The caller keeps
// ownership of the exception.
void CDocument::ReportSaveLoadException(LPCSTR, CException *e, BOOL saving, UINT defaultId)
{
    if (e && e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return; // already told
    // A file error that knows its cause says it; anything else gets the
    // standard prompt.
    char text[512];
    // The order of the tests matters: the type is checked before the cast, and text is filled only
    // by the last call, so it is not read unless that call succeeded.
    if (e && e->IsKindOf(RUNTIME_CLASS(CFileException)) &&
        static_cast<CFileException *>(e)->m_cause != CFileException::genericException &&
        e->GetErrorMessage(text, sizeof text)) {
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        return;
    }
    // A defaultId of 0 leaves the choice to saving.
    AfxMessageBox(defaultId ? defaultId : (saving ? AFX_IDP_FAILED_TO_SAVE_DOC : AFX_IDP_FAILED_TO_OPEN_DOC),
                  MB_ICONEXCLAMATION);
}

// Closes the document without asking; callers that want the question run SaveModified first. It
// can end in delete this, so nothing may use the document afterwards unless m_bAutoDelete was off.
void CDocument::OnCloseDocument()
{
    // Destroying the frames removes the views; the document must not go away
    // in the middle of that.
    const BOOL autoDelete = m_bAutoDelete;
    // With the flag off, the removal of the last view ends in UpdateFrameCounts and not in a
    // second OnCloseDocument inside this one.
    m_bAutoDelete = FALSE;
    // Destroying one frame can remove several views, so the head is fetched anew on each pass and
    // no position is kept.
    while (!m_viewList.IsEmpty()) {
        CView *view = static_cast<CView *>(m_viewList.GetHead());
        CFrameWnd *frame = view->GetParentFrame();
        if (frame)
            frame->DestroyWindow();
        else
            view->DestroyWindow();
        // The view may have been deleted by now, so its address is only compared. If it still
        // heads the list it never left, and it must be removed here or the loop would not end.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view)
            RemoveView(view); // a view whose window was already gone
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd *) { return SaveModified(); }

// TRUE means the caller may go on: nothing had changed, the save worked, or the user chose No.
// Cancel, a cancelled file prompt and a failed save all give FALSE. After No the document still
// counts as modified.
BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : fileTitleOf(m_strPathName);
    if (name.IsEmpty())
        name = kUntitled;
    CString prompt;
    AfxLoadStandardString(AFX_IDP_ASK_TO_SAVE, prompt);
    prompt.Replace("%1", name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, 0)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

// A document without a path, or whose file is read-only, goes through the file prompt. A path
// whose file no longer exists is simply written again.
BOOL CDocument::DoFileSave()
{
    const DWORD attributes = m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(m_strPathName);
    // INVALID_FILE_ATTRIBUTES has all bits set and would pass the read-only test, so it is
    // excluded first.
    if (m_strPathName.IsEmpty() || (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

// An empty path asks the user for a name, suggesting the present path or else the title with the
// template's first extension: title "Report" and extensions ".a;.b" suggest "Report.a". Cancelling
// the prompt returns FALSE and writes nothing. With replace off the document keeps its old path
// and title.
BOOL CDocument::DoSave(LPCSTR path, BOOL replace)
{
    CString name(path);
    if (name.IsEmpty()) {
        name = m_strPathName;
        if (name.IsEmpty()) {
            name = m_strTitle;
            CString ext;
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty())
                name += ext.Left(ext.Find(';') >= 0 ? ext.Find(';') : ext.GetLength());
        }
        CWinApp *app = AfxGetApp();
        if (!app || !app->DoPromptFileName(name, 0, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(name))
        return FALSE;
    if (replace)
        SetPathName(name);
    return TRUE;
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }
// OnCloseDocument comes last because it may delete this object.
void CDocument::OnFileClose()
{
    if (SaveModified())
        OnCloseDocument();
}

// CView::OnCmdMsg passes on the commands that a view does not handle, which is how these entries
// are reached from a view.
BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

// ---- CView ------------------------------------------------------------------------------

CView::CView() = default;

// Reached from PostNcDestroy when the window is gone. If this was the last view, RemoveView may
// close and delete the document.
CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

// A class name set by a derived view is kept. COLOR_WINDOW + 1 is the Win32 way of naming a system
// colour where a brush handle is expected, so there is no brush to free.
BOOL CView::PreCreateWindow(CREATESTRUCTA &cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return TRUE;
}

// The view owns itself once it has a window, so it must be made with new and not be deleted by its
// creator as well.
void CView::PostNcDestroy() { delete this; }

BOOL CView::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo)
{
    // The view, then its document.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::OnUpdate(CView *, LPARAM, CObject *) { Invalidate(TRUE); }
// The null sender reads as "everything changed", so a view that overrides only OnUpdate gets its
// first fill from here too.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
void CView::OnPrepareDC(CDC *, CPrintInfo *) {}
void CView::OnActivateView(BOOL, CView *, CView *) {}

// Joins the view to its document while the window is being made. Any non-null creation parameter
// is taken to be a CCreateContext, so code that creates a view by hand must pass one or null.
// Returning -1 makes the window creation fail.
int CView::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    CCreateContext *context = static_cast<CCreateContext *>(cs->lpCreateParams);
    if (context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // The frame must drop its pointer here, while the view still exists; PostNcDestroy deletes the
    // view soon after.
    if (CFrameWnd *frame = GetParentFrame())
        if (frame->GetActiveView() == this)
            frame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::OnPaint()
{
    // The paint DC validates the update region, without which WM_PAINT would keep coming.
    // OnPrepareDC runs before OnDraw so that its mapping or scroll settings apply to the drawing.
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd *, UINT, UINT)
{
    // The default handling runs first and its answer is returned, since it tells Windows whether
    // to activate the window and pass the click on.
    const int r = static_cast<int>(Default());
    if (CFrameWnd *frame = GetParentFrame())
        frame->SetActiveView(this);
    return r;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
QZ_MSG_ENTRY(WM_MOUSEACTIVATE, call.result = self->OnMouseActivate(
                                   CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)),
                                   static_cast<UINT>(LOWORD(call.lParam)), static_cast<UINT>(HIWORD(call.lParam))))
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

// ---- templates -----------------------------------------------------------------------------

CDocTemplate::CDocTemplate(UINT resourceId, CRuntimeClass *docClass, CRuntimeClass *frameClass,
                           CRuntimeClass *viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass)
{
    LoadTemplate();
}

CDocTemplate::~CDocTemplate() = default;

// Does nothing once the strings are there. The constructor calls it, and
// CDocManager::AddDocTemplate calls it again, which gives a template whose string could not be
// loaded at construction a second try.
void CDocTemplate::LoadTemplate()
{
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
}

// The parts are separated by newlines and counted from 0. In "a\nb\nc" index 1 skips one newline,
// so at is 2, end is 3 and out is "b"; index 2 finds no further newline and takes the rest, "c".
// Index 3 returns FALSE with out empty. A part that exists but is empty returns TRUE, so callers
// test for that as well.
BOOL CDocTemplate::GetDocString(CString &out, DocStringIndex index) const
{
    out.Empty();
    int at = 0;
    for (int i = 0; i < index; ++i) {
        const int nl = m_strDocStrings.Find('\n', at);
        if (nl < 0)
            return FALSE;
        at = nl + 1;
    }
    const int end = m_strDocStrings.Find('\n', at);
    out = end < 0 ? m_strDocStrings.Mid(at) : m_strDocStrings.Mid(at, end - at);
    return TRUE;
}

void CDocTemplate::AddDocument(CDocument *doc) { doc->m_pDocTemplate = this; }
void CDocTemplate::RemoveDocument(CDocument *doc) { doc->m_pDocTemplate = nullptr; }

// Rates how well this template fits the path. A document already open under that name, compared
// without case, wins and is handed back in match; otherwise match is null.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR path, CDocument *&match)
{
    match = nullptr;
    for (POSITION p = GetFirstDocPosition(); p;) {
        CDocument *doc = GetNextDoc(p);
        if (::lstrcmpiA(doc->GetPathName(), path) == 0) {
            match = doc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
        const CString name(path);
        const int dot = name.ReverseFind('.');
        // Keeps the dot, to compare with list entries that also start with one. For "x.b" and the
        // list "*.a;*.b" the loop takes "*.a", trims it to ".a" and fails, then continues at 4 and
        // matches ".b". A name without a dot gives an empty text, which matches nothing because
        // empty entries are skipped.
        const CString its = dot >= 0 ? name.Mid(dot) : CString();
        // The extension part may list several, "*.a;*.b" or ".a;.b".
        for (int at = 0; at <= ext.GetLength();) {
            int semi = ext.Find(';', at);
            if (semi < 0)
                semi = ext.GetLength();
            CString one = ext.Mid(at, semi - at);
            one.TrimLeft('*');
            if (!one.IsEmpty() && one.CompareNoCase(its) == 0)
                return yesAttemptNative;
            at = semi + 1;
        }
    }
    return yesAttemptForeign;
}

// The class is known only at run time, so the object is checked before the cast and deleted if it
// is no document. AddDocument links it to the template; its destructor undoes that link.
CDocument *CDocTemplate::CreateNewDocument()
{
    CObject *made = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    if (!made || !made->IsKindOf(RUNTIME_CLASS(CDocument))) {
        delete made;
        return nullptr;
    }
    CDocument *doc = static_cast<CDocument *>(made);
    AddDocument(doc);
    return doc;
}

CFrameWnd *CDocTemplate::CreateNewFrame(CDocument *doc, CFrameWnd *other)
{
    // Lives on the stack, so the frame and its views may use it only while LoadFrame runs.
    // CView::OnCreate takes the document from such a context.
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject *made = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    if (!made || !made->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        delete made;
        return nullptr;
    }
    CFrameWnd *frame = static_cast<CFrameWnd *>(made);
    // A frame that fails to load deletes itself.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd *frame, CDocument *doc, BOOL makeVisible)
{
    frame->InitialUpdateFrame(doc, makeVisible);
}

// Stops at the first document that refuses. Documents asked before it may already have been saved.
BOOL CDocTemplate::SaveAllModified()
{
    for (POSITION p = GetFirstDocPosition(); p;)
        if (!GetNextDoc(p)->SaveModified())
            return FALSE;
    return TRUE;
}

// Closes without asking about changes. GetNextDoc moves the position on before OnCloseDocument,
// which may delete the document.
void CDocTemplate::CloseAllDocuments(BOOL)
{
    for (POSITION p = GetFirstDocPosition(); p;)
        GetNextDoc(p)->OnCloseDocument();
}

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, CRuntimeClass *docClass, CRuntimeClass *frameClass,
                                       CRuntimeClass *viewClass)
    : CDocTemplate(resourceId, docClass, frameClass, viewClass)
{
}

// A document may outlive its template. Clearing its pointer keeps ~CDocument from calling
// RemoveDocument on a template that is gone.
CSingleDocTemplate::~CSingleDocTemplate()
{
    if (m_pOnlyDoc)
        m_pOnlyDoc->m_pDocTemplate = nullptr;
}

// There is no list to walk, so a fixed non-null marker stands for "one document to come".
// GetNextDoc turns it into that document and sets the position to null, which ends the usual loop
// after one round.
POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    return m_pOnlyDoc ? BEFORE_START_POSITION : nullptr;
}

CDocument *CSingleDocTemplate::GetNextDoc(POSITION &pos) const
{
    CDocument *doc = pos == BEFORE_START_POSITION ? m_pOnlyDoc : nullptr;
    pos = nullptr;
    return doc;
}

void CSingleDocTemplate::AddDocument(CDocument *doc)
{
    CDocTemplate::AddDocument(doc);
    m_pOnlyDoc = doc;
}

// The comparison keeps the present document registered when a different one is removed.
void CSingleDocTemplate::RemoveDocument(CDocument *doc)
{
    CDocTemplate::RemoveDocument(doc);
    if (m_pOnlyDoc == doc)
        m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument *doc)
{
    CString title;
    if (!GetDocString(title, docName) || title.IsEmpty())
        title = kUntitled;
    doc->SetTitle(title);
}

// Creates the one document with its frame, or reuses the document already held. A null path starts
// a new document, any other path is opened. Null is returned when the user cancels the save
// question or a step fails.
CDocument *CSingleDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible)
{
    CDocument *doc = m_pOnlyDoc;
    CFrameWnd *frame = nullptr;
    bool created = false;
    if (doc) {
        // The one document: its changes are saved or dropped first.
        if (!doc->SaveModified())
            return nullptr;
        POSITION p = doc->GetFirstViewPosition();
        if (p)
            frame = doc->GetNextView(p)->GetParentFrame();
    } else {
        doc = CreateNewDocument();
        if (!doc) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            return nullptr;
        }
        created = true;
        const BOOL autoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = FALSE; // no view yet: keep it through frame creation
        frame = CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = autoDelete;
        if (!frame) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            // No OnCloseDocument is needed here. The destructor unlinks any views left and takes
            // the document out of the template.
            delete doc;
            return nullptr;
        }
    }
    if (!path) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            // Only a frame made in this call is taken down. Its views go with it, and removing the
            // last one closes the document if m_bAutoDelete is set, so the document is not deleted
            // here.
            if (created)
                frame->DestroyWindow();
            return nullptr;
        }
    } else {
        CWaitCursor wait;
        if (!doc->OnOpenDocument(path)) {
            if (created)
                frame->DestroyWindow();
            else if (!doc->IsModified()) {
                // The old contents are gone: start empty.
                SetDefaultTitle(doc);
                if (!doc->OnNewDocument() && frame)
                    frame->DestroyWindow();
            }
            return nullptr;
        }
        // Set only after a successful read, so a failed open does not give the document the new
        // name.
        doc->SetPathName(path);
    }
    CWinThread *thread = AfxGetThread();
    // The first frame becomes the main window before it is updated and shown. One that is already
    // set is kept.
    if (created && thread && !thread->m_pMainWnd)
        thread->m_pMainWnd = frame;
    // A reused document may have no view, and then there is no frame to update.
    if (frame)
        InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

// ---- the document manager --------------------------------------------------------------------

CDocManager::~CDocManager()
{
    for (POSITION p = m_templateList.GetHeadPosition(); p;)
        delete static_cast<CDocTemplate *>(m_templateList.GetNext(p));
}

// The manager takes ownership and deletes the template in its destructor, so templates must come
// from new. Their order matters: the first one serves OnFileNew and wins ties in OpenDocumentFile.
void CDocManager::AddDocTemplate(CDocTemplate *tmpl)
{
    if (tmpl) {
        tmpl->LoadTemplate();
        m_templateList.AddTail(tmpl);
    }
}

void CDocManager::OnFileNew()
{
    if (m_templateList.IsEmpty()) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return;
    }
    // The first template (no chooser of document types).
    static_cast<CDocTemplate *>(m_templateList.GetHead())->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen()
{
    CString name;
    if (!DoPromptFileName(name, 0, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        return;
    AfxGetApp()->OpenDocumentFile(name);
}

// Returns the path a shell link points at, or an empty text when any step fails; the caller then
// keeps the link's own path.
CString AfxResolveShortcut(LPCSTR path)
{
    CString target;
    // Success includes S_FALSE, meaning COM was already initialised on this thread, and that too
    // needs its CoUninitialize. A failure, such as a different threading mode, must not be
    // balanced, hence the test at the end.
    const HRESULT init = ::CoInitialize(nullptr);
    IShellLinkA *link = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                     reinterpret_cast<void **>(&link)))) {
        IPersistFile *file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
            // IPersistFile takes wide paths only. The length -1 converts the terminator as well,
            // and a path that does not fit gives 0 and is not loaded.
            WCHAR wide[MAX_PATH];
            if (::MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) > 0 &&
                SUCCEEDED(file->Load(wide, STGM_READ))) {
                char out[MAX_PATH] = "";
                WIN32_FIND_DATAA found;
                if (SUCCEEDED(link->GetPath(out, MAX_PATH, &found, 0)))
                    target = out;
            }
            file->Release();
        }
        link->Release();
    }
    if (SUCCEEDED(init))
        ::CoUninitialize();
    return target;
}

// Accepts a name as it stands on a command line: "C:\a.txt" in quotes followed by /x loses the
// first quote, then everything from the last quote on, leaving C:\a.txt. The full path is made
// before matching so that an open document can be recognised by its stored path.
CDocument *CDocManager::OpenDocumentFile(LPCSTR path)
{
    // One leading quote goes, and the text ends at the last quote.
    CString name(path);
    if (!name.IsEmpty() && name[0] == '"')
        name = name.Mid(1);
    const int quote = name.ReverseFind('"');
    if (quote >= 0)
        name = name.Left(quote);
    char full[MAX_PATH];
    if (AfxFullPath(full, name))
        name = full;
    // More than four characters are required, so a bare ".lnk" is not taken for a shortcut.
    if (name.GetLength() > 4 && name.Right(4).CompareNoCase(".lnk") == 0) {
        const CString target = AfxResolveShortcut(name);
        if (!target.IsEmpty())
            name = target;
    }
    CDocTemplate *best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument *open = nullptr;
    for (POSITION p = m_templateList.GetHeadPosition(); p;) {
        CDocTemplate *tmpl = static_cast<CDocTemplate *>(m_templateList.GetNext(p));
        CDocument *match = nullptr;
        const CDocTemplate::Confidence c = tmpl->MatchDocType(name, match);
        // Relies on the confidence values being numbered from weakest to strongest. The strict
        // comparison keeps the earlier template when two are equal.
        if (c > bestMatch) {
            bestMatch = c;
            best = tmpl;
        }
        if (c == CDocTemplate::yesAlreadyOpen) {
            open = match;
            break;
        }
    }
    // A document that is already open is brought to the front as it is; it is not read again.
    if (open) {
        POSITION p = open->GetFirstViewPosition();
        if (p)
            if (CFrameWnd *frame = open->GetNextView(p)->GetParentFrame())
                frame->ActivateFrame();
        return open;
    }
    if (!best) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return nullptr;
    }
    return best->OpenDocumentFile(name);
}

// With a template given only its filter is offered, otherwise those of all templates. The chosen
// name replaces fileName only on OK, so a cancelled prompt leaves the suggestion unchanged.
BOOL CDocManager::DoPromptFileName(CString &fileName, UINT, DWORD flags, BOOL openDialog, CDocTemplate *tmpl)
{
    // Filters of the templates, then every file.
    CString filter;
    CString defaultExt;
    for (POSITION p = m_templateList.GetHeadPosition(); p;) {
        CDocTemplate *t = static_cast<CDocTemplate *>(m_templateList.GetNext(p));
        if (tmpl && t != tmpl)
            continue;
        CString name, ext;
        if (t->GetDocString(name, CDocTemplate::filterName) && t->GetDocString(ext, CDocTemplate::filterExt) &&
            !name.IsEmpty() && !ext.IsEmpty()) {
            CString pattern(ext);
            if (pattern[0] == '.')
                pattern = "*" + pattern;
            // Each filter is a pair of text and pattern closed by bars: name "Text" and extension
            // ".txt" add "Text|*.txt|". The all-files entry below ends the list with a double bar.
            filter += name + "|" + pattern + "|";
            // The first usable filter supplies the default extension, without its dot: ".txt"
            // gives "txt".
            if (defaultExt.IsEmpty())
                defaultExt = ext.Mid(ext.Find('.') + 1);
        }
    }
    filter += CString(kAllFiles) + "|*.*||";
    CFileDialog dlg(openDialog, defaultExt.IsEmpty() ? nullptr : static_cast<LPCSTR>(defaultExt), fileName,
                    flags | (openDialog ? 0 : OFN_OVERWRITEPROMPT), filter);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    fileName = dlg.GetPathName();
    return TRUE;
}

BOOL CDocManager::SaveAllModified()
{
    for (POSITION p = m_templateList.GetHeadPosition(); p;)
        if (!static_cast<CDocTemplate *>(m_templateList.GetNext(p))->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL endSession)
{
    for (POSITION p = m_templateList.GetHeadPosition(); p;)
        static_cast<CDocTemplate *>(m_templateList.GetNext(p))->CloseAllDocuments(endSession);
}

int CDocManager::GetOpenDocumentCount() const
{
    int n = 0;
    for (POSITION p = m_templateList.GetHeadPosition(); p;) {
        CDocTemplate *t = static_cast<CDocTemplate *>(m_templateList.GetNext(p));
        // GetNextDoc serves here only to move the position on; its result is not needed.
        for (POSITION d = t->GetFirstDocPosition(); d; t->GetNextDoc(d))
            ++n;
    }
    return n;
}

// ---- the application's document members ----------------------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate *tmpl)
{
    if (!m_pDocManager)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(tmpl);
}

CDocument *CWinApp::OpenDocumentFile(LPCSTR path)
{
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(path) : nullptr;
}

void CWinApp::OnFileNew()
{
    if (m_pDocManager)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen()
{
    if (m_pDocManager)
        m_pDocManager->OnFileOpen();
}

// Sending WM_CLOSE takes the same way as closing the main window, so whatever that window does on
// closing, such as asking to save, happens here too.
void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

BOOL CWinApp::SaveAllModified() { return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE; }

// Does not ask about changes. SaveAllModified has to be called first if the user is to have a say.
void CWinApp::CloseAllDocuments(BOOL endSession)
{
    if (m_pDocManager)
        m_pDocManager->CloseAllDocuments(endSession);
}

BOOL CWinApp::DoPromptFileName(CString &fileName, UINT titleId, DWORD flags, BOOL openDialog, CDocTemplate *tmpl)
{
    return m_pDocManager && m_pDocManager->DoPromptFileName(fileName, titleId, flags, openDialog, tmpl);
}

// FALSE tells the caller that startup failed. An application without templates has no manager, and
// a new-file request then succeeds without doing anything.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo &info)
{
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        if (!m_pDocManager)
            return TRUE;
        // Through the command map, so that an application's own new-file
        // command runs.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        // The command gives back no result of its own, so the presence of a main window stands for
        // success; CSingleDocTemplate::OpenDocumentFile sets it with the first frame.
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::FileNothing:
    default:
        return TRUE;
    }
}

namespace {
// Creates or opens the key and writes its default value, which is what the null value name
// selects. The stored size includes the terminator, as REG_SZ expects. A key that cannot be opened
// is passed over silently.
void setKey(HKEY root, const CString &key, LPCSTR value)
{
    HKEY h = nullptr;
    if (::RegCreateKeyExA(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &h, nullptr) ==
        ERROR_SUCCESS) {
        ::RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(value),
                         static_cast<DWORD>(std::strlen(value) + 1));
        ::RegCloseKey(h);
    }
}
} // namespace

// Registers the templates' file types with the shell. For C:\p\a.exe the open command is
// "C:\p\a.exe" "%1", or "C:\p\a.exe" /dde with shell open on. The quotes keep paths with spaces in
// one piece.
void CWinApp::RegisterShellFileTypes(BOOL)
{
    if (!m_pDocManager)
        return;
    char exe[MAX_PATH];
    const DWORD n = ::GetModuleFileNameA(m_hInstance, exe, MAX_PATH);
    // A result of MAX_PATH means the path was cut off, and a cut path must not get into the
    // registry.
    if (n == 0 || n >= MAX_PATH)
        return;
    // With shell open the shell asks a running program through DDE; a new
    // one started for it gets no file name (its own command line stays).
    const CString open = CString("\"") + exe + (m_bShellOpen ? "\" /dde" : "\" \"%1\"");
    for (POSITION p = m_pDocManager->GetFirstDocTemplatePosition(); p;) {
        CDocTemplate *t = m_pDocManager->GetNextDocTemplate(p);
        CString id, name, ext;
        if (!t->GetDocString(id, CDocTemplate::regFileTypeId) || id.IsEmpty())
            continue;
        t->GetDocString(name, CDocTemplate::regFileTypeName);
        setKey(HKEY_CLASSES_ROOT, id, name);
        setKey(HKEY_CLASSES_ROOT, id + "\\shell\\open\\command", open);
        if (m_bShellOpen) {
            setKey(HKEY_CLASSES_ROOT, id + "\\shell\\open\\ddeexec", "[open(\"%1\")]");
            setKey(HKEY_CLASSES_ROOT, id + "\\shell\\open\\ddeexec\\application", m_pszExeName ? m_pszExeName : "");
            setKey(HKEY_CLASSES_ROOT, id + "\\shell\\open\\ddeexec\\topic", "system");
        }
        if (t->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
            // Only the first extension of a list is tied to the type: "*.a;*.b" is cut to "*.a"
            // and trimmed to ".a". An entry that does not start with a dot after trimming is not
            // registered.
            const int semi = ext.Find(';');
            CString one = semi >= 0 ? ext.Left(semi) : ext;
            one.TrimLeft('*');
            if (!one.IsEmpty() && one[0] == '.')
                setKey(HKEY_CLASSES_ROOT, one, id);
        }
    }
}
