#include "album/dialogs/MeshPtnDlg.h"

#include "album/dialogs/resource.h"

#include <cmath>
#include <cstdint>
#include <cstring>

BEGIN_MESSAGE_MAP(MeshPtnDlg, YDialogBase)
ON_BN_CLICKED(IDC_MESH_DEFORM, OnDeform)
ON_BN_CLICKED(IDC_MESH_NO_DEFORM, OnNoDeform)
END_MESSAGE_MAP()

bool MeshPtnDlg::setStateData(const void *data, int size)
{
    if (!data || size != kStateSize)
        return false;
    const auto *bytes = static_cast<const uint8_t *>(data);
    int32_t pattern = 0;
    float amount = 0;
    std::memcpy(&pattern, bytes, 4);
    std::memcpy(&amount, bytes + 8, 4);
    // The pattern scrolls the list and picks a preset: only a real one.
    if (pattern < 0 || pattern >= kPatterns || std::isnan(amount))
        return false;
    m_pattern = pattern;
    m_deform = bytes[4] != 0;
    m_amount = amount < 0.0f ? 0.0f : amount > 1.0f ? 1.0f : amount;
    return true;
}

bool MeshPtnDlg::getStateData(void *destination, int size)
{
    if (!destination || size != kStateSize)
        return false;
    auto *bytes = static_cast<uint8_t *>(destination);
    std::memset(bytes, 0, kStateSize);
    const int32_t pattern = m_pattern;
    std::memcpy(bytes, &pattern, 4);
    bytes[4] = m_deform ? 1 : 0;
    std::memcpy(bytes + 8, &m_amount, 4);
    return true;
}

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
