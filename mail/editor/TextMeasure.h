#pragma once
// How the line layout measures text: the font of an attribute selected, its
// ascent, descent and average character width, and the advance of one
// character in it. GDI on the Windows tree (win32/GdiMeasure.cpp), fixed
// widths on the host tree (host/FixedMeasure.cpp); tests install their own.
// Used by one thread at a time (the view's layout thread or the
// user-interface thread, never both at once).
#include "mail/editor/FHTextAttr.h"

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Makes the font current (the previous one goes).
    virtual void selectFont(const FHText::Attr::FontSpec &font) = 0;
    // Of the current font.
    virtual void metrics(int *ascent, int *descent, int *averageWidth) = 0;
    // The cell advance of a character (a double-byte one as lead * 256 +
    // trail) in the current font; false when the system cannot tell.
    virtual bool advance(unsigned code, int *width) = 0;

    static TextMeasure *current();
    // Installs a measure (none: the tree's own) and returns the one before.
    static TextMeasure *install(TextMeasure *measure);
};

TextMeasure *defaultTextMeasure();
