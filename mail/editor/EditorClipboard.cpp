#include "mail/editor/EditorClipboard.h"

namespace {

EditorClipboard *installed = nullptr;

} // namespace

EditorClipboard *EditorClipboard::current()
{
    if (!installed)
        installed = defaultEditorClipboard();
    return installed;
}

EditorClipboard *EditorClipboard::install(EditorClipboard *clipboard)
{
    EditorClipboard *old = current();
    installed = clipboard ? clipboard : defaultEditorClipboard();
    return old;
}
