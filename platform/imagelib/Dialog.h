// The open dialog's filter and answer (internal to the library).
#pragma once

#include "platform/imagelib/QZW32Lib.h"

#include <string>
#include <vector>

namespace qzimg {

// The dialog's filter: pairs of NUL-ended texts (description, patterns),
// ended by a second NUL: all readable types, each type, all files.
std::string dialogFilter(const ImageLIB::DLGOPT &o);
// The paths of a multi-selection answer of `size` bytes.
std::vector<std::string> splitSelection(const char *buf, size_t size);

} // namespace qzimg
