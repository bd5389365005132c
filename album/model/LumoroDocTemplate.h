#pragma once
// The album program's single-document template (resource 129) with the
// settings record of the next album the document creates or opens, its
// document manager, and the command-line object that reads an INI photo
// list handed over by another program.
#include "album/model/CAlbumBookInfo.h"
#include "platform/mfc/win32/AfxWin.h"

class LumoroDocTemplate : public CSingleDocTemplate {
    DECLARE_DYNAMIC(LumoroDocTemplate)
public:
    LumoroDocTemplate(UINT resourceId, CRuntimeClass *docClass, CRuntimeClass *frameClass, CRuntimeClass *viewClass);
    ~LumoroDocTemplate() override;

    // The template's document name; "タイトル未定" when it has none.
    void SetDefaultTitle(CDocument *doc) override;

    // Read by the document's open and new; only its folder changes after
    // start-up.
    CAlbumBookInfo settings;
};

class LumoroDocManager : public CDocManager {
    DECLARE_DYNAMIC(LumoroDocManager)
public:
    CDocument *OpenDocumentFile(LPCSTR path) override;
    void OnFileNew() override;
};

class LumoroCommandLineInfo : public CCommandLineInfo {
public:
    LumoroCommandLineInfo();
    ~LumoroCommandLineInfo() override;

    // Flags are ignored; a plain argument names an INI photo list. The
    // shell command stays the new-file command.
    void ParseParam(LPCSTR param, BOOL flag, BOOL last) override;

    // Sections "0", "1", ... up to the first without a "FileName": the names,
    // and beside each its comment (key "4", unescaped; empty when absent).
    // A missing file gives empty lists.
    static void readPhotoList(LPCSTR iniPath, CStringArray &names, CStringArray &comments);
    // "\n" (backslash, n) becomes CR LF, then "\\" one backslash.
    static CString unescapeComment(const CString &text);

    CString albumFolder; // always empty
    CStringArray photoFiles;
    CStringArray photoComments;
};
