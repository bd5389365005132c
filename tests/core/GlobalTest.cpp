/*
 * Compares the lookup tables and bit expanders of QZGlobal with hand-worked values and formulas,
 * then checks its environment forwarders, its error throw and its init switches. The forwarders go
 * through the static pointer QZGlobal::env, which the tests share, so those that touch it save it
 * first and put it back at the end. FontEnv is the environment that records what a forwarder
 * passes on.
 */
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace QZ;

namespace {

TEST(GlobalTables, SpotValues)
{
    // The low 16 bits of 0xFFFF0000 / k.
    EXPECT_EQ(theGlobal.recipTable[0], 0xFFFE);          // k = 0x8000: 0x1FFFE
    EXPECT_EQ(theGlobal.recipTable[1], 0xFFFA);          // k = 0x8001: 0x1FFFA
    EXPECT_EQ(theGlobal.recipTable[0x4000], 0x5554);     // k = 0xC000: 0x15554
    EXPECT_EQ(theGlobal.recipTable[0x7FFE], 1);          // k = 0xFFFE: 0x10001
    // 0xFFFF0000 / 0xFFFF is exactly 0x10000, whose low 16 bits are 0.
    EXPECT_EQ(theGlobal.recipTable[0x7FFF], 0);          // k = 0xFFFF
    EXPECT_EQ(theGlobal.divTable[0][0], 255);
    // The row is the dividend: 10 * 255 / 20 = 127.5, cut to 127. The next line swaps the two, and
    // 510 is clamped to 255.
    EXPECT_EQ(theGlobal.divTable[10][20], 127);
    EXPECT_EQ(theGlobal.divTable[20][10], 255);
    EXPECT_EQ(theGlobal.mulTable[255][255], 255);
    EXPECT_EQ(theGlobal.mulTable[128][128], 64);         // 16384 / 255 = 64.25
    EXPECT_EQ(theGlobal.mulTable[254][1], 0);
    EXPECT_EQ(theGlobal.divTable[100][101], 252);        // 25500 / 101 = 252.5
    EXPECT_EQ(theGlobal.packThreshold, 85);
    EXPECT_STREQ(theGlobal.colorTableFile, "defaultCMM.qcm");

    uint8_t b8[8];
    QZGlobal::expandBits8(0x81, b8);
    EXPECT_EQ(std::vector<int>(b8, b8 + 8), (std::vector<int>{0xFF, 0, 0, 0, 0, 0, 0, 0xFF}));
    uint16_t b16[8];
    // 0x81 reads the same from both ends, so this value is the one that fixes the order: the
    // highest bit goes to element 0, and 0x40 lands in element 1.
    QZGlobal::expandBits16(0x40, b16);
    EXPECT_EQ(std::vector<int>(b16, b16 + 8), (std::vector<int>{0, 0xFFFF, 0, 0, 0, 0, 0, 0}));
}

TEST(GlobalTables, ReciprocalGivesTheQuotient)
{
    // a * 65535 / k = a + ((a * entry) >> 16) for every divisor k >= 0x8000.
    for (uint32_t k = 0x8000; k <= 0xFFFF; k += 97) {
        const uint32_t entry = theGlobal.recipTable[k - 0x8000];
        for (uint32_t a : {0u, 1u, 0x1234u, 0x7FFFu, k - 1, k}) {
            // a never exceeds k here, so a * 65535 is at most 65535 * 65535 and still fits in 32
            // bits.
            const uint32_t exact = a * 65535u / k;
            // The reciprocals lie between 0x10000 and 0x1FFFE, and the table drops their leading
            // 1; adding a puts it back. For k = a = 0x8000 the entry is 0xFFFE: 32768 + ((32768 *
            // 65534) >> 16) = 32768 + 32767 = 65535.
            const uint32_t viaTable = a + ((a * entry) >> 16);
            // Both the entry and the shifted product are rounded down, hence the allowance of one.
            EXPECT_LE(std::abs(static_cast<int>(exact) - static_cast<int>(viaTable)), 1) << "k=" << k << " a=" << a;
        }
    }
}

TEST(GlobalTables, BlendTablesAreBuiltOnceAndFollowTheirFormulas)
{
    for (int which = 0; which < 5; ++which) {
        const uint8_t *t = QZGlobal::blendTable(which);
        ASSERT_NE(t, nullptr);
        // The same pointer on the second call shows that the table was kept and not built again.
        EXPECT_EQ(t, QZGlobal::blendTable(which));
    }
    EXPECT_EQ(QZGlobal::blendTable(5), nullptr);
    EXPECT_EQ(QZGlobal::blendTable(-1), nullptr);

    const uint8_t *mul = QZGlobal::blendTable(QZGlobal::BlendMultiply);
    const uint8_t *scr = QZGlobal::blendTable(QZGlobal::BlendScreenMix);
    const uint8_t *dodge = QZGlobal::blendTable(QZGlobal::BlendDodge);
    const uint8_t *soft = QZGlobal::blendTable(QZGlobal::BlendSoftMix);
    const uint8_t *power = QZGlobal::blendTable(QZGlobal::BlendPower);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(scr[255 * 256 + b], 255);
        EXPECT_EQ(scr[0 * 256 + b], 0);
    }
    // Worked by hand from the table formulas, M(a, b) = floor(a * b / 255),
    // S(a, b) = 255 - M(255 - a, 255 - b), D(a, b) = floor(a * 255 / b).
    struct Case {
        const uint8_t *table;
        int a, b, expect;
    } cases[] = {
        {mul, 200, 100, 78},    // 20000 / 255 = 78.4
        {scr, 128, 64, 96},     // M = 32, S = 255 - M(127, 191) = 160; 32 + (128 * 129) / 256 = 32 + 64
        {dodge, 0, 200, 0},
        {dodge, 100, 155, 255}, // a >= 255 - b
        {dodge, 100, 100, 164}, // M = 39; 100 + D(39, 155) = 100 + 9945 / 155 = 100 + 64
        {soft, 100, 127, 100},  // k = 0: no change
        {soft, 100, 128, 100},
        {soft, 200, 0, 0},      // k = 127, w = 128: 200 + (0 - 200)
        {soft, 100, 64, 63},    // k = 63, w = 63, M = 25: 100 + floor(-75 * 63 / 128) = 100 - 37
        {soft, 100, 200, 169},  // k = 72, w = 73, S = 255 - M(155, 55) = 222: 100 + 8906 / 128
        {soft, 100, 255, 255},  // k = 127, w = 128, S = 255
        {power, 255, 0, 255},
        {power, 0, 100, 0},
        {power, 128, 128, 128}, // 255 * 0.50196^0.99804 = 128.17
        {power, 200, 50, 185},  // 255 * 0.78431^1.30392 = 185.76
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.table[c.a * 256 + c.b], c.expect) << "a=" << c.a << " b=" << c.b;
}

