/*
 * Maps an album's pictures, info and data to their files and stages new versions of them in one
 * StagedFiles object. The stage calls leave the targets alone until commit moves the files into
 * place. Loading fills the book's three picture members, whereas saving takes the cover and
 * binding from the bitmaps of pages 0 and 1. Folder paths are joined as they are and must end with
 * a backslash.
 */
#include "album/model/AlbumFolder.h"

#include "album/model/AlbumBitmaps.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "controls/PathHelpers.h"
#include "framework/bitmap/base/FBitmapRoot.h"

const char AlbumFolder::kDataFile[] = "Bramwick.qza";
const char AlbumFolder::kInfoFile[] = "Bramwick.INI";

namespace {

const char kPartsFolder[] = "Parts";
// Indexed by Part, so the order must follow the enum.
const char *const kPartNames[AlbumFolder::kPartCount] = {"Parts\\AlbumCover.qzb", "Parts\\AlbumSpine.qzb",
                                                         "Parts\\AlbumBind.qzb"};

// Child 0 of a layer of a page's bitmap, or none.
QZ::FBitmap *layerChild(CAlbumPage *page, int layer)
{
    // A missing page, bitmap, layer or child gives none. The picture found still belongs to the
    // page and must not be deleted by the caller.
    QZ::FBitmapRoot *root = page ? page->getBitmap() : nullptr;
    if (!root || root->layerCount() <= layer)
        return nullptr;
    QZ::FBitmap *l = root->layerAt(layer);
    return l->childCount() > 0 ? l->childAt(0) : nullptr;
}

} // namespace

CString AlbumFolder::partPath(const CString &folder, Part part) { return folder + kPartNames[part]; }

void AlbumFolder::loadParts(CAlbumBook &book, const CString &folder)
{
    // In the order of Part, so that index i picks the member and the file that belong together.
    QZ::FBitmap **members[kPartCount] = {&book.coverPicture, &book.spinePicture, &book.bindingPicture};
    for (int i = 0; i < kPartCount; ++i) {
        delete *members[i];
        *members[i] = loadPartsFile(partPath(folder, static_cast<Part>(i)));
    }
}

bool AlbumFolder::stageParts(CAlbumBook &book)
{
    const CString &folder = book.getFolderPath();
    // Made before anything is staged, because the temporaries are written beside their targets.
    createFolderTree(folder + kPartsFolder);
    QZ::FBitmap *const pictures[kPartCount] = {layerChild(book.getPage(0), CAlbumPage::kTextureLayer),
                                               book.spinePicture,
                                               layerChild(book.getPage(1), CAlbumPage::kBindingLayer)};
    // A picture that is none is skipped, so its file from an earlier save stays as it is.
    for (int i = 0; i < kPartCount; ++i)
        if (pictures[i] && !staged.writePartsFile(partPath(folder, static_cast<Part>(i)), pictures[i]))
            return false;
    return true;
}

bool AlbumFolder::stageInfoFile(CAlbumBook &book)
{
    return staged.writeArchive(book.getFolderPath() + kInfoFile, 512,
                               [&](CArchive &archive) { return book.writeInfoFile(archive); });
}

bool AlbumFolder::stageDataFile(CAlbumBook &book)
{
    return staged.writeArchive(book.getFolderPath() + kDataFile, 4096,
                               [&](CArchive &archive) { return book.write(archive); });
}

void AlbumFolder::removeLeftovers(const CString &folder)
{
    StagedFiles::removeLeftovers(folder);
    // The pictures' temporaries lie in the Parts folder, so it needs a sweep of its own.
    StagedFiles::removeLeftovers(folder + kPartsFolder + "\\");
}
