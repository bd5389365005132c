#include "mail/editor/EditorScreen.h"

#include "mail/editor/Seam.h"

EditorScreen *EditorScreen::current() { return Seam<EditorScreen, defaultEditorScreen>::current(); }

EditorScreen *EditorScreen::install(EditorScreen *replacement)
{
    return Seam<EditorScreen, defaultEditorScreen>::install(replacement);
}
