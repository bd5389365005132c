#pragma once
// Shared by the readers of picture files named by a path.
#include "framework/core/Err.h"
#include "platform/mfc/Exception.h"

namespace QZ {

// f() with the framework's errors and the class library's exceptions (an
// archive that does not open or read) turned into `failed`.
template <typename R, typename F> R orFailed(R failed, F f)
{
    try {
        return f();
    } catch (Err) {
    } catch (CException *e) {
        e->Delete();
    }
    return failed;
}

} // namespace QZ
