// Clipboard transfer under Wine, in one process and with a second Wine
// process (winenv_clipboard_helper) on the other side.
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/Dib.h"
#include "framework/core/Err.h"
#include "framework/core/LittleEndian.h"
#include "framework/winenv/WGlobalEnv.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitMesh.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;

namespace {

// The environment and document that ownerProc works with. A window procedure receives no fixture
// pointer, so SetUp publishes the environment here and TearDown clears it before the object is
// freed.
WGlobalEnv *theEnv = nullptr;
// Set by a test before it copies strokes and cleared before the document dies, because a request
// for the data can arrive at any time in between.
FStroke::Basis *offeredDoc = nullptr;

// The owner window answers the system's requests for announced formats.
LRESULT CALLBACK ownerProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The system sends this while some process is inside GetClipboardData for a format that was
    // announced without data; wp is the format wanted. The data has to be on the clipboard before
    // this returns.
    if (msg == WM_RENDERFORMAT && theEnv) {
        try { // nothing may leave a window procedure
            if (wp == WGlobalEnv::formatStrokes)
                theEnv->renderClipboardStrokes(offeredDoc, static_cast<unsigned>(wp));
        } catch (...) {
        }
        return 0;
    }
    return ::DefWindowProcA(wnd, msg, wp, lp);
}

// Gives each test a fresh environment, a window that is never shown and an empty clipboard. The
// helpers reach the clipboard through the system directly, so the environment's copy and paste are
// checked against an independent reader and writer.
class Clipboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.reset(new WGlobalEnv);
        theEnv = env.get();
        // The class stays registered after the first test of the process. Later registrations fail
        // and the window is made from the existing class, so only the window itself is checked.
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ownerProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "QZClipboardTestOwner";
        ::RegisterClassA(&wc);
        wnd = ::CreateWindowA("QZClipboardTestOwner", "owner", 0, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                              nullptr);
        ASSERT_NE(wnd, nullptr);
        env->clearClipboard(wnd);
    }
    void TearDown() override
    {
        // Emptied while the window and the environment still exist, so that no announced format is
        // left for a window that is about to go.
        env->clearClipboard(wnd);
        ::DestroyWindow(wnd);
        theEnv = nullptr;
        env.reset();
    }

    // A 100 x 50 RGB bitmap with a pattern in every channel.
    static std::unique_ptr<FBitmapRGB> pattern(int w = 100, int h = 50)
    {
        std::unique_ptr<FBitmapRGB> b(new FBitmapRGB(w, h, 1, 8, true));
        std::vector<uint16_t> r(static_cast<size_t>(w)), g(r), bl(r);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Times 257 repeats the byte in both halves of the 16-bit sample: 198 becomes
                // 50886, and 50886 >> 8 is 198 again. That is how rgbOf gets the exact byte back.
                r[static_cast<size_t>(x)] = static_cast<uint16_t>(((x * 2) & 0xFF) * 257);
                g[static_cast<size_t>(x)] = static_cast<uint16_t>(((y * 5) & 0xFF) * 257);
                bl[static_cast<size_t>(x)] = static_cast<uint16_t>(((x + y) & 0xFF) * 257);
            }
            uint16_t *planes[3] = {r.data(), g.data(), bl.data()};
            b->writeSpan(FBitmap::Point(0, y), w, planes, false);
        }
        return b;
    }
    // The bytes expected from pattern(), computed without a bitmap: top row first, R, G, B per
    // pixel. Pixel (10, 3) is 20, 15, 13. The formulas here and in pattern() must change together.
    static std::vector<uint8_t> patternRGB(int w = 100, int h = 50)
    {
        std::vector<uint8_t> v;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                v.insert(v.end(), {static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 5),
                                   static_cast<uint8_t>(x + y)});
        return v;
    }
    // Reads any bitmap row by row into the layout of patternRGB, keeping the high byte of each
    // sample.
    static std::vector<uint8_t> rgbOf(FBitmap *b)
    {
        std::vector<uint8_t> v;
        std::vector<uint16_t> r(static_cast<size_t>(b->width)), g(r), bl(r);
        uint16_t *planes[3] = {r.data(), g.data(), bl.data()};
        for (int y = 0; y < b->height; ++y) {
            b->readSpan(FBitmap::Point(0, y), b->width, planes);
            for (int x = 0; x < b->width; ++x)
                v.insert(v.end(), {static_cast<uint8_t>(r[static_cast<size_t>(x)] >> 8),
                                   static_cast<uint8_t>(g[static_cast<size_t>(x)] >> 8),
                                   static_cast<uint8_t>(bl[static_cast<size_t>(x)] >> 8)});
        }
        return v;
    }
    // The CF_DIB block now on the clipboard.
    std::string dibBlock()
    {
        // Stays empty when the clipboard cannot be opened or holds no DIB, which the callers
        // notice as a wrong size.
        std::string out;
        if (!::OpenClipboard(wnd))
            return out;
        if (HANDLE h = ::GetClipboardData(CF_DIB)) {
            const char *p = static_cast<const char *>(::GlobalLock(h));
            // Copied before the clipboard is closed: the handle belongs to the clipboard, so it is
            // neither kept nor freed here.
            out.assign(p, ::GlobalSize(h));
            ::GlobalUnlock(h);
        }
        ::CloseClipboard();
        return out;
    }
    void putDib(const std::string &block)
    {
        // Opening with our window and then emptying makes that window the clipboard's owner, which
        // SetClipboardData needs. A failed assertion leaves only this helper, not the calling
        // test.
        ASSERT_TRUE(::OpenClipboard(wnd));
        ::EmptyClipboard();
        // Clipboard memory has to be a movable global block.
        HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, block.size());
        std::memcpy(::GlobalLock(h), block.data(), block.size());
        ::GlobalUnlock(h);
        // From here on the system owns the block, so there is no GlobalFree.
        ASSERT_NE(::SetClipboardData(CF_DIB, h), nullptr);
        ::CloseClipboard();
    }

    std::unique_ptr<WGlobalEnv> env;
    HWND wnd = nullptr;
};

