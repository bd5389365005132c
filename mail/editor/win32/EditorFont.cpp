/*
 * Builds a GDI font from a font rule at GDI's default width; the caller owns the handle and must
 * delete it.
 */
#include "mail/editor/win32/EditorFont.h"

HFONT createEditorFont(const FHText::Attr::FontSpec &f)
{
    return ::CreateFontA(f.height, 0, 0, 0, f.weight, f.italic ? TRUE : FALSE, FALSE, FALSE,
                         static_cast<DWORD>(f.charSet), static_cast<DWORD>(f.outPrecision),
                         static_cast<DWORD>(f.clipPrecision), static_cast<DWORD>(f.quality),
                         static_cast<DWORD>(f.pitchAndFamily), f.face);
}
