#include "album/dialogs/CDlgPhotoClip.h"

#include "album/dialogs/resource.h"
#include "album/model/AlbumBitmaps.h"
#include "album/model/AlbumFiles.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/undo/Undo.h"

#include <cstdio>
#include <memory>

BEGIN_MESSAGE_MAP(CDlgPhotoClip, YDialogBase)
ON_BN_CLICKED(IDC_CLIP_SOFT_EDGE, OnSoftEdge)
END_MESSAGE_MAP()

CDlgPhotoClip::~CDlgPhotoClip()
{
    delete photo_;
    delete mask_;
}

void CDlgPhotoClip::setPicture(QZ::FBitmap *photo, QZ::FBitmap *mask)
{
    if (photo != photo_)
        delete photo_;
    if (mask != mask_)
        delete mask_;
    photo_ = photo;
    mask_ = mask;
}

QZ::FBitmap *CDlgPhotoClip::takePhoto()
{
    QZ::FBitmap *p = photo_;
    photo_ = nullptr;
    return p;
}

QZ::FBitmap *CDlgPhotoClip::takeMask()
{
    QZ::FBitmap *m = mask_;
    mask_ = nullptr;
    return m;
}

QZ::FBitmap *CDlgPhotoClip::loadShapeMask(int shape, bool softEdge, int width, int height)
{
    if (shape <= 0 || shape >= kShapes || width <= 0 || height <= 0)
        return nullptr;
    CString folder;
    getProgramFolder(folder);
    char name[32];
    std::snprintf(name, sizeof name, "clip_%c%02d.qzb", softEdge ? 'b' : 'a', shape);
    std::unique_ptr<QZ::FBitmap> mask(loadPartsFile(folder + "Env\\Common\\ClipMask\\" + name));
    if (!mask || mask->width <= 0 || mask->height <= 0)
        return nullptr;
    if (mask->width != width || mask->height != height)
        delete mask->resizeTree(static_cast<float>(width) / static_cast<float>(mask->width),
                                static_cast<float>(height) / static_cast<float>(mask->height), true, true, false,
                                nullptr, 0, false, false);
    return mask.release();
}

BOOL CDlgPhotoClip::OnInitDialog()
{
    YDialogBase::OnInitDialog();
    CheckDlgButton(IDC_CLIP_SOFT_EDGE, m_softEdge ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CDlgPhotoClip::OnSoftEdge() { m_softEdge = IsDlgButtonChecked(IDC_CLIP_SOFT_EDGE) == BST_CHECKED ? 1 : 0; }

void CDlgPhotoClip::OnOK()
{
    delete mask_;
    mask_ = photo_ ? loadShapeMask(m_shape, m_softEdge != 0, photo_->width, photo_->height) : nullptr;
    YDialogBase::OnOK();
}
