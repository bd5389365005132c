#pragma once
#include <cstdint>

namespace QZ {

// The blend descriptor every compose call passes by value (the layer object
// names it FBitmap::BlitParam): the blend code, the external module with its
// parameter bytes, the tile's 16.16 position, the tile and canvas sizes and
// the scale. The block compositors read only the first four words.
struct BlitParam {
    BlitParam() = default;
    BlitParam(int type, int module, int paramLength, const void *paramData, int canvasW, int canvasH)
        : blendType(type), moduleIndex(module), parameters(paramData), parameterLength(paramLength),
          canvasWidth(canvasW), canvasHeight(canvasH)
    {
    }

    int32_t blendType = 1;
    int32_t moduleIndex = -1;
    const void *parameters = nullptr;
    int32_t parameterLength = 0;
    int32_t x = 0; // 16.16
    int32_t y = 0; // 16.16
    int32_t tileWidth = 64;
    int32_t tileHeight = 64;
    int32_t canvasWidth = 0;
    int32_t canvasHeight = 0;
    float scale = 1.0f;
};

} // namespace QZ
