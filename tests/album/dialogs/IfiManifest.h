/*
 * Parses the fixture's text manifest into entries, an alias and a total size that tests compare
 * with what the archive reader returns. Lines are split at white space and the second word decides
 * how the rest is read. Names and the alias stand there as hex digits and become raw bytes, the
 * form bytesOf gives for a CString.
 */
#pragma once
// What tools/make-ifi-fixtures says it put into tests/data/ifi/plain.ifi
// (its manifest.txt), for the reader's and the stamp list's tests.
#include "tests/support/TestPaths.h"

#include "platform/mfc/String.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace QZTest {

inline std::string ifiFixture(const std::string &name) { return fixturePath("ifi/" + name); }

// The explicit length keeps NUL bytes inside the string.
inline std::string bytesOf(const CString &s) { return std::string(static_cast<const char *>(s), size_t(s.GetLength())); }

inline std::string fromHex(const std::string &hex)
{
    std::string out;
    // Two digits make one byte; an odd last digit is dropped, so "414" gives "A".
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(char(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)));
    return out;
}

struct ManifestEntry {
    std::string name; // Shift-JIS bytes
    int bpos, bsiz, tpos, tsiz, horz, vert;
    int end; // the offset just past the entry's "file" chunk
};
struct Manifest {
    std::vector<ManifestEntry> entries;
    std::string alias;
    long size = 0;
};

inline Manifest readManifest()
{
    Manifest m;
    std::istringstream lines(readFileBytes(ifiFixture("manifest.txt")));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string file, kind, hex;
        words >> file >> kind;
        // A line of another kind is skipped.
        if (kind == "entry") {
            ManifestEntry e;
            int index;
            words >> index >> hex >> e.bpos >> e.bsiz >> e.tpos >> e.tsiz >> e.horz >> e.vert >> e.end;
            e.name = fromHex(hex);
            m.entries.push_back(e);
        } else if (kind == "alias") {
            words >> hex;
            m.alias = fromHex(hex);
        } else if (kind == "size") {
            words >> m.size;
        }
    }
    return m;
}

} // namespace QZTest
