#pragma once
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/tiles/PixBlk.h"

#include <cstdint>

namespace QZ {

// An external blend module (blend type 4096): a record of the registry that
// the block compositors hand a tile to, reached through one entry function
// called with a selector and a block of words.
//
// Nothing in the programs registers a module: the registry stays empty,
// find answers -1 and the layer object composes such a layer as type 1.
//
// Call block: words of pointer size (32 bits in the product). Words 0..5
// are the module's; from word 6 the backdrop sample pointers, the layer
// sample pointers, the output sample pointers, then the sample count (4096
// for whole tiles, 1 when every input is uniform and each pointer points at
// one sample).
class BlendModule {
public:
    using Tile16 = PixBlk16<64, 64>;
    using Tile8 = PixBlk8<64, 64>;
    using Word = uintptr_t;
    // entry(selector, context, 0, block) -> result (the host does not read it).
    using Entry = int32_t (*)(int32_t selector, void *context, int32_t zero, Word *block);

    enum Selector {
        SelectPlain = 0,      // a per-plane blend the module declared no capability for
        SelectParameters = 7, // block: module index, parameter pointer, parameter length
        Select16 = 33,
        Select8 = 34,
        SelectCmyk16 = 35,
        SelectCmyk8 = 36,
    };

    // Where the host writes in the context: the address of word 1 of the
    // current call block, then, while parameters are handed over, their
    // pointer and length (0 otherwise); one word each from this offset.
    static constexpr int kHostWords = 68;

    // A record owning a context of contextBytes (at least the host's words).
    BlendModule(const char *name, int kind, Entry entry, int contextBytes = 128);
    ~BlendModule();
    BlendModule(const BlendModule &) = delete;
    BlendModule &operator=(const BlendModule &) = delete;

    String name;
    uint8_t kind;
    uint8_t *context; // owned
    Entry entry;
    uint8_t coupled;     // blends whole colours (0: each plane by itself)
    uint8_t takes16;     // 16-bit samples
    uint8_t takes8;      // 8-bit samples
    uint8_t cmyk16;      // 16-bit CMYK planes (ink amounts) as they are
    uint8_t cmyk8;       // 8-bit CMYK planes as they are
    void *owned;         // a block of the module's, freed with the record

    // The records (owned), a module's index being its position, and the
    // handles of loaded module libraries, released at exit.
    static Array<BlendModule *> &registry();
    static Array<void *> &libraries();

    // The first record of that name (byte for byte) and, for kind >= 0, that
    // kind; -1 when none.
    static int find(const char *name, int kind);
    // These take an index find returned; an index outside the registry
    // answers per plane and no CMYK capability.
    static bool isPerPlane(int index);
    static uint8_t takesCmyk16(int index);
    static uint8_t takesCmyk8(int index);
    // Hands the parameters over with selector 7: 0 for a null pointer, the
    // pointer itself for a length of 0 or less, else the entry's result.
    static intptr_t sendParameters(int index, const void *pointer, int length);

    // Module roads of the block compositors. An index outside the registry
    // returns 0 and leaves the outputs as they were. Each call sends the
    // parameters first.
    static int blendPlane16(int index, const Tile16 &backdrop, const Tile16 &layer, Tile16 &out,
                            const void *parameters, int parameterLength, bool inverted);
    static int blendPlane8(int index, const Tile8 &backdrop, const Tile8 &layer, Tile8 &out,
                           const void *parameters, int parameterLength, bool inverted);
    static int blendColor16(int index, const Tile16 *const backdrop[3], const Tile16 *const layer[3],
                            Tile16 *const out[3], const void *parameters, int parameterLength);
    static int blendColor8(int index, const Tile8 *const backdrop[3], const Tile8 *const layer[3],
                           Tile8 *const out[3], const void *parameters, int parameterLength);
    static int blendCmyk16(int index, const Tile16 *const backdrop[4], const Tile16 *const layer[4],
                           Tile16 *const out[4], const void *parameters, int parameterLength);
    static int blendCmyk8(int index, const Tile8 *const backdrop[4], const Tile8 *const layer[4],
                          Tile8 *const out[4], const void *parameters, int parameterLength);

    // Releases a loaded module library (the platform's own release).
    static void releaseLibrary(void *handle);
};

} // namespace QZ
