#pragma once
// Reading the fixtures the numpy models write at build time
// (tools/make-tone-fixtures, tools/make-color-fixtures): little-endian words
// and 64 x 64 tiles of 16-bit samples, one after another.
#include "framework/bitmap/base/FBitmap.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace FilterTest {

// A fixture of the build tree by name (a Z: path under Wine).
inline std::string fixtureFile(const char *name)
{
    std::string base = QZ_FILTERS_FIXTURES;
#ifdef _WIN32
    for (char &c : base)
        if (c == '/')
            c = '\\';
    return "Z:" + base + "\\" + name;
#else
    return base + "/" + name;
#endif
}

struct Reader {
    explicit Reader(const std::string &path) : file(std::fopen(path.c_str(), "rb")) {}
    ~Reader()
    {
        if (file)
            std::fclose(file);
    }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;
    bool bytes(void *out, size_t n) { return file && std::fread(out, 1, n, file) == n; }
    int32_t int32()
    {
        int32_t v = 0;
        bytes(&v, 4);
        return v;
    }
    // One tile's samples; empty at the end of the file.
    std::vector<uint16_t> tile()
    {
        std::vector<uint16_t> t(4096);
        if (!bytes(t.data(), t.size() * 2))
            t.clear();
        return t;
    }
    FILE *file;
};

// A tile from its samples, or uniform at its first sample.
inline void load(QZ::FBitmap::Tile16 &t, const std::vector<uint16_t> &s, bool uniform)
{
    if (uniform)
        t.setUniform(s[0]);
    else
        t.assignSamples(s.data(), 0);
}

} // namespace FilterTest