TEST_F(Clipboard, BitmapGoesAsA24BitDib)
{
    auto bitmap = pattern();
    // Pixels per metre expected for each dpi. They lie slightly below the exact conversion: 300 /
    // 0.0254 is 11811.02 but 11808 is expected, and 72 gives 2834.6 against 2833. A resolution of
    // 0 has its own value, 2834.
    const struct {
        int dpi;
        uint32_t ppm;
    } cases[] = {{0, 2834}, {72, 2833}, {300, 11808}};
    for (const auto &c : cases) {
        bitmap->setResolution(c.dpi);
        env->copyBitmap(bitmap.get(), wnd, false);
        EXPECT_TRUE(env->isClipboardBitmap());
        EXPECT_TRUE(env->isClipboardOwn());
        const std::string block = dibBlock();
        // A 40-byte header without a palette, then 50 rows of 300 bytes. 3 * 100 is already a
        // multiple of four, so the rows need no padding.
        ASSERT_EQ(block.size(), 40u + 300u * 50u) << c.dpi;
        const uint8_t *p = reinterpret_cast<const uint8_t *>(block.data());
        // Fields of BITMAPINFOHEADER by offset: its size, width, height, bits per pixel at 14,
        // image size at 20, then horizontal and vertical pixels per metre. A positive height means
        // the bottom row is stored first.
        EXPECT_EQ(LE::get32(p), 40u);
        EXPECT_EQ(LE::get32(p + 4), 100u);
        EXPECT_EQ(LE::get32(p + 8), 50u);
        EXPECT_EQ(LE::get16(p + 14), 24);
        EXPECT_EQ(LE::get32(p + 20), 15000u);
        EXPECT_EQ(LE::get32(p + 24), c.ppm) << c.dpi;
        EXPECT_EQ(LE::get32(p + 28), c.ppm) << c.dpi;
        // Bottom-up BGR rows.
        const std::vector<uint8_t> want = patternRGB();
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x) {
                // Picture row 0 is the last one stored, so pixel (0, 0) is at 40 + 300 * 49 =
                // 14740.
                const uint8_t *px = p + 40 + 300 * (49 - y) + 3 * x;
                const uint8_t *w = &want[static_cast<size_t>(3 * (y * 100 + x))];
                ASSERT_EQ(px[2], w[0]);
                ASSERT_EQ(px[1], w[1]);
                ASSERT_EQ(px[0], w[2]);
            }
    }
}

