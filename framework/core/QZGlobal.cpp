/*
 * Holds the program-wide state: byte arithmetic tables, blend tables, processor switches, the
 * memory reserves and the environment that links the framework to its host. The constructor fills
 * the arithmetic tables, which the blend tables are later computed from on first request. init
 * then installs the environment, takes the reserves and sets the switches that its flags ask for.
 * Requests for messages, clipboard and fonts go through forwarders to the installed environment
 * and have a fixed answer while there is none.
 */
#include "framework/core/QZGlobal.h"

#include "framework/core/Err.h"
#include "framework/core/Memory.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace QZ {

QZGlobal theGlobal;

QZGlobal::Env *QZGlobal::env = nullptr;
void *QZGlobal::reserves[3] = {nullptr, nullptr, nullptr};
int QZGlobal::nextReserve = 0;
// init indexes this array at run time, which before C++17 needs a definition outside the class.
constexpr size_t QZGlobal::kReserveSizes[3];

// _Exit ends the process without running static destructors or exit handlers, so ~QZGlobal does
// not run on this path.
void (*terminateProcess)(int code) = &std::_Exit;

namespace {

// 255 - M(255 - a, 255 - b): the screen of a and b.
int screen(const QZGlobal &g, int a, int b) { return 255 - g.mulTable[255 - a][255 - b]; }

// floor(x / d) for a positive divisor.
int floorDivPos(int x, int d) { return x >= 0 ? x / d : -((-x + d - 1) / d); }

// Fills t with 256 rows of 256 results, a choosing the row and b the column: a = 2, b = 3 is entry
// 515. It reads mulTable and divTable, so g must be fully constructed.
void fillBlendTable(const QZGlobal &g, int which, uint8_t *t)
{
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const int m = g.mulTable[a][b];
            int v = 0;
            switch (which) {
            case QZGlobal::BlendMultiply:
                v = m;
                break;
            case QZGlobal::BlendScreenMix:
                // Moves from the product to the screen as a grows. a + a / 128 stretches 0..255 to
                // 0..256, so that a = 255 gives the full screen. For a = b = 128 the product is
                // 64, the screen 192 and the weight 129: 64 + 128 * 129 / 256 = 128.
                v = m + floorDivPos((screen(g, a, b) - m) * (a + a / 128), 256);
                break;
            case QZGlobal::BlendDodge:
                // Tested first so that 0 stays 0 even where b is 255. The next test catches every
                // result that would saturate, and leaves a divisor that is larger than a. For a =
                // 64, b = 128: m = 32, divTable[32][127] = 64, result 128.
                if (a == 0)
                    v = 0;
                else if (a >= 255 - b)
                    v = 255;
                else
                    v = a + g.divTable[m][255 - b];
                break;
            case QZGlobal::BlendSoftMix:
                // Both halves have weight 0 where they meet, so b = 127 and b = 128 leave a
                // unchanged; the weight reaches 128 at b = 0 and b = 255. The difference is
                // negative in this half, hence the floor division: a = 100, b = 64 gives 100 +
                // floor(-75 * 63 / 128) = 63.
                if (b < 128) {
                    const int k = 127 - b, w = k + k / 64;
                    v = a + floorDivPos((m - a) * w, 128);
                } else {
                    const int k = b - 128, w = k + k / 64;
                    v = a + floorDivPos((screen(g, a, b) - a) * w, 128);
                }
                break;
            case QZGlobal::BlendPower:
                // The exponent falls from 1.5 at b = 0, which darkens, to 0.5 at b = 255, which
                // brightens: a = 64 with b = 255 gives 127.
                v = static_cast<int>(255.0 * std::pow(a / 255.0, 1.5 - b / 255.0));
                break;
            }
            // Keeps the value in byte range, since the cast below would wrap it.
            if (v < 0)
                v = 0;
            if (v > 255)
                v = 255;
            t[a * 256 + b] = static_cast<uint8_t>(v);
        }
    }
}

} // namespace

QZGlobal::QZGlobal() : blendTables(), useMMX(0), useSSE(0), packThreshold(85)
{
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            mulTable[a][b] = static_cast<uint8_t>(a * b / 255);
            // A quotient of 1 or more saturates at 255. This also covers b = 0, so no division by
            // zero takes place.
            divTable[a][b] = b > a ? static_cast<uint8_t>(a * 255 / b) : 255;
        }
    }
    // The quotients run from 0x10000 to 0x1FFFE, so bit 16 is set in all of them and the cast
    // drops it. The entry for 0x8000 is 0xFFFE, the one for 0xFFFF is 0.
    for (uint32_t k = 0x8000; k <= 0xFFFF; ++k)
        recipTable[k - 0x8000] = static_cast<uint16_t>(0xFFFF0000u / k);
    std::memset(colorTableFile, 0, sizeof colorTableFile);
    std::strcpy(colorTableFile, "defaultCMM.qcm");
}

