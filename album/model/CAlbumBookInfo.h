#pragma once
// The settings of one album: folder and title, page size, the picture and
// template files each kind of page is made from, the spine picture, the
// title colour and the photo resolution. Stored at the start of the album
// data file; paths are kept relative to the program's env\Lumoro\ folder.
#include "platform/mfc/String.h"

#include <cstdint>

namespace QZ {
class ARCBase;
}

class CAlbumBookInfo {
public:
    CAlbumBookInfo();
    virtual ~CAlbumBookInfo();
    CAlbumBookInfo(const CAlbumBookInfo &) = default;
    CAlbumBookInfo &operator=(const CAlbumBookInfo &) = default;

    // Writes the settings record. Class-library file errors pass through.
    bool write(QZ::ARCBase &archive) const;
    // Reads the record into this object: false for a bad reserved pair, a bad
    // end marker, a page side or photo resolution outside 1..32768 or a
    // stored path that is not a plain relative path (a drive, a leading
    // separator or a ".." component). Short data throws
    // QZ::ErrBadData from the archive; file errors pass through. The paths
    // come back below the program's data folder (Windows tree), or below
    // the given folder (ending with its separator).
    bool read(QZ::ARCBase &archive);
    bool read(QZ::ARCBase &archive, const CString &dataFolder);
    // The record's fields as stored, without the path checks: false for a
    // bad reserved pair or end marker; short data throws QZ::ErrBadData.
    bool readRecord(QZ::ARCBase &archive);

    // The last n components of a path (the whole path when it has fewer).
    static CString keepLastComponents(const CString &path, int n);
    // <program folder>env\Lumoro\<stored> (Windows tree), or the given
    // folder and the stored path; empty stays empty, a path longer than 260
    // characters is emptied.
    static void rebasePath(CString &path);
    static void rebasePath(CString &path, const CString &dataFolder);
    // A stored path the reader accepts: relative, no drive, no "..".
    static bool isPlainRelativePath(const CString &path);

    CString folderPath;
    CString title;
    int32_t pageWidth, pageHeight;
    int32_t coverTextureOption;
    CString coverTexture, coverBinding, coverTemplate;
    int32_t innerTextureOption;
    CString innerTexture, innerBinding, innerTemplate;
    int32_t backTextureOption;
    CString backTexture, backBinding, backTemplate;
    int32_t spineOption;
    CString spineImage, spineSecondPath, spineThirdPath;
    int32_t titleColour;
    int32_t photoResolution;
    int32_t reserved[5];
};
