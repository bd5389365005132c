// The photo import of a folder of JPEGs into an album of the generated data
// (inner pages of six empty cells), as the import commands place them: the
// folder listed, each file loaded, its copy and thumbnail written into the
// album folder, placed into the next empty cell, pages added before the back
// cover as the cells run out. tools/bench-import times djpeg -scale 1/8 and a
// plain copy of the same files in the same run and prints the ratio.
// Usage: import_bench FOLDER ALBUMFOLDER (both Windows paths ending in "\");
// output: one line "RESULT files=N placed=N ms=T".
#include "album/model/AlbumFiles.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumBookInfo.h"
#include "album/model/LumoroGlobalEnv.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/core/QZGlobal.h"
#include "platform/mfc/win32/AfxWin.h"

#include <windows.h>

#include <chrono>
#include <cstdio>

namespace {

CString dataPath(const char *relative)
{
    CString folder;
    getProgramFolder(folder);
    return folder + "Env\\Lumoro\\" + relative;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: import_bench FOLDER ALBUMFOLDER\n");
        return 2;
    }
    static CWinApp app("import_bench");
    AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_HIDE);
    static LumoroGlobalEnv env;
    QZ::QZGlobal::init(&env, -1);
    CString library;
    getProgramFolder(library);
    if (!YImageAccess::initImageLibrary(library + "import_bench.ini")) {
        std::fprintf(stderr, "import_bench: the image library did not start\n");
        return 1;
    }

    CAlbumBookInfo settings;
    settings.pageWidth = 1170;
    settings.pageHeight = 826;
    settings.coverTemplate = dataPath("Template\\Cover\\002.fff");
    settings.innerTexture = dataPath("Texture\\Page\\T01_0001\\1009001.png");
    settings.innerTemplate = dataPath("Template\\Page\\0506.fff");
    settings.backTemplate = dataPath("Template\\Cover\\001.fff");
    settings.folderPath = argv[2];
    CAlbumBook book(nullptr, settings);
    if (!book.createPages(3) || !book.setCurrentPage(1, true)) {
        std::fprintf(stderr, "import_bench: no inner page (is Env\\Lumoro beside the program?)\n");
        return 1;
    }

    const auto t0 = std::chrono::steady_clock::now();
    CStringArray paths;
    YImageAccess::collectImageFiles(argv[1], paths, false);
    int placed = 0;
    for (int i = 0; i < static_cast<int>(paths.GetSize()); ++i)
        if (book.placePhotoFile(paths[i], CString(), CString(), true, true, nullptr))
            ++placed;
    const auto t1 = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    // The copies the records made (the book removes them when it ends
    // unsaved).
    int copies = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(CString(argv[2]) + "*", &found);
    for (bool more = search != INVALID_HANDLE_VALUE; more; more = ::FindNextFileA(search, &found))
        copies += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    if (search != INVALID_HANDLE_VALUE)
        ::FindClose(search);
    std::printf("import: %d of %d files placed on %d pages, %d files in the album folder, in %.1f ms\n", placed,
                static_cast<int>(paths.GetSize()), book.getPageCount(), copies, ms);
    std::printf("RESULT files=%d placed=%d ms=%.1f\n", static_cast<int>(paths.GetSize()), placed, ms);
    return placed == static_cast<int>(paths.GetSize()) ? 0 : 1;
}
