/*
 * The grid dialog moves its members through MFC data exchange, while the quality dialog writes
 * m_quality at each radio click, before it is closed.
 */
#include "album/dialogs/CDlgSmallValues.h"

#include "album/dialogs/resource.h"

void CDlgGridSetup::DoDataExchange(CDataExchange *dx)
{
    YDialogBase::DoDataExchange(dx);
    DDX_Check(dx, IDC_GRID_SHOW, m_showGrid);
    DDX_Check(dx, IDC_GRID_SNAP, m_snap);
    DDX_Text(dx, IDC_GRID_SIZE, m_gridSize);
    // Stays directly after the size's DDX_Text, since a failed check reports on the control
    // exchanged last.
    DDV_MinMaxFloat(dx, m_gridSize, 0.1f, 100.0f);
}

BEGIN_MESSAGE_MAP(CDlgPhotoInfo, YDialogBase)
ON_CONTROL_RANGE(BN_CLICKED, IDC_QUALITY_HIGH, IDC_QUALITY_LOW, OnQuality)
END_MESSAGE_MAP()

BOOL CDlgPhotoInfo::OnInitDialog()
{
    YDialogBase::OnInitDialog();
    int id = IDC_QUALITY_NORMAL;
    // Another value, say 200, becomes 320, so member and checked button agree.
    if (m_quality == 640)
        id = IDC_QUALITY_HIGH;
    else if (m_quality == 160)
        id = IDC_QUALITY_LOW;
    else
        m_quality = 320;
    CheckRadioButton(IDC_QUALITY_HIGH, IDC_QUALITY_LOW, id);
    return TRUE;
}

void CDlgPhotoInfo::OnQuality(UINT id)
{
    m_quality = id == IDC_QUALITY_HIGH ? 640 : id == IDC_QUALITY_LOW ? 160 : 320;
    CheckRadioButton(IDC_QUALITY_HIGH, IDC_QUALITY_LOW, static_cast<int>(id));
}
