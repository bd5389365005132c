#pragma once
// The album program's saved state between runs: a record per id (a dialog's
// resource id, 128 for the main window's placement, 149 for the parts
// palette's rectangle) with the window's last screen position and a block of
// settings, kept in BramwickINF1.INI; and the colour panel's palette and line
// widths, kept in BramwickINF2.INI. Both files start with the album
// program's 32-byte header. User-interface thread only.
#include "framework/core/Array.h"
#include "framework/core/colour/FColor.h"
#include "platform/mfc/String.h"

#include <cstdint>

namespace QZ {
class ARCBase;
}

class CWnd;
class DialogStateData;

class StateStore {
public:
    static constexpr int32_t kNoPosition = 0xFFFF;

    struct Record {
        int32_t id;
        int32_t x, y;
        int32_t size;
        uint8_t *data;
    };

    StateStore();
    ~StateStore();
    StateStore(const StateStore &) = delete;
    StateStore &operator=(const StateStore &) = delete;

    // The first record of the id, or none.
    Record *find(int32_t id);
    const Record *find(int32_t id) const;
    int count() const { return records_.count; }
    const Record &at(int i) const { return *records_[i]; }

    // Replaces the record's data by a copy of the bytes; a new record gets
    // the position 0xFFFF, 0xFFFF.
    void storeState(int32_t id, const void *bytes, int size);
    // The record's data; false (none, 0) when the id is absent or has none.
    bool findState(int32_t id, const uint8_t *&data, int &size) const;
    // Stores a window's screen top-left (a new record has no data).
    void storePosition(int32_t id, int32_t x, int32_t y);
    void clear();

    // BramwickINF1.INI. Loading marks the file as loaded (saving writes only
    // after that) and empties the store first; a missing, short, foreign or
    // damaged file gives false, keeping the records read until then. Counts
    // and sizes are bounded by what remains of the file and by the largest
    // block an id may hold, so a damaged file never drives a large
    // allocation. A failed save deletes the file.
    bool loadStateFile(const CString &path);
    bool saveStateFile(const CString &path);
    bool stateFileLoaded() const { return stateLoaded_; }

    // BramwickINF2.INI: RGB words of the palette (written zero-extended to 32
    // bits) and the line widths (32-bit floats). True only when both lists
    // were read whole.
    bool loadColourFile(const CString &path, QZ::Array<QZ::WRGBColor> *palette, QZ::Array<float> *widths);
    bool saveColourFile(const CString &path, const QZ::Array<QZ::WRGBColor> *palette,
                        const QZ::Array<float> *widths);
    bool colourFileLoaded() const { return colourLoaded_; }

    // Dialogs (Windows tree). placeDialog moves a dialog to its stored
    // position, or centres it over its parent when there is none or the
    // stored place is no longer on the primary screen.
    void placeDialog(CWnd *dialog, int32_t id);
    void storeDialogPosition(CWnd *window, int32_t id);
    // Replaces the record's data by the dialog's block.
    void saveDialogState(DialogStateData *dialog, int32_t id);
    // Hands a stored block of a size above 0 to the dialog; false otherwise.
    bool restoreDialogState(DialogStateData *dialog, int32_t id);

    // Start-up that fails after loading clears both marks so neither file
    // is written at exit.
    void forgetLoaded() { stateLoaded_ = colourLoaded_ = false; }

    // The largest data block a record of the id may hold when read.
    static int maxBlockSize(int32_t id);

    // The file bodies on an archive, `length` bytes long from its position
    // 0. The readers check the header and every count and size against what
    // remains; bad data gives false (or QZ::ErrBadData from a short archive),
    // keeping what was read until then.
    bool readStateFile(QZ::ARCBase &archive, int64_t length);
    void writeStateFile(QZ::ARCBase &archive) const;
    static bool readColourFile(QZ::ARCBase &archive, int64_t length, QZ::Array<QZ::WRGBColor> &palette,
                               QZ::Array<float> &widths);
    static void writeColourFile(QZ::ARCBase &archive, const QZ::Array<QZ::WRGBColor> &palette,
                                const QZ::Array<float> &widths);

private:
    Record *append(int32_t id, int32_t x, int32_t y);

    QZ::Array<Record *> records_;
    bool stateLoaded_;
    bool colourLoaded_;
};

// The album program's 32-byte file header: "Morlang" padded to 8 bytes, the
// kind tag padded to 8 bytes, version 0x0100 big-endian, 14 zero bytes.
void makeAlbumFileHeader(const char *tag, uint8_t header[32]);
