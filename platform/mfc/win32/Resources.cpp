// String resources and exception reports of the portable classes, on Win32.
#include "platform/mfc/Exception.h"
#include "platform/mfc/String.h"
#include "platform/mfc/Win.h"

HINSTANCE AfxGetResourceHandle();                 // win32/WinApp.cpp
int AfxMessageBox(LPCSTR text, UINT type, UINT helpId = 0); // win32/WinApp.cpp

BOOL CString::LoadString(UINT id)
{
    // A string resource holds at most 65535 UTF-16 units; LoadStringA gives
    // them as code page 932, up to twice as many bytes.
    char buf[1024];
    int n = ::LoadStringA(AfxGetResourceHandle(), id, buf, sizeof buf);
    if (n <= 0) {
        Empty();
        return FALSE;
    }
    if (n < static_cast<int>(sizeof buf) - 1) {
        *this = CString(buf, n);
        return TRUE;
    }
    for (int size = 4096; size <= 131072; size *= 2) {
        n = ::LoadStringA(AfxGetResourceHandle(), id, GetBuffer(size), size);
        ReleaseBuffer(n > 0 ? n : 0);
        if (n < size - 1)
            break;
    }
    return n > 0;
}

int CException::ReportError(UINT type, UINT messageId) const
{
    char text[512];
    CString message;
    if (GetErrorMessage(text, sizeof text))
        message = text;
    else if (messageId)
        message.LoadString(messageId);
    if (message.IsEmpty())
        message = "予期しないエラーが発生しました。";
    return AfxMessageBox(message, type ? type : MB_OK | MB_ICONEXCLAMATION);
}
