#pragma once
// The part of OLE Automation that the class library's portable code and the
// database engine use, for the host tree (the Windows tree takes oleaut32's):
// variants of the scalar kinds, texts and one-dimensional byte arrays;
// byte-length strings; safe arrays with bounds and data access. Names,
// layouts and status codes are oleaut32's for what is here.
#include "platform/mfc/Types.h"

typedef LONG HRESULT;
typedef LONG SCODE;
typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
typedef double DATE;
typedef char16_t OLECHAR;
// A length word (the byte count) sits just before the text, which ends in
// two zero bytes; the pointer is to the text.
typedef OLECHAR *BSTR;

#define S_OK ((HRESULT)0L)
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008L)
#define DISP_E_BADINDEX ((HRESULT)0x8002000BL)
#define DISP_E_ARRAYISLOCKED ((HRESULT)0x8002000DL)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

enum VARENUM {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_INT = 22,
    VT_ARRAY = 0x2000,
};

typedef union tagCY {
    struct {
        ULONG Lo;
        LONG Hi;
    };
    LONGLONG int64;
} CY;

typedef struct tagSAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
} SAFEARRAYBOUND;

typedef struct tagSAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void *pvData;
    SAFEARRAYBOUND rgsabound[1];
} SAFEARRAY;

struct tagVARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        SAFEARRAY *parray;
        CHAR cVal;
        USHORT uiVal;
        INT intVal;
    };
};
typedef tagVARIANT VARIANT;
typedef tagVARIANT VARIANTARG;
typedef VARIANT *LPVARIANT;

// Kinds other than the scalars above, VT_BSTR and VT_ARRAY | VT_UI1 are not
// held: clearing or copying one answers DISP_E_BADVARTYPE and changes
// nothing.
void VariantInit(VARIANTARG *v);
HRESULT VariantClear(VARIANTARG *v);
// Deep: a text or byte array is copied.
HRESULT VariantCopy(VARIANTARG *destination, const VARIANTARG *source);

// `length` bytes of `text` (zeros when text is null) and two zero bytes;
// null when out of memory.
BSTR SysAllocStringByteLen(LPCSTR text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringByteLen(BSTR text);
// The length in 16-bit units.
UINT SysStringLen(BSTR text);

// One dimension; only byte elements (VT_UI1) are made.
SAFEARRAY *SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count);
// DISP_E_ARRAYISLOCKED while its data is accessed.
HRESULT SafeArrayDestroy(SAFEARRAY *array);
HRESULT SafeArrayAccessData(SAFEARRAY *array, void **data);
HRESULT SafeArrayUnaccessData(SAFEARRAY *array);
// DISP_E_BADINDEX for a dimension other than 1.
HRESULT SafeArrayGetLBound(SAFEARRAY *array, UINT dimension, LONG *bound);
HRESULT SafeArrayGetUBound(SAFEARRAY *array, UINT dimension, LONG *bound);
