// The parts of the OLE values that need oleaut32 itself: dates split and
// formed by the system, and variant type changes.
#include "platform/mfc/OleVariant.h"

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    if (!SystemTimeToVariantTime(&st, &m_dt)) {
        m_dt = 0;
        m_status = invalid;
    }
}

bool COleDateTime::Split(SYSTEMTIME &st) const
{
    return m_status == valid && VariantTimeToSystemTime(m_dt, &st);
}

#define QZ_DATE_PART(name, member)                                                                                     \
    int COleDateTime::name() const                                                                                     \
    {                                                                                                                  \
        SYSTEMTIME st;                                                                                                 \
        return Split(st) ? st.member : -1;                                                                             \
    }
QZ_DATE_PART(GetYear, wYear)
QZ_DATE_PART(GetMonth, wMonth)
QZ_DATE_PART(GetDay, wDay)
QZ_DATE_PART(GetHour, wHour)
QZ_DATE_PART(GetMinute, wMinute)
QZ_DATE_PART(GetSecond, wSecond)
#undef QZ_DATE_PART

CString COleDateTime::Format() const
{
    if (m_status != valid)
        return CString();
    BSTR text = nullptr;
    if (FAILED(VarBstrFromDate(m_dt, LOCALE_USER_DEFAULT, 0, &text)) || !text)
        return CString();
    const int wide = static_cast<int>(SysStringLen(text));
    const int n = WideCharToMultiByte(CP_ACP, 0, text, wide, nullptr, 0, nullptr, nullptr);
    CString out;
    if (n > 0) {
        WideCharToMultiByte(CP_ACP, 0, text, wide, out.GetBufferSetLength(n), n, nullptr, nullptr);
        out.ReleaseBuffer(n);
    }
    SysFreeString(text);
    return out;
}

void COleVariant::ChangeType(VARTYPE type, LPVARIANT src)
{
    if (!src)
        src = this;
    if (src != this || type != vt)
        AfxCheckOle(VariantChangeType(this, src, 0, type));
}
