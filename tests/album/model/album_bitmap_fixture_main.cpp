// Writes a QZF picture and a parts picture with the album's file helpers
// into the folder given, with the sizes the independent reader is to find
// (expect.txt), and the records of an inner page and a cover (page2.rec,
// page1.rec).
#include "album/model/AlbumBitmaps.h"
#include "album/model/CAlbumPage.h"

#include "framework/core/BuffArc.h"

#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/PlaneValues.h"

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    std::unique_ptr<QZ::FBitmap> picture(newBitmapRGB(300, 150, false, false, 8));
    std::unique_ptr<QZ::FBitmap> part(newBitmapRGB(77, 200, true, false, 8));
    if (!picture || !part)
        return 1;
    QZ::PlaneValues v;
    v.add(0x1111);
    v.add(0x2222);
    v.add(0x3333);
    picture->fill(v, 0);
    if (!saveQZFFile((folder + "\\picture.qzf").c_str(), picture.get()) ||
        !savePartsFile((folder + "\\part.qzb").c_str(), part.get()))
        return 1;
    for (int kind : {CAlbumPage::kInnerPage, CAlbumPage::kCover}) {
        CAlbumPage page(kind, 300, 200, 0, 0, nullptr, nullptr, nullptr, false);
        page.markerLabel = "m";
        QZ::BuffArc record;
        if (!page.write(record))
            return 1;
        FILE *f = std::fopen((folder + "\\page" + std::to_string(kind) + ".rec").c_str(), "wb");
        if (!f || std::fwrite(record.data(), 1, size_t(record.size()), f) != size_t(record.size()))
            return 1;
        std::fclose(f);
    }
    FILE *f = std::fopen((folder + "\\expect.txt").c_str(), "w");
    if (!f)
        return 1;
    std::fprintf(f, "picture.qzf 300 150 128 64\npart.qzb 77 200\n");
    return std::fclose(f) == 0 ? 0 : 1;
}