TEST_F(Clipboard, OwnContentIsNotPastedUnlessForced)
{
    auto bitmap = pattern();
    bitmap->setResolution(300);
    env->copyBitmap(bitmap.get(), wnd, true);
    EXPECT_EQ(env->pasteBitmap(wnd, false), nullptr);
    std::unique_ptr<FBitmap> forced(env->pasteBitmap(wnd, true));
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(rgbOf(forced.get()), patternRGB());
    // The resolution makes the trip as whole pixels per metre: 300 dpi is written as 11808, and
    // 11808 * 0.0254 = 299.92, which the cast cuts to 299.
    EXPECT_EQ(static_cast<int>(forced->resolution), 299);
    env->clearClipboard(wnd);
    EXPECT_FALSE(env->isClipboardOwn());
    EXPECT_FALSE(env->isClipboardBitmap());
}

TEST_F(Clipboard, SizeLimit)
{
    // The limit lies between the two sizes tried: 7200 * 2400 = 17,280,000 bytes of pixels are
    // refused and 6900 * 2300 = 15,870,000 are accepted.
    FBitmapRGB big(2400, 2400, 1, 8, true);
    env->copyBitmap(&big, wnd, false);
    EXPECT_FALSE(env->isClipboardBitmap()); // refused (no main window: no box)
    // Even a refused copy takes the clipboard over, so whatever was there before is gone.
    EXPECT_TRUE(env->isClipboardOwn());
    FBitmapRGB fits(2300, 2300, 1, 8, true);
    env->copyBitmap(&fits, wnd, false);
    EXPECT_TRUE(env->isClipboardBitmap());
    EXPECT_EQ(dibBlock().size(), 40u + 6900u * 2300u);
}

TEST_F(Clipboard, DibsOfOtherWritersDecodePixelEqual)
{
    // Each .dib block has a .rgb file with its expected pixels in the layout of rgbOf. The width
    // of 13 makes row padding matter: at 24 bits a row has 39 bytes of pixels and takes 40.
    for (const char *name : {"bits1", "bits4", "bits8", "bits16_555v5", "bits16_565v5", "bits24", "bits32v5"}) {
        const std::string block = QZTest::readFileBytes(QZTest::fixturePath(std::string("dib/") + name + ".dib"));
        const std::string want = QZTest::readFileBytes(QZTest::fixturePath(std::string("dib/") + name + ".rgb"));
        putDib(block);
        std::unique_ptr<FBitmap> got(env->pasteBitmap(wnd, false));
        ASSERT_NE(got, nullptr) << name;
        EXPECT_EQ(got->width, 13);
        EXPECT_EQ(got->height, 7);
        const std::vector<uint8_t> rgb = rgbOf(got.get());
        EXPECT_EQ(std::string(rgb.begin(), rgb.end()), want) << name;
    }
    // A block whose header claims more rows than it holds.
    std::string lying = QZTest::readFileBytes(QZTest::fixturePath("dib/bits24.dib"));
    // Offset 8 is the height. At 40 bytes a row the header now claims 4,000,000 bytes of pixels.
    LE::put32(reinterpret_cast<uint8_t *>(&lying[8]), 100000);
    putDib(lying);
    // Forced, so that the null can only come from the block itself and not from the check for our
    // own content.
    EXPECT_EQ(env->pasteBitmap(wnd, true), nullptr);
}

TEST_F(Clipboard, BitmapInformationIsCachedUntilTheClipboardIsEmptied)
{
    std::string block = QZTest::readFileBytes(QZTest::fixturePath("dib/bits24.dib"));
    // The dpi is cut, not rounded: 3780 * 0.0254 = 96.01 gives 96, and 2833 * 0.0254 = 71.96 gives
    // 71. The second case would still report 96 if the cached information outlived the emptying in
    // putDib.
    const struct {
        int32_t ppm;
        int dpi;
    } cases[] = {{3780, 96}, {2833, 71}};
    for (const auto &c : cases) {
        // Offset 24 is the horizontal resolution; the vertical one keeps the fixture's value.
        LE::put32(reinterpret_cast<uint8_t *>(&block[24]), static_cast<uint32_t>(c.ppm));
        putDib(block);
        int w = 0, h = 0, dpi = 0;
        ASSERT_TRUE(env->getClipboardBitmapInfo(wnd, &w, &h, &dpi));
        EXPECT_EQ(w, 13);
        EXPECT_EQ(h, 7);
        EXPECT_EQ(dpi, c.dpi);
        // Asking for the information has itself put this format on the clipboard, beside the DIB.
        // The next call, which also shows that outputs may be null, runs with it present.
        EXPECT_TRUE(::IsClipboardFormatAvailable(WGlobalEnv::formatFlagQZF));
        ASSERT_TRUE(env->getClipboardBitmapInfo(wnd, nullptr, nullptr, &dpi));
        EXPECT_EQ(dpi, c.dpi);
    }
    env->clearClipboard(wnd);
    EXPECT_FALSE(env->getClipboardBitmapInfo(wnd, nullptr, nullptr, nullptr));
}

