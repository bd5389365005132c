/*
 * Gives variants, counted strings and byte arrays the ownership rules of OLE Automation on top of
 * malloc and free. A variant owns the string or array it points to: clearing frees it and copying
 * duplicates it through the string and array functions further down. A variant's type tag decides
 * what is freed, so it must be set by VariantInit or a valid assignment before the variant is
 * cleared or used as a copy's destination. Arrays carry a lock count that blocks their destruction
 * while their data is in use.
 */
#include "platform/mfc/host/OleAuto.h"

#include <cstdlib>
#include <cstring>

namespace {

// Kinds whose whole value sits inside the variant, so that a plain struct copy is enough and there
// is nothing to free.
bool isScalar(VARTYPE vt)
{
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BOOL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_INT:
        return true;
    default:
        return false;
    }
}

constexpr VARTYPE kByteArray = VT_ARRAY | VT_UI1;

bool isHeld(VARTYPE vt) { return isScalar(vt) || vt == VT_BSTR || vt == kByteArray; }

// The length takes the four bytes before the text, which is also where the malloc block begins.
uint32_t *lengthWordOf(BSTR text) { return reinterpret_cast<uint32_t *>(text) - 1; }

} // namespace

void VariantInit(VARIANTARG *v)
{
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
}

HRESULT VariantClear(VARIANTARG *v)
{
    if (!isHeld(v->vt))
        return DISP_E_BADVARTYPE;
    if (v->vt == VT_BSTR) {
        SysFreeString(v->bstrVal);
    } else if (v->vt == kByteArray && v->parray) {
        // A locked array is not freed, and the variant keeps its type and pointer, so the clear
        // can be repeated after the lock is released.
        const HRESULT hr = SafeArrayDestroy(v->parray);
        if (FAILED(hr))
            return hr;
    }
    // Only the tag is reset; the old value stays in the union but no longer counts.
    v->vt = VT_EMPTY;
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG *destination, const VARIANTARG *source)
{
    if (!isHeld(source->vt))
        return DISP_E_BADVARTYPE;
    if (destination == source)
        return S_OK;
    // The duplicate is finished before the destination is cleared, so running out of memory leaves
    // the destination as it was.
    VARIANT copy = *source;
    if (source->vt == VT_BSTR && source->bstrVal) {
        copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(source->bstrVal), SysStringByteLen(source->bstrVal));
        if (!copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if (source->vt == kByteArray && source->parray) {
        const SAFEARRAY &from = *source->parray;
        // Takes over the lower bound and the bytes but not the lock count: the new array starts
        // unlocked.
        copy.parray = SafeArrayCreateVector(VT_UI1, from.rgsabound[0].lLbound, from.rgsabound[0].cElements);
        if (!copy.parray)
            return E_OUTOFMEMORY;
        if (from.rgsabound[0].cElements)
            std::memcpy(copy.parray->pvData, from.pvData, from.rgsabound[0].cElements);
    }
    const HRESULT hr = VariantClear(destination);
    if (FAILED(hr)) {
        // The destination could not be cleared, for instance because its array is locked, so the
        // duplicate has no owner and is freed here.
        VariantClear(&copy);
        return hr;
    }
    *destination = copy;
    return S_OK;
}

BSTR SysAllocStringByteLen(LPCSTR text, UINT length)
{
    // Keeps length + 6 from wrapping where size_t has 32 bits.
    if (length > 0xFFFFFFF0u - 6u)
        return nullptr;
    // Four bytes of length, the text, two zero bytes: a text of 3 bytes takes 9. The length may be
    // odd, and the text may hold zeros, as the count and not the terminator gives its size.
    char *block = static_cast<char *>(std::malloc(size_t(length) + 6));
    if (!block)
        return nullptr;
    const uint32_t word = length;
    std::memcpy(block, &word, 4);
    if (text)
        std::memcpy(block + 4, text, length);
    else
        std::memset(block + 4, 0, length);
    block[4 + length] = block[5 + length] = 0;
    return reinterpret_cast<BSTR>(block + 4);
}

void SysFreeString(BSTR text)
{
    // Frees from the length word, as the pointer handed out lies four bytes into the block. Null
    // is accepted.
    if (text)
        std::free(lengthWordOf(text));
}

UINT SysStringByteLen(BSTR text)
{
    if (!text)
        return 0;
    uint32_t word;
    std::memcpy(&word, lengthWordOf(text), 4);
    return word;
}

// An odd last byte is not counted: 5 bytes are 2 units.
UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / 2; }

SAFEARRAY *SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count)
{
    if (vt != VT_UI1)
        return nullptr;
    auto *array = static_cast<SAFEARRAY *>(std::calloc(1, sizeof(SAFEARRAY)));
    if (!array)
        return nullptr;
    // One byte is allocated even for an empty array, so a null pvData means out of memory and
    // nothing else.
    array->pvData = std::calloc(count ? count : 1, 1);
    if (!array->pvData) {
        std::free(array);
        return nullptr;
    }
    array->cDims = 1;
    array->cbElements = 1;
    array->rgsabound[0].cElements = count;
    array->rgsabound[0].lLbound = lowerBound;
    return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY *array)
{
    if (!array)
        return S_OK;
    if (array->cLocks)
        return DISP_E_ARRAYISLOCKED;
    std::free(array->pvData);
    std::free(array);
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY *array, void **data)
{
    if (!array || !data)
        return E_INVALIDARG;
    // Each successful call needs one SafeArrayUnaccessData; until the count is back at 0 the array
    // cannot be destroyed.
    ++array->cLocks;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY *array)
{
    if (!array)
        return E_INVALIDARG;
    // An unlock without a lock is refused, as the unsigned count would wrap and leave the array
    // locked.
    if (!array->cLocks)
        return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY *array, UINT dimension, LONG *bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    if (dimension != 1 || array->cDims != 1)
        return DISP_E_BADINDEX;
    *bound = array->rgsabound[0].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY *array, UINT dimension, LONG *bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    if (dimension != 1 || array->cDims != 1)
        return DISP_E_BADINDEX;
    *bound = static_cast<LONG>(array->rgsabound[0].lLbound + static_cast<LONGLONG>(array->rgsabound[0].cElements) - 1);
    return S_OK;
}
