#include "mail/editor/EditorScreen.h"

namespace {

EditorScreen *installed = nullptr;
bool chosen = false;

} // namespace

EditorScreen *EditorScreen::current()
{
    if (!chosen) {
        installed = defaultEditorScreen();
        chosen = true;
    }
    return installed;
}

EditorScreen *EditorScreen::install(EditorScreen *screen)
{
    EditorScreen *old = current();
    installed = screen ? screen : defaultEditorScreen();
    return old;
}
