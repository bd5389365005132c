// The two-input block compositor: dispatch, the table road, the uniform road
// and the plain road. The plain road is the reference arithmetic.
#include "framework/kernels/blend/BlendTiles.h"

#include "framework/kernels/blend/BlendArith_p.h"
#include "framework/kernels/blend/BlendCodes.h"
#include "framework/kernels/blend/BlendKernels.h"
#include "framework/kernels/blend/BlendModule.h"

namespace QZ {

using namespace blend;

namespace {

// Blend-table slots of the framework (rows A, columns B).
enum TableSlot { SlotMultiply = 0, SlotSoftMix = 1, SlotDodge = 2, SlotPivotLight = 3, SlotGammaLight = 4 };

// ---- Per-sample formulas -------------------------------------------------
// Each is f(A, B) on light values; the inverted rule wraps them.

struct Arith16 {
    static constexpr unsigned F = 65535;
    static unsigned mul(unsigned x, unsigned z) { return mul16(x, z); }
    // Soft-mix weight of the backdrop, out of 65536.
    static unsigned weight(unsigned a) { return a + (a >> 15); }
    static constexpr int weightShift = 16;
};

struct Arith8 {
    static constexpr unsigned F = 255;
    static unsigned mul(unsigned x, unsigned z) { return mul8(x, z); }
    static unsigned weight(unsigned a) { return a + (a >> 7); }
    static constexpr int weightShift = 8;
};

template <class K> struct Multiply {
    // mul(A, B)
    static unsigned f(unsigned a, unsigned b) { return K::mul(a, b); }
};
template <class K> struct MultiplyInverse {
    // mul(A, F - B)
    static unsigned f(unsigned a, unsigned b) { return K::mul(a, K::F - b); }
};
template <class K> struct Screen {
    // F - mul(F - A, F - B)
    static unsigned f(unsigned a, unsigned b) { return K::F - K::mul(K::F - a, K::F - b); }
};
template <class K> struct Lighten {
    static unsigned f(unsigned a, unsigned b) { return a > b ? a : b; }
};
template <class K> struct Darken {
    static unsigned f(unsigned a, unsigned b) { return a < b ? a : b; }
};
template <class K> struct Add {
    // min(A + B, F)
    static unsigned f(unsigned a, unsigned b) { return a + b > K::F ? K::F : a + b; }
};
template <class K> struct Subtract {
    // max(A - B, 0)
    static unsigned f(unsigned a, unsigned b) { return a > b ? a - b : 0; }
};
template <class K> struct SoftMix {
    // m + floor((s - m) w / 2^k), m = mul(A, B), s = screen(A, B), w the
    // weight of A: multiply and screen mixed by the backdrop itself.
    static unsigned f(unsigned a, unsigned b)
    {
        const unsigned m = K::mul(a, b), s = Screen<K>::f(a, b);
        return m + static_cast<unsigned>((static_cast<uint64_t>(s - m) * K::weight(a)) >> K::weightShift);
    }
};
template <class K> struct SoftMixInverted {
    // s - ceil((s - m) w' / 2^k) with w' the weight of F - A: the complement
    // form of the soft mix, rounded toward the other side.
    static unsigned f(unsigned a, unsigned b)
    {
        const unsigned m = K::mul(a, b), s = Screen<K>::f(a, b);
        const uint64_t p = static_cast<uint64_t>(s - m) * K::weight(K::F - a);
        const uint64_t up = (p + ((uint64_t{1} << K::weightShift) - 1)) >> K::weightShift;
        return s - static_cast<unsigned>(up);
    }
};
template <class K> struct Multiply15 {
    // floor(15 mul(A, B) / 16)
    static unsigned f(unsigned a, unsigned b) { return 15 * K::mul(a, b) / 16; }
};
template <class K> struct Difference {
    static unsigned f(unsigned a, unsigned b) { return a > b ? a - b : b - a; }
};
// The inverted rule: F - f(F - A, F - B).
template <class K, class Op> struct Inverted {
    static unsigned f(unsigned a, unsigned b) { return K::F - Op::f(K::F - a, K::F - b); }
};

// Calls fn.template operator()<Op>() with the formula of a per-channel code
// 2..10 or 15 (the inverted rule applied); false for any other code.
template <class K, class Fn> bool withFormula(unsigned code, bool inverted, Fn &&fn)
{
#define QZ_BLEND_CASE(n, Op)                                                                                         \
    case n:                                                                                                          \
        if (inverted)                                                                                                \
            fn.template operator()<Inverted<K, Op<K>>>();                                                            \
        else                                                                                                         \
            fn.template operator()<Op<K>>();                                                                         \
        return true;
    switch (code) {
        QZ_BLEND_CASE(BlendTypeMultiply, Multiply)
        QZ_BLEND_CASE(BlendTypeMultiplyInverse, MultiplyInverse)
        QZ_BLEND_CASE(BlendTypeScreen, Screen)
        QZ_BLEND_CASE(BlendTypeLighten, Lighten)
        QZ_BLEND_CASE(BlendTypeDarken, Darken)
        QZ_BLEND_CASE(BlendTypeAdd, Add)
        QZ_BLEND_CASE(BlendTypeSubtract, Subtract)
        QZ_BLEND_CASE(BlendTypeMultiply15, Multiply15)
        QZ_BLEND_CASE(BlendTypeDifference, Difference)
    case BlendTypeSoftMix:
        if (inverted)
            fn.template operator()<SoftMixInverted<K>>();
        else
            fn.template operator()<SoftMix<K>>();
        return true;
    default:
        return false;
    }
#undef QZ_BLEND_CASE
}

// The uniform road's value: the 16-bit formula on two 16-bit values; false
// for a code without one.
struct ValueFn {
    unsigned a, b, r;
    template <class Op> void operator()() { r = Op::f(a, b); }
};

bool uniformValue(unsigned code, unsigned a, unsigned b, bool inverted, unsigned &r)
{
    ValueFn fn{a, b, 0};
    if (!withFormula<Arith16>(code, inverted, fn))
        return false;
    r = fn.r;
    return true;
}

template <class S> struct PlainFn {
    S *d;
    const S *a, *b;
    template <class Op> void operator()()
    {
        for (int i = 0; i < kSamples; ++i)
            d[i] = static_cast<S>(Op::f(a[i], b[i]));
    }
};

// ---- Table road ------------------------------------------------------------

// The table, the table road's own flag (true: 255 - T[255 - a][255 - b]) for
// a table code, or null for a code that does not take the table road.
const uint8_t *tableFor(unsigned code, bool inverted, bool depth8, bool &flag)
{
    int slot = -1;
    flag = inverted;
    switch (code) {
    case BlendTypeDodge:
    case BlendTypePivotLight:
    case BlendTypeGammaLight:
        slot = code == BlendTypeDodge ? SlotDodge : code == BlendTypePivotLight ? SlotPivotLight : SlotGammaLight;
        break;
    case BlendTypeBurn:
        // Burn is dodge on complements.
        slot = SlotDodge;
        flag = !inverted;
        break;
    case BlendTypeScreen:
        // 8-bit screen is the complement form of the multiply table. With a
        // vector road the kernels take these two codes instead.
        if (depth8 && !theGlobal.useMMX) {
            slot = SlotMultiply;
            flag = !inverted;
        }
        break;
    case BlendTypeSoftMix:
        if (depth8 && !theGlobal.useMMX)
            slot = SlotSoftMix;
        break;
    default:
        break;
    }
    return slot < 0 ? nullptr : QZGlobal::blendTable(slot);
}

inline unsigned lookUp(const uint8_t *t, bool flag, unsigned a, unsigned b)
{
    return flag ? 255u - t[(255 - a) * 256 + (255 - b)] : t[a * 256 + b];
}

template <class Tile, class Scratch> void tableStep(Tile &dst, const Tile &a, const Tile &b, const uint8_t *t, bool flag)
{
    if (!a.block && !b.block) {
        dst.setUniform(lookUp(t, flag, a.value >> 8, b.value >> 8) * 257);
        return;
    }
    auto *d = resultBlock(dst);
    Scratch sa, sb;
    const auto *pa = source(a, sa);
    const auto *pb = source(b, sb);
    for (int i = 0; i < kSamples; ++i) {
        if constexpr (sizeof(*d) == 2)
            d[i] = static_cast<uint16_t>(lookUp(t, flag, pa[i] >> 8, pb[i] >> 8) * 257);
        else
            d[i] = static_cast<uint8_t>(lookUp(t, flag, pa[i], pb[i]));
    }
}

// ---- Vector road -------------------------------------------------------------

// Trivial operands: one input uniform 0 or full, the other with samples. The
// result is the code's exact value, shared where it is a copy of an input.
enum class Shortcut { None, Zero, Full, CopyA, CopyB, ComplementB };

Shortcut shortcutFor(unsigned code, bool inverted, bool bUniform, unsigned uniformValue)
{
    if (inverted) {
        // Multiply and screen, lighten and darken trade places on inks; the
        // other codes have no shortcut then.
        switch (code) {
        case BlendTypeMultiply: code = BlendTypeScreen; break;
        case BlendTypeScreen: code = BlendTypeMultiply; break;
        case BlendTypeLighten: code = BlendTypeDarken; break;
        case BlendTypeDarken: code = BlendTypeLighten; break;
        default: return Shortcut::None;
        }
    }
    if (uniformValue != 0 && uniformValue != 0xFFFF)
        return Shortcut::None;
    const bool zero = uniformValue == 0;
    using S = Shortcut;
    switch (code) {
    case BlendTypeMultiply:
    case BlendTypeDarken:
        return bUniform ? (zero ? S::Zero : S::CopyA) : (zero ? S::Zero : S::CopyB);
    case BlendTypeMultiplyInverse:
        return bUniform ? (zero ? S::CopyA : S::Zero) : (zero ? S::Zero : S::ComplementB);
    case BlendTypeScreen:
    case BlendTypeLighten:
    case BlendTypeAdd:
        return bUniform ? (zero ? S::CopyA : S::Full) : (zero ? S::CopyB : S::Full);
    case BlendTypeSubtract:
        return bUniform ? (zero ? S::CopyA : S::Zero) : (zero ? S::CopyA : S::ComplementB);
    default:
        return S::None;
    }
}

inline void complementSamples(uint16_t *d)
{
    for (int i = 0; i < kSamples; ++i)
        d[i] = static_cast<uint16_t>(~d[i]);
}
inline void complementSamples(uint8_t *d) { invertBlock8(d); }

template <class Tile> bool takeShortcut(Tile &dst, const Tile &a, const Tile &b, unsigned code, bool inverted)
{
    if (code < BlendTypeMultiply || code > BlendTypeSubtract || !a.block == !b.block)
        return false;
    const bool bUniform = !b.block;
    switch (shortcutFor(code, inverted, bUniform, bUniform ? b.value : a.value)) {
    case Shortcut::None:
        return false;
    case Shortcut::Zero:
        dst.setUniform(0);
        return true;
    case Shortcut::Full:
        dst.setUniform(0xFFFF);
        return true;
    case Shortcut::CopyA:
        dst.assign(a);
        return true;
    case Shortcut::CopyB:
        dst.assign(b);
        return true;
    case Shortcut::ComplementB:
        dst.assign(b);
        dst.makeUnique();
        complementSamples(dst.data());
        return true;
    }
    return false;
}

template <class S> using BlockKernel = void (*)(S *, const S *, const S *);

// The vector kernel of a code (inverted selects the partner), or null.
template <class S>
BlockKernel<S> vectorKernel(unsigned code, bool inv, BlockKernel<S> const (&k)[9][2])
{
    if (code < BlendTypeMultiply || code > BlendTypeMultiply15)
        return nullptr;
    return k[code - BlendTypeMultiply][inv ? 1 : 0];
}

const BlockKernel<uint16_t> kKernels16[9][2] = {
    {&multiplyBlock16, &screenBlock16},
    {&multiplyInverseBlock16, &multiplyInverseInvBlock16},
    {&screenBlock16, &multiplyBlock16},
    {&lightenBlock16, &darkenBlock16},
    {&darkenBlock16, &lightenBlock16},
    {&addBlock16, &addInvBlock16},
    {&subtractBlock16, &subtractInvBlock16},
    {&softMixChannelBlock16, &softMixChannelInvBlock16},
    {&multiply15Block16, &multiply15InvBlock16},
};
const BlockKernel<uint8_t> kKernels8[9][2] = {
    {&multiplyBlock8, &screenBlock8},
    {&multiplyInverseBlock8, &multiplyInverseInvBlock8},
    {&screenBlock8, &multiplyBlock8},
    {&lightenBlock8, &darkenBlock8},
    {&darkenBlock8, &lightenBlock8},
    {&addBlock8, &addInvBlock8},
    {&subtractBlock8, &subtractInvBlock8},
    {&softMixChannelBlock8, &softMixChannelInvBlock8},
    {&multiply15Block8, &multiply15InvBlock8},
};
inline BlockKernel<uint16_t> vectorKernel16(unsigned code, bool inv) { return vectorKernel(code, inv, kKernels16); }
inline BlockKernel<uint8_t> vectorKernel8(unsigned code, bool inv) { return vectorKernel(code, inv, kKernels8); }

// ---- The dispatcher, both depths -----------------------------------------

template <class Tile> struct DepthOf;
template <> struct DepthOf<Tile16> {
    using K = Arith16;
    using Scratch = Scratch16;
    static constexpr bool eight = false;
    static BlockKernel<uint16_t> kernel(unsigned code, bool inv) { return vectorKernel16(code, inv); }
    static int module(int i, const Tile16 &a, const Tile16 &b, Tile16 &d, const void *p, int n, bool inv)
    {
        return BlendModule::blendPlane16(i, a, b, d, p, n, inv);
    }
};
template <> struct DepthOf<Tile8> {
    using K = Arith8;
    using Scratch = Scratch8;
    static constexpr bool eight = true;
    static BlockKernel<uint8_t> kernel(unsigned code, bool inv) { return vectorKernel8(code, inv); }
    static int module(int i, const Tile8 &a, const Tile8 &b, Tile8 &d, const void *p, int n, bool inv)
    {
        return BlendModule::blendPlane8(i, a, b, d, p, n, inv);
    }
};

template <class Tile>
void dispatch(Tile &dst, const Tile &a, const Tile &b, unsigned code, int moduleIndex, const void *parameters,
              int parameterLength, bool inverted)
{
    using D = DepthOf<Tile>;
    if (code == BlendTypeNone)
        return;
    if (code == BlendTypeCopy) {
        dst.assign(b);
        return;
    }
    if (code == BlendTypeModule) {
        D::module(moduleIndex, a, b, dst, parameters, parameterLength, inverted);
        return;
    }
    bool flag = false;
    if (const uint8_t *t = tableFor(code, inverted, D::eight, flag)) {
        tableStep<Tile, typename D::Scratch>(dst, a, b, t, flag);
        return;
    }
    // Codes without a formula (the table codes without their table among
    // them) leave dst as it is: no road gives it a block or changes a sample.
    if (code < BlendTypeMultiply || code > BlendTypeDifference || (code >= BlendTypeDodge && code <= BlendTypeGammaLight))
        return;

    if (!a.block && !b.block) {
        unsigned r = 0;
        uniformValue(code, a.value, b.value, inverted, r);
        dst.setUniform(r); // an 8-bit tile keeps the high byte
        return;
    }

    // The vector road: shortcuts, then the code's block kernel; codes
    // without one (difference) go on to the plain road.
    if (theGlobal.useMMX && takeShortcut(dst, a, b, code, inverted))
        return;
    auto *d = resultBlock(dst);
    typename D::Scratch sa, sb;
    const auto *pa = source(a, sa);
    const auto *pb = source(b, sb);
    if (theGlobal.useMMX) {
        if (const auto kernel = D::kernel(code, inverted)) {
            kernel(d, pa, pb);
            return;
        }
    }
    PlainFn<typename Tile::Sample> fn{d, pa, pb};
    withFormula<typename D::K>(code, inverted, fn);
}

} // namespace

void blendTiles16(PixBlk16<64, 64> &dst, const PixBlk16<64, 64> &a, const PixBlk16<64, 64> &b, unsigned code,
                  int moduleIndex, const void *moduleParameters, int moduleParameterLength, int32_t, int32_t, int32_t,
                  int32_t, int32_t, int32_t, int32_t, bool inverted)
{
    dispatch(dst, a, b, code, moduleIndex, moduleParameters, moduleParameterLength, inverted);
}

void blendTiles8(PixBlk8<64, 64> &dst, const PixBlk8<64, 64> &a, const PixBlk8<64, 64> &b, unsigned code,
                 int moduleIndex, const void *moduleParameters, int moduleParameterLength, int32_t, int32_t, int32_t,
                 int32_t, int32_t, int32_t, int32_t, bool inverted)
{
    dispatch(dst, a, b, code, moduleIndex, moduleParameters, moduleParameterLength, inverted);
}

} // namespace QZ