// getTextExtent leaves *h alone, so a height of 0 seen by the caller was put there by the
// forwarder before the call.
class FontEnv : public QZGlobal::Env {
public:
    int selectFont(const char *, int, bool, int tolerance, bool) override
    {
        seenTolerance = tolerance;
        return 7;
    }
    void getTextExtent(int *w, int *h, const char *, int) override
    {
        sawZero = *w == 0 && *h == 0;
        *w = 10;
    }
    int seenTolerance = -1;
    bool sawZero = false;
};

TEST(GlobalForwarders, AnswerDefaultsWithoutAnEnvironment)
{
    QZGlobal::Env *saved = QZGlobal::env;
    QZGlobal::env = nullptr;
    // A tolerance of 0 is replaced by 3, and without an environment the resulting tolerance is
    // itself the answer.
    EXPECT_EQ(QZGlobal::selectFont("x", 10, false, 0, false), 3);
    EXPECT_EQ(QZGlobal::selectFont("x", 10, false, 5, false), 5);
    // Starting at 99 makes it visible that the forwarder writes both sizes.
    int w = 99, h = 99;
    QZGlobal::getTextExtent(&w, &h, "abc", 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(QZGlobal::tickCount(), 0u);
    EXPECT_FALSE(QZGlobal::isClipboardText());
    EXPECT_EQ(QZGlobal::pasteBitmap(nullptr, false), nullptr);
    EXPECT_EQ(QZGlobal::translateKey(9), 0);
    QZGlobal::env = saved;
}

TEST(GlobalForwarders, PassArgumentsOnWithTheirExtraSteps)
{
    QZGlobal::Env *saved = QZGlobal::env;
    FontEnv env;
    QZGlobal::env = &env;
    // 7 is neither the tolerance passed nor its default, so it can only come from FontEnv.
    EXPECT_EQ(QZGlobal::selectFont("x", 10, false, 0, false), 7);
    EXPECT_EQ(env.seenTolerance, 3);
    int w = 99, h = 99;
    QZGlobal::getTextExtent(&w, &h, "abc", 0);
    EXPECT_TRUE(env.sawZero);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 0);
    // env is a local of this test, so the static pointer must let go of it before the test
    // returns.
    QZGlobal::env = saved;
}

TEST(GlobalErrors, ThrowErrorRaisesTheCodeByValue)
{
    try {
        QZGlobal::throwError(ErrBadData);
        FAIL();
    } catch (Err e) {
        // The comparison with the plain number pins the value of ErrBadData as well as the throw.
        EXPECT_EQ(e, 100005);
    }
}

TEST(GlobalInit, SwitchesStayOffWithoutTheirFlags)
{
    QZGlobal::Env *saved = QZGlobal::env;
    const int mmx = theGlobal.useMMX, sse = theGlobal.useSSE;
    // With no flags set, the call returns the current useMMX value and leaves both switches as
    // they were.
    EXPECT_EQ(QZGlobal::init(nullptr, 0), mmx);
    EXPECT_EQ(theGlobal.useMMX, mmx);
    EXPECT_EQ(theGlobal.useSSE, sse);
    QZGlobal::env = saved;
}

} // namespace
