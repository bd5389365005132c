/*
 * Releases a module's library handle, an HMODULE held as void pointer, through FreeLibrary.
 */
#include "framework/kernels/blend/BlendModule.h"

#include <windows.h>

namespace QZ {

void BlendModule::releaseLibrary(void *handle) { FreeLibrary(static_cast<HMODULE>(handle)); }

} // namespace QZ
