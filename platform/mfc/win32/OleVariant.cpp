#include "platform/mfc/OleVariant.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(COleException, CException)

BOOL COleException::GetErrorMessage(LPSTR text, UINT size, UINT *helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (!text || !size)
        return FALSE;
    std::snprintf(text, size, "OLE error 0x%08lX", static_cast<unsigned long>(m_sc));
    return TRUE;
}

void AfxThrowOleException(SCODE sc) { throw new COleException(sc); }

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

COleVariant::COleVariant(const VARIANT &src)
{
    VariantInit(this);
    AfxCheckOle(VariantCopy(this, const_cast<VARIANT *>(&src)));
}

COleVariant::COleVariant(const COleVariant &src) : COleVariant(static_cast<const VARIANT &>(src)) {}

COleVariant::COleVariant(LPCSTR text)
{
    VariantInit(this);
    const UINT n = text ? static_cast<UINT>(std::strlen(text)) : 0;
    bstrVal = SysAllocStringByteLen(text ? text : "", n);
    if (!bstrVal)
        AfxThrowMemoryException();
    vt = VT_BSTR;
}

COleVariant::COleVariant(short value, VARTYPE type)
{
    VariantInit(this);
    if (type == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I2;
        iVal = value;
    }
}

COleVariant::COleVariant(long value, VARTYPE type)
{
    VariantInit(this);
    if (type == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I4;
        lVal = value;
    }
}

COleVariant::COleVariant(const CByteArray &bytes)
{
    VariantInit(this);
    SAFEARRAY *array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.GetSize()));
    if (!array)
        AfxThrowMemoryException();
    void *data = nullptr;
    HRESULT hr = SafeArrayAccessData(array, &data);
    if (SUCCEEDED(hr)) {
        if (bytes.GetSize())
            std::memcpy(data, bytes.GetData(), static_cast<size_t>(bytes.GetSize()));
        hr = SafeArrayUnaccessData(array);
    }
    if (FAILED(hr)) {
        SafeArrayDestroy(array);
        AfxThrowOleException(hr);
    }
    vt = VT_ARRAY | VT_UI1;
    parray = array;
}

COleVariant &COleVariant::operator=(const VARIANT &src)
{
    if (&src != this)
        AfxCheckOle(VariantCopy(this, const_cast<VARIANT *>(&src)));
    return *this;
}

void COleVariant::ChangeType(VARTYPE type, LPVARIANT src)
{
    if (!src)
        src = this;
    if (src != this || type != vt)
        AfxCheckOle(VariantChangeType(this, src, 0, type));
}

void COleVariant::Attach(VARIANT &src)
{
    AfxCheckOle(VariantClear(this));
    std::memcpy(static_cast<VARIANT *>(this), &src, sizeof(VARIANT));
    src.vt = VT_EMPTY;
}

VARIANT COleVariant::Detach()
{
    VARIANT out;
    std::memcpy(&out, static_cast<VARIANT *>(this), sizeof(VARIANT));
    vt = VT_EMPTY;
    return out;
}
