#pragma once
// The summary of one album that the bookshelf shows: the title, its colour,
// the page and photo counts of the album data file (Bramwick.qza) and the
// spine picture (Parts\AlbumSpine.qzb). The readers over archives are
// portable; the read by path is the Windows tree's.
#include "framework/core/String.h"
#include "platform/mfc/String.h"

#include <cstdint>
#include <memory>

namespace QZ {
class ARCBase;
class QZB;
} // namespace QZ

namespace Quillmere {

class LumoroIO {
public:
    LumoroIO();
    virtual ~LumoroIO();
    LumoroIO(const LumoroIO &) = delete;
    LumoroIO &operator=(const LumoroIO &) = delete;

    int32_t pageCount = 0;
    QZ::String title;
    int32_t titleColour = 0;
    int32_t photoCount = 0;
    QZ::QZB *spinePicture = nullptr;
};

class LumoroStat {
public:
    LumoroStat() = default;
    virtual ~LumoroStat() = default;

    // Reads the summary of the album whose data file is given, then its
    // spine picture from the same folder. False when the data file is
    // missing, short, of another kind or a later version, or its settings
    // do not read. A spine file that is missing or does not read leaves the
    // summary without a spine picture.
    bool read(const CString &dataFilePath);

    // The data file's part of the summary: the header, the settings record
    // and the counts behind it, with `length` bytes left in the archive.
    // False for a refused header or record, or a length the data cannot
    // back; short data throws QZ::ErrBadData.
    static bool readData(QZ::ARCBase &archive, int64_t length, LumoroIO &out);
    // A spine picture's node tree; throws QZ::ErrBadData as QZ::QZB::read.
    static QZ::QZB *readSpine(QZ::ARCBase &archive);

    // -1 without a summary.
    int pageCount() const { return io ? io->pageCount : -1; }
    int photoCount() const { return io ? io->photoCount : 0; }
    CString title() const { return io ? CString(io->title.c_str()) : CString(); }
    int titleColour() const { return io ? io->titleColour : 0; }
    QZ::QZB *spinePicture() const { return io ? io->spinePicture : nullptr; }

    std::unique_ptr<LumoroIO> io;
};

} // namespace Quillmere
