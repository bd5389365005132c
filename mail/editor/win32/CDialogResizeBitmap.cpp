#include "mail/editor/CDialogResizeBitmap.h"

#include "mail/editor/InsertDialogIds.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char kRangeMessage[] = "画像サイズで設定できる値は%d～%d迄です。";

int clampPercent(int v)
{
    return v < CDialogResizeBitmap::kMinPercent   ? CDialogResizeBitmap::kMinPercent
           : v > CDialogResizeBitmap::kMaxPercent ? CDialogResizeBitmap::kMaxPercent
                                                  : v;
}

} // namespace

IMPLEMENT_DYNAMIC(CDialogResizeBitmap, CDialog)

BEGIN_MESSAGE_MAP(CDialogResizeBitmap, CDialog)
ON_EN_CHANGE(IDC_EDITOR_SIZE_EDIT, OnEditChange)
END_MESSAGE_MAP()

CDialogResizeBitmap::CDialogResizeBitmap(CWnd *parent) : CDialog(IDD, parent) {}

void CDialogResizeBitmap::DoDataExchange(CDataExchange *dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_EDITOR_SIZE_SLIDER, slider);
}

BOOL CDialogResizeBitmap::OnInitDialog()
{
    CDialog::OnInitDialog();
    slider.rangeMin = kMinPercent;
    slider.rangeMax = kMaxPercent;
    slider.values[0] = percent;
    slider.InvalidatePart(9);
    showPercent(percent);
    return TRUE;
}

void CDialogResizeBitmap::showPercent(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetDlgItemText(IDC_EDITOR_SIZE_EDIT, text);
}

BOOL CDialogResizeBitmap::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    const auto *header = reinterpret_cast<const NMHDR *>(lParam);
    if (header && header->idFrom == IDC_EDITOR_SIZE_SLIDER && header->code == kSliderChanged) {
        const int value = reinterpret_cast<const FSliderNotify *>(lParam)->values[0];
        showPercent(value);
        percent = value;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CDialogResizeBitmap::OnEditChange()
{
    char text[32] = {};
    ::GetDlgItemTextA(m_hWnd, IDC_EDITOR_SIZE_EDIT, text, sizeof text);
    percent = clampPercent(std::atoi(text));
    if (slider.m_hWnd && slider.values[0] != percent) {
        slider.values[0] = percent;
        slider.InvalidatePart(9);
    }
}

void CDialogResizeBitmap::OnOK()
{
    char text[32] = {};
    ::GetDlgItemTextA(m_hWnd, IDC_EDITOR_SIZE_EDIT, text, sizeof text);
    const int typed = std::atoi(text);
    if (typed >= kMinPercent && typed <= kMaxPercent) {
        EndDialog(IDOK);
        return;
    }
    char message[128];
    std::snprintf(message, sizeof message, kRangeMessage, kMinPercent, kMaxPercent);
    AfxMessageBox(message, MB_OK);
}
