// The CMYK colour-blend compositor: per-sample operations, the plain kernels
// and the dispatcher.
#include "framework/kernels/blend/BlendColorCMYK.h"

#include "framework/kernels/blend/BlendCodes.h"
#include "framework/kernels/blend/BlendColor.h"
#include "framework/kernels/blend/BlendColor_p.h"
#include "framework/kernels/blend/BlendKernels.h"
#include "framework/kernels/blend/BlendModule.h"

namespace QZ {

using namespace blend;

namespace {

// The mixing weight as a factor out of 2^shift.
int mixWeight(Colour16, const int b[4])
{
    return Colour16::weight(cmykMixWeight16(static_cast<unsigned>(b[0]), static_cast<unsigned>(b[1]),
                                            static_cast<unsigned>(b[2]), static_cast<unsigned>(b[3])));
}
// 8 bits: the luminance of the complements less a square of the black.
int mixWeight(Colour8, const int b[4])
{
    // The weights sum to 256, so a layer without inks gives 255 x 256 >> 8 = 255, and full C, M
    // and Y give 0.
    const int l = (76 * (255 - b[0]) + 151 * (255 - b[1]) + 29 * (255 - b[2])) >> 8;
    // Halving first keeps the square small: black 255 becomes 127, and 127 x 127 >> 6 is 252;
    // black 128 becomes 64 and takes 64 off. Full black without other inks therefore leaves 255 -
    // 252 = 3, not 0. With the other inks present the difference can go negative, hence the clamp
    // below.
    const int k = b[3] >> 1;
    const int w = l - ((k * k) >> 6);
    return Colour8::weight(w < 0 ? 0 : w);
}

template <class K> void complement3(int c[3])
{
    // Turns ink into brightness and back, being its own inverse as long as the values stay in
    // 0..F. Entry 3, the black of a four-ink colour, is left alone.
    for (int i = 0; i < 3; ++i)
        c[i] = K::F - c[i];
}

template <class K> void subtract(int c[4], const int b[4])
{
    // Full when the layer has no more ink than the backdrop, otherwise full less the excess: at 8
    // bits backdrop 100 under layer 150 gives 255 - 50 = 205, and under layer 80 it gives 255.
    for (int i = 0; i < 3; ++i)
        c[i] = K::F - (b[i] > c[i] ? b[i] - c[i] : 0);
    // Black is a sum held at full: 200 + 100 is stored as 255, where the cast in apply would
    // otherwise wrap it to 44.
    c[3] = c[3] + b[3] > K::F ? K::F : c[3] + b[3];
}

// Runs on the inks as they are, without the complement that colour4 takes, and hands the
// four-entry arrays to the RGB formula, which works on three entries: the backdrop's black in c[3]
// stays.
template <class K> void hue4(int c[4], const int b[4]) { hue<K>(c, b); }
template <class K> void saturation4(int c[4], const int b[4]) { saturation<K>(c, b); }

template <class K> void colour4(int c[4], const int b[4])
{
    // b is const and complement3 works in place, so the layer's inks are copied. The RGB formula
    // then sees brightness on both sides, an 8-bit ink of 100 entering as 155, and the last
    // complement turns its result back into ink. The copy holds three entries; c[3] keeps the
    // backdrop's black.
    int bi[3] = {b[0], b[1], b[2]};
    complement3<K>(c);
    complement3<K>(bi);
    colour<K>(c, bi);
    complement3<K>(c);
}

template <class K> void luminosity4(int c[4], const int b[4])
{
    int bi[3] = {b[0], b[1], b[2]};
    complement3<K>(c);
    complement3<K>(bi);
    luminosity<K>(c, bi);
    complement3<K>(c);
    // Here, unlike in colour4, the black is replaced: the layer supplies the luminance, so its
    // black comes along.
    c[3] = b[3];
}

// Limited add on brightness is the RGB limited subtract on the inks, and the
// other way round.
template <class K> void addLimited4(int c[4], const int b[4]) { subtractLimited<K>(c, b); }
// Adding ink darkens. With 8-bit backdrop inks (100, 40, 0) and layer inks (150, 20, 10) the layer
// is capped at the largest backdrop ink, 100, and the result is (200, 60, 10). Black takes no
// part.
template <class K> void subtractLimited4(int c[4], const int b[4]) { addLimited<K>(c, b); }

// A layer without ink mixes fully toward the product of the inks; a black
// layer keeps their screen.
template <class K> void softMix4(int c[4], const int b[4])
{
    // K() is an empty tag that picks the mixWeight overload for this depth. The operands stand the
    // other way round from the RGB soft mix, since on inks the screen is the darkening result and
    // the product the lightening one. Black is mixed along with the other three inks.
    const int w = mixWeight(K(), b);
    for (int i = 0; i < 4; ++i)
        c[i] = mixBy<K>(w, screenOf<K>(c[i], b[i]), K::mul(c[i], b[i]));
}

template <class K> void addSubtractMix4(int c[4], const int b[4])
{
    const int w = mixWeight(K(), b);
    // Three entries are enough for p and q even though the parameters read int[4]: an array
    // parameter is a pointer, and both limited forms touch C, M and Y alone. If either began to
    // write black, these copies would be overrun. The backdrop's black stays in c[3].
    int p[3] = {c[0], c[1], c[2]}, q[3] = {c[0], c[1], c[2]};
    addLimited4<K>(p, b);
    subtractLimited4<K>(q, b);
    for (int i = 0; i < 3; ++i)
        c[i] = mixBy<K>(w, p[i], q[i]);
}

using Op4 = void (*)(int *, const int *);

template <class K> Op4 formula(unsigned code)
{
    // The entry for 1024 differs in kind from the RGB table: there it is a grey of the layer, here
    // it is subtract. Each formula must be the same operation as the kernel for its code, because
    // a tile with all-uniform inputs runs through these and other tiles through the kernels.
    switch (code) {
    case BlendTypeGrey: return &subtract<K>;
    case BlendTypeHue: return &hue4<K>;
    case BlendTypeSaturation: return &saturation4<K>;
    case BlendTypeColour: return &colour4<K>;
    case BlendTypeLuminosity: return &luminosity4<K>;
    case BlendTypeAddLimited: return &addLimited4<K>;
    case BlendTypeSubtractLimited: return &subtractLimited4<K>;
    case BlendTypeLuminanceSoftMix: return &softMix4<K>;
    case BlendTypeAddSubtractMix: return &addSubtractMix4<K>;
    default: return nullptr;
    }
}

template <class K, void (*Op)(int *, const int *), class S>
inline void apply(S *o0, S *o1, S *o2, S *o3, const S *b0, const S *b1, const S *b2, const S *b3)
{
    int c[4] = {*o0, *o1, *o2, *o3};
    const int b[4] = {*b0, *b1, *b2, *b3};
    Op(c, b);
    *o0 = static_cast<S>(c[0]);
    *o1 = static_cast<S>(c[1]);
    *o2 = static_cast<S>(c[2]);
    *o3 = static_cast<S>(c[3]);
}

template <class S> using SampleOp3 = void (*)(S *, S *, S *, const S *, const S *, const S *);
template <class S> using SampleOp4 = void (*)(S *, S *, S *, S *, const S *, const S *, const S *, const S *);

template <class S, SampleOp4<S> Op> void plainKernel(S *const d[4], const S *const l[4])
{
    for (int i = 0; i < kSamples; ++i)
        Op(d[0] + i, d[1] + i, d[2] + i, d[3] + i, l[0] + i, l[1] + i, l[2] + i, l[3] + i);
}
// Hue and saturation: the RGB operations on C, M, Y; K keeps the backdrop.
template <class S, SampleOp3<S> Op> void plainKernel3(S *const d[4], const S *const l[4])
{
    // d[3] and l[3] are not touched, so the output's black block must already hold the backdrop
    // when this runs.
    for (int i = 0; i < kSamples; ++i)
        Op(d[0] + i, d[1] + i, d[2] + i, l[0] + i, l[1] + i, l[2] + i);
}

template <class S> using Kernel = void (*)(S *const[4], const S *const[4]);

Kernel<uint16_t> kernel16(unsigned code)
{
    switch (code) {
    case BlendTypeGrey: return &plainKernel<uint16_t, &subtractSampleCMYK16>;
    case BlendTypeHue: return &plainKernel3<uint16_t, &hueSample16>;
    case BlendTypeSaturation: return &plainKernel3<uint16_t, &saturationSample16>;
    case BlendTypeColour: return &plainKernel<uint16_t, &colorSampleCMYK16>;
    case BlendTypeLuminosity: return &plainKernel<uint16_t, &luminositySampleCMYK16>;
    case BlendTypeAddLimited: return &plainKernel<uint16_t, &addLimitedSampleCMYK16>;
    case BlendTypeSubtractLimited: return &plainKernel<uint16_t, &subtractLimitedSampleCMYK16>;
    case BlendTypeLuminanceSoftMix: return &plainKernel<uint16_t, &softMixSampleCMYK16>;
    case BlendTypeAddSubtractMix: return &plainKernel<uint16_t, &addSubtractMixSampleCMYK16>;
    default: return nullptr;
    }
}

// 1024 takes the 16-bit formula at 8-bit scale, so that every road gives the
// same colour (a tile that is uniform and one that is not must not differ).
Kernel<uint8_t> kernel8(unsigned code)
{
    switch (code) {
    case BlendTypeGrey: return &plainKernel<uint8_t, &subtractSampleCMYK8>;
    case BlendTypeHue: return &plainKernel3<uint8_t, &hueSample8>;
    case BlendTypeSaturation: return &plainKernel3<uint8_t, &saturationSample8>;
    case BlendTypeColour: return &plainKernel<uint8_t, &colorSampleCMYK8>;
    case BlendTypeLuminosity: return &plainKernel<uint8_t, &luminositySampleCMYK8>;
    case BlendTypeAddLimited: return &plainKernel<uint8_t, &addLimitedSampleCMYK8>;
    case BlendTypeSubtractLimited: return &plainKernel<uint8_t, &subtractLimitedSampleCMYK8>;
    case BlendTypeLuminanceSoftMix: return &plainKernel<uint8_t, &softMixSampleCMYK8>;
    case BlendTypeAddSubtractMix: return &plainKernel<uint8_t, &addSubtractMixSampleCMYK8>;
    default: return nullptr;
    }
}

// The vector road's block kernels (with the MMX switch on): the RGB kernels
// where the CMYK formula is the RGB one on the inks, else the CMYK ones.
template <class S, void (*K)(S *, S *, S *, const S *, const S *, const S *)>
void rgbKernel(S *const d[4], const S *const l[4])
{
    // The black planes d[3] and l[3] are dropped here, which suits just the codes that leave black
    // as the backdrop has it.
    K(d[0], d[1], d[2], l[0], l[1], l[2]);
}
template <class S, void (*K)(S *, S *, S *, S *, const S *, const S *, const S *, const S *)>
void cmykKernel(S *const d[4], const S *const l[4])
{
    K(d[0], d[1], d[2], d[3], l[0], l[1], l[2], l[3]);
}

Kernel<uint16_t> vectorKernel16(unsigned code)
{
    // The SSE switch alone does not open this road, unlike in the RGB compositor, where it is
    // enough at 16 bits.
    if (!theGlobal.useMMX)
        return nullptr;
    switch (code) {
    case BlendTypeHue: return &rgbKernel<uint16_t, &hueBlock16>;
    case BlendTypeSaturation: return &rgbKernel<uint16_t, &saturationBlock16>;
    case BlendTypeColour: return &cmykKernel<uint16_t, &colorBlockCMYK16>;
    case BlendTypeLuminosity: return &cmykKernel<uint16_t, &luminosityBlockCMYK16>;
    // Add and subtract are crossed here as in addLimited4 and subtractLimited4; pairing equal
    // names would make this road darken where the plain one lightens.
    case BlendTypeAddLimited: return &rgbKernel<uint16_t, &subtractLimitedBlock16>;
    case BlendTypeSubtractLimited: return &rgbKernel<uint16_t, &addLimitedBlock16>;
    case BlendTypeLuminanceSoftMix: return &cmykKernel<uint16_t, &softMixBlockCMYK16>;
    case BlendTypeAddSubtractMix: return &cmykKernel<uint16_t, &addSubtractMixBlockCMYK16>;
    default: return nullptr;
    }
}

Kernel<uint8_t> vectorKernel8(unsigned code)
{
    if (!theGlobal.useMMX)
        return nullptr;
    switch (code) {
    case BlendTypeHue: return &rgbKernel<uint8_t, &hueBlock8>;
    // This kernel has the three-plane signature in spite of its name, so it goes through rgbKernel
    // and black is left alone.
    case BlendTypeSaturation: return &rgbKernel<uint8_t, &saturationBlockCMYK8>;
    case BlendTypeColour: return &cmykKernel<uint8_t, &colorBlockCMYK8>;
    case BlendTypeLuminosity: return &cmykKernel<uint8_t, &luminosityBlockCMYK8>;
    case BlendTypeAddLimited: return &rgbKernel<uint8_t, &subtractLimitedBlock8>;
    case BlendTypeSubtractLimited: return &rgbKernel<uint8_t, &addLimitedBlock8>;
    case BlendTypeLuminanceSoftMix: return &cmykKernel<uint8_t, &softMixBlockCMYK8>;
    case BlendTypeAddSubtractMix: return &cmykKernel<uint8_t, &addSubtractMixBlockCMYK8>;
    default: return nullptr;
    }
}

template <class Tile, class S>
void dispatch(Tile *const out[4], const Tile *const a[4], const Tile *const b[4], unsigned code, Kernel<S> kernel,
              Kernel<S> vector)
{
    // The vector road where the code has a block kernel, else the plain one.
    if (vector)
        kernel = vector;
    // All-uniform inputs are computed at 16 bits at both depths.
    const Op4 f16 = formula<Colour16>(code);
    blendColour<4>(
        out, a, b, kernel != nullptr, [f16](int *c, const int *l) { f16(c, l); },
        [kernel](S *const d[4], const S *const l[4]) { kernel(d, l); });
}

} // namespace

uint16_t cmykMixWeight16(unsigned c, unsigned m, unsigned y, unsigned k)
{
    // 76 + 151 + 29 = 256, so full C, M and Y come to exactly 65535 and the sum fits 32 bits. The
    // casts to int come before the subtraction because the difference can go negative: full inks
    // with full black reach -65535. No ink gives 65535, and black 32768 alone gives 65535 - 16384
    // = 49151.
    const int w = 65535 - static_cast<int>((76 * c + 151 * m + 29 * y) >> 8) - static_cast<int>(mul16(k, k));
    // Without the clamp the cast would wrap, and -65535 would become 1 instead of 0.
    return static_cast<uint16_t>(w < 0 ? 0 : w);
}

#define QZ_CMYK_OP(name, S, K, f)                                                                                    \
    void name(S *o0, S *o1, S *o2, S *o3, const S *b0, const S *b1, const S *b2, const S *b3)                       \
    {                                                                                                                \
        apply<K, &f<K>, S>(o0, o1, o2, o3, b0, b1, b2, b3);                                                          \
    }
// hue4 and saturation4 get no function here: the plain kernels use the RGB sample operations
// instead, and those two templates serve formula.
QZ_CMYK_OP(subtractSampleCMYK16, uint16_t, Colour16, subtract)
QZ_CMYK_OP(subtractSampleCMYK8, uint8_t, Colour8, subtract)
QZ_CMYK_OP(colorSampleCMYK16, uint16_t, Colour16, colour4)
QZ_CMYK_OP(colorSampleCMYK8, uint8_t, Colour8, colour4)
QZ_CMYK_OP(luminositySampleCMYK16, uint16_t, Colour16, luminosity4)
QZ_CMYK_OP(luminositySampleCMYK8, uint8_t, Colour8, luminosity4)
QZ_CMYK_OP(addLimitedSampleCMYK16, uint16_t, Colour16, addLimited4)
QZ_CMYK_OP(addLimitedSampleCMYK8, uint8_t, Colour8, addLimited4)
QZ_CMYK_OP(subtractLimitedSampleCMYK16, uint16_t, Colour16, subtractLimited4)
QZ_CMYK_OP(subtractLimitedSampleCMYK8, uint8_t, Colour8, subtractLimited4)
QZ_CMYK_OP(softMixSampleCMYK16, uint16_t, Colour16, softMix4)
QZ_CMYK_OP(softMixSampleCMYK8, uint8_t, Colour8, softMix4)
QZ_CMYK_OP(addSubtractMixSampleCMYK16, uint16_t, Colour16, addSubtractMix4)
QZ_CMYK_OP(addSubtractMixSampleCMYK8, uint8_t, Colour8, addSubtractMix4)
#undef QZ_CMYK_OP

void blendColorTilesCMYK16(PixBlk16<64, 64> &out0, PixBlk16<64, 64> &out1, PixBlk16<64, 64> &out2,
                           PixBlk16<64, 64> &out3, const PixBlk16<64, 64> &a0, const PixBlk16<64, 64> &a1,
                           const PixBlk16<64, 64> &a2, const PixBlk16<64, 64> &a3, const PixBlk16<64, 64> &b0,
                           const PixBlk16<64, 64> &b1, const PixBlk16<64, 64> &b2, const PixBlk16<64, 64> &b3,
                           unsigned code, int moduleIndex, const void *moduleParameters, int moduleParameterLength)
{
    Tile16 *const out[4] = {&out0, &out1, &out2, &out3};
    const Tile16 *const a[4] = {&a0, &a1, &a2, &a3};
    const Tile16 *const b[4] = {&b0, &b1, &b2, &b3};
    // Has to come before dispatch, whose tables do not list 4096 and would leave the backdrop as
    // the result.
    if (code == BlendTypeModule) {
        BlendModule::blendCmyk16(moduleIndex, a, b, out, moduleParameters, moduleParameterLength);
        return;
    }
    dispatch(out, a, b, code, kernel16(code), vectorKernel16(code));
}

void blendColorTilesCMYK8(PixBlk8<64, 64> &out0, PixBlk8<64, 64> &out1, PixBlk8<64, 64> &out2,
                          PixBlk8<64, 64> &out3, const PixBlk8<64, 64> &a0, const PixBlk8<64, 64> &a1,
                          const PixBlk8<64, 64> &a2, const PixBlk8<64, 64> &a3, const PixBlk8<64, 64> &b0,
                          const PixBlk8<64, 64> &b1, const PixBlk8<64, 64> &b2, const PixBlk8<64, 64> &b3,
                          unsigned code, int moduleIndex, const void *moduleParameters, int moduleParameterLength)
{
    Tile8 *const out[4] = {&out0, &out1, &out2, &out3};
    const Tile8 *const a[4] = {&a0, &a1, &a2, &a3};
    const Tile8 *const b[4] = {&b0, &b1, &b2, &b3};
    if (code == BlendTypeModule) {
        BlendModule::blendCmyk8(moduleIndex, a, b, out, moduleParameters, moduleParameterLength);
        return;
    }
    // With the MMX switch off the second lookup gives null and the plain kernel stands; code 1024
    // stays with the plain kernel either way.
    dispatch(out, a, b, code, kernel8(code), vectorKernel8(code));
}

} // namespace QZ
