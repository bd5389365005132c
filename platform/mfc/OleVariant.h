#pragma once
// OLE Automation values of the class library: oleaut32's VARIANT, DATE and
// SAFEARRAY on the Windows tree, our portable subset of them on the host
// tree (platform/mfc/host/OleAuto.h).
#include "platform/mfc/Array.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/String.h"

#ifdef _WIN32
#include "platform/mfc/Win.h"
#include <oleauto.h>
#else
#include "platform/mfc/host/OleAuto.h"
#endif

// A failed OLE call; m_sc is its status code.
class COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(SCODE sc = E_FAIL) : m_sc(sc) {}
    BOOL GetErrorMessage(LPSTR text, UINT size, UINT *helpContext = nullptr) const override;

    SCODE m_sc;
};

[[noreturn]] void AfxThrowOleException(SCODE sc);
// Throws COleException for a failed status.
inline void AfxCheckOle(HRESULT hr)
{
    if (FAILED(hr))
        AfxThrowOleException(hr);
}

// A date and time as an OLE date: days since 30 December 1899, the time as
// the fraction of the day. A date outside the years 100 to 9999 is invalid
// and its parts are -1; so are parts out of their ranges on the host tree
// (the system rolls some of them over, a 32nd day or 13th month it refuses).
// Formed as text on the Windows tree only.
class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(DATE dt) : m_dt(dt) {}
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // The date and time in the user's default form.
    CString Format() const;

    DATE m_dt = 0;
    DateTimeStatus m_status = valid;

#ifdef _WIN32
private:
    bool Split(SYSTEMTIME &st) const;
#endif
};

// A VARIANT that frees what it holds. Texts made from LPCSTR keep their
// code-page bytes (the ANSI string form): an engine value is never turned
// into UTF-16.
class COleVariant : public tagVARIANT {
public:
    COleVariant() { VariantInit(this); }
    COleVariant(const VARIANT &src);
    COleVariant(const COleVariant &src);
    COleVariant(LPCSTR text);
    COleVariant(short value, VARTYPE vt = VT_I2);
    COleVariant(long value, VARTYPE vt = VT_I4);
    COleVariant(double value) : COleVariant() { vt = VT_R8, dblVal = value; }
    COleVariant(const COleDateTime &value) : COleVariant() { vt = VT_DATE, date = value.m_dt; }
    // A one-dimensional byte safe array with lower bound 0.
    COleVariant(const CByteArray &bytes);
    ~COleVariant() { VariantClear(this); }

    COleVariant &operator=(const VARIANT &src);
    COleVariant &operator=(const COleVariant &src) { return *this = static_cast<const VARIANT &>(src); }

    void Clear() { AfxCheckOle(VariantClear(this)); }
    // In place, or from `src` when given; COleException on failure
    // (Windows tree only).
    void ChangeType(VARTYPE type, LPVARIANT src = nullptr);
    void Attach(VARIANT &src);
    VARIANT Detach();
    operator LPVARIANT() { return this; }
    operator const VARIANT *() const { return this; }
};
