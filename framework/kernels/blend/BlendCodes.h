#pragma once

namespace QZ {

// Blend codes: how a layer's samples combine with what lies below it (A the
// backdrop, B the layer). They are stored in picture files and layer
// records: never renumber them.
enum BlendType : unsigned {
    BlendTypeNone = 0,
    BlendTypeCopy = 1,
    BlendTypeMultiply = 2,
    BlendTypeMultiplyInverse = 3, // A x (1 - B)
    BlendTypeScreen = 4,
    BlendTypeLighten = 5,
    BlendTypeDarken = 6,
    BlendTypeAdd = 7,
    BlendTypeSubtract = 8,
    BlendTypeSoftMix = 9,
    BlendTypeMultiply15 = 10, // multiply x 15/16
    BlendTypeDodge = 11,
    BlendTypeBurn = 12,
    BlendTypePivotLight = 13,
    BlendTypeGammaLight = 14,
    BlendTypeDifference = 15,
    // Whole-colour codes, from here up to BlendTypeAddSubtractMix.
    BlendTypeGrey = 1024,
    BlendTypeHue = 1025,
    BlendTypeSaturation = 1026,
    BlendTypeColour = 1027,
    BlendTypeLuminosity = 1028,
    BlendTypeAddLimited = 1029,
    BlendTypeSubtractLimited = 1030,
    BlendTypeLuminanceSoftMix = 1031,
    BlendTypeAddSubtractMix = 1032,
    BlendTypeModule = 4096, // an external blend module
};

} // namespace QZ
