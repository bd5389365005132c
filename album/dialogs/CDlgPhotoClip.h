#pragma once
// Clip a photo to a shape (template 172): the caller hands in the photo and
// its current mask with the shape number and the soft-edge flag; after OK
// it takes the photo and the chosen shape's mask (none for shape 0) out.
// The dialog owns both from the hand-over until they are taken.
#include "album/dialogs/YDialogBase.h"

namespace QZ {
class FBitmap;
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
    // The chosen shape's mask from the program's clip-mask folder
    // ("clip_a%02d.qzb", soft edges "clip_b%02d.qzb") at the photo's size;
    // none for shape 0, no photo or a file that does not load.
    static QZ::FBitmap *loadShapeMask(int shape, bool softEdge, int width, int height);

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_shape = 0;
    int m_softEdge = 0;

protected:
    void OnSoftEdge();
    QZ::FBitmap *photo_ = nullptr;
    QZ::FBitmap *mask_ = nullptr;
    DECLARE_MESSAGE_MAP()
};
