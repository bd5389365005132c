/*
 * Hands out the installed clipboard, or the tree's own when none is installed; an installed one is
 * never deleted here.
 */
#include "mail/skin/SkinClipboard.h"

namespace QZ {
namespace FWindow {

namespace {
SkinClipboard *gInstalled = nullptr;
}

SkinClipboard &skinClipboard() { return gInstalled ? *gInstalled : systemSkinClipboard(); }

SkinClipboard *setSkinClipboard(SkinClipboard *clipboard)
{
    SkinClipboard *previous = gInstalled;
    gInstalled = clipboard;
    return previous;
}

} // namespace FWindow
} // namespace QZ
