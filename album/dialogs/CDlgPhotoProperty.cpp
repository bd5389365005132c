/*
 * Fills two boxes with the texts PhotoProperty makes from a photo record; setPhoto must come
 * before the dialog opens, and without a record both are left alone.
 */
#include "album/dialogs/CDlgPhotoProperty.h"

#include "album/dialogs/resource.h"
#include "album/model/PhotoProperty.h"

bool CDlgPhotoProperty::setPhoto(const CAlbumPhotoInfo *photo)
{
    photo_ = photo;
    return photo != nullptr;
}

BOOL CDlgPhotoProperty::OnInitDialog()
{
    YDialogBase::OnInitDialog();
    if (photo_) {
        ::SetDlgItemTextA(m_hWnd, IDC_PROPERTY_FILE, PhotoProperty::fileText(*photo_));
        ::SetDlgItemTextA(m_hWnd, IDC_PROPERTY_EXIF, PhotoProperty::exifText(*photo_));
    }
    return TRUE;
}
