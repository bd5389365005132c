// The edit commands and the system clipboard under Wine, with a second
// process on the other side: a copy is announced for delayed rendering and
// rendered when the other process asks, and a paste reads the DIB another
// process put there. The owner window is hidden.
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/winenv/WGlobalEnv.h"
#include "framework/tools/AidEdit.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestPaths.h"

#include "tests/tools/EditKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace EditKit;

namespace {

WGlobalEnv *theEnv = nullptr;
Pinsel *theHost = nullptr;
int renderRequests = 0;

// The owner window renders the host's copy when the system asks for it.
LRESULT CALLBACK ownerProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_RENDERFORMAT) {
        try { // nothing may leave a window procedure
            ++renderRequests;
            if (theEnv && theHost && theHost->clipboardBitmaps.count > 0)
                theEnv->renderClipboardBitmap(theHost->clipboardBitmaps.items[0], static_cast<unsigned>(wp));
        } catch (...) {
        }
        return 0;
    }
    return ::DefWindowProcA(wnd, msg, wp, lp);
}

// Runs the clipboard helper of the environment's tests and waits, answering
// messages meanwhile (the render requests come as messages).
DWORD runHelper(const std::string &args)
{
    return QZTest::runProgramAnsweringMessages("..\\winenv\\winenv_clipboard_helper.exe", args);
}

// The helper's picture: red x * 2, green y * 5, blue x + y, 100 x 50.
std::vector<uint8_t> patternRGB()
{
    std::vector<uint8_t> v;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            v.insert(v.end(), {static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(x + y)});
    return v;
}

std::vector<uint8_t> rgbOf(FBitmap *b)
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

// A page of one RGB layer holding the helper's picture at (6, 4).
class ClipboardEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.reset(new WGlobalEnv);
        saved = QZGlobal::env;
        QZGlobal::env = env.get();
        theEnv = env.get();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ownerProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "QZEditClipboardOwner";
        ::RegisterClassA(&wc);
        // Never shown: the clipboard needs a window, not a visible one.
        wnd = ::CreateWindowA("QZEditClipboardOwner", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              wc.hInstance, nullptr);
        ASSERT_NE(wnd, nullptr);
        env->clearClipboard(wnd);

        root.reset(new FBitmapRoot(160, 120, 1));
        layer = new FBitmapRGB(100, 50, 1, 8, true);
        std::vector<uint16_t> r(100), g(100), b(100);
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 100; ++x) {
                r[static_cast<size_t>(x)] = static_cast<uint16_t>(((x * 2) & 0xFF) * 257);
                g[static_cast<size_t>(x)] = static_cast<uint16_t>(((y * 5) & 0xFF) * 257);
                b[static_cast<size_t>(x)] = static_cast<uint16_t>(((x + y) & 0xFF) * 257);
            }
            uint16_t *planes[3] = {r.data(), g.data(), b.data()};
            layer->writeSpan(FBitmap::Point(0, y), 100, planes, false);
        }
        layer->setOffset(FBitmap::Point(6, 4), false);
        root->addLayer(layer, false);
        host.reset(new EditHost(root.get()));
        host->target = layer;
        theHost = host.get();
        renderRequests = 0;
    }
    void TearDown() override
    {
        env->clearClipboard(wnd);
        theHost = nullptr;
        host.reset();
        root.reset();
        ::DestroyWindow(wnd);
        theEnv = nullptr;
        QZGlobal::env = saved;
        env.reset();
    }

    std::unique_ptr<WGlobalEnv> env;
    QZGlobal::Env *saved = nullptr;
    HWND wnd = nullptr;
    std::unique_ptr<FBitmapRoot> root;
    FBitmap *layer = nullptr;
    std::unique_ptr<EditHost> host;
};

TEST_F(ClipboardEdit, CopyIsRenderedOnlyWhenAnotherProcessAsks)
{
    root->toggleActive(layer, false);
    host->startAid(new Pinsel::AidEditCopy(nullptr, wnd), 0);
    ASSERT_EQ(host->clipboardBitmaps.count, 1);
    // Announced, not yet rendered.
    EXPECT_EQ(renderRequests, 0);
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(::GetClipboardOwner(), wnd);

    QZTest::TempDir dir;
    const std::string out = dir.file("pasted.bin");
    ASSERT_EQ(runHelper("paste \"" + out + "\""), 0u);
    EXPECT_GE(renderRequests, 1);
    const std::string got = QZTest::readFileBytes(out);
    const std::string head = "100 50 ";
    ASSERT_EQ(got.substr(0, head.size()), head);
    const std::string pixels = got.substr(got.find('\n') + 1);
    const std::vector<uint8_t> want = patternRGB();
    EXPECT_EQ(pixels, std::string(want.begin(), want.end()));
}

TEST_F(ClipboardEdit, PasteReadsTheDibAnotherProcessPutThere)
{
    ASSERT_EQ(runHelper("copy"), 0u);
    int w = 0, h = 0, res = 0, bits = 0, kind = 0;
    ASSERT_TRUE(host->clipboardBitmapInfo(wnd, &w, &h, &res, &bits, &kind));
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 50);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(kind, 8);

    const std::vector<uint8_t> before = recordOf(root.get());
    host->startAid(new Pinsel::AidEditPaste(nullptr, wnd), 0);
    ASSERT_EQ(layer->layerCount(), 1);
    FBitmap *pasted = layer->layerAt(0);
    EXPECT_TRUE(pasted->isActiveLayer());
    EXPECT_EQ(pasted->width, 100);
    EXPECT_EQ(pasted->height, 50);
    // Centred on the layer: the layer's centre less half the picture.
    EXPECT_EQ(pasted->offset.x, 0);
    EXPECT_EQ(pasted->offset.y, 0);
    EXPECT_EQ(rgbOf(pasted), patternRGB());
    ASSERT_EQ(host->taken.size(), 1u);
    host->taken[0]->toggle(true);
    EXPECT_EQ(recordOf(root.get()), before);
}

} // namespace
