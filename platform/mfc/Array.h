/*
 * Wraps a std::vector in an array class with signed indices, run-time class information and a
 * controlled growth step. Element access goes through Check, while the growing methods mostly ask
 * Reserve for room first, so that many small additions do not each reallocate. Values and source
 * arrays are copied before the storage changes, because they may live in that storage. The macro
 * makes named classes for common element types, and CTypedPtrArray puts typed access on top of the
 * pointer arrays. Any call that grows the array can move its elements, so references and GetData
 * pointers must not be kept across it.
 */
#pragma once
// CArray and the named arrays. Indices are checked: a bad index throws
// CNotSupportedException* instead of touching memory outside the array.
#include "platform/mfc/Exception.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

#include <vector>

template <class TYPE, class ARG_TYPE = const TYPE &> class CArray : public CObject {
public:
    CArray() = default;
    // Copying has to be asked for by name, through Copy or Append.
    CArray(const CArray &) = delete;
    CArray &operator=(const CArray &) = delete;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    // Is -1 for an empty array, so a loop running while i <= GetUpperBound() does nothing.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // growBy: elements added at a time when the array grows (-1 keeps it).
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1)
    {
        // Zero is stored too, but Reserve treats it like -1 and works out the step itself.
        if (growBy >= 0)
            m_nGrowBy = growBy;
        if (newSize < 0)
            AfxThrowNotSupportedException();
        Reserve(newSize);
        m_data.resize(static_cast<size_t>(newSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    // Destroys the elements but keeps the capacity for reuse; FreeExtra asks for it to be given
    // back.
    void RemoveAll() { m_data.clear(); }

    const TYPE &GetAt(INT_PTR i) const { return m_data[Check(i)]; }
    void SetAt(INT_PTR i, ARG_TYPE v) { m_data[Check(i)] = v; }
    TYPE &ElementAt(INT_PTR i) { return m_data[Check(i)]; }
    const TYPE &ElementAt(INT_PTR i) const { return m_data[Check(i)]; }
    const TYPE *GetData() const { return m_data.data(); }
    TYPE *GetData() { return m_data.data(); }
    TYPE &operator[](INT_PTR i) { return ElementAt(i); }
    const TYPE &operator[](INT_PTR i) const { return GetAt(i); }

    // Grows the array when i is past the end.
    void SetAtGrow(INT_PTR i, ARG_TYPE v)
    {
        if (i < 0)
            AfxThrowNotSupportedException();
        if (i >= GetSize()) {
            const TYPE copy(v); // v may refer into the array
            SetSize(i + 1);
            m_data[static_cast<size_t>(i)] = copy;
        } else {
            m_data[static_cast<size_t>(i)] = v;
        }
    }
    INT_PTR Add(ARG_TYPE v)
    {
        // Copied first because Reserve may move the storage that `v` refers to.
        const TYPE copy(v);
        Reserve(GetSize() + 1);
        m_data.push_back(copy);
        return GetSize() - 1;
    }
    // Returns the index of the first appended element, which is the old size. The temporary copy
    // lets an array be appended to itself.
    INT_PTR Append(const CArray &src)
    {
        const INT_PTR old = GetSize();
        const std::vector<TYPE> copy(src.m_data);
        Reserve(old + static_cast<INT_PTR>(copy.size()));
        m_data.insert(m_data.end(), copy.begin(), copy.end());
        return old;
    }
    void Copy(const CArray &src)
    {
        if (&src != this)
            m_data = src.m_data;
    }
    // Index may be the size (append) or beyond it (the gap is default filled).
    void InsertAt(INT_PTR i, ARG_TYPE v, INT_PTR count = 1)
    {
        if (i < 0 || count < 0)
            AfxThrowNotSupportedException();
        const TYPE copy(v);
        // Fills the gap so that begin() + i is valid below. With 3 elements and i = 5, indices 3
        // and 4 get default values and `v` lands at 5.
        if (i > GetSize())
            SetSize(i);
        Reserve(GetSize() + count);
        m_data.insert(m_data.begin() + i, static_cast<size_t>(count), copy);
    }
    void InsertAt(INT_PTR start, const CArray *src)
    {
        if (start < 0 || !src)
            AfxThrowNotSupportedException();
        const std::vector<TYPE> copy(src->m_data);
        if (start > GetSize())
            SetSize(start);
        m_data.insert(m_data.begin() + start, copy.begin(), copy.end());
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1)
    {
        // Removing zero elements is allowed, even at i equal to the size.
        if (i < 0 || count < 0 || i + count > GetSize())
            AfxThrowNotSupportedException();
        m_data.erase(m_data.begin() + i, m_data.begin() + i + count);
    }

private:
    // The sign is tested before the conversion, since a negative index would turn into a huge
    // size_t.
    size_t Check(INT_PTR i) const
    {
        if (i < 0 || i >= GetSize())
            AfxThrowNotSupportedException();
        return static_cast<size_t>(i);
    }
    // Raises the capacity only; the size stays as it is. With no step set, adding to a full array
    // of 100 elements gives a step of 100 / 8 = 12 and room for 112. At 10 elements the step is 4,
    // at 20000 it is 1024. A larger `want` wins over the step.
    void Reserve(INT_PTR want)
    {
        if (static_cast<size_t>(want) <= m_data.capacity())
            return;
        INT_PTR step = m_nGrowBy;
        if (step <= 0) // as the library does: grow by an eighth, 4 to 1024
            step = GetSize() / 8 < 4 ? 4 : GetSize() / 8 > 1024 ? 1024 : GetSize() / 8;
        const INT_PTR grown = GetSize() + step;
        m_data.reserve(static_cast<size_t>(want > grown ? want : grown));
    }

    std::vector<TYPE> m_data;
    INT_PTR m_nGrowBy = -1;
};

#define QZ_MFC_NAMED_ARRAY(name, type, arg)                                                                            \
    class name : public CArray<type, arg> {                                                                            \
        DECLARE_DYNAMIC(name)                                                                                          \
    };

// Removing an entry from a pointer array drops only the pointer; the object it points to is not
// deleted.
QZ_MFC_NAMED_ARRAY(CPtrArray, void *, void *)
QZ_MFC_NAMED_ARRAY(CObArray, CObject *, CObject *)
QZ_MFC_NAMED_ARRAY(CStringArray, CString, const CString &)
QZ_MFC_NAMED_ARRAY(CByteArray, BYTE, BYTE)
QZ_MFC_NAMED_ARRAY(CWordArray, WORD, WORD)
QZ_MFC_NAMED_ARRAY(CUIntArray, UINT, UINT)
QZ_MFC_NAMED_ARRAY(CDWordArray, DWORD, DWORD)

// A pointer array of BASE (CPtrArray or CObArray) that hands out TYPE.
template <class BASE, class TYPE> class CTypedPtrArray : public BASE {
public:
    // The cast is not checked at run time, so only pointers that really are of TYPE may be stored,
    // including through the base class.
    TYPE GetAt(INT_PTR i) const { return static_cast<TYPE>(BASE::GetAt(i)); }
    // Returns the stored slot itself, so that a[i] = p changes the array. The slot is
    // reinterpreted, not converted, so a TYPE pointer must have the same address value as the base
    // pointer stored for it.
    TYPE &ElementAt(INT_PTR i) { return reinterpret_cast<TYPE &>(BASE::ElementAt(i)); }
    void SetAt(INT_PTR i, TYPE v) { BASE::SetAt(i, v); }
    void SetAtGrow(INT_PTR i, TYPE v) { BASE::SetAtGrow(i, v); }
    // Hides the base method, so the compiler rejects a pointer that does not convert to TYPE.
    INT_PTR Add(TYPE v) { return BASE::Add(v); }
    void InsertAt(INT_PTR i, TYPE v, INT_PTR count = 1) { BASE::InsertAt(i, v, count); }
    TYPE &operator[](INT_PTR i) { return ElementAt(i); }
    TYPE operator[](INT_PTR i) const { return GetAt(i); }
};
