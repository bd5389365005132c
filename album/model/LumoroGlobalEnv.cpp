/*
 * Sends the framework's memory warnings and error texts to one replaceable message-box function,
 * and starts the framework with the album's cache settings. warnMemory formats its text into a
 * local buffer, then shows it through the same pointer showError uses, so a function given to
 * setMessageBox receives both. That pointer belongs to the whole program, not to one environment
 * object.
 */
#include "album/model/LumoroGlobalEnv.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/base/PathRenderCache.h"
#include "framework/bitmap/base/RenderCache.h"
#include "framework/core/QZGlobal.h"
#include "framework/display/cache/DisplayConvert.h"

#include "platform/mfc/win32/AfxWin.h"

#include <cstdio>
#include <cstring>

namespace {

void systemBox(const char *text)
{
    CWnd *main = AfxGetMainWnd();
    ::MessageBoxA(main ? main->m_hWnd : nullptr, text, AfxGetAppName(), MB_OK);
}

LumoroGlobalEnv::MessageBoxFn messageBox = systemBox;

} // namespace

LumoroGlobalEnv::LumoroGlobalEnv() = default;
LumoroGlobalEnv::~LumoroGlobalEnv() = default;

LumoroGlobalEnv::MessageBoxFn LumoroGlobalEnv::setMessageBox(MessageBoxFn fn)
{
    MessageBoxFn previous = messageBox;
    // Null puts the system box back, so the pointer is never null and its callers need no test.
    messageBox = fn ? fn : systemBox;
    return previous;
}

void LumoroGlobalEnv::formatMemoryWarning(int kind, int level, int levels, char out[100])
{
    // An unknown kind, such as 3, leaves this empty string, which warnMemory takes as nothing to
    // show.
    out[0] = '\0';
    switch (kind) {
    case 0:
        std::snprintf(out, 100, "%s", "作業用メモリが不足しています。");
        break;
    case 1:
        std::snprintf(out, 100, "メモリ不足です。必要なデータを保護し終了して下さい。警告レベル=%d / %d\n", level,
                      levels);
        break;
    case 2:
        std::snprintf(out, 100, "%s", "メモリが極端に不足しています。ただちに終了して下さい。");
        break;
    default:
        break;
    }
}

void LumoroGlobalEnv::warnMemory(int kind, int level, int levels)
{
    char text[100];
    formatMemoryWarning(kind, level, levels, text);
    if (text[0])
        messageBox(text);
}

int LumoroGlobalEnv::releaseMemory(size_t) { return 0; }

void LumoroGlobalEnv::showError(const char *text) { messageBox(text ? text : ""); }

void startAlbumFramework(LumoroGlobalEnv &env)
{
    QZ::QZGlobal::init(&env, -1);
    if (QZ::displayCacheUnits() != 312)
        QZ::setDisplayCacheUnits(312);
    QZ::setRenderCacheBudget(125);
    QZ::setDraftRendering(1);
    QZ::setDisplayTileBudget(6000);
}