QZGlobal::~QZGlobal()
{
    // The reserves are static and shared by all instances, so only theGlobal may free them; the
    // blend tables belong to each object.
    if (this == &theGlobal) {
        for (void *&r : reserves) {
            if (r)
                systemAllocator().free(r);
            r = nullptr;
        }
    }
    for (uint8_t *&t : blendTables) {
        delete[] t;
        t = nullptr;
    }
}

int QZGlobal::init(Env *e, int flags)
{
    // Set before anything can fail, because the reserve failure below is reported through it.
    env = e;
    if (flags & InitReserves) {
        for (int i = 0; i < 3; ++i)
            reserves[i] = systemAllocator().alloc(kReserveSizes[i]);
        // The reserves are held all three or not at all; one refusal gives back those already
        // taken and clears their slots.
        if (!reserves[0] || !reserves[1] || !reserves[2]) {
            for (void *&r : reserves) {
                if (r)
                    systemAllocator().free(r);
                r = nullptr;
            }
            // Without its reserves the program cannot promise to save the
            // user's work: say so and stop with a failure code.
            if (env)
                env->warnMemory(2, 0, 0);
            terminateProcess(1);
            return theGlobal.useMMX; // only reached when a test replaced the seam
        }
    }
    if (flags & InitColorTables)
        initColorTables();
    if ((flags & InitMMX) && (cpuFeatures() & (1u << 23)))
        theGlobal.useMMX = 1;
    // The switches are only ever turned on here; a later call without a flag leaves them as they
    // are.
    if (flags & InitSSE) {
        const uint32_t f = cpuFeatures();
        if ((f & (1u << 9)) && probeSSE() && (f & (1u << 25))) {
            theGlobal.useSSE = 1;
            enableFlushToZero();
        }
    }
    return theGlobal.useMMX;
}

// Returns null for an index outside the five tables. The table stays owned by theGlobal, and later
// calls return the same pointer.
const uint8_t *QZGlobal::blendTable(int which)
{
    if (which < 0 || which >= 5)
        return nullptr;
    uint8_t *&slot = theGlobal.blendTables[which];
    if (!slot) {
        uint8_t *t = new uint8_t[65536];
        fillBlendTable(theGlobal, which, t);
        // Stored only once filled: if the allocation throws, the slot stays null and the next call
        // tries again.
        slot = t;
    }
    return slot;
}

// The code is cast without a range check and is caught as Err.
void QZGlobal::throwError(int code) { throw static_cast<Err>(code); }

// Only the low eight bits of b choose the row, so 0x1FF reads row 0xFF.
void QZGlobal::expandBits8(unsigned b, uint8_t out[8]) { std::memcpy(out, bits8Table.v[b & 0xFF], 8); }
void QZGlobal::expandBits16(unsigned b, uint16_t out[8]) { std::memcpy(out, bits16Table.v[b & 0xFF], 16); }

// ---- Environment defaults ------------------------------------------------

QZGlobal::Env::~Env() = default;
void QZGlobal::Env::showMessage(const char *) {}
// With no one to ask, the default answer is yes.
bool QZGlobal::Env::askYesNo(const char *) { return true; }

// The text is built in a stack buffer, as this runs when memory is short. Only kind 1 uses level
// and levels, and an unknown kind shows nothing. The result goes to showError, whose default does
// nothing.
void QZGlobal::Env::warnMemory(int kind, int level, int levels)
{
    // Room for the longest text in UTF-8 too (the host build's literals).
    char text[256];
    switch (kind) {
    case 0:
        std::snprintf(text, sizeof text, "%s", "作業用メモリが不足しています。");
        break;
    case 1:
        std::snprintf(text, sizeof text, "メモリ不足です。必要なデータを保護し終了して下さい。警告レベル=%d / %d\n", level,
                      levels);
        break;
    case 2:
        std::snprintf(text, sizeof text, "%s", "メモリが極端に不足しています。ただちに終了して下さい。");
        break;
    default:
        return;
    }
    showError(text);
}

