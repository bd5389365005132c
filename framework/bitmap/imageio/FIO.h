#pragma once
// The format plug-ins through which the image-IO library opens the
// framework's own pictures like any other format: FIO_QZF (QZF pictures, in
// compound files or plain) and FIO_QZB (QZB layered pictures). Both probe
// and load all three kinds alike; what they read goes into the call's image
// target. Failures reach the library as ImageLIB::Err 2003 (a file that
// cannot be read) or 1000 (a bitmap that cannot be made).
#include "platform/imagelib/QZW32Lib.h"

namespace QZ {
class FBitmap;
struct ImageTarget;
} // namespace QZ

class FIO_QZFBase : public iIMGIO {
public:
    explicit FIO_QZFBase(QZ::ImageTarget *target) : target(target) {}

    int loadPreview(const char *path, DIBmp &image, iUI *ui) override;
    int load(const char *path, CObject *context, iPIXIO *sink, iUI *ui) override;
    int probe(const char *path, ImgFileInfo_t &info) override;

    QZ::ImageTarget *target;
    int32_t reserved = 0;
};

class FIO_QZF : public FIO_QZFBase {
public:
    using FIO_QZFBase::FIO_QZFBase;
    const IODESC_t *loadDescriptor() override;
    const IODESC_t *saveDescriptor() override;
    DLGINFO &loadDialogInfo(DLGINFO &info) override;
    int formatCode() override { return 15; }
    DLGINFO &saveDialogInfo(DLGINFO &info) override;
};

class FIO_QZB : public FIO_QZFBase {
public:
    using FIO_QZFBase::FIO_QZFBase;
    const IODESC_t *loadDescriptor() override;
    const IODESC_t *saveDescriptor() override;
    DLGINFO &loadDialogInfo(DLGINFO &info) override;
    int formatCode() override { return 14; }
    DLGINFO &saveDialogInfo(DLGINFO &info) override;
};
