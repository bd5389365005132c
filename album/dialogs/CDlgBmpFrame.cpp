#include "album/dialogs/CDlgBmpFrame.h"

#include "album/dialogs/CDlgStampFileSelect.h"
#include "album/dialogs/resource.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/records/BitmapCopy.h"
#include "framework/bitmap/undo/Undo.h"

BEGIN_MESSAGE_MAP(CDlgBmpFrame, YDialogBase)
ON_BN_CLICKED(IDC_BMPFRAME_CHOOSE, OnChooseImage)
END_MESSAGE_MAP()

namespace {

// The longest side an image along the edge keeps.
constexpr int kImageSide = 128;

} // namespace

CDlgBmpFrame::~CDlgBmpFrame()
{
    delete page_;
    delete image_;
}

void CDlgBmpFrame::setPageCopy(QZ::FBitmap *page)
{
    delete page_;
    page_ = page ? QZ::copyTreeFrom(*page, nullptr, 0, 0, true, true, true, true, nullptr, nullptr) : nullptr;
}

void CDlgBmpFrame::setImage(QZ::FBitmap *image)
{
    if (image == image_)
        return;
    delete image_;
    image_ = image;
    if (!image_)
        return;
    if (image_->width > kImageSide || image_->height > kImageSide) {
        const int side = image_->width > image_->height ? image_->width : image_->height;
        const float f = static_cast<float>(kImageSide) / static_cast<float>(side);
        delete image_->resizeTree(f, f, true, true, false, nullptr, 0, false, false);
    }
    if (image_->width > 0)
        m_aspect = static_cast<double>(image_->height) / image_->width;
    sizeFromAspect();
}

void CDlgBmpFrame::sizeFromAspect()
{
    m_imageWidth = m_size;
    m_imageHeight = m_size * m_aspect;
    if (m_imageHeight < 1.0) {
        m_imageHeight = 1.0;
        m_imageWidth = m_aspect > 0 ? 1.0 / m_aspect : 1.0;
    }
}

void CDlgBmpFrame::setSizeValue(int size)
{
    m_size = size;
    sizeFromAspect();
    m_gap = m_gapRatio * m_imageWidth;
}

void CDlgBmpFrame::setGapValue(int percent)
{
    m_gapRatio = percent * 0.01;
    m_gap = m_gapRatio * m_imageWidth;
}

BOOL CDlgBmpFrame::OnInitDialog()
{
    YDialogBase::OnInitDialog();
    m_size = static_cast<int>(m_imageWidth);
    if (m_imageWidth != 0) {
        m_aspect = m_imageHeight / m_imageWidth;
        m_gapRatio = m_gap / m_imageWidth;
    }
    HWND combo = ::GetDlgItem(m_hWnd, IDC_BMPFRAME_ROTATE);
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("回転する"));
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("回転しない"));
    ::SendMessageA(combo, CB_SETCURSEL, m_rotate ? 0 : 1, 0);
    return TRUE;
}

void CDlgBmpFrame::OnChooseImage()
{
    CDlgStampFileSelect chooser(this);
    if (chooser.DoModal() != IDOK || !chooser.m_picture)
        return;
    setImage(chooser.m_picture);
    chooser.m_picture = nullptr;
}

void CDlgBmpFrame::OnOK()
{
    m_rotate = ::SendDlgItemMessageA(m_hWnd, IDC_BMPFRAME_ROTATE, CB_GETCURSEL, 0, 0) == 0 ? 1 : 0;
    YDialogBase::OnOK();
}