int QZGlobal::Env::releaseMemory(size_t) { return 0; }
void QZGlobal::Env::showError(const char *) {}
FBitmap *QZGlobal::Env::textToMask(const char *, int, int) { return nullptr; }
uint32_t QZGlobal::Env::tickCount() { return 0; }
bool QZGlobal::Env::isCapsLock() { return false; }
int QZGlobal::Env::translateKey(int) { return 0; }
void QZGlobal::Env::clearClipboard(void *) {}
bool QZGlobal::Env::isClipboardBitmap() { return false; }
FBitmap *QZGlobal::Env::pasteBitmap(void *, bool) { return nullptr; }
void QZGlobal::Env::copyBitmap(FBitmap *, void *, bool) {}
void QZGlobal::Env::renderClipboardBitmap(FBitmap *, unsigned) {}
bool QZGlobal::Env::getClipboardBitmapInfo(void *, int *, int *, int *) { return false; }
void QZGlobal::Env::copyStrokes(FStroke::Basis *, void *, bool) {}
FStroke::Basis *QZGlobal::Env::pasteStrokes(void *, bool) { return nullptr; }
void QZGlobal::Env::renderClipboardStrokes(FStroke::Basis *, unsigned) {}
bool QZGlobal::Env::isClipboardStrokes() { return false; }
void QZGlobal::Env::copyText(const char *) {}
char *QZGlobal::Env::pasteText(void *) { return nullptr; }
bool QZGlobal::Env::isClipboardText() { return false; }
bool QZGlobal::Env::isClipboardOwn() { return false; }
bool QZGlobal::Env::isJapaneseFont(const char *) { return false; }
int QZGlobal::Env::selectFont(const char *, int, bool, int, bool) { return 0; }
bool QZGlobal::Env::getGlyphBitmap(int, AlignedBuf *, int *, int *, int *, int[2], int *) { return false; }
void QZGlobal::Env::getGlyphOutline(unsigned, TmpPolyPolygon<float> *, float *, int) {}
void QZGlobal::Env::getTextExtent(int *, int *, const char *, int) {}
bool QZGlobal::Env::getTextMetrics(TextMetrics *) { return false; }
bool QZGlobal::Env::openFileDialog(char *, int, int, int, int) { return false; }

// ---- Forwarders ----------------------------------------------------------

void QZGlobal::showMessage(const char *text)
{
    // env is null until init installs one. Without it the forwarders answer as the Env defaults
    // do, with 0, false, null or no action; selectFont is the exception.
    if (env)
        env->showMessage(text);
}
void QZGlobal::showError(const char *text)
{
    if (env)
        env->showError(text);
}
uint32_t QZGlobal::tickCount() { return env ? env->tickCount() : 0; }
bool QZGlobal::isCapsLock() { return env ? env->isCapsLock() : false; }
int QZGlobal::translateKey(int key) { return env ? env->translateKey(key) : 0; }
bool QZGlobal::isClipboardBitmap() { return env ? env->isClipboardBitmap() : false; }
FBitmap *QZGlobal::pasteBitmap(void *owner, bool force) { return env ? env->pasteBitmap(owner, force) : nullptr; }
void QZGlobal::copyBitmap(FBitmap *bitmap, void *owner, bool offer)
{
    if (env)
        env->copyBitmap(bitmap, owner, offer);
}
bool QZGlobal::getClipboardBitmapInfo(void *owner, int *w, int *h, int *dpi)
{
    // When this is false for want of an environment, the outputs have not been written.
    return env ? env->getClipboardBitmapInfo(owner, w, h, dpi) : false;
}
void QZGlobal::copyStrokes(FStroke::Basis *doc, void *owner, bool offer)
{
    if (env)
        env->copyStrokes(doc, owner, offer);
}
FStroke::Basis *QZGlobal::pasteStrokes(void *owner, bool force) { return env ? env->pasteStrokes(owner, force) : nullptr; }
void QZGlobal::renderClipboardStrokes(FStroke::Basis *doc, unsigned format)
{
    if (env)
        env->renderClipboardStrokes(doc, format);
}
bool QZGlobal::isClipboardStrokes() { return env ? env->isClipboardStrokes() : false; }
void QZGlobal::copyText(const char *text)
{
    if (env)
        env->copyText(text);
}
char *QZGlobal::pasteText(void *owner) { return env ? env->pasteText(owner) : nullptr; }
bool QZGlobal::isClipboardText() { return env ? env->isClipboardText() : false; }
bool QZGlobal::isClipboardOwn() { return env ? env->isClipboardOwn() : false; }
bool QZGlobal::isJapaneseFont(const char *face) { return env ? env->isJapaneseFont(face) : false; }
int QZGlobal::selectFont(const char *face, int height, bool italic, int tolerance, bool bold)
{
    // A tolerance of 0 stands for 3. Without an environment the adjusted tolerance itself is
    // returned, so 0 comes back as 3.
    if (tolerance == 0)
        tolerance = 3;
    return env ? env->selectFont(face, height, italic, tolerance, bold) : tolerance;
}
bool QZGlobal::getGlyphBitmap(int code, AlignedBuf *glyph, int *width, int *rowBytes, int *height, int origin[2],
                              int *advance)
{
    return env ? env->getGlyphBitmap(code, glyph, width, rowBytes, height, origin, advance) : false;
}
void QZGlobal::getGlyphOutline(unsigned code, TmpPolyPolygon<float> *polygons, float *advance, int mode)
{
    if (env)
        env->getGlyphOutline(code, polygons, advance, mode);
}
void QZGlobal::getTextExtent(int *width, int *height, const char *text, int unused)
{
    *width = 0;
    *height = 0;
    // Both sizes are already 0 here, so the caller reads an empty extent when there is no
    // environment or it writes nothing. Neither pointer may be null.
    if (env)
        env->getTextExtent(width, height, text, unused);
}
bool QZGlobal::getTextMetrics(TextMetrics *out) { return env ? env->getTextMetrics(out) : false; }

} // namespace QZ
