/*
 * Edits the rotation, size and gap of images laid along shape outlines and tries them on a preview
 * page. OnInitDialog hands the page copy to the preview, and slider and combo changes then pass
 * through the frame values into applyToPreview, while a newly chosen image goes through setImage
 * to startFrameAid. Size and gap are also kept as ratios to the width, so that a new size keeps
 * the proportions. setPageCopy has to come before the dialog opens, because it does nothing once
 * the page is shown.
 */
#include "album/dialogs/CDlgBmpFrame.h"

#include "album/dialogs/CDlgStampFileSelect.h"
#include "album/dialogs/resource.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/records/BitmapCopy.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/display/cache/CacheView.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/Undo.h"
#include "framework/tools/PinselAids.h"

#include <memory>

BEGIN_MESSAGE_MAP(CDlgBmpFrame, YDialogBase)
ON_BN_CLICKED(IDC_BMPFRAME_CHOOSE, OnChooseImage)
ON_CBN_SELCHANGE(IDC_BMPFRAME_ROTATE, OnOrientation)
END_MESSAGE_MAP()

namespace {

// The longest side an image along the edge keeps.
constexpr int kImageSide = 128;

} // namespace

CDlgBmpFrame::~CDlgBmpFrame()
{
    // Until OnInitDialog shows the page it belongs to this dialog; afterwards the preview owns it,
    // and deleting it here as well would free it twice.
    if (!pageShown_)
        delete page_;
    delete image_;
}

void CDlgBmpFrame::setPageCopy(QZ::FBitmap *page)
{
    if (pageShown_)
        return; // the preview shows (and owns) the copy
    delete page_;
    page_ = page ? QZ::copyTreeFrom(*page, nullptr, 0, 0, true, true, true, true, nullptr, nullptr) : nullptr;
}

void CDlgBmpFrame::setImage(QZ::FBitmap *image)
{
    // Setting the image already held must stop here, since the delete below would free the very
    // image being kept.
    if (image == image_)
        return;
    delete image_;
    image_ = image;
    if (!image_)
        return;
    // An image of 256 x 64 gets the factor 0.5 and becomes 128 x 32. The object resizeTree returns
    // is not needed and is deleted at once.
    if (image_->width > kImageSide || image_->height > kImageSide) {
        const int side = image_->width > image_->height ? image_->width : image_->height;
        const float f = static_cast<float>(kImageSide) / static_cast<float>(side);
        delete image_->resizeTree(f, f, true, true, false, nullptr, 0, false, false);
    }
    // Taken after the reduction, so the ratio is that of the pixels really used; a width of 0
    // keeps the earlier ratio instead of dividing by it.
    if (image_->width > 0)
        m_aspect = static_cast<double>(image_->height) / image_->width;
    sizeFromAspect();
}

void CDlgBmpFrame::sizeFromAspect()
{
    m_imageWidth = m_size;
    m_imageHeight = m_size * m_aspect;
    // Size 4 with aspect 0.1 would give a height of 0.4, so the height becomes 1 and the width 10,
    // more than the size asked for. An aspect of 0 ends as 1 x 1.
    if (m_imageHeight < 1.0) {
        m_imageHeight = 1.0;
        m_imageWidth = m_aspect > 0 ? 1.0 / m_aspect : 1.0;
    }
}

void CDlgBmpFrame::setSizeValue(int size)
{
    m_size = size;
    sizeFromAspect();
    // Must follow sizeFromAspect, which may have raised the width above the size.
    m_gap = m_gapRatio * m_imageWidth;
}

void CDlgBmpFrame::setGapValue(int percent)
{
    // 50 at a width of 30 gives the ratio 0.5 and a gap of 15. The ratio is kept so that
    // setSizeValue can scale the gap later.
    m_gapRatio = percent * 0.01;
    m_gap = m_gapRatio * m_imageWidth;
}

void CDlgBmpFrame::DoDataExchange(CDataExchange *dx)
{
    YDialogBase::DoDataExchange(dx);
    if (!m_hWnd)
        return; // no controls to attach before the dialog exists
    DDX_Control(dx, IDC_BMPFRAME_CHOOSE, m_choose);
    DDX_Control(dx, IDC_BMPFRAME_ROTATE, m_orientation);
    DDX_Control(dx, IDC_BMPFRAME_GAP, m_gapSlider);
    DDX_Control(dx, IDC_BMPFRAME_SIZE, m_sizeSlider);
    DDX_Control(dx, IDC_BMPFRAME_PREVIEW, m_preview);
}

