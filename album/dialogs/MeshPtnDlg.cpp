/*
 * Keeps a pattern choice, an on/off flag and an amount in step between the saved state, the
 * controls and a preview picture. setStateData fills the members and OnInitDialog copies them into
 * the controls. After that the buttons, grid and slider write the members back, and each change
 * redraws the preview. OnOK turns the final choice into the result members.
 */
#include "album/dialogs/MeshPtnDlg.h"

#include "album/dialogs/resource.h"

#include <cmath>
#include <cstdint>
#include <cstring>

BEGIN_MESSAGE_MAP(MeshPtnDlg, YDialogBase)
ON_BN_CLICKED(IDC_MESH_DEFORM, OnDeform)
ON_BN_CLICKED(IDC_MESH_NO_DEFORM, OnNoDeform)
ON_WM_PAINT()
END_MESSAGE_MAP()

bool MeshPtnDlg::setStateData(const void *data, int size)
{
    if (!data || size != kStateSize)
        return false;
    const auto *bytes = static_cast<const uint8_t *>(data);
    // Pattern and amount are read into locals and checked first, so a refused record leaves the
    // members unchanged.
    int32_t pattern = 0;
    float amount = 0;
    std::memcpy(&pattern, bytes, 4);
    std::memcpy(&amount, bytes + 8, 4);
    // The pattern scrolls the list and picks a preset: only a real one.
    if (pattern < 0 || pattern >= kPatterns || std::isnan(amount))
        return false;
    m_pattern = pattern;
    m_deform = bytes[4] != 0;
    // Clamps to the slider's span: 1.7 becomes 1.0 and -0.2 becomes 0. NaN would pass through both
    // comparisons, hence the earlier test.
    m_amount = amount < 0.0f ? 0.0f : amount > 1.0f ? 1.0f : amount;
    return true;
}

bool MeshPtnDlg::getStateData(void *destination, int size)
{
    if (!destination || size != kStateSize)
        return false;
    auto *bytes = static_cast<uint8_t *>(destination);
    // Clearing first gives the padding (bytes 5 to 7) and the reserved tail (12 to 43) defined
    // zeros.
    std::memset(bytes, 0, kStateSize);
    const int32_t pattern = m_pattern;
    std::memcpy(bytes, &pattern, 4);
    bytes[4] = m_deform ? 1 : 0;
    std::memcpy(bytes + 8, &m_amount, 4);
    return true;
}

void MeshPtnDlg::MyMeshPtnList::selectionChanged(int index)
{
    // getStateData saves m_pattern while the preview reads the grid's own selection, so both must
    // follow a click.
    dialog_->m_pattern = index;
    dialog_->drawPreview();
}

void MeshPtnDlg::DoDataExchange(CDataExchange *dx)
{
    YDialogBase::DoDataExchange(dx);
    if (!m_hWnd)
        return; // no controls to attach before the dialog exists
    DDX_Control(dx, IDC_MESH_LIST, m_list);
    DDX_Control(dx, IDC_MESH_PREVIEW, m_preview);
    DDX_Control(dx, IDC_MESH_AMOUNT, m_slider);
}

BOOL MeshPtnDlg::OnInitDialog()
{
    YDialogBase::OnInitDialog();
    // prepare measures the grid's window, so it has to follow the base class initialisation.
    m_list.prepare();
    if (m_deform) {
        CheckDlgButton(IDC_MESH_DEFORM, BST_CHECKED);
        m_list.setEnabled(true);
        m_list.select(m_pattern);
    } else {
        CheckDlgButton(IDC_MESH_NO_DEFORM, BST_CHECKED);
        m_list.setEnabled(false);
    }
    m_slider.rangeMin = 0;
    m_slider.rangeMax = 100;
    // The slider works in whole percent: 0.75 becomes 75 here, and OnNotify turns 75 back into
    // 0.75.
    m_slider.values[0] = static_cast<int>(m_amount * 100.0f);
    m_slider.InvalidatePart(5);
    m_slider.InvalidatePart(1);
    drawPreview();
    return TRUE;
}

void MeshPtnDlg::OnDeform()
{
    m_deform = true;
    CheckDlgButton(IDC_MESH_NO_DEFORM, BST_UNCHECKED);
    m_list.setEnabled(true);
    drawPreview();
}

void MeshPtnDlg::OnNoDeform()
{
    m_deform = false;
    CheckDlgButton(IDC_MESH_DEFORM, BST_UNCHECKED);
    m_list.setEnabled(false);
    drawPreview();
}

BOOL MeshPtnDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    const auto *header = reinterpret_cast<const NMHDR *>(lParam);
    if (header && header->idFrom == IDC_MESH_AMOUNT && header->code == kSliderChanged) {
        const auto *notify = reinterpret_cast<const FSliderNotify *>(lParam);
        m_amount = static_cast<float>(notify->values[0] * 0.01);
        drawPreview();
        return TRUE;
    }
    return YDialogBase::OnNotify(wParam, lParam, result);
}

void MeshPtnDlg::OnPaint()
{
    // Constructing the paint DC validates the dialog's update region; without it WM_PAINT would
    // keep arriving.
    CPaintDC dc(this);
    drawPreview();
}

void MeshPtnDlg::drawPreview()
{
    const int pattern = m_deform ? m_list.selection() : -1;
    // Recorded before the window test, so previewedPattern also answers when there is no preview
    // control.
    previewed_ = pattern;
    if (!m_preview.m_hWnd)
        return;
    CRect client;
    m_preview.GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (w <= 0 || h <= 0)
        return;
    CClientDC dc(&m_preview);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap picture;
    picture.CreateCompatibleBitmap(&dc, w, h);
    CBitmap *old = memory.SelectObject(&picture);
    memory.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    // Leaves a 10-pixel margin: with a width of 120, x = 0 maps to 10 and x = 1 to 110.
    const std::vector<POINT> points =
        meshOutlinePolygon(pattern, m_amount, float(w - 20), 10.0f, float(h - 20), 10.0f);
    if (points.size() >= 3) {
        CBrush brush;
        brush.CreateSolidBrush(RGB(0, 255, 128));
        CBrush *oldBrush = memory.SelectObject(&brush);
        memory.Polygon(points.data(), static_cast<int>(points.size()));
        memory.SelectObject(oldBrush);
    }
    dc.BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC before its destructor runs, as GDI does not delete a
    // selected bitmap.
    memory.SelectObject(old);
    m_preview.Invalidate(FALSE);
}

void MeshPtnDlg::OnOK()
{
    // Without a list window there is no selection to ask, so the stored pattern stands in.
    m_resultPattern = m_deform ? (m_list.m_hWnd ? m_list.selection() : m_pattern) : -1;
    m_resultAmount = m_amount;
    YDialogBase::OnOK();
}
