#pragma once
// Shared by the album model's picture code.
#include "framework/core/Err.h"
#include "platform/mfc/Exception.h"

namespace AlbumModel {

// Runs f, turning the framework's errors and the class library's
// exceptions into `failed`.
template <typename R, typename F>
R guarded(R failed, F f)
{
    try {
        return f();
    } catch (QZ::Err) {
    } catch (CException *e) {
        e->Delete();
    }
    return failed;
}

} // namespace AlbumModel
