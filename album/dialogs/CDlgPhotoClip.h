#pragma once
// Clip a photo to a shape (template 172): the caller hands in the photo and
// its current mask with the shape number and the soft-edge flag; after OK
// it takes the clipped photo and the chosen shape's mask (none for shape 0)
// out. The dialog owns both from the hand-over until they are taken; after
// Cancel nothing is left for the caller.
#include "album/dialogs/CCtrlMaskList.h"
#include "album/dialogs/YCtrlCacheViewFrame.h"
#include "album/dialogs/YDialogBase.h"

namespace QZ {
class FBitmap;
class FBitmapRoot;
}

class CDlgPhotoClip : public YDialogBase {
public:
    static constexpr UINT IDD = 172;
    // Shapes of each set, 1 to 47; 0 is no clipping.
    static constexpr int kShapes = 48;
    explicit CDlgPhotoClip(CWnd *parent = nullptr) : YDialogBase(IDD, parent) {}
    ~CDlgPhotoClip() override;

    // Takes both over (either may be none).
    void setPicture(QZ::FBitmap *photo, QZ::FBitmap *mask);
    QZ::FBitmap *takePhoto();
    QZ::FBitmap *takeMask();
    QZ::FBitmap *photo() const { return photo_; }
    QZ::FBitmap *mask() const { return mask_; }
    QZ::FBitmap *workingCopy() const { return working_; }
    // The chosen shape's mask from the program's clip-mask folder
    // ("clip_a%02d.qzb", soft edges "clip_b%02d.qzb") at the photo's size;
    // none for shape 0, no photo or a file that does not load.
    static QZ::FBitmap *loadShapeMask(int shape, bool softEdge, int width, int height);
    // How many shape files the dialogs have asked for.
    static int shapeLoads;

    // The list tells the dialog of a clicked shape.
    class CMyMaskListCtrl : public CCtrlMaskList {
    public:
        explicit CMyMaskListCtrl(CDlgPhotoClip *dialog) : dialog_(dialog) {}
        void selectionChanged(int index) override;

    private:
        CDlgPhotoClip *dialog_;
    };

    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Applies a shape to the working copy (0 shows the whole photo).
    void chooseShape(int index);

    int m_shape = 0;
    int m_softEdge = 0;
    CMyMaskListCtrl m_list{this};
    YCtrlCacheViewFrame m_preview;

protected:
    void OnSoftEdge();
    void clearPreview();
    QZ::FBitmap *photo_ = nullptr;
    QZ::FBitmap *mask_ = nullptr;
    QZ::FBitmapRoot *root_ = nullptr;
    QZ::FBitmap *working_ = nullptr; // a layer of root_
    DECLARE_MESSAGE_MAP()
};
