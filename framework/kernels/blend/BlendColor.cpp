// The RGB colour blend compositor: per-sample operations, the plain kernels
// and the dispatcher.
#include "framework/kernels/blend/BlendColor.h"

#include "framework/kernels/blend/BlendCodes.h"
#include "framework/kernels/blend/BlendColor_p.h"
#include "framework/kernels/blend/BlendKernels.h"
#include "framework/kernels/blend/BlendModule.h"

namespace QZ {

using namespace blend;

namespace {

// The weights 2, 3 and 1 add up to the divisor 6, so a neutral layer colour comes back unchanged
// and the result cannot pass full: (200, 100, 50) gives (400 + 300 + 50) / 6 = 125. The backdrop
// in c is overwritten unread, and K is there to fit the shape that formula and apply expect.
template <class K> void grey(int c[3], const int b[3])
{
    c[0] = c[1] = c[2] = quot(2 * b[0] + 3 * b[1] + b[2], 6);
}

// Multiply and screen of each plane, mixed by the layer's luminance.
template <class K> void softMix(int c[3], const int b[3])
{
    const int w = K::weight(weightLuminance(b));
    for (int i = 0; i < 3; ++i)
        c[i] = mixBy<K>(w, K::mul(c[i], b[i]), screenOf<K>(c[i], b[i]));
}

// Limited add and limited subtract, mixed by the layer's luminance.
template <class K> void addSubtractMix(int c[3], const int b[3])
{
    const int w = K::weight(weightLuminance(b));
    // Both limited operations work in place and look at the colour as a whole (the add needs the
    // largest backdrop plane), so each gets its own copy of the backdrop. Running the second on
    // the result of the first would subtract from an already raised colour.
    int p[3] = {c[0], c[1], c[2]}, q[3] = {c[0], c[1], c[2]};
    addLimited<K>(p, b);
    subtractLimited<K>(q, b);
    for (int i = 0; i < 3; ++i)
        c[i] = mixBy<K>(w, p[i], q[i]);
}

using Op3 = void (*)(int *, const int *);

// The whole-colour formula of a code at one depth; null for a code without
// one.
template <class K> Op3 formula(unsigned code)
{
    // dispatch asks for the Colour16 instance at both depths and calls it without a null test of
    // its own. A code added here needs an entry in kernel16 and kernel8 too, and the reverse: a
    // kernel without a formula would leave a null pointer for all-uniform tiles.
    switch (code) {
    case BlendTypeGrey: return &grey<K>;
    case BlendTypeHue: return &hue<K>;
    case BlendTypeSaturation: return &saturation<K>;
    case BlendTypeColour: return &colour<K>;
    case BlendTypeLuminosity: return &luminosity<K>;
    case BlendTypeAddLimited: return &addLimited<K>;
    case BlendTypeSubtractLimited: return &subtractLimited<K>;
    case BlendTypeLuminanceSoftMix: return &softMix<K>;
    case BlendTypeAddSubtractMix: return &addSubtractMix<K>;
    default: return nullptr;
    }
}

// A per-sample operation through a formula on int colours.
template <class K, void (*Op)(int *, const int *), class S>
inline void apply(S *o0, S *o1, S *o2, const S *b0, const S *b1, const S *b2)
{
    // Widening to int leaves the formulas room for sums above full and for negative differences.
    // The six samples are read before the first store, and the casts afterwards keep just the low
    // bits, so a formula must hand back values within 0..full: at 8 bits a 256 would be stored as
    // 0.
    int c[3] = {*o0, *o1, *o2};
    const int b[3] = {*b0, *b1, *b2};
    Op(c, b);
    *o0 = static_cast<S>(c[0]);
    *o1 = static_cast<S>(c[1]);
    *o2 = static_cast<S>(c[2]);
}

template <class S> using SampleOp = void (*)(S *, S *, S *, const S *, const S *, const S *);

// The plain kernel of one code: the outputs hold the backdrop; every
// position takes the code's per-sample operation.
template <class S, SampleOp<S> Op> void plainKernel(S *const d[3], const S *const l[3])
{
    S *d0 = d[0], *d1 = d[1], *d2 = d[2];
    const S *l0 = l[0], *l1 = l[1], *l2 = l[2];
    // Four positions a step, with no remainder loop: kSamples is 4096, so the last step starts at
    // 4092 and ends on sample 4095. A sample count that is not a multiple of four would run past
    // the blocks.
    for (int i = 0; i < kSamples; i += 4) {
        Op(d0 + i, d1 + i, d2 + i, l0 + i, l1 + i, l2 + i);
        Op(d0 + i + 1, d1 + i + 1, d2 + i + 1, l0 + i + 1, l1 + i + 1, l2 + i + 1);
        Op(d0 + i + 2, d1 + i + 2, d2 + i + 2, l0 + i + 2, l1 + i + 2, l2 + i + 2);
        Op(d0 + i + 3, d1 + i + 3, d2 + i + 3, l0 + i + 3, l1 + i + 3, l2 + i + 3);
    }
}

template <class S> using Kernel = void (*)(S *const[3], const S *const[3]);

Kernel<uint16_t> kernel16(unsigned code)
{
    // Codes without an entry give null, which dispatch passes on as the absence of a kernel. The
    // list has to cover the same codes as formula and kernel8.
    switch (code) {
    case BlendTypeGrey: return &plainKernel<uint16_t, &apply<Colour16, &grey<Colour16>, uint16_t>>;
    case BlendTypeHue: return &plainKernel<uint16_t, &hueSample16>;
    case BlendTypeSaturation: return &plainKernel<uint16_t, &saturationSample16>;
    case BlendTypeColour: return &plainKernel<uint16_t, &colorSample16>;
    case BlendTypeLuminosity: return &plainKernel<uint16_t, &luminositySample16>;
    case BlendTypeAddLimited: return &plainKernel<uint16_t, &addLimitedSample16>;
    case BlendTypeSubtractLimited: return &plainKernel<uint16_t, &subtractLimitedSample16>;
    case BlendTypeLuminanceSoftMix: return &plainKernel<uint16_t, &softMixSample16>;
    case BlendTypeAddSubtractMix: return &plainKernel<uint16_t, &addSubtractMixSample16>;
    default: return nullptr;
    }
}

Kernel<uint8_t> kernel8(unsigned code)
{
    switch (code) {
    case BlendTypeGrey: return &plainKernel<uint8_t, &greySample8>;
    case BlendTypeHue: return &plainKernel<uint8_t, &hueSample8>;
    case BlendTypeSaturation: return &plainKernel<uint8_t, &saturationSample8>;
    case BlendTypeColour: return &plainKernel<uint8_t, &colorSample8>;
    case BlendTypeLuminosity: return &plainKernel<uint8_t, &luminositySample8>;
    case BlendTypeAddLimited: return &plainKernel<uint8_t, &addLimitedSample8>;
    case BlendTypeSubtractLimited: return &plainKernel<uint8_t, &subtractLimitedSample8>;
    case BlendTypeLuminanceSoftMix: return &plainKernel<uint8_t, &softMixSample8>;
    case BlendTypeAddSubtractMix: return &plainKernel<uint8_t, &addSubtractMixSample8>;
    default: return nullptr;
    }
}

// The vector road's block kernels; the SSE colour and luminosity kernels
// take their byte count.
template <class S, void (*K)(S *, S *, S *, const S *, const S *, const S *)>
void blockKernel(S *const d[3], const S *const l[3])
{
    K(d[0], d[1], d[2], l[0], l[1], l[2]);
}
template <void (*K)(uint16_t *, uint16_t *, uint16_t *, const uint16_t *, const uint16_t *, const uint16_t *, int)>
void sseKernel(uint16_t *const d[3], const uint16_t *const l[3])
{
    // 4096 samples of two bytes: the count is in bytes, so passing kSamples would stand for half
    // of each plane.
    K(d[0], d[1], d[2], l[0], l[1], l[2], 8192);
}

// 16 bits: with the MMX or the SSE switch on; grey has no block kernel.
Kernel<uint16_t> vectorKernel16(unsigned code)
{
    // Either switch is enough to go on: with SSE alone, the codes other than colour and luminosity
    // still reach the block kernels in the switch below.
    if (!theGlobal.useMMX && !theGlobal.useSSE)
        return nullptr;
    // These two tests stand before the switch because it lists the same codes; after it they would
    // never be reached, and colour and luminosity would take the block kernels even with SSE on.
    if (theGlobal.useSSE && code == BlendTypeColour)
        return &sseKernel<&colorBlock16Sse>;
    if (theGlobal.useSSE && code == BlendTypeLuminosity)
        return &sseKernel<&luminosityBlock16Sse>;
    switch (code) {
    case BlendTypeHue: return &blockKernel<uint16_t, &hueBlock16>;
    case BlendTypeSaturation: return &blockKernel<uint16_t, &saturationBlock16>;
    case BlendTypeColour: return &blockKernel<uint16_t, &colorBlock16>;
    case BlendTypeLuminosity: return &blockKernel<uint16_t, &luminosityBlock16>;
    case BlendTypeAddLimited: return &blockKernel<uint16_t, &addLimitedBlock16>;
    case BlendTypeSubtractLimited: return &blockKernel<uint16_t, &subtractLimitedBlock16>;
    case BlendTypeLuminanceSoftMix: return &blockKernel<uint16_t, &softMixBlock16>;
    case BlendTypeAddSubtractMix: return &blockKernel<uint16_t, &addSubtractMixBlock16>;
    default: return nullptr;
    }
}

// 8 bits: with the MMX switch on; grey and saturation have no block kernel.
Kernel<uint8_t> vectorKernel8(unsigned code)
{
    // The SSE switch plays no part at 8 bits. Null from here does not mean an unknown code:
    // dispatch then keeps what kernel8 returned, which is how grey and saturation are still
    // blended with the MMX switch on.
    if (!theGlobal.useMMX)
        return nullptr;
    switch (code) {
    case BlendTypeHue: return &blockKernel<uint8_t, &hueBlock8>;
    case BlendTypeColour: return &blockKernel<uint8_t, &colorBlock8>;
    case BlendTypeLuminosity: return &blockKernel<uint8_t, &luminosityBlock8>;
    case BlendTypeAddLimited: return &blockKernel<uint8_t, &addLimitedBlock8>;
    case BlendTypeSubtractLimited: return &blockKernel<uint8_t, &subtractLimitedBlock8>;
    case BlendTypeLuminanceSoftMix: return &blockKernel<uint8_t, &softMixBlock8>;
    case BlendTypeAddSubtractMix: return &blockKernel<uint8_t, &addSubtractMixBlock8>;
    default: return nullptr;
    }
}

template <class Tile, class S>
void dispatch(Tile *const out[3], const Tile *const a[3], const Tile *const b[3], unsigned code, Kernel<S> kernel,
              Kernel<S> vector)
{
    // The vector road where the code has a block kernel, else the plain one.
    if (vector)
        kernel = vector;
    // All-uniform inputs are computed at 16 bits at both depths.
    const Op3 f16 = formula<Colour16>(code);
    // A code missing from the tables has a null kernel and a null f16, so neither lambda may run;
    // the false flag tells blendColour so. Code 5, for instance, gets null from the plain table,
    // the vector table and formula, and the backdrop comes out.
    blendColour<3>(
        out, a, b, kernel != nullptr, [f16](int *c, const int *l) { f16(c, l); },
        [kernel](S *const d[3], const S *const l[3]) { kernel(d, l); });
}

} // namespace

// Wraps the templates in ordinary functions under the names the header declares, which is why the
// kernel tables can take their addresses earlier in the file. S and K have to belong to the same
// depth: S is the stored sample, K the scale the formula works at.
#define QZ_SAMPLE_OP(name, S, K, f)                                                                                  \
    void name(S *o0, S *o1, S *o2, const S *b0, const S *b1, const S *b2)                                           \
    {                                                                                                                \
        apply<K, &f<K>, S>(o0, o1, o2, b0, b1, b2);                                                                  \
    }
QZ_SAMPLE_OP(hueSample16, uint16_t, Colour16, hue)
QZ_SAMPLE_OP(saturationSample16, uint16_t, Colour16, saturation)
QZ_SAMPLE_OP(colorSample16, uint16_t, Colour16, colour)
QZ_SAMPLE_OP(luminositySample16, uint16_t, Colour16, luminosity)
QZ_SAMPLE_OP(addLimitedSample16, uint16_t, Colour16, addLimited)
QZ_SAMPLE_OP(subtractLimitedSample16, uint16_t, Colour16, subtractLimited)
QZ_SAMPLE_OP(softMixSample16, uint16_t, Colour16, softMix)
QZ_SAMPLE_OP(addSubtractMixSample16, uint16_t, Colour16, addSubtractMix)
QZ_SAMPLE_OP(greySample8, uint8_t, Colour8, grey)
QZ_SAMPLE_OP(hueSample8, uint8_t, Colour8, hue)
QZ_SAMPLE_OP(saturationSample8, uint8_t, Colour8, saturation)
QZ_SAMPLE_OP(colorSample8, uint8_t, Colour8, colour)
QZ_SAMPLE_OP(luminositySample8, uint8_t, Colour8, luminosity)
QZ_SAMPLE_OP(addLimitedSample8, uint8_t, Colour8, addLimited)
QZ_SAMPLE_OP(subtractLimitedSample8, uint8_t, Colour8, subtractLimited)
QZ_SAMPLE_OP(softMixSample8, uint8_t, Colour8, softMix)
QZ_SAMPLE_OP(addSubtractMixSample8, uint8_t, Colour8, addSubtractMix)
#undef QZ_SAMPLE_OP

void blendColorTiles16(PixBlk16<64, 64> &out0, PixBlk16<64, 64> &out1, PixBlk16<64, 64> &out2,
                       const PixBlk16<64, 64> &a0, const PixBlk16<64, 64> &a1, const PixBlk16<64, 64> &a2,
                       const PixBlk16<64, 64> &b0, const PixBlk16<64, 64> &b1, const PixBlk16<64, 64> &b2,
                       unsigned code, int moduleIndex, const void *moduleParameters, int moduleParameterLength)
{
    Tile16 *const out[3] = {&out0, &out1, &out2};
    const Tile16 *const a[3] = {&a0, &a1, &a2};
    const Tile16 *const b[3] = {&b0, &b1, &b2};
    // Code 4096 is in none of the tables, so without this early branch it would reach dispatch and
    // yield the bare backdrop. The index and the parameters matter on this road alone.
    if (code == BlendTypeModule) {
        BlendModule::blendColor16(moduleIndex, a, b, out, moduleParameters, moduleParameterLength);
        return;
    }
    // Both tables are consulted on each call, so a change of the MMX or SSE switch takes effect
    // with the next tile.
    dispatch(out, a, b, code, kernel16(code), vectorKernel16(code));
}

void blendColorTiles8(PixBlk8<64, 64> &out0, PixBlk8<64, 64> &out1, PixBlk8<64, 64> &out2,
                      const PixBlk8<64, 64> &a0, const PixBlk8<64, 64> &a1, const PixBlk8<64, 64> &a2,
                      const PixBlk8<64, 64> &b0, const PixBlk8<64, 64> &b1, const PixBlk8<64, 64> &b2,
                      unsigned code, int moduleIndex, const void *moduleParameters, int moduleParameterLength)
{
    Tile8 *const out[3] = {&out0, &out1, &out2};
    const Tile8 *const a[3] = {&a0, &a1, &a2};
    const Tile8 *const b[3] = {&b0, &b1, &b2};
    if (code == BlendTypeModule) {
        BlendModule::blendColor8(moduleIndex, a, b, out, moduleParameters, moduleParameterLength);
        return;
    }
    // The 8-bit tables are used here, yet a tile with all-uniform inputs is still computed through
    // the Colour16 formula inside dispatch.
    dispatch(out, a, b, code, kernel8(code), vectorKernel8(code));
}

} // namespace QZ
