#pragma once
// What the album benchmarks share: the program folder's data, a timer, and
// a picture's first three 8-bit planes written as a binary PPM for their
// peers.

#include "album/model/AlbumFiles.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/tiles/Plane8.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qzbench {

// A file of the program folder's "Env\Lumoro\".
inline CString dataPath(const char *relative)
{
    CString folder;
    getProgramFolder(folder);
    return folder + "Env\\Lumoro\\" + relative;
}

// Milliseconds since t0.
inline double since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

inline bool writePpm(const std::string &path, QZ::FBitmap &picture)
{
    const int w = picture.width, h = picture.height;
    QZ::Plane8Set planes;
    planes.width = w;
    planes.height = h;
    picture.readRect8Planes(QZ::FBitmap::Point(0, 0), QZ::FBitmap::Point(0, 0), w, h, planes);
    if (planes.count < 3)
        return false;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int c = 0; c < 3; ++c) {
        const QZ::Plane8 &p = *planes.plane(c);
        for (int i = 0; i < w * h; ++i)
            rgb[size_t(i) * 3 + c] = p.data ? p.data[i] : p.constant;
    }
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    const bool ok = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace qzbench
