// Writes the colour-table file "defaultCMM.qcm" from the formulas of
// framework/core/colour/DefaultColorGrids.cpp, in the stored layout of
// framework/core/colour/ColorTableFormat.h.
//   makecmm <output file>
// Built with the build machine's own compiler in both trees, so it uses the
// standard library only.
#include "framework/core/colour/ColorTableFormat.h"
#include "framework/core/colour/DefaultColorGrids.h"

#include <cstdio>
#include <vector>

namespace CTF = QZ::ColorTableFormat;

namespace {

void put32(std::vector<unsigned char> &out, int v)
{
    const unsigned u = static_cast<unsigned>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makecmm <output file>\n");
        return 2;
    }
    std::vector<unsigned char> file;
    file.insert(file.end(), CTF::kMagic, CTF::kMagic + sizeof CTF::kMagic);
    put32(file, CTF::kVersion);
    file.resize(CTF::kHeaderSize, 0);
    put32(file, 0);
    for (int grid : CTF::kFileOrder) {
        put32(file, 0); // two 16-bit words the reader does not interpret
        put32(file, CTF::kGridSize[grid]);
        const size_t at = file.size();
        file.resize(at + static_cast<size_t>(CTF::kGridSize[grid]));
        QZ::defaultColorGrid(grid, file.data() + at);
    }
    if (file.size() != CTF::fileSize()) {
        std::fprintf(stderr, "makecmm: layout size mismatch\n");
        return 1;
    }
    FILE *f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "makecmm: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
