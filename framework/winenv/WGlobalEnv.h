#pragma once
#include "framework/core/GlyphCache.h"
#include "framework/core/QZGlobal.h"

#include <windows.h>

namespace QZ {

// The Windows environment: message boxes, keys, clock, fonts and glyph
// outlines, the file-open dialog and the clipboard. The program builds one
// (its own subclass) at start-up and hands it to QZGlobal::init. While it
// lives every floating-point exception is masked. One calling thread: the
// user-interface thread, whose main window owns the message boxes.
class WGlobalEnv : public QZGlobal::Env {
public:
    WGlobalEnv();
    ~WGlobalEnv() override;
    WGlobalEnv(const WGlobalEnv &) = delete;
    WGlobalEnv &operator=(const WGlobalEnv &) = delete;

    // A box owned by the application's main window; nothing (false) when
    // there is none.
    void showMessage(const char *text) override;
    bool askYesNo(const char *text) override;
    void showError(const char *text) override;

    bool isCapsLock() override;
    // Tab, Shift, Control, the page and arrow keys; 0 for every other key.
    int translateKey(int systemKey) override;
    uint32_t tickCount() override;

    // Fonts and glyphs.
    int selectFont(const char *face, int height, bool italic, int tolerance, bool bold) override;
    bool isJapaneseFont(const char *face) override;
    void getTextExtent(int *width, int *height, const char *text, int unused) override;
    bool getTextMetrics(TextMetrics *out) override;
    // False, with every output zeroed (a given buffer emptied), when the
    // system has no bitmap for the code.
    bool getGlyphBitmap(int code, AlignedBuf *glyph, int *width, int *rowBytes, int *height, int origin[2],
                        int *advance) override;
    void getGlyphOutline(unsigned code, TmpPolyPolygon<float> *polygons, float *advance, int mode) override;
    // An 8-bit mask of the text in the screen's default font; the caller owns it.
    FBitmap *textToMask(const char *text, int a, int b) override;
    // The open dialog; on OK the chosen path, cut to pathSize - 1 bytes and
    // terminated, goes into path (pathSize <= 0 gives false, path untouched).
    bool openFileDialog(char *path, int pathSize, int b, int c, int d) override;

    // Clipboard.
    void clearClipboard(void *owner) override;
    bool isClipboardBitmap() override;
    bool isClipboardStrokes() override;
    bool isClipboardText() override;
    bool isClipboardOwn() override;
    void copyBitmap(FBitmap *bitmap, void *owner, bool offerPrivate) override;
    void renderClipboardBitmap(FBitmap *bitmap, unsigned format) override;
    FBitmap *pasteBitmap(void *owner, bool forceSystem) override;
    bool getClipboardBitmapInfo(void *owner, int *width, int *height, int *dpi) override;
    void copyStrokes(FStroke::Basis *doc, void *owner, bool offer) override;
    void renderClipboardStrokes(FStroke::Basis *doc, unsigned format) override;
    FStroke::Basis *pasteStrokes(void *owner, bool force) override;
    void copyText(const char *text) override;
    char *pasteText(void *owner) override;

    // The font keys of the last selectFont (mode 0 and mode 1) and its
    // curve tolerance (3 for a tolerance of 0).
    const GlyphFontKey &fontKey(int mode) const { return keys[mode ? 1 : 0]; }
    int curveTolerance() const { return tolerance; }
    HFONT font() const { return currentFont; }

    // The registered clipboard formats (process-wide).
    static UINT formatQZF;
    static UINT formatFlagQZF;
    static UINT formatStrokes;
    // "Morlang::ThereadID%d" of the application's thread, registered on
    // first use.
    static UINT ownFormat();

    // A CF_DIB block (40-byte header, bottom-up 24-bit rows) of the bitmap
    // over white; null when the block cannot be had.
    static HGLOBAL makeDibBlock(FBitmap *bitmap);
    // The bitmap of a CF_DIB block of size bytes; none for a block the
    // reader refuses.
    static FBitmap *bitmapFromDib(const uint8_t *block, size_t size);

    int privateFormat;
    unsigned savedFpMasks;

protected:
    // The system's glyph call (GetGlyphOutline with the identity transform
    // on the screen with the current font); GDI_ERROR when it fails. A seam
    // for tests that need glyphs the fonts at hand always have.
    virtual DWORD systemGlyph(UINT code, UINT format, GLYPHMETRICS *metrics, DWORD size, void *buffer);

private:
    HFONT currentFont;
    uint8_t bold;
    int tolerance;
    GlyphFontKey keys[2];
};

// A private clipboard format named by the pattern (a text with one %d) with
// the identifier of the application's main thread (the current thread's
// without an application), registered on the first call for the pattern and
// kept; later calls return it at once. So another running instance of a
// program never takes the format for its own.
UINT registerThreadClipboardFormat(const char *pattern);

} // namespace QZ
