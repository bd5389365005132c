// The album index over the album root: the scan of its folders and the
// summaries read from them.
#include "album/model/AlbumBitmaps.h"
#include "album/model/AlbumFolder.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/AlbumIndex.h"
#include "album/model/Guarded_p.h"
#include "album/model/LumoroStat.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/files/QZB.h"
#include "framework/bitmap/generated/FBitmapTexture.h"
#include "framework/bitmap/planes/FBitmapMLT.h"

#include <memory>
#include <windows.h>

using AlbumModel::guarded;

namespace {

constexpr int kDisplayWidth = 128;
constexpr int kDisplayHeight = 1200;
// An album whose spine picture is missing or damaged shows a plain white
// spine of this size.
constexpr int kPlainSpine = 16;

bool fileExists(const CString &path)
{
    // A directory that has the wanted name does not count as the file.
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

bool AlbumIndexEntry::load(const CString &root, const CString &name)
{
    // Releasing first means that an entry whose data file is missing or unreadable reports itself
    // as not loaded, even if it was loaded before.
    release();
    CString folder = root;
    addBackslash(folder);
    folder += name + "\\";
    const CString dataFile = folder + AlbumFolder::kDataFile;
    if (!fileExists(dataFile))
        return false;
    Quillmere::LumoroStat stat;
    if (!stat.read(dataFile))
        return false;
    return guarded(false, [&] {
        std::unique_ptr<QZ::FBitmap> picture;
        if (QZ::QZB *tree = stat.spinePicture())
            picture.reset(tree->toBitmap());
        if (!picture || picture->width <= 0 || picture->height <= 0)
            picture.reset(newBitmapRGB(kPlainSpine, kPlainSpine, false, false, 8));
        if (!picture)
            return false;
        // This local hides the parameter of the same name, the album root path, which has already
        // gone into folder.
        std::unique_ptr<QZ::FBitmapRoot> root(new QZ::FBitmapRoot(kDisplayWidth, kDisplayHeight, 1));
        std::unique_ptr<QZ::FBitmapTexture> texture(new QZ::FBitmapTexture(kDisplayWidth, kDisplayHeight, 1));
        QZ::FBitmapRGB *source = newBitmapRGB(picture->width, picture->height, true, false, 8);
        if (!source)
            return false;
        texture->setChildAt(0, source, false);
        source->blitSimple(QZ::BlitParam(1, -1, 0, nullptr, 0, 0), picture.get());
        root->addLayer(texture.release(), false);

        // The sizes are read before picture.release(), which leaves the pointer null.
        spineWidth = picture->width;
        spineHeight = picture->height;
        spinePicture = picture.release();
        displayRoot = root.release();
        // A spine 199 high is tiled and one 200 high is not; the plain spine, 16 high, is
        // therefore tiled.
        tiled = spineHeight < kTiledBelow;
        displayWidth = 85;
        pageCount = stat.pageCount();
        photoCount = stat.photoCount();
        title = stat.title();
        titleColour = stat.titleColour();
        folderName = name;
        return true;
    });
}

bool AlbumIndex::rebuild(const CString &root)
{
    clear();
    // The file name is joined on directly, so root must already end with its separator; load adds
    // a missing one only for itself.
    const CString indexPath = root + kFileName;
    if (fileExists(indexPath))
        read(indexPath);

    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(root + "*", &found);
    if (search != INVALID_HANDLE_VALUE) {
        // FindFirstFileA has already filled found, so the body runs once before the search moves
        // on.
        do {
            const CString name = found.cFileName;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
                (found.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) || name == "." || name == ".." ||
                name.CompareNoCase("_CreateNow_tmp_") == 0)
                continue;
            // A folder already in the list is loaded in place and so keeps its saved position.
            // Passing the listed name also replaces the saved spelling of folderName with the one
            // on disk.
            const int at = find(name);
            if (at >= 0) {
                if (!items[at]->load(root, name))
                    removeEntry(at);
                continue;
            }
            // The pointer frees an entry that fails to load; a loaded one is released to the list,
            // which owns it from then on.
            std::unique_ptr<AlbumIndexEntry> entry(new AlbumIndexEntry);
            if (entry->load(root, name))
                add(entry.release());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // Folders that have gone, and second entries of one name.
    for (int i = count - 1; i >= 0; --i)
        if (!items[i]->isLoaded())
            removeEntry(i);
    return true;
}
