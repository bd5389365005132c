#pragma once
// Deform by a mesh pattern (template 642): one of the preset patterns and
// an amount, or no deformation; OnOK gives the result pattern (-1 for none)
// and the result amount.
#include "album/dialogs/MeshPtnList.h"
#include "album/dialogs/YDialogBase.h"
#include "controls/FCustomSimpleSlider.h"

class MeshPtnDlg : public YDialogBase {
public:
    static constexpr UINT IDD = 642;
    static constexpr int kPatterns = 80;
    explicit MeshPtnDlg(CWnd *parent = nullptr) : YDialogBase(IDD, parent) {}

    // The saved state: pattern (int32), deform (byte), three bytes of
    // padding, amount (float), 32 reserved zero bytes. A record of another
    // size, with a pattern outside the presets or an amount that is not a
    // number is refused; the amount is clamped to 0..1.
    static constexpr int kStateSize = 44;
    bool setStateData(const void *data, int size) override;
    int stateDataSize() override { return kStateSize; }
    bool getStateData(void *destination, int size) override;

    // The grid tells the dialog of a clicked pattern.
    class MyMeshPtnList : public MeshPtnList {
    public:
        explicit MyMeshPtnList(MeshPtnDlg *dialog) : dialog_(dialog) {}
        void selectionChanged(int index) override;

    private:
        MeshPtnDlg *dialog_;
    };

    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override;
    // Draws the outline of the chosen pattern (none without deformation) at
    // the amount into the preview frame.
    void drawPreview();
    // The pattern the preview last drew.
    int previewedPattern() const { return previewed_; }

    MyMeshPtnList m_list{this};
    CStatic m_preview;
    FCustomSimpleSlider m_slider;

    bool m_deform = true;
    int m_pattern = 0;
    float m_amount = 1.0f;
    int m_resultPattern = 0;
    float m_resultAmount = 1.0f;

protected:
    void OnDeform();
    void OnNoDeform();
    void OnPaint();
    int previewed_ = -2;
    DECLARE_MESSAGE_MAP()
};
