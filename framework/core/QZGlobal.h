#pragma once
#include <cstddef>
#include <cstdint>

namespace QZ {

class FBitmap;
class ColorTableSet;
class AlignedBuf;
template <typename T> struct TmpPoint;
template <typename T> class TmpPolyPolygon;
namespace FStroke { class Basis; }

// Bit expansion: entry b holds, for the bits of b from the most significant
// down, 0xFF (0xFFFF) for a set bit and 0 for a clear one.
struct Bits8Table {
    uint8_t v[256][8];
    constexpr Bits8Table() : v()
    {
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < 8; ++i)
                v[b][i] = (b & (0x80 >> i)) ? 0xFF : 0x00;
    }
};
struct Bits16Table {
    uint16_t v[256][8];
    constexpr Bits16Table() : v()
    {
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < 8; ++i)
                v[b][i] = (b & (0x80 >> i)) ? 0xFFFF : 0x0000;
    }
};
inline constexpr Bits8Table bits8Table{};
inline constexpr Bits16Table bits16Table{};

// Font metrics as the environment reports them.
struct TextMetrics {
    int height;
    int ascent;
    int descent;
};

// The framework's one global object: lookup tables read by the pixel code,
// the processor switches, and the environment through which every platform
// service is reached. Built by static initialisation; `init` runs once at
// start-up. Process-wide and unlocked: one calling thread.
class QZGlobal {
public:
    // The environment interface. The framework reaches it only through the
    // static forwarders below, which answer 0, false or none while no
    // environment is set. The default bodies are the ones given here.
    class Env {
    public:
        virtual ~Env();
        virtual void showMessage(const char *text);
        virtual bool askYesNo(const char *text);
        // kind 0: work memory short, 1: level warning, 2: final warning.
        virtual void warnMemory(int kind, int level, int levels);
        // Non-zero: memory was freed, the allocation is retried.
        virtual int releaseMemory(size_t requested);
        virtual void showError(const char *text);
        virtual FBitmap *textToMask(const char *text, int a, int b);
        virtual uint32_t tickCount();
        virtual bool isCapsLock();
        virtual int translateKey(int systemKey);
        virtual void clearClipboard(void *owner);
        virtual bool isClipboardBitmap();
        virtual FBitmap *pasteBitmap(void *owner, bool forceSystem);
        virtual void copyBitmap(FBitmap *bitmap, void *owner, bool offerPrivate);
        virtual void renderClipboardBitmap(FBitmap *bitmap, unsigned format);
        virtual bool getClipboardBitmapInfo(void *owner, int *width, int *height, int *dpi);
        virtual void copyStrokes(FStroke::Basis *doc, void *owner, bool offer);
        virtual FStroke::Basis *pasteStrokes(void *owner, bool force);
        virtual void renderClipboardStrokes(FStroke::Basis *doc, unsigned format);
        virtual bool isClipboardStrokes();
        virtual void copyText(const char *text);
        // The caller owns the text (free with operator delete[]).
        virtual char *pasteText(void *owner);
        virtual bool isClipboardText();
        virtual bool isClipboardOwn();
        virtual bool isJapaneseFont(const char *face);
        virtual int selectFont(const char *face, int height, bool italic, int tolerance, bool bold);
        virtual bool getGlyphBitmap(int code, AlignedBuf *glyph, int *width, int *rowBytes, int *height,
                                    int origin[2], int *advance);
        virtual void getGlyphOutline(unsigned code, TmpPolyPolygon<float> *polygons, float *advance, int mode);
        virtual void getTextExtent(int *width, int *height, const char *text, int unused);
        virtual bool getTextMetrics(TextMetrics *out);
        // The chosen path into path, which holds pathSize bytes.
        virtual bool openFileDialog(char *path, int pathSize, int b, int c, int d);
        // Fills the set from the file named by the global's colorTableFile,
        // looked up beside the program; a failed read leaves the set's
        // `loaded` flag clear.
        virtual void loadColorTables(QZGlobal *global, ColorTableSet *set);
    };

    enum BlendTableKind {
        BlendMultiply = 0,
        BlendScreenMix = 1,
        BlendDodge = 2,
        BlendSoftMix = 3,
        BlendPower = 4,
    };

