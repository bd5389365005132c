#pragma once
// The pixel adapters between the image-IO library and a layer tree. DocIO
// gives the picture of its image target to a save, row by row through a
// 64-row band (B, G, R, A rows of the composed tree); FileIO also makes the
// target of a load, an 8-bit RGB bitmap the library's rows are written into,
// and reports progress to a callback.
#include "platform/imagelib/QZW32Lib.h"

namespace QZ {
struct ImageTarget;
}

// A progress callback: percent, the whole (100) and the user's value; an
// answer of 0 cancels the load.
struct ImageProgress {
    int (*callback)(int percent, int whole, void *user) = nullptr;
    void *user = nullptr;
};

class DocIO : public iPIXIO, public iUI {
public:
    explicit DocIO(QZ::ImageTarget *target);
    ~DocIO() override;

    int capabilities(PIXCAPS_t &caps) override;
    int writeInfo(DocInfo_t &info) override;
    int docInfo(int32_t index, int32_t mode, DocInfo_t &info) override;
    int layerInfo(int32_t index, LayerInfo_t &layer) override;
    // Gives count B, G, R, A pixels of row y from column x on (clipped to the
    // picture) with alpha 1 when the band is opaque, 2 when it is
    // transparent, else 0. Answers the pixels given; -1 without a target or
    // when the tree cannot be composed.
    int readRow(int32_t x, int32_t y, int32_t count, uint8_t *buf, int32_t *alpha) override;
    // Stores count B, G, R, A pixels of row y (the target keeps no alpha).
    // Throws ImageLIB::Err 1000 without a target or when the band cannot be
    // made or written.
    int writeRow(const uint8_t *buf, int32_t x, int32_t count, int32_t y, int32_t flags) override;
    int finishRows() override;
    int finishRowsAgain() override;
    // With a maximum side m: the size scaled by min(m / height, m / width)
    // when a side exceeds m (kept when a result would be below 1).
    int clampSize(int32_t &width, int32_t &height) override;

    QZ::ImageTarget *target;
    DocInfo_t info;
    DocInfo_t lastInfo;
    int32_t maxSide = 0;
    int32_t valueWord = 0;

protected:
    // Finishes the band: a writing band is flushed and the target's
    // visibility restored; the band is deleted.
    void finishBand();
    void fillInfo(DocInfo_t &out, int resolution) const;
};

class FileIO : public DocIO {
public:
    explicit FileIO(QZ::ImageTarget *target, const ImageProgress *progress = nullptr);

    // A new 8-bit RGB bitmap of the record's size replaces the old target;
    // throws ImageLIB::Err 1000 when it cannot be made.
    int createTarget(DocInfo_t &info) override;
    // Deletes the band, the preview and the target.
    int releaseTarget() override;
    int progress(int percent) override;

    ImageProgress progressRecord;
};
