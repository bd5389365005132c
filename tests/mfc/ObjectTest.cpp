/*
 * Checks the runtime class data behind CObject and the exceptions built on it. Three small
 * classes, declared with the dynamic, dyncreate and serial macros, show what each level adds: type
 * queries, creation by class, and a schema number. The exception test then relies on the same type
 * queries to tell thrown objects apart, and releases each with Delete.
 */
#include "platform/mfc/Exception.h"
#include "platform/mfc/Object.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Declared dynamic only: it can be asked for its kind but has no creation function, so
// CreateObject on it gives null.
class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape {
    DECLARE_DYNCREATE(CCircle)
public:
    int radius = 3;
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

class CSquare : public CShape {
    DECLARE_SERIAL(CSquare)
};
// The 2 is the schema number, which reappears as m_wSchema.
IMPLEMENT_SERIAL(CSquare, CShape, 2)

TEST(RuntimeClass, KindsFollowTheBaseChain)
{
    CCircle c;
    const CObject &o = c;
    // The query goes through a base reference, so it must answer with the class of the object and
    // not of the reference.
    EXPECT_EQ(o.GetRuntimeClass(), RUNTIME_CLASS(CCircle));
    EXPECT_STREQ(o.GetRuntimeClass()->m_lpszClassName, "CCircle");
    EXPECT_EQ(o.GetRuntimeClass()->m_nObjectSize, static_cast<int>(sizeof(CCircle)));
    EXPECT_TRUE(o.IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_TRUE(o.IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(o.IsKindOf(RUNTIME_CLASS(CObject)));
    // CSquare shares the base CShape but is not on the chain from CCircle up to CObject.
    EXPECT_FALSE(o.IsKindOf(RUNTIME_CLASS(CSquare)));
    EXPECT_FALSE(o.IsSerializable());
    // 0xFFFF marks a class without a schema, which is why a CCircle is not serializable.
    EXPECT_EQ(RUNTIME_CLASS(CCircle)->m_wSchema, 0xFFFFu);
    EXPECT_EQ(RUNTIME_CLASS(CSquare)->m_wSchema, 2u);
    EXPECT_TRUE(CSquare().IsSerializable());
    CObject *base = &c;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CShape, base), &c);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CSquare, base), nullptr);
}

TEST(RuntimeClass, CreateObjectMakesTheDynamicClassesOnly)
{
    // CreateObject hands over a heap object that the caller must delete, hence the unique_ptr. The
    // radius of 3 below shows that the constructor ran.
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CCircle)->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CCircle));
    EXPECT_EQ(static_cast<CCircle *>(made.get())->radius, 3);
    std::unique_ptr<CObject> square(RUNTIME_CLASS(CSquare)->CreateObject());
    EXPECT_TRUE(square->IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CObject)->CreateObject(), nullptr);
}

TEST(Exceptions, ThrownByPointerAndDescribed)
{
    try {
        AfxThrowFileException(CFileException::fileNotFound, 2, "a.txt");
    } catch (CException *e) {
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
        auto *f = static_cast<CFileException *>(e);
        EXPECT_EQ(f->m_cause, CFileException::fileNotFound);
        EXPECT_EQ(f->m_lOsError, 2);
        EXPECT_STREQ(f->m_strFileName, "a.txt");
        char text[256];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
        EXPECT_NE(std::string(text).find("a.txt"), std::string::npos);
        // Four bytes leave room for three characters and the terminator, which therefore falls at
        // index 3.
        char tiny[4];
        EXPECT_TRUE(e->GetErrorMessage(tiny, sizeof tiny)); // cut, terminated
        EXPECT_EQ(tiny[3], '\0');
        e->Delete();
    }
    struct Case {
        LONG os;
        int cause;
    } cases[] = {{0, CFileException::none},          {2, CFileException::fileNotFound},
                 {3, CFileException::badPath},       {5, CFileException::accessDenied},
                 {32, CFileException::sharingViolation}, {112, CFileException::diskFull},
                 {38, CFileException::endOfFile},    {9999, CFileException::genericException}};
    // Known system codes map to their own cause; one without a mapping, such as 9999, falls back
    // to genericException.
    for (const Case &c : cases)
        EXPECT_EQ(CFileException::OsErrorToException(c.os), c.cause) << c.os;

    // The lambdas capture nothing, so they convert to plain function pointers and the table can
    // pair each thrower with its class.
    const struct {
        void (*raise)();
        const CRuntimeClass *cls;
    } kinds[] = {
        {[] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException)},
        {[] { AfxThrowNotSupportedException(); }, RUNTIME_CLASS(CNotSupportedException)},
        {[] { AfxThrowUserException(); }, RUNTIME_CLASS(CUserException)},
        {[] { AfxThrowResourceException(); }, RUNTIME_CLASS(CResourceException)},
        {[] { AfxThrowArchiveException(CArchiveException::badSchema); }, RUNTIME_CLASS(CArchiveException)},
    };
    for (const auto &k : kinds) {
        try {
            k.raise();
            // Reached only if the call returns without throwing.
            ADD_FAILURE();
        } catch (CException *e) {
            // Compares the exact class, so throwing a base or derived type would not pass; the
            // next check covers the common base.
            EXPECT_EQ(e->GetRuntimeClass(), k.cls);
            EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
            e->Delete();
        }
    }
}

} // namespace
