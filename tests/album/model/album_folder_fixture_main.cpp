// Writes a new album's folder with the album book (Bramwick.qza,
// Bramwick.INI, the Parts pictures) into the folder given, with what the
// independent reader is to find there (expect.txt).
#include "album/model/CAlbumBook.h"

#include <cstdio>
#include <string>

#include <windows.h>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    // The album program's folders are absolute.
    char full[MAX_PATH];
    if (!GetFullPathNameA(argv[1], MAX_PATH, full, nullptr))
        return 1;
    const std::string folder = std::string(full) + "\\";
    CAlbumBookInfo settings;
    settings.folderPath = folder.c_str();
    settings.title = "旅行アルバム";
    settings.pageWidth = 400;
    settings.pageHeight = 300;
    settings.photoResolution = 640;
    CAlbumBook book(nullptr, settings);
    book.createPages(4);
    if (book.getPageCount() != 4) {
        std::fprintf(stderr, "album_folder_fixture: %d pages\n", book.getPageCount());
        return 1;
    }
    if (!book.saveNewAlbumFiles()) {
        std::fprintf(stderr, "album_folder_fixture: the files were not written\n");
        return 1;
    }
    FILE *f = std::fopen((folder + "expect.txt").c_str(), "wb");
    if (!f)
        return 1;
    std::fprintf(f, "title %s\nwidth 400\nheight 300\nresolution 640\npages 4\nphotos 0\ncurrent 0\ncover 200 300\n",
                 static_cast<const char *>(settings.title));
    return std::fclose(f) == 0 ? 0 : 1;
}
