#pragma once
#include "mail/editor/FHTextAttr.h"

#include <windows.h>

// The system font of an attribute's font rule; none when it cannot be made.
HFONT createEditorFont(const FHText::Attr::FontSpec &font);
