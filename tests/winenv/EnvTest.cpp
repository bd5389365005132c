// The Windows environment's construction (floating-point masks, clipboard
// formats), message boxes without a main window, keys and clock.
#include "framework/winenv/PathCopy.h"
#include "framework/winenv/WGlobalEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <float.h>

using namespace QZ;

namespace {

TEST(WGlobalEnv, FloatingPointMasksComeBackAfterDestruction)
{
    // Start from a word with some exceptions unmasked.
    const unsigned before = _control87(0, 0);
    _control87(before & ~static_cast<unsigned>(_EM_ZERODIVIDE | _EM_INVALID), _MCW_EM);
    const unsigned unmasked = _control87(0, 0);
    {
        WGlobalEnv env;
        EXPECT_EQ(_control87(0, 0) & _MCW_EM, static_cast<unsigned>(_MCW_EM));
        // Only the mask bits changed.
        EXPECT_EQ(_control87(0, 0) & ~static_cast<unsigned>(_MCW_EM), unmasked & ~static_cast<unsigned>(_MCW_EM));
        volatile double zero = 0;
        EXPECT_TRUE(1.0 / zero > 1e300); // masked: infinity, no trap
    }
    EXPECT_EQ(_control87(0, 0), unmasked);
    _control87(before, _MCW_EM);
}

TEST(WGlobalEnv, RegistersItsClipboardFormats)
{
    WGlobalEnv env;
    EXPECT_EQ(WGlobalEnv::formatQZF, ::RegisterClipboardFormatA("Morlang::QZF"));
    EXPECT_EQ(WGlobalEnv::formatFlagQZF, ::RegisterClipboardFormatA("Morlang::flgQZF"));
    EXPECT_EQ(WGlobalEnv::formatStrokes, ::RegisterClipboardFormatA("Morlang::FStroke"));
    EXPECT_EQ(env.privateFormat, static_cast<int>(WGlobalEnv::formatQZF));
}

TEST(WGlobalEnv, NoMainWindowNoQuestion)
{
    WGlobalEnv env;
    // Would block on a box if one were shown.
    EXPECT_FALSE(env.askYesNo("続けますか？"));
    env.showMessage("表示されない");
    env.showError("表示されない");
}

TEST(WGlobalEnv, KeyTable)
{
    WGlobalEnv env;
    const struct {
        int system, framework;
    } keys[] = {{9, 9},     {16, 2000}, {17, 2001}, {33, 2007}, {34, 2008}, {37, 2003}, {38, 2005},
                {39, 2004}, {40, 2006}, {18, 0},    {13, 0},    {65, 0},    {0, 0},     {36, 0}};
    for (const auto &k : keys)
        EXPECT_EQ(env.translateKey(k.system), k.framework) << k.system;
    EXPECT_EQ(env.isCapsLock(), (::GetKeyState(VK_CAPITAL) & 1) != 0);
    // Milliseconds since start-up from a finer clock than the system's tick
    // count, which moves in steps of up to 16 ms: the two agree within a
    // step or two, and the finer one never goes back.
    const uint32_t t0 = ::GetTickCount(), t = env.tickCount(), t1 = ::GetTickCount();
    EXPECT_LE(t0, t + 32);
    EXPECT_LE(t, t1 + 32);
    uint32_t last = t;
    for (int i = 0; i < 1000; ++i) {
        const uint32_t now = env.tickCount();
        EXPECT_LE(last, now);
        last = now;
    }
}

TEST(WGlobalEnv, ChosenPathIsCutToTheCallerBuffer)
{
    const struct {
        const char *path;
        int size;
        const char *want;
    } cases[] = {
        {"C:\\a.jpg", 260, "C:\\a.jpg"},
        {"C:\\a.jpg", 9, "C:\\a.jpg"},
        {"C:\\a.jpg", 8, "C:\\a.jp"},
        {"C:\\a.jpg", 1, ""},
        {"C:\\写真.jpg", 5, "C:\\"}, // the cut would split 写 (two bytes): dropped whole
        {"C:\\写真.jpg", 6, "C:\\写"},
    };
    for (const auto &c : cases) {
        char buf[300];
        std::memset(buf, 'x', sizeof buf);
        copyPathBounded(buf, c.size, c.path);
        EXPECT_STREQ(buf, c.want) << c.size;
        for (size_t i = static_cast<size_t>(c.size); i < sizeof buf; ++i)
            ASSERT_EQ(buf[i], 'x') << "written past the buffer at " << i;
    }
    WGlobalEnv env;
    char path[4] = "abc";
    EXPECT_FALSE(env.openFileDialog(path, 0, 0, 0, 0));
    EXPECT_STREQ(path, "abc");
}

} // namespace
