/*
 * Lets the user try clip shapes on a copy of a photo and hands back the clipped copy on OK.
 * setPicture takes ownership, OnInitDialog builds working_ as a layer of root_ and shows root_ in
 * the preview, and chooseShape swaps the layer's clip mask. mask_ holds a separate copy of a
 * chosen shape for the caller. OnOK turns working_ into photo_, after which takePhoto and takeMask
 * release both; what isn't taken is freed by the destructor.
 */
#include "album/dialogs/CDlgPhotoClip.h"

#include "album/dialogs/resource.h"
#include "album/model/AlbumBitmaps.h"
#include "album/model/AlbumFiles.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/records/BitmapCopy.h"
#include "framework/kernels/blend/BlitParam.h"
#include "framework/core/colour/ColorModel.h"
#include "framework/display/cache/CacheView.h"
#include "framework/bitmap/undo/Undo.h"

#include <cstdio>
#include <memory>

BEGIN_MESSAGE_MAP(CDlgPhotoClip, YDialogBase)
ON_BN_CLICKED(IDC_CLIP_SOFT_EDGE, OnSoftEdge)
END_MESSAGE_MAP()

int CDlgPhotoClip::shapeLoads = 0;

// working_ is not deleted here because it is a layer of root_ and goes with it. The preview is
// emptied first since it still points at root_.
CDlgPhotoClip::~CDlgPhotoClip()
{
    clearPreview();
    delete root_;
    delete photo_;
    delete mask_;
}

void CDlgPhotoClip::setPicture(QZ::FBitmap *photo, QZ::FBitmap *mask)
{
    // Handing in the picture already held must not free it, hence the pointer comparisons.
    if (photo != photo_)
        delete photo_;
    if (mask != mask_)
        delete mask_;
    photo_ = photo;
    mask_ = mask;
}

QZ::FBitmap *CDlgPhotoClip::takePhoto()
{
    // Clearing the member passes ownership to the caller; otherwise the destructor would free the
    // photo as well.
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
    // Shape 7 with soft edges gives clip_b07.qzb, with sharp edges clip_a07.qzb.
    std::snprintf(name, sizeof name, "clip_%c%02d.qzb", softEdge ? 'b' : 'a', shape);
    std::unique_ptr<QZ::FBitmap> mask(loadPartsFile(folder + "Env\\Common\\ClipMask\\" + name));
    if (!mask || mask->width <= 0 || mask->height <= 0)
        return nullptr;
    // The mask is stretched separately in each direction: a 200 x 100 mask for an 800 x 600 photo
    // is scaled by 4 and 6. The mask itself is resized; the object resizeTree returns isn't needed
    // and is deleted.
    if (mask->width != width || mask->height != height)
        delete mask->resizeTree(static_cast<float>(width) / static_cast<float>(mask->width),
                                static_cast<float>(height) / static_cast<float>(mask->height), true, true, false,
                                nullptr, 0, false, false);
    return mask.release();
}

void CDlgPhotoClip::CMyMaskListCtrl::selectionChanged(int index) { dialog_->chooseShape(index); }

void CDlgPhotoClip::DoDataExchange(CDataExchange *dx)
{
    YDialogBase::DoDataExchange(dx);
    if (!m_hWnd)
        return; // no controls to attach before the dialog exists
    DDX_Control(dx, IDC_CLIP_SHAPES, m_list);
    DDX_Control(dx, IDC_CLIP_PREVIEW, m_preview);
}

BOOL CDlgPhotoClip::OnInitDialog()
{
    // The plain initialisation: the dialog opens centred, not where it was.
    CDialog::OnInitDialog();
    m_list.initLayout();
    m_list.selectIndex(m_shape);
    m_list.setSharpSet(m_softEdge == 0);
    CheckDlgButton(IDC_CLIP_SOFT_EDGE, m_softEdge == 1 ? BST_CHECKED : BST_UNCHECKED);
    if (!photo_)
        return TRUE;

    working_ = newBitmapRGB(photo_->width, photo_->height, false, true, 8);
    // Without a working copy the dialog still opens, chooseShape only records the number and OnOK
    // leaves photo_ as it was.
    if (!working_)
        return TRUE;
    working_->blitSimple(QZ::BlitParam(1, -1, 0, nullptr, 0, 0), photo_);
    if (mask_)
        if (QZ::FBitmap *copy = QZ::copyTreeFrom(*mask_, nullptr, 0, 0, true, true, true, false, nullptr, nullptr)) {
            QZ::FBitmap *old = working_->getClipMask();
            working_->setClipMask(copy, true);
            delete old;
        }
    root_ = new QZ::FBitmapRoot(photo_->width, photo_->height, 0);
    root_->colorModel.set(QZ::ColorModel::KindRGB, nullptr, false);
    root_->addLayer(working_, false);
    m_preview.m_ownsBitmap = false;
    m_preview.target = m_preview.base = root_;
    m_preview.setBitmap(root_);
    return TRUE;
}

void CDlgPhotoClip::chooseShape(int index)
{
    m_shape = index;
    if (!working_)
        return;
    if (index == 0) {
        if (working_->getClipMask())
            working_->createClipMask(0xFFFF, 8);
        delete mask_;
        mask_ = nullptr;
    } else {
        ++shapeLoads;
        QZ::FBitmap *shape = loadShapeMask(index, IsDlgButtonChecked(IDC_CLIP_SOFT_EDGE) == BST_CHECKED,
                                           working_->width, working_->height);
        if (!shape)
            return;
        // Two masks are needed because the working copy and mask_ are freed separately. Nothing is
        // replaced until both exist, so a failed load or copy leaves the picture and mask_ as they
        // were.
        QZ::FBitmap *copy = QZ::copyTreeFrom(*shape, nullptr, 0, 0, true, true, true, false, nullptr, nullptr);
        if (!copy) {
            delete shape;
            return;
        }
        QZ::FBitmap *old = working_->getClipMask();
        working_->setClipMask(copy, true);
        delete old;
        delete mask_;
        mask_ = shape;
    }
    if (QZ::CacheView *view = m_preview.view())
        view->setAll(true);
    if (m_preview.m_hWnd)
        m_preview.Invalidate(FALSE);
}

void CDlgPhotoClip::OnSoftEdge()
{
    m_softEdge = IsDlgButtonChecked(IDC_CLIP_SOFT_EDGE) == BST_CHECKED ? 1 : 0;
    m_list.setSharpSet(m_softEdge == 0);
    // Shape 0 has no file in either set, so only a real shape is loaded again.
    if (m_list.selection() != 0)
        chooseShape(m_list.selection());
}

void CDlgPhotoClip::clearPreview()
{
    m_preview.target = m_preview.base = nullptr;
    m_preview.setBitmap(nullptr);
}

void CDlgPhotoClip::OnOK()
{
    clearPreview();
    if (root_ && working_) {
        // Detaching the layer first keeps working_ alive when root_ is deleted below, as it
        // becomes the photo the caller takes.
        root_->removeLayer(0, false);
        delete photo_;
        photo_ = working_;
        working_ = nullptr;
    }
    delete root_;
    root_ = nullptr;
    YDialogBase::OnOK();
}

void CDlgPhotoClip::OnCancel()
{
    clearPreview();
    delete photo_;
    delete root_;
    delete mask_;
    photo_ = mask_ = working_ = nullptr;
    root_ = nullptr;
    YDialogBase::OnCancel();
}
