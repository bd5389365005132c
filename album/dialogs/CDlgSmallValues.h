#pragma once
// Two small value dialogs of the album view: the grid (shown, snap, size
// 0.1 … 100 mm) and the thumbnail quality (640, 320 or 160 pixels).
#include "album/dialogs/YDialogBase.h"

class CDlgGridSetup : public YDialogBase {
public:
    static constexpr UINT IDD = 197;
    explicit CDlgGridSetup(CWnd *parent = nullptr) : YDialogBase(IDD, parent) {}
    void DoDataExchange(CDataExchange *dx) override;

    int m_showGrid = 0;
    int m_snap = 0;
    float m_gridSize = 0.0f;
};

class CDlgPhotoInfo : public YDialogBase {
public:
    static constexpr UINT IDD = 248;
    explicit CDlgPhotoInfo(CWnd *parent = nullptr) : YDialogBase(IDD, parent) {}
    BOOL OnInitDialog() override;

    int m_quality = 320;

protected:
    void OnQuality(UINT id);
    DECLARE_MESSAGE_MAP()
};
