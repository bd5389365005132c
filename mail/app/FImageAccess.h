#pragma once
// The mail program's bridge to the image-IO library: picture files and
// pictures in memory read into QZWData blocks, thumbnails, the library's
// open-file dialog, the picture-name test and the dialog-option files.
// QZF pictures come through the program's own format plug-in. One lock
// serialises decoding, thumbnails and the dialog (the holder may take it
// again); the option files and the name test take none.
#include "framework/bitmap/imageio/QZFLib.h"
#include "mail/app/PictureBlock.h"
#include "platform/imagelib/QZW32Lib.h"

class FImageAccess {
public:
    virtual ~FImageAccess();

    // The QZF format plug-in: reads through QZFLib into the list's QZWData
    // context or the library's preview bitmap; every failure is
    // ImageLIB::Err 2003.
    class QZFxIO : public iIMGIO {
    public:
        const IODESC_t *loadDescriptor() override;
        const IODESC_t *saveDescriptor() override;
        DLGINFO &requestDialog(DLGINFO &info, int32_t n) override;
        int loadCaps() override;
        DLGINFO &loadDialogInfo(DLGINFO &info) override;
        DLGINFO &requestSaveDialog(DLGINFO &info, int32_t n) override;
        int formatCode() override;
        DLGINFO &saveDialogInfo(DLGINFO &info) override;
        int loadPreview(const char *path, DIBmp &image, iUI *ui) override;
        int load(const char *path, CObject *context, iPIXIO *sink, iUI *ui) override;
        int probe(const char *path, ImgFileInfo_t &info) override;

        // The file description of a stat record; 0 for an unknown kind.
        static int describe(const QZFLib::Stat &stat, ImgFileInfo_t &info);
    };

    // The pixel sink over a QZWData's block: gives its rows for a save.
    class DocIO : public iPIXIO, public iUI {
    public:
        explicit DocIO(QZWData *target) : target(target) {}
        int capabilities(PIXCAPS_t &caps) override;
        int takeDocInfo(const DocInfo_t &info) override;
        int writeInfo(DocInfo_t &info) override;
        int docInfo(int32_t index, int32_t mode, DocInfo_t &info) override;
        int layerInfo(int32_t index, LayerInfo_t &layer) override;
        int createTarget(DocInfo_t &info) override;
        int releaseTarget() override;
        // Copies whole runs of 4-byte pixels out of / into the block; a run
        // that leaves the row copies nothing. Answers the count, or -1 for
        // no block or a negative x or y.
        int readRow(int32_t x, int32_t y, int32_t count, uint8_t *buf, int32_t *alpha) override;
        int writeRow(const uint8_t *buf, int32_t x, int32_t count, int32_t y, int32_t flags) override;
        int messageLevel() override { return 3; }
        int progress(int percent) override;

        QZWData *target;
        DocInfo_t info;

    protected:
        void fillInfo(DocInfo_t &out) const;
    };

    // The sink of a load: makes the QZWData's block and reports progress to
    // its callback.
    class FileIO : public DocIO {
    public:
        using DocIO::DocIO;
        int createTarget(DocInfo_t &info) override;
        int releaseTarget() override;
        int progress(int percent) override;
    };

    void loadDialogOptions(const char *firstPath, const char *secondPath);
    void saveDialogOptions(int flag);
    bool isImageFile(const char *path);
    // Throws the library's iXERR on to the caller (the target then has no
    // block).
    bool loadImage(const char *path, QZWData &target);
    bool loadImageFromMemory(const void *data, unsigned size, QZWData &target);
    bool loadThumbnail(const char *path, int width, int height, QZWData &target);
    // An encoded picture in memory (a parts archive's stored thumbnail)
    // decoded reduced toward width x height into a new block of its decoded
    // size; false, with no block, when it does not decode.
    bool loadThumbnailFromMemory(const void *data, unsigned size, int width, int height, QZWData &target);
    int openFileDialog(ImageLIB::FileBuf &buf, ImageLIB::FileDlg &dlg);
};
