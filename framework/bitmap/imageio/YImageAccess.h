#pragma once
// The album's front end to the image-IO library: pictures from files and
// memory as layer trees, saves, the open dialog, thumbnails and the known
// image extensions. Each call makes its own library object, image target
// and plug-in list (FIO_QZF, FIO_QZB) and deletes what the target still
// holds at its end, so a failed call leaves nothing behind. User-interface
// thread only.
#include "platform/imagelib/QZW32Lib.h"
#include "platform/mfc/Array.h"
#include "platform/mfc/String.h"

#include <cstdint>

class CWnd;
struct ImageProgress;

namespace QZ {
class FBitmap;
class ThumbnailImage;
} // namespace QZ

class YImageAccess {
public:
    virtual ~YImageAccess();

    // Starts the library with the program's configuration, reads the open
    // and save option sets from the settings file and rebuilds the list of
    // known extensions from the open set's types (then ".TIFF" and ".JPEG").
    // False when the library refuses to start.
    static bool initImageLibrary(const char *settingsPath);
    // The picture as a new layer tree (a maximum side, when not 0, bounds the
    // size the library's own formats are loaded at), or with flatten one new
    // 8-bit RGB bitmap of the composed tree. None on any failure.
    static QZ::FBitmap *loadImage(const char *path, bool flatten, int maxSide);
    // Saves in the format the path and the save options choose. Takes the
    // bitmap over and deletes it in every case. A library failure is shown
    // to the user with the library's message (the environment's message
    // box); false then.
    static bool saveImage(const char *path, QZ::FBitmap *bitmap);
    // A picture in memory in one of the library's own formats, or none.
    static QZ::FBitmap *loadImageFromMemory(const void *buffer, uint32_t length, const ImageProgress *progress);
    // The library's multi-selection open dialog (parent: the main window when
    // none; title: "ﾌｧｲﾙを開く" when none); appends each chosen path. True
    // when something was chosen.
    static bool openFileDialog(CStringArray &paths, CWnd *parent, const char *title, const char *folder,
                               const char *name, uint32_t flags);
    // The picture reduced to fit width x height (enlarged too with fit) as a
    // new 24-bit thumbnail, and the picture's width, height and channels in
    // size[0..2]. None for a path whose extension is not a known one, or on
    // any failure.
    static QZ::ThumbnailImage *loadThumbnail(const char *path, int width, int height, int32_t size[3], bool fit);
    // flags -1: every known extension; else bit 0 ".qzf" and ".QZF", bit 16
    // every other known extension.
    static void listExtensions(CStringArray &out, int flags);
    // Whether the path's extension is in the list the flags select (any case).
    static bool isImageFile(const char *path, int flags);
    // Appends the full path of every file of a known extension in the folder
    // and, with recurse, in its sub-folders (no deeper than kMaxFolderDepth;
    // links to folders are not followed, so a loop cannot hold the scan).
    static void collectImageFiles(const char *folder, CStringArray &out, bool recurse);

    static constexpr int kMaxFolderDepth = 64;

    static ImageLIB::FileDLGOPT openOptions;
    static ImageLIB::FileDLGOPT saveOptions;
    static CStringArray knownExtensions;
};
