/*
 * Holds the one installed window side and hands out a do-nothing object when none is set.
 */
#include "album/model/AlbumWindowSide.h"

namespace {

AlbumWindowSide *installed = nullptr;

} // namespace

AlbumWindowSide &albumWindowSide()
{
    static AlbumWindowSide nothing;
    return installed ? *installed : nothing;
}

void setAlbumWindowSide(AlbumWindowSide *side) { installed = side; }
