#pragma once
// The one place that decides how windows.h is included by our code.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef STRICT
#define STRICT
#endif
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

// Win32 names that are macros but also members of the class library
// (CString::LoadString, CTime::GetCurrentTime, CFile::GetFileTitle): the
// macros go, so that a member means the same in every translation unit.
#include "platform/mfc/WinNames.h"
#include "platform/mfc/Types.h"
