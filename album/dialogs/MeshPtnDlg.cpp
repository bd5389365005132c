#include "album/dialogs/MeshPtnDlg.h"

#include "album/dialogs/resource.h"

BEGIN_MESSAGE_MAP(MeshPtnDlg, YDialogBase)
ON_BN_CLICKED(IDC_MESH_DEFORM, OnDeform)
ON_BN_CLICKED(IDC_MESH_NO_DEFORM, OnNoDeform)
END_MESSAGE_MAP()

BOOL MeshPtnDlg::OnInitDialog()
{
    YDialogBase::OnInitDialog();
    CheckRadioButton(IDC_MESH_DEFORM, IDC_MESH_NO_DEFORM, m_deform ? IDC_MESH_DEFORM : IDC_MESH_NO_DEFORM);
    return TRUE;
}

void MeshPtnDlg::OnOK()
{
    m_resultPattern = m_deform ? m_pattern : -1;
    m_resultAmount = m_amount;
    YDialogBase::OnOK();
}