BOOL CDlgBmpFrame::OnInitDialog()
{
    YDialogBase::OnInitDialog();
    m_size = static_cast<int>(m_imageWidth);
    // The ratios are derived from the caller's values: width 30 and gap 20 give 0.667, which the
    // slider shows as 66 because the cast drops the fraction. A width of 0 leaves the earlier
    // ratios in place.
    if (m_imageWidth != 0) {
        m_aspect = m_imageHeight / m_imageWidth;
        m_gapRatio = m_gap / m_imageWidth;
    }
    m_sizeSlider.rangeMin = 4;
    m_sizeSlider.rangeMax = 128;
    m_sizeSlider.values[0] = m_size;
    m_gapSlider.rangeMin = 0;
    m_gapSlider.rangeMax = 100;
    m_gapSlider.values[0] = static_cast<int>(m_gapRatio * 100.0);
    m_sizeSlider.InvalidatePart(9);
    m_gapSlider.InvalidatePart(9);
    // The order of the entries matters: index 0 turns the images and index 1 does not, the reverse
    // of m_rotate, and OnOrientation and OnOK read it back that way.
    HWND combo = ::GetDlgItem(m_hWnd, IDC_BMPFRAME_ROTATE);
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("回転する"));
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("回転しない"));
    ::SendMessageA(combo, CB_SETCURSEL, m_rotate ? 0 : 1, 0);
    m_preview.setCommand(m_select.build(), 0);
    if (page_) {
        m_preview.base = page_;
        // Frame values act on the layer at index 1, so a page with a single layer is shown without
        // a target.
        m_preview.target = page_->layerCount() > 1 ? page_->layerAt(1) : nullptr;
        m_preview.drafter.setBasis(m_preview.target ? m_preview.target->pathDocument.get() : nullptr);
        m_preview.setBitmap(page_);
        pageShown_ = true;
    }
    return TRUE;
}

void CDlgBmpFrame::applyToPreview()
{
    // Counted before the checks, so calls that find nothing to change count too.
    ++applications_;
    if (!page_ || page_->layerCount() < 2)
        return;
    QZ::FStroke::Basis *doc = page_->layerAt(1)->pathDocument.get();
    if (!doc)
        return;
    std::unique_ptr<QZ::FStroke::AttrBitmapFrame> values(doc->activeFrameAttr());
    if (!values)
        return;
    values->frameType = m_rotate;
    values->frameSizeX = static_cast<float>(m_imageWidth);
    values->frameSizeY = static_cast<float>(m_imageHeight);
    values->frameParamA = static_cast<float>(m_gap);
    // What setActiveFrameAttr returns is recorded between beginUndo and endUndo, so each
    // application forms an undo step of its own.
    m_preview.drafter.beginUndo(&m_preview);
    m_preview.drafter.addUndo(doc->setActiveFrameAttr(values.get(), true));
    m_preview.drafter.endUndo();
    if (QZ::CacheView *view = m_preview.view())
        view->setAll(true);
    if (m_preview.m_hWnd)
        m_preview.Invalidate(FALSE);
}

void CDlgBmpFrame::OnOrientation()
{
    m_rotate = ::SendDlgItemMessageA(m_hWnd, IDC_BMPFRAME_ROTATE, CB_GETCURSEL, 0, 0) == 0 ? 1 : 0;
    applyToPreview();
}

BOOL CDlgBmpFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    const auto *header = reinterpret_cast<const NMHDR *>(lParam);
    if (!header || (header->idFrom != IDC_BMPFRAME_SIZE && header->idFrom != IDC_BMPFRAME_GAP))
        return YDialogBase::OnNotify(wParam, lParam, result);
    if (header->code == static_cast<UINT>(NM_CUSTOMDRAW))
        return TRUE;
    // Only a released slider changes size or gap; its other codes, custom draw aside, apply the
    // values already held.
    if (header->code == kSliderReleased) {
        const int value = reinterpret_cast<const FSliderNotify *>(lParam)->values[0];
        if (header->idFrom == IDC_BMPFRAME_SIZE)
            setSizeValue(value);
        else
            setGapValue(value);
    }
    applyToPreview();
    return TRUE;
}

void CDlgBmpFrame::OnChooseImage()
{
    CDlgStampFileSelect chooser(this);
    chooser.EnableStateSave(true, true);
    if (chooser.DoModal() != IDOK || !chooser.m_picture)
        return;
    QZ::FBitmap *image = chooser.m_picture;
    // Cleared so that the chooser no longer holds the image when it is destroyed; setImage takes
    // it over.
    chooser.m_picture = nullptr;
    setImage(image);
    startFrameAid();
}

void CDlgBmpFrame::startFrameAid()
{
    if (!image_ || !pageShown_)
        return;
    m_preview.startAid(new QZ::Pinsel::AidPathSetBitmapFrame(
                           nullptr, new QZ::FStroke::AidSetBitmapFrame(
                                        nullptr, nullptr, image_, m_rotate, static_cast<float>(m_imageWidth),
                                        static_cast<float>(m_imageHeight), 30.0f, static_cast<float>(m_gap), 0.0f,
                                        0.0f, 0, nullptr, 0)),
                       0);
    if (QZ::CacheView *view = m_preview.view())
        view->setAll(true);
    if (m_preview.m_hWnd)
        m_preview.Invalidate(FALSE);
}

void CDlgBmpFrame::OnOK()
{
    m_rotate = ::SendDlgItemMessageA(m_hWnd, IDC_BMPFRAME_ROTATE, CB_GETCURSEL, 0, 0) == 0 ? 1 : 0;
    YDialogBase::OnOK();
}