    enum InitFlags {
        InitMMX = 1,
        InitSSE = 4,
        InitReserves = 0x1000,
        InitColorTables = 0x2000,
    };

    static constexpr size_t kReserveSizes[3] = {3000000, 2000000, 1000000};

    QZGlobal();
    ~QZGlobal();
    QZGlobal(const QZGlobal &) = delete;
    QZGlobal &operator=(const QZGlobal &) = delete;

    // Entry k - 0x8000 for divisors k in 0x8000..0xFFFF: the low 16 bits of
    // 0xFFFF0000 / k (the quotient's leading bit is implied), so that
    // a * 65535 / k = a + ((a * entry) >> 16).
    uint16_t recipTable[32768];
    uint8_t mulTable[256][256];  // [a][b] = a * b / 255
    uint8_t divTable[256][256];  // [a][b] = a * 255 / b when b > a, else 255
    uint8_t *blendTables[5];     // built on first request; owned
    char colorTableFile[256];
    int useMMX;
    int useSSE;
    int packThreshold;           // percent: a tile stays packed below this ratio

    // Process-wide allocator state.
    static Env *env;
    static void *reserves[3];
    static int nextReserve;

    // Start-up: stores the environment, then by flag allocates the reserve
    // blocks (ending the process with a message when they cannot be had),
    // builds the colour conversion and sets the processor switches. Returns
    // useMMX.
    static int init(Env *env, int flags);

    // One of the five blend tables (65536 bytes, [a * 256 + b]), built on
    // first use and then returned unchanged; null for any other selector.
    static const uint8_t *blendTable(int which);

    [[noreturn]] static void throwError(int code);

    static void expandBits8(unsigned b, uint8_t out[8]);
    static void expandBits16(unsigned b, uint16_t out[8]);

    // Builds the colour conversion from the colour-table file. When the file
    // is missing or bad the tables come from the formulas the file is made
    // from, and the failure is shown once through showError. Throws
    // ErrNoMemory when the tables cannot be allocated.
    static void initColorTables();

    // Forwarders to the environment.
    static void showMessage(const char *text);
    static void showError(const char *text);
    static uint32_t tickCount();
    static bool isCapsLock();
    static int translateKey(int systemKey);
    static bool isClipboardBitmap();
    static FBitmap *pasteBitmap(void *owner, bool forceSystem);
    static void copyBitmap(FBitmap *bitmap, void *owner, bool offerPrivate);
    static bool getClipboardBitmapInfo(void *owner, int *width, int *height, int *dpi);
    static void copyStrokes(FStroke::Basis *doc, void *owner, bool offer);
    static FStroke::Basis *pasteStrokes(void *owner, bool force);
    static void renderClipboardStrokes(FStroke::Basis *doc, unsigned format);
    static bool isClipboardStrokes();
    static void copyText(const char *text);
    static char *pasteText(void *owner);
    static bool isClipboardText();
    static bool isClipboardOwn();
    static bool isJapaneseFont(const char *face);
    // A tolerance of 0 becomes 3; without an environment returns the tolerance.
    static int selectFont(const char *face, int height, bool italic, int tolerance, bool bold);
    static bool getGlyphBitmap(int code, AlignedBuf *glyph, int *width, int *rowBytes, int *height,
                               int origin[2], int *advance);
    static void getGlyphOutline(unsigned code, TmpPolyPolygon<float> *polygons, float *advance, int mode);
    // Both outputs are set to 0 before the environment is asked.
    static void getTextExtent(int *width, int *height, const char *text, int unused);
    static bool getTextMetrics(TextMetrics *out);

};

extern QZGlobal theGlobal;

// The processor feature word (EDX of identification leaf 1) on a 586-class
// processor, else 0.
uint32_t cpuFeatures();
// True when SSE instructions can run.
bool probeSSE();
// Flush-to-zero with every SSE exception masked (ORs 0x9FBF into MXCSR).
void enableFlushToZero();
// Ends the process at once with the given exit code (a test seam).
extern void (*terminateProcess)(int code);

} // namespace QZ
