#pragma once
#include "platform/mfc/Types.h"

class CObject;
class CArchive;

// Run-time class record: one static instance per class that declares itself
// dynamic. Chains to its base so that IsKindOf can walk up.
struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    // Version of the stored form; 0xFFFF for classes that are not serialised.
    UINT m_wSchema;
    CObject *(*m_pfnCreateObject)();
    const CRuntimeClass *m_pBaseClass;

    // A new object of the class, or nullptr when the class is not DYNCREATE.
    CObject *CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass *base) const;
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual CRuntimeClass *GetRuntimeClass() const;
    virtual void Serialize(CArchive &ar);
    BOOL IsKindOf(const CRuntimeClass *cls) const;
    BOOL IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject &) = default;
    CObject &operator=(const CObject &) = default;
};

// The records are constant; the pointer type is the one callers pass around.
#define RUNTIME_CLASS(cls) (const_cast<CRuntimeClass *>(&cls::class##cls))

#define DECLARE_DYNAMIC(cls)                                                                                           \
public:                                                                                                                \
    static const CRuntimeClass class##cls;                                                                             \
    CRuntimeClass *GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(cls)                                                                                         \
    DECLARE_DYNAMIC(cls)                                                                                               \
    static CObject *CreateObject();

#define DECLARE_SERIAL(cls) DECLARE_DYNCREATE(cls)

#define QZ_MFC_RUNTIME(cls, base, schema, create)                                                                      \
    const CRuntimeClass cls::class##cls = {#cls, static_cast<int>(sizeof(cls)), schema, create, RUNTIME_CLASS(base)};  \
    CRuntimeClass *cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }

#define IMPLEMENT_DYNAMIC(cls, base) QZ_MFC_RUNTIME(cls, base, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(cls, base)                                                                                 \
    CObject *cls::CreateObject() { return new cls; }                                                                   \
    QZ_MFC_RUNTIME(cls, base, 0xFFFF, cls::CreateObject)

#define IMPLEMENT_SERIAL(cls, base, schema)                                                                            \
    CObject *cls::CreateObject() { return new cls; }                                                                   \
    QZ_MFC_RUNTIME(cls, base, schema, cls::CreateObject)

// Checked downcast: nullptr when the object is not of that class.
#define DYNAMIC_DOWNCAST(cls, obj) (static_cast<cls *>(QzDynamicDowncast(RUNTIME_CLASS(cls), (obj))))
inline CObject *QzDynamicDowncast(const CRuntimeClass *cls, CObject *obj)
{
    return obj && obj->IsKindOf(cls) ? obj : nullptr;
}
#define STATIC_DOWNCAST(cls, obj) (static_cast<cls *>(obj))
