// Variants and OLE errors of the class library (both trees).
#include "platform/mfc/OleVariant.h"

#include <cstdio>
#include <cstring>

// Builds variants from C++ values and turns failed OLE statuses into thrown COleException objects.
// The constructors start from VariantInit, and those that allocate set vt only once the payload
// exists, so a type tag never describes a missing string or array. Attach and Detach move
// ownership by copying the raw structure and emptying the source.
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

COleVariant::COleVariant(const VARIANT &src)
{
    VariantInit(this);
    AfxCheckOle(VariantCopy(this, const_cast<VARIANT *>(&src)));
}

COleVariant::COleVariant(const COleVariant &src) : COleVariant(static_cast<const VARIANT &>(src)) {}

// The string holds n raw bytes, not UTF-16. A null text gives an allocated empty string.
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
        // OLE truth is VARIANT_TRUE, which is -1, so a value of 5 is stored as -1. A type other
        // than VT_BOOL falls through to VT_I2.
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
    // The variant does not own the array yet, so it must be destroyed here before throwing.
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

void COleVariant::Attach(VARIANT &src)
{
    AfxCheckOle(VariantClear(this));
    std::memcpy(static_cast<VARIANT *>(this), &src, sizeof(VARIANT));
    // Without this both variants would free the same payload.
    src.vt = VT_EMPTY;
}

// The caller takes over the payload and must clear the result.
VARIANT COleVariant::Detach()
{
    VARIANT out;
    std::memcpy(&out, static_cast<VARIANT *>(this), sizeof(VARIANT));
    vt = VT_EMPTY;
    return out;
}
