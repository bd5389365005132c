// The host tree has no screen: pictures decode to their sizes but make no
// bitmaps, and there is no pictograph strip.
#include "mail/editor/EditorScreen.h"

EditorScreen *defaultEditorScreen() { return nullptr; }
