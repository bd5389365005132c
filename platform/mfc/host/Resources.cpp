// The host tree has no resources and no message boxes.
#include "platform/mfc/Exception.h"
#include "platform/mfc/String.h"

#include <cstdio>

BOOL CString::LoadString(UINT)
{
    Empty();
    return FALSE;
}

int CException::ReportError(UINT, UINT) const
{
    char text[512];
    if (GetErrorMessage(text, sizeof text))
        std::fprintf(stderr, "%s\n", text);
    return 1; // IDOK
}