TEST_F(Clipboard, TextGoesBesideTheEarlierCopy)
{
    auto bitmap = pattern(4, 4);
    env->copyBitmap(bitmap.get(), wnd, false);
    // Adds to the clipboard without emptying it, which is why the bitmap is still offered
    // afterwards.
    env->copyText("貼り付けテキスト");
    EXPECT_TRUE(env->isClipboardText());
    EXPECT_TRUE(env->isClipboardBitmap());
    std::unique_ptr<char[]> text(env->pasteText(wnd));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text.get(), "貼り付けテキスト");

    // Text without a terminator inside its block never reads past it (the
    // system may already have cut it shorter).
    ASSERT_TRUE(::OpenClipboard(wnd));
    ::EmptyClipboard();
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(::GlobalLock(h), "abc", 3);
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_TEXT, h);
    ::CloseClipboard();
    std::unique_ptr<char[]> cut(env->pasteText(wnd));
    ASSERT_NE(cut, nullptr);
    EXPECT_LE(std::strlen(cut.get()), 3u);
    // rfind from position 0 is a starts-with test: "abc", "ab" and an empty string pass, while
    // "abd" gives npos.
    EXPECT_EQ(std::string("abc").rfind(cut.get(), 0), 0u);
}

TEST_F(Clipboard, StrokesAreRenderedWhenAsked)
{
    std::unique_ptr<FStroke::Basis> doc(new FStroke::Basis);
    offeredDoc = doc.get();
    env->copyStrokes(doc.get(), wnd, true);
    EXPECT_TRUE(env->isClipboardStrokes());
    EXPECT_EQ(env->pasteStrokes(wnd, false), nullptr); // our own
    // Forcing the paste asks the system for the stroke format; if its data is still outstanding,
    // ownerProc is called to render offeredDoc within this call.
    std::unique_ptr<FStroke::Basis> pasted(env->pasteStrokes(wnd, true));
    EXPECT_NE(pasted, nullptr);
    // A damaged block is the reader's bad-data error.
    ASSERT_TRUE(::OpenClipboard(wnd));
    ::EmptyClipboard();
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, 6);
    std::memcpy(::GlobalLock(h), "\x01\x02\x03\x04\x05\x06", 6);
    ::GlobalUnlock(h);
    ::SetClipboardData(WGlobalEnv::formatStrokes, h);
    ::CloseClipboard();
    // The delete only matters if nothing is thrown, when it frees the document returned.
    EXPECT_THROW(delete env->pasteStrokes(wnd, true), Err);
    EXPECT_TRUE(::OpenClipboard(wnd)); // closed again on the way out
    ::CloseClipboard();
    offeredDoc = nullptr;
}

// Runs the helper program with the arguments and waits, answering messages.
DWORD runHelper(const std::string &args)
{
    // The wait must answer messages because the helper may ask for a format we only announced. The
    // system then sends the request to our window, and a plain wait would leave both processes
    // stuck.
    return QZTest::runProgramAnsweringMessages("winenv_clipboard_helper.exe", args);
}

TEST_F(Clipboard, AnotherProcessPastesOurCopy)
{
    auto bitmap = pattern();
    bitmap->setResolution(72);
    env->copyBitmap(bitmap.get(), wnd, true); // the private format is ours only
    QZTest::TempDir dir;
    const std::string out = dir.file("pasted.bin");
    ASSERT_EQ(runHelper("paste \"" + out + "\""), 0u);
    const std::string got = QZTest::readFileBytes(out);
    // Width, height and dpi as the other process read them, followed directly by the RGB bytes. 72
    // dpi travels as 2833 pixels per metre and comes back as 71.
    const std::string head = "100 50 71\n";
    ASSERT_EQ(got.substr(0, head.size()), head);
    const std::vector<uint8_t> want = patternRGB();
    EXPECT_EQ(got.substr(head.size()), std::string(want.begin(), want.end()));
}

