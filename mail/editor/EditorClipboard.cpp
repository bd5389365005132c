#include "mail/editor/EditorClipboard.h"

#include "mail/editor/Seam.h"

EditorClipboard *EditorClipboard::current() { return Seam<EditorClipboard, defaultEditorClipboard>::current(); }

EditorClipboard *EditorClipboard::install(EditorClipboard *replacement)
{
    return Seam<EditorClipboard, defaultEditorClipboard>::install(replacement);
}
