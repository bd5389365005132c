#pragma once
// Images along the edge of the selected shapes (template 173): the caller
// sets the page copy and the frame values (rotate, image width and height,
// gap) and reads them and the chosen image after OK. The chosen image is
// the dialog's and is deleted with it.
#include "album/dialogs/YCtrlCacheViewFrame.h"
#include "album/dialogs/YDialogBase.h"
#include "controls/FCustomSimpleSlider.h"
#include "framework/tools/YCmdBase.h"

namespace QZ {
class FBitmap;
}

class CDlgBmpFrame : public YDialogBase {
public:
    static constexpr UINT IDD = 173;
    explicit CDlgBmpFrame(CWnd *parent = nullptr) : YDialogBase(IDD, parent) {}
    ~CDlgBmpFrame() override;

    // A deep copy of the layer tree (none clears it).
    void setPageCopy(QZ::FBitmap *page);
    QZ::FBitmap *pageCopy() const { return page_; }
    // Takes the image over, replacing the one chosen before; one larger
    // than 128 on a side is reduced to fit. Its proportions become the
    // aspect ratio, and the width the size.
    void setImage(QZ::FBitmap *image);
    // The size slider's value set by the user: width = size, height in
    // the aspect ratio (at least 1, the width then following it), and the
    // gap in its ratio to the width.
    void setSizeValue(int size);
    // The gap slider's value set by the user: the gap ratio in hundredths.
    void setGapValue(int percent);
    QZ::FBitmap *image() const { return image_; }

    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override;
    // The dialog's frame values onto the selected shapes of the preview's
    // page copy (nothing without selected framed shapes).
    void applyToPreview();
    int previewApplications() const { return applications_; }
    // Lays the chosen image along the selected shapes of the preview.
    void startFrameAid();

    CButton m_choose;
    CComboBox m_orientation;
    FCustomSimpleSlider m_gapSlider;
    FCustomSimpleSlider m_sizeSlider;
    YCmdSelect m_select; // the preview's tool; outlives the preview
    YCtrlCacheViewFrame m_preview;

    int m_rotate = 1; // 1: the copies turn with the outline
    double m_imageWidth = 30.0;
    double m_imageHeight = 30.0;
    double m_gap = 20.0;
    int m_size = 30;
    double m_aspect = 1.0;   // height / width
    double m_gapRatio = 0.5; // gap / width

protected:
    void OnChooseImage();
    void OnOrientation();
    // Width and height from the size and the aspect ratio.
    void sizeFromAspect();
    QZ::FBitmap *page_ = nullptr;
    QZ::FBitmap *image_ = nullptr;
    bool pageShown_ = false; // the preview owns page_ from then on
    int applications_ = 0;
    DECLARE_MESSAGE_MAP()
};
