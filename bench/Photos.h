#pragma once
// The real photographs tools/bench unpacks into the benchmarks' work folder
// (named by QZ_BENCH_PHOTOS): each picture as a binary PGM or PPM at its own
// size, and in "large/" the same pictures enlarged to 6000 x 4000 as PPM;
// in "mate/" the full-size photographs, each as the JPEG file it ships and as
// PPM at its own size.
// Without the variable (or the files) the real sets are left out and the
// benchmarks say so.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace qzbench {

struct Photo {
    std::string name;
    std::string path;
    int width = 0, height = 0;
    std::vector<std::vector<uint8_t>> planes; // one per channel, rows of width
};

inline const char *photoNames[] = {"astronaut", "chelsea", "coffee", "camera", "moon", "rocket"};

// The full-size set, up to 5640 x 3172 (the last, 18 Mpx of fine detail).
inline const char *fullPhotoNames[] = {"Blinds", "Dune", "RainDrops", "TwoWings", "Storm", "Wood",
                                       "Elephants_5640x3172"};

inline std::string photoDir()
{
    const char *d = std::getenv("QZ_BENCH_PHOTOS");
    return d ? d : "";
}

// Reads a binary PGM (P5) or PPM (P6) of 8-bit samples into planes.
inline bool readPnm(const std::string &path, Photo &p)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char kind = 0;
    int maxv = 0;
    bool ok = std::fscanf(f, "P%c %d %d %d", &kind, &p.width, &p.height, &maxv) == 4 && (kind == '5' || kind == '6') &&
              maxv == 255 && p.width > 0 && p.height > 0 && p.width <= 20000 && p.height <= 20000 &&
              std::fgetc(f) != EOF;
    if (ok) {
        const int channels = kind == '5' ? 1 : 3;
        const size_t n = size_t(p.width) * size_t(p.height);
        std::vector<uint8_t> all(n * size_t(channels));
        ok = std::fread(all.data(), 1, all.size(), f) == all.size();
        p.planes.assign(size_t(channels), std::vector<uint8_t>(n));
        for (size_t i = 0; ok && i < n; ++i)
            for (int c = 0; c < channels; ++c)
                p.planes[size_t(c)][i] = all[i * size_t(channels) + size_t(c)];
    }
    std::fclose(f);
    p.path = path;
    return ok;
}

// The photographs at their own size (large: the 6000 x 4000 enlargements);
// empty when they are not there.
inline std::vector<Photo> loadPhotos(bool large)
{
    std::vector<Photo> all;
    const std::string dir = photoDir();
    if (dir.empty())
        return all;
    for (const char *name : photoNames) {
        Photo p;
        p.name = name;
        const std::string base = dir + (large ? "/large/" : "/") + name;
        if (readPnm(base + ".ppm", p) || readPnm(base + ".pgm", p))
            all.push_back(std::move(p));
    }
    return all;
}

// The path of one large photograph's PPM, or "" when it is not there.
inline std::string largePhotoPath(const char *name)
{
    const std::string dir = photoDir();
    if (dir.empty())
        return "";
    const std::string path = dir + "/large/" + name + ".ppm";
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return "";
    std::fclose(f);
    return path;
}

// The path of a full-size photograph's file (ext "jpg" or "ppm"), or "" when
// it is not there.
inline std::string fullPhotoPath(const char *name, const char *ext)
{
    const std::string dir = photoDir();
    if (dir.empty())
        return "";
    const std::string path = dir + "/mate/" + name + "." + ext;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return "";
    std::fclose(f);
    return path;
}

// The full-size photographs read from their PPM; empty when they are not there.
inline std::vector<Photo> loadFullPhotos()
{
    std::vector<Photo> all;
    for (const char *name : fullPhotoNames) {
        Photo p;
        p.name = name;
        const std::string path = fullPhotoPath(name, "ppm");
        if (!path.empty() && readPnm(path, p))
            all.push_back(std::move(p));
    }
    return all;
}

} // namespace qzbench
