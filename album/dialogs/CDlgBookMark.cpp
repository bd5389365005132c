/*
 * Edits a marker's text and colour. The colour reaches m_color as soon as the colour dialog is
 * accepted, while the text reaches m_text only in OnOK.
 */
#include "album/dialogs/CDlgBookMark.h"

#include "album/dialogs/CDlgColorChoice.h"
#include "album/dialogs/resource.h"

BEGIN_MESSAGE_MAP(CDlgBookMark, YDialogBase)
ON_BN_CLICKED(IDC_MARK_COLOR_BUTTON, OnColor)
END_MESSAGE_MAP()

CDlgBookMark::CDlgBookMark(CWnd *parent)
    : YDialogBase(IDD, parent), m_text("\x83\x7D\x81\x5B\x83\x4A\x81\x5B"), // "マーカー"
      m_color(0xFFFF, 0xFFFF, 0, 0xFFFF)
{
}

void CDlgBookMark::showSample()
{
    sample_.SetColor(m_color.red >> 8, m_color.green >> 8, m_color.blue >> 8);
}

BOOL CDlgBookMark::OnInitDialog()
{
    YDialogBase::OnInitDialog();
    sample_.SubclassDlgItem(IDC_MARK_SAMPLE, this);
    showSample();
    ::SetDlgItemTextA(m_hWnd, IDC_MARK_TEXT, m_text);
    ::SendDlgItemMessageA(m_hWnd, IDC_MARK_TEXT, EM_LIMITTEXT, kTextLimit, 0);
    return TRUE;
}

bool CDlgBookMark::chooseColor(QZ::WRGBColor &colour)
{
    CDlgColorChoice dialog(this);
    // Without a palette the colour dialog fills in its built-in swatches, and index -1 selects
    // none of them, so no swatch follows the edits.
    dialog.SetColorData(nullptr, -1, colour);
    if (dialog.DoModal() != IDOK)
        return false;
    colour = dialog.colour();
    return true;
}

void CDlgBookMark::OnColor()
{
    QZ::WRGBColor chosen = m_color;
    if (!chooseColor(chosen))
        return;
    m_color = chosen;
    showSample();
}

void CDlgBookMark::OnOK()
{
    // Fifteen double-byte characters need 31 bytes with the terminator, so the buffer has room.
    char text[64] = {};
    ::GetDlgItemTextA(m_hWnd, IDC_MARK_TEXT, text, sizeof text);
    m_text = text;
    YDialogBase::OnOK();
}
