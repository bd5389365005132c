#pragma once
// Documents, views, document templates and the document manager.
#include "platform/mfc/win32/FrameWnd.h"
#include "platform/mfc/win32/Ids.h"

class CDocTemplate;
class CDocument;
class CPreviewView;
class CView;
struct CPrintInfo;

// What a frame being created from a template is to hold.
struct CCreateContext {
    CRuntimeClass *m_pNewViewClass = nullptr;
    CDocument *m_pCurrentDoc = nullptr;
    CDocTemplate *m_pNewDocTemplate = nullptr;
    CView *m_pLastView = nullptr;
    CFrameWnd *m_pCurrentFrame = nullptr;
};

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const CString &GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR title);
    const CString &GetPathName() const { return m_strPathName; }
    // The title becomes the file's name.
    virtual void SetPathName(LPCSTR path, BOOL addToMRU = TRUE);
    CDocTemplate *GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    // Also asks the idle run for a command user interface update.
    virtual void SetModifiedFlag(BOOL modified = TRUE);

    void AddView(CView *view);
    void RemoveView(CView *view);
    POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    CView *GetNextView(POSITION &pos) const { return static_cast<CView *>(m_viewList.GetNext(pos)); }
    void UpdateAllViews(CView *sender, LPARAM hint = 0, CObject *hintObject = nullptr);
    void UpdateFrameCounts();

    virtual void DeleteContents();
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCSTR path);
    // Writes to a new file beside the target and puts it in place only when
    // complete, so a failed save leaves the previous file as it was.
    virtual BOOL OnSaveDocument(LPCSTR path);
    virtual void OnCloseDocument();
    virtual BOOL CanCloseFrame(CFrameWnd *frame);
    // Asks whether to save changes: TRUE to go on (saved or discarded).
    virtual BOOL SaveModified();
    virtual void ReportSaveLoadException(LPCSTR path, CException *e, BOOL saving, UINT defaultId);
    virtual CFile *GetFile(LPCSTR name, UINT flags, CFileException *error);
    virtual void ReleaseFile(CFile *file, BOOL abort);
    virtual void OnChangedViewList();
    virtual BOOL DoSave(LPCSTR path, BOOL replace = TRUE);
    virtual BOOL DoFileSave();
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileClose();

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate *m_pDocTemplate = nullptr;
    CPtrList m_viewList;
    BOOL m_bModified = FALSE;
    BOOL m_bAutoDelete = TRUE;
    BOOL m_bEmbedded = FALSE;

protected:
    DECLARE_MESSAGE_MAP()
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;
    CDocument *GetDocument() const { return m_pDocument; }

    virtual void OnDraw(CDC *dc) = 0;
    virtual void OnUpdate(CView *sender, LPARAM hint, CObject *hintObject);
    virtual void OnInitialUpdate();
    virtual void OnPrepareDC(CDC *dc, CPrintInfo *info = nullptr);
    virtual void OnActivateView(BOOL activate, CView *activateView, CView *deactiveView);

    // Printing (Print.cpp). A job: OnPreparePrinting (which calls
    // DoPreparePrinting), then OnBeginPrinting, OnPrepareDC and OnPrint
    // for each page, OnEndPrinting. The defaults print nothing but OnDraw.
    virtual BOOL OnPreparePrinting(CPrintInfo *info);
    virtual void OnBeginPrinting(CDC *dc, CPrintInfo *info);
    virtual void OnPrint(CDC *dc, CPrintInfo *info);
    virtual void OnEndPrinting(CDC *dc, CPrintInfo *info);
    // The preview closes: OnEndPrinting, the frame given back, the view that
    // was active before made active again, the preview window destroyed.
    virtual void OnEndPrintPreview(CDC *dc, CPrintInfo *info, POINT point, CPreviewView *view);
    // The printer of a job: a preview (or a direct print) takes the
    // application's printer without asking, else the print dialog runs with
    // the page range preset. FALSE when there is no printer or the user
    // cancelled.
    BOOL DoPreparePrinting(CPrintInfo *info);
    // The print job over the pages the dialog chose (ID_FILE_PRINT, or
    // ID_FILE_PRINT_DIRECT without the dialog); map it in the view.
    void OnFilePrint();

    BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCTA &cs) override;
    void PostNcDestroy() override;

    CDocument *m_pDocument = nullptr;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnPaint();
    int OnMouseActivate(CWnd *top, UINT hitTest, UINT message);
    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
    friend class CDocument;
};

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative,
                      yesAlreadyOpen };

    CDocTemplate(UINT resourceId, CRuntimeClass *docClass, CRuntimeClass *frameClass, CRuntimeClass *viewClass);
    ~CDocTemplate() override;

    // The parts of the template's string resource, separated by '\n'.
    virtual BOOL GetDocString(CString &out, DocStringIndex index) const;
    virtual void LoadTemplate();
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument *GetNextDoc(POSITION &pos) const = 0;
    virtual void AddDocument(CDocument *doc);
    virtual void RemoveDocument(CDocument *doc);
    virtual Confidence MatchDocType(LPCSTR path, CDocument *&match);
    virtual CDocument *CreateNewDocument();
    virtual CFrameWnd *CreateNewFrame(CDocument *doc, CFrameWnd *other);
    virtual void InitialUpdateFrame(CFrameWnd *frame, CDocument *doc, BOOL makeVisible = TRUE);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL endSession);
    virtual CDocument *OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument *doc) = 0;

    UINT m_nIDResource;
    CRuntimeClass *m_pDocClass;
    CRuntimeClass *m_pFrameClass;
    CRuntimeClass *m_pViewClass;
    CString m_strDocStrings;
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT resourceId, CRuntimeClass *docClass, CRuntimeClass *frameClass, CRuntimeClass *viewClass);
    ~CSingleDocTemplate() override;
    POSITION GetFirstDocPosition() const override;
    CDocument *GetNextDoc(POSITION &pos) const override;
    void AddDocument(CDocument *doc) override;
    void RemoveDocument(CDocument *doc) override;
    // The one document is reused: saved or discarded, then emptied or read.
    CDocument *OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) override;
    void SetDefaultTitle(CDocument *doc) override;

    CDocument *m_pOnlyDoc = nullptr;
};

class CDocManager : public CObject {
    DECLARE_DYNAMIC(CDocManager)
public:
    CDocManager() = default;
    ~CDocManager() override;
    virtual void AddDocTemplate(CDocTemplate *tmpl);
    POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
    CDocTemplate *GetNextDocTemplate(POSITION &pos) const
    {
        return static_cast<CDocTemplate *>(m_templateList.GetNext(pos));
    }
    virtual void OnFileNew();
    virtual void OnFileOpen();
    // Strips quotes, makes the path absolute, follows a .lnk shortcut, then
    // opens it with the template that matches best.
    virtual CDocument *OpenDocumentFile(LPCSTR path);
    virtual BOOL DoPromptFileName(CString &fileName, UINT titleId, DWORD flags, BOOL openDialog, CDocTemplate *tmpl);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL endSession);
    int GetOpenDocumentCount() const;

    CPtrList m_templateList;
};

// The target of a shortcut file (.lnk), or "" when it is none or broken.
CString AfxResolveShortcut(LPCSTR path);
