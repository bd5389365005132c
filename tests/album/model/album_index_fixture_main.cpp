// Writes the index file whose bytes tools/shelf_files.py checks: the names
// of its WRITTEN list in that order.
#include "album/model/AlbumIndex.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: album_index_fixture FILE\n");
        return 2;
    }
    const std::string names[] = {
        "B", "A", "\x8f\x74\x82\xcc\x97\xb7\x8d\x73", std::string(254, 'n'), std::string(300, 'L'), ""};
    AlbumIndex index;
    for (const std::string &n : names) {
        AlbumIndexEntry *e = new AlbumIndexEntry;
        e->folderName = CString(n.data(), static_cast<int>(n.size()));
        index.add(e);
    }
    if (!index.write(argv[1])) {
        std::fprintf(stderr, "album_index_fixture: the write failed\n");
        return 1;
    }
    return 0;
}
