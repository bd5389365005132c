/*
 * Fills seven sample grids from a colour-table file, from a memory image of one, or from formulas.
 * readFile() and readMemory() wrap their input in a small source object and share readFrom(),
 * which walks the sections in file order. Grids are allocated before reading starts, and a failed
 * read zeroes them, so loaded is what tells a full read from a failed one. colorTablePath() stands
 * apart and just turns a name into a path.
 */
#include "framework/core/colour/ColorTableSet.h"

#include "framework/core/LittleEndian.h"
#include "framework/core/ProgramFolder.h"
#include "framework/core/colour/DefaultColorGrids.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace QZ {

namespace CTF = ColorTableFormat;

namespace {

// Indexed by grid number, not by file position: entry 1 is rgbToScalar, although the file's second
// section holds grid 2.
AlignedBuf ColorTableSet::*const kGrids[CTF::GridCount] = {
    &ColorTableSet::rgbToCmyk, &ColorTableSet::rgbToScalar, &ColorTableSet::cmykToRgb, &ColorTableSet::rgbToRgb1,
    &ColorTableSet::rgbToRgb2, &ColorTableSet::rgbToRgb3,   &ColorTableSet::rgbToRgb4,
};

struct FileSource {
    FILE *f;
    bool read(void *out, size_t n) { return std::fread(out, 1, n, f) == n; }
};

struct MemorySource {
    const char *p;
    size_t left;
    bool read(void *out, size_t n)
    {
        if (n > left)
            return false;
        std::memcpy(out, p, n);
        p += n;
        left -= n;
        return true;
    }
};

} // namespace

ColorTableSet::ColorTableSet(const char *source, bool fromFile, size_t length) : threshold(0.15), loaded(false)
{
    if (!source)
        return;
    if (fromFile)
        readFile(source);
    else
        readMemory(source, length);
}

ColorTableSet::~ColorTableSet() = default;

AlignedBuf &ColorTableSet::grid(int index) { return this->*kGrids[index]; }
const AlignedBuf &ColorTableSet::grid(int index) const { return this->*kGrids[index]; }

void ColorTableSet::allocGrids()
{
    for (int g = 0; g < CTF::GridCount; ++g) {
        AlignedBuf &b = grid(g);
        // A buffer already at its size is reused, so repeated reads do not allocate again.
        if (!b.data || b.count != CTF::kGridSize[g])
            b.allocBytes(CTF::kGridSize[g]);
    }
}

void ColorTableSet::zeroGrids()
{
    // Needs allocGrids() to have run, since it writes to each grid's full size.
    for (int g = 0; g < CTF::GridCount; ++g)
        std::memset(grid(g).data, 0, static_cast<size_t>(CTF::kGridSize[g]));
}

bool ColorTableSet::isComplete() const
{
    for (int g = 0; g < CTF::GridCount; ++g)
        if (!grid(g).data || grid(g).count != CTF::kGridSize[g])
            return false;
    return true;
}

template <typename Source>
bool ColorTableSet::readFrom(Source &source)
{
    uint8_t head[CTF::kPreambleSize];
    bool ok = source.read(head, sizeof head);
    // Stops at the first failure. The second section, for example, must state 250563 bytes.
    for (int i = 0; ok && i < CTF::GridCount; ++i) {
        const int g = CTF::kFileOrder[i];
        uint8_t sectionHead[CTF::kSectionHeadSize];
        // A section must fill its grid exactly: the grids take no more, and a
        // shorter one would leave part of a table from another source.
        ok = source.read(sectionHead, sizeof sectionHead) && static_cast<int32_t>(LE::get32(sectionHead + 4)) == CTF::kGridSize[g] &&
             source.read(grid(g).data, static_cast<size_t>(CTF::kGridSize[g]));
    }
    if (!ok)
        zeroGrids();
    loaded = ok;
    return ok;
}

bool ColorTableSet::readFile(const char *name)
{
    // Cleared first, so that each early return reports a failed read.
    loaded = false;
    if (!name)
        return false;
    // Precedes the open, because a file that cannot be opened still leaves zeroed grids.
    allocGrids();
    FileSource source{std::fopen(name, "rb")};
    if (!source.f) {
        zeroGrids();
        return false;
    }
    const bool ok = readFrom(source);
    std::fclose(source.f);
    return ok;
}

bool ColorTableSet::readMemory(const char *bytes, size_t length)
{
    loaded = false;
    if (!bytes)
        return false;
    allocGrids();
    MemorySource source{bytes, length};
    return readFrom(source);
}

void ColorTableSet::fillDefault()
{
    // Leaves loaded as it was.
    allocGrids();
    for (int g = 0; g < CTF::GridCount; ++g)
        defaultColorGrid(g, grid(g).bytes());
}

String colorTablePath(const char *name)
{
    if (!name || !*name)
        return String();
    // A name such as "tables/a.qcm" or "C:a.qcm" already says where to look and is returned
    // unchanged.
    if (std::strpbrk(name, "/\\:"))
        return String(name);
    const String folder = programFolder();
    if (folder.isEmpty())
        return String();
    std::string path = folder.c_str();
    // Joined without adding a separator, so the folder text has to end with one.
    path += name;
    return String(path.c_str());
}

} // namespace QZ
