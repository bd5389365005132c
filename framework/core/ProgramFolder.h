#pragma once
#include "framework/core/String.h"

namespace QZ {

// The folder of the running program, ending in its path separator, where
// the program's own data files lie. Empty when it cannot be found.
String programFolder();

} // namespace QZ
