#include "framework/kernels/blend/BlendModule.h"

namespace QZ {

// The host tree loads no libraries.
void BlendModule::releaseLibrary(void *) {}

} // namespace QZ
