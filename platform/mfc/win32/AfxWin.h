#pragma once
// The Win32 part of the class library: application, windows, message maps
// and command routing, frames, dialogs, controls, menus and GDI.
#include "platform/mfc/win32/Bars.h"
#include "platform/mfc/win32/CmdTarget.h"
#include "platform/mfc/win32/Controls.h"
#include "platform/mfc/win32/Dialog.h"
#include "platform/mfc/win32/Doc.h"
#include "platform/mfc/win32/ColorDialog.h"
#include "platform/mfc/win32/FileDialog.h"
#include "platform/mfc/win32/FrameWnd.h"
#include "platform/mfc/win32/Gdi.h"
#include "platform/mfc/win32/Ids.h"
#include "platform/mfc/win32/Menu.h"
#include "platform/mfc/win32/Print.h"
#include "platform/mfc/win32/Sync.h"
#include "platform/mfc/win32/WinApp.h"
#include "platform/mfc/win32/Wnd.h"
