#pragma once
// "プロパティ" (template 250): a placed photo's stored picture (name, size,
// time) and its EXIF items, in two read-only edit boxes.
#include "album/dialogs/YDialogBase.h"

class CAlbumPhotoInfo;

class CDlgPhotoProperty : public YDialogBase {
public:
    static constexpr UINT IDD = 250;
    explicit CDlgPhotoProperty(CWnd *parent = nullptr) : YDialogBase(IDD, parent) {}
    // The record to show (not owned; it outlives the dialog); false, keeping
    // nothing, for none.
    bool setPhoto(const CAlbumPhotoInfo *photo);
    BOOL OnInitDialog() override;

private:
    const CAlbumPhotoInfo *photo_ = nullptr;
};
