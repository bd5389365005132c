#include "framework/display/blend/BlendModule.h"

namespace QZ {

Array<BlendModule *> &BlendModule::registry()
{
    static Array<BlendModule *> modules;
    return modules;
}

// Nothing registers a module, so every index lies outside the registry and
// every road ends here; the calls into a module belong with the code that
// registers one.
int BlendModule::blendPlane16(int, const Tile16 &, const Tile16 &, Tile16 &, const void *, int, bool)
{
    return 0;
}
int BlendModule::blendPlane8(int, const Tile8 &, const Tile8 &, Tile8 &, const void *, int, bool)
{
    return 0;
}
int BlendModule::blendColor16(int, const Tile16 *const[3], const Tile16 *const[3], Tile16 *const[3],
                              const void *, int)
{
    return 0;
}
int BlendModule::blendColor8(int, const Tile8 *const[3], const Tile8 *const[3], Tile8 *const[3], const void *,
                             int)
{
    return 0;
}
int BlendModule::blendCmyk16(int, const Tile16 *const[4], const Tile16 *const[4], Tile16 *const[4],
                             const void *, int)
{
    return 0;
}
int BlendModule::blendCmyk8(int, const Tile8 *const[4], const Tile8 *const[4], Tile8 *const[4], const void *,
                            int)
{
    return 0;
}

} // namespace QZ
