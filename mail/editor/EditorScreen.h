#pragma once
// The decorated text editor's screen objects: the pictures' screen bitmaps,
// the tiled background and the pictograph strip (bitmap resource 136). GDI
// on the Windows tree (win32/EditorScreenGdi.cpp); none on the host tree,
// where the model, its undo and its files run without them (tests install
// their own). Handles are the system's bitmaps, opaque here.

namespace QZ {
class AlignedBuf;
class SkinPlaneSet;
} // namespace QZ

class EditorScreen {
public:
    virtual ~EditorScreen() = default;
    // A bitmap compatible with the screen holding the three planes (red,
    // green, blue) at their size; none on failure.
    virtual void *bitmapFromPlanes(const QZ::SkinPlaneSet &planes) = 0;
    // A bitmap of (width * nx) x (height * ny) filled with copies of the
    // width x height bitmap; none on failure.
    virtual void *tileBitmap(void *bitmap, int width, int height, int nx, int ny) = 0;
    // The 3360 x 16 one-bit strip of the 210 pictograph glyphs; none when the
    // program has no such resource.
    virtual void *loadPictographStrip() = 0;
    virtual void deleteBitmap(void *bitmap) = 0;
    // The width x height bitmap as a JPEG stream; false on failure.
    virtual bool encodeBitmap(void *bitmap, int width, int height, QZ::AlignedBuf &out) = 0;
    // A screen bitmap of a JPEG stream of size bytes, with its size; none on
    // failure.
    virtual void *bitmapFromJpeg(const void *bytes, int size, int *width, int *height) = 0;

    // The screen in use: the tree's own unless a test installed another.
    static EditorScreen *current();
    // Installs a screen (none: the tree's own) and returns the one before.
    static EditorScreen *install(EditorScreen *screen);
};

// The tree's own screen: GDI on the Windows tree, none on the host tree.
EditorScreen *defaultEditorScreen();
