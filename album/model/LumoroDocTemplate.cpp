#include "album/model/LumoroDocTemplate.h"

#include "album/model/LumoroHost.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(LumoroDocTemplate, CSingleDocTemplate)
IMPLEMENT_DYNAMIC(LumoroDocManager, CDocManager)

LumoroDocTemplate::LumoroDocTemplate(UINT resourceId, CRuntimeClass *docClass, CRuntimeClass *frameClass,
                                     CRuntimeClass *viewClass)
    : CSingleDocTemplate(resourceId, docClass, frameClass, viewClass)
{
}

LumoroDocTemplate::~LumoroDocTemplate() = default;

void LumoroDocTemplate::SetDefaultTitle(CDocument *doc)
{
    CString title;
    if (!GetDocString(title, docName) || title.IsEmpty())
        title = "タイトル未定";
    doc->SetTitle(title);
}

// The class library's manager already behaves as the album needs: quotes
// stripped, the path made absolute, shortcuts followed, the open document
// only activated.
CDocument *LumoroDocManager::OpenDocumentFile(LPCSTR path) { return CDocManager::OpenDocumentFile(path); }

void LumoroDocManager::OnFileNew() { CDocManager::OnFileNew(); }

LumoroCommandLineInfo::LumoroCommandLineInfo()
{
    photoFiles.SetSize(0, 16);
    photoComments.SetSize(0, 16);
}

LumoroCommandLineInfo::~LumoroCommandLineInfo()
{
    photoFiles.RemoveAll();
    photoComments.RemoveAll();
}

CString LumoroCommandLineInfo::unescapeComment(const CString &text)
{
    CString out(text);
    out.Replace("\\n", "\r\n");
    out.Replace("\\\\", "\\");
    return out;
}

void LumoroCommandLineInfo::readPhotoList(LPCSTR iniPath, CStringArray &names, CStringArray &comments)
{
    for (int n = 0;; ++n) {
        char section[16];
        std::snprintf(section, sizeof section, "%d", n);
        char name[260] = "";
        ::GetPrivateProfileStringA(section, "FileName", "", name, sizeof name, iniPath);
        if (name[0] == '\0')
            break;
        names.Add(CString(name));
        char comment[260] = "";
        ::GetPrivateProfileStringA(section, "4", "", comment, sizeof comment, iniPath);
        comments.Add(comment[0] ? unescapeComment(CString(comment)) : CString());
    }
}

void LumoroCommandLineInfo::ParseParam(LPCSTR param, BOOL flag, BOOL last)
{
    if (!flag) {
        // The list is a hand-off from another program; it is kept (deleting
        // it after reading would lose the photos, which nothing here uses).
        readPhotoList(param, photoFiles, photoComments);
    }
    if (last)
        m_bShowSplash = FALSE;
}
