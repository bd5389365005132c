/*
 * Asks for a rotation angle and direction and converts both to and from a fixed 8-byte state
 * block. The radio handlers update the direction at once, while the angle reaches its member only
 * through the data exchange.
 */
#include "album/dialogs/CDlgArrangeRotValue.h"

#include "album/dialogs/resource.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CDlgArrangeRotValue, YDialogBase)
ON_BN_CLICKED(IDC_ROT_CLOCKWISE, OnClockwise)
ON_BN_CLICKED(IDC_ROT_COUNTER, OnCounterClockwise)
END_MESSAGE_MAP()

bool CDlgArrangeRotValue::setStateData(const void *data, int size)
{
    // A block of any other size is refused and leaves both members as they were.
    if (!data || size != kStateSize)
        return false;
    const auto *bytes = static_cast<const uint8_t *>(data);
    // Copied bytewise, so the block needs no particular alignment.
    std::memcpy(&m_angle, bytes, 4);
    int32_t direction;
    std::memcpy(&direction, bytes + 4, 4);
    m_direction = direction;
    return true;
}

bool CDlgArrangeRotValue::getStateData(void *destination, int size)
{
    if (!destination || size != kStateSize)
        return false;
    auto *bytes = static_cast<uint8_t *>(destination);
    std::memcpy(bytes, &m_angle, 4);
    const int32_t direction = m_direction;
    std::memcpy(bytes + 4, &direction, 4);
    return true;
}

BOOL CDlgArrangeRotValue::OnInitDialog()
{
    YDialogBase::OnInitDialog();
    // Any direction other than 1 is shown as clockwise.
    CheckRadioButton(IDC_ROT_CLOCKWISE, IDC_ROT_COUNTER, m_direction == 1 ? IDC_ROT_COUNTER : IDC_ROT_CLOCKWISE);
    HWND edit = ::GetDlgItem(m_hWnd, IDC_ROT_ANGLE);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    ::SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    ::SetFocus(edit);
    return FALSE; // the focus is set
}

void CDlgArrangeRotValue::DoDataExchange(CDataExchange *dx)
{
    YDialogBase::DoDataExchange(dx);
    DDX_Text(dx, IDC_ROT_ANGLE, m_angle);
    // Must directly follow the DDX_Text of the same field; a value out of range keeps the dialog
    // open.
    DDV_MinMaxFloat(dx, m_angle, -359.99f, 359.99f);
}
