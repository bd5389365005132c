#pragma once
#include <cstdint>

namespace QZ {

// The framework's failure codes. A failure is thrown as a value of this type;
// handlers catch the type and unwind without looking at the code.
enum Err : int32_t {
    ErrNoMemory = 100001,      // an allocator could not get memory
    ErrJpeg = 100002,          // JPEG coding failed
    ErrNoTileMemory = 100004,  // the tile pools are exhausted
    ErrBadData = 100005,       // bad or short data in a file or archive
    ErrCancelled = 100015,     // the user cancelled a long operation
};

} // namespace QZ