TEST_F(Clipboard, WePasteAnotherProcessCopy)
{
    ASSERT_EQ(runHelper("copy"), 0u);
    EXPECT_TRUE(env->isClipboardBitmap());
    // The copy is therefore foreign, and the paste below succeeds without being forced.
    EXPECT_FALSE(env->isClipboardOwn()); // the helper's marker, not ours
    std::unique_ptr<FBitmap> got(env->pasteBitmap(wnd, false));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->width, 100);
    EXPECT_EQ(got->height, 50);
    EXPECT_EQ(static_cast<int>(got->resolution), 299);
    // The helper has to draw the same picture as pattern(), so a change to the formulas here must
    // be made there too.
    EXPECT_EQ(rgbOf(got.get()), patternRGB());
}

// The drafter on the real clipboard: its own copy comes back from its copy
// buffer, one text copied offers its plain text, and a document another
// process put there pastes as foreign through the content filter.
TEST_F(Clipboard, TheDrafterCopiesAndPastesThroughTheClipboard)
{
    QZGlobal::Env *was = QZGlobal::env;
    // The drafter's copy and paste take no environment, so the global one is replaced for this
    // test. The guard is declared before the documents and the drafter and so runs after they are
    // destroyed, also on a failed assertion, and still before TearDown frees the environment.
    QZGlobal::env = env.get();
    struct Restore {
        QZGlobal::Env *was;
        ~Restore() { QZGlobal::env = was; }
    } restore{was};

    FStroke::Basis doc;
    FStroke::Drafter drafter;
    drafter.setBasis(&doc);
    std::unique_ptr<FStroke::UndoAry> made(
        doc.newStringUnit(FStroke::Drafter::PointF(0, 0), FStroke::Drafter::PointF(10, 10), "abc", nullptr, nullptr,
                       true, true));
    offeredDoc = &doc;
    drafter.copy(wnd);
    EXPECT_TRUE(env->isClipboardStrokes());
    EXPECT_TRUE(env->isClipboardOwn());
    ASSERT_TRUE(::OpenClipboard(wnd));
    HANDLE text = ::GetClipboardData(CF_TEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(static_cast<const char *>(::GlobalLock(text)), "abc");
    ::GlobalUnlock(text);
    ::CloseClipboard();

    // Pasting our own copy must add every object once more, so the count exactly doubles.
    const int before = doc.objectCount();
    EXPECT_TRUE(drafter.canPaste());
    drafter.paste(nullptr, nullptr, wnd, nullptr, true);
    EXPECT_EQ(doc.objectCount(), 2 * before) << "pasted from the copy buffer";
    offeredDoc = nullptr;
    drafter.flushUndo();

    // Another process's document, into a text document (mode 3): the bezier
    // and its colour are filtered out, the mesh with its string stays.
    ASSERT_EQ(runHelper("strokes"), 0u);
    EXPECT_FALSE(env->isClipboardOwn());
    FStroke::Basis texts(nullptr, 3);
    drafter.setBasis(&texts);
    EXPECT_TRUE(drafter.canPaste());
    drafter.paste(nullptr, nullptr, wnd, nullptr, true);
    // Each comparison adds 0 or 1. The last counter takes attributes other than strings, so the
    // filtered colour would show up there.
    int meshes = 0, beziers = 0, strings = 0, others = 0;
    for (FStroke::Base *o = texts.oldest(); o; o = texts.newerThan(o)) {
        meshes += o->kind() == FStroke::KindUnitMesh;
        beziers += o->kind() == FStroke::KindUnitBez;
        strings += o->kind() == FStroke::KindAttrString;
        others += o->isAttr() && o->kind() != FStroke::KindAttrString;
    }
    EXPECT_EQ(meshes, 1);
    EXPECT_EQ(beziers, 0);
    EXPECT_EQ(strings, 1);
    EXPECT_EQ(others, 0);
    // The second document was declared after the drafter and is destroyed before it, so the
    // drafter has to let go of it first.
    drafter.setBasis(nullptr);
}

} // namespace
