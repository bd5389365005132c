/*
 * Holds items in separately allocated nodes, so inserting or removing one leaves the positions of
 * the others valid. Every insertion builds a node that knows its two neighbours and hands it to
 * Link; single removals go through Unlink, which also deletes the node. These two keep head, tail
 * and count in step. A position is a node address that is tested for null only, so it must come
 * from this list and its node must still exist.
 */
#pragma once
// CList and the named lists: doubly linked, walked by POSITION (a node).
// Taking the head or tail of an empty list, or passing no position, throws
// CNotSupportedException*.
#include "platform/mfc/Exception.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

// The two types may differ, so a stored CString can be compared with an LPCSTR argument.
template <class TYPE, class ARG_TYPE> inline BOOL CompareElements(const TYPE *a, const ARG_TYPE *b)
{
    return *a == *b;
}

template <class TYPE, class ARG_TYPE = const TYPE &> class CList : public CObject {
    struct Node {
        Node *next;
        Node *prev;
        TYPE data;
    };

public:
    // The block size is accepted for the callers' sake; nodes are allocated
    // one by one.
    explicit CList(INT_PTR blockSize = 10) { (void)blockSize; }
    CList(const CList &) = delete;
    CList &operator=(const CList &) = delete;
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE &GetHead() { return NonEmpty(m_pNodeHead)->data; }
    const TYPE &GetHead() const { return NonEmpty(m_pNodeHead)->data; }
    TYPE &GetTail() { return NonEmpty(m_pNodeTail)->data; }
    const TYPE &GetTail() const { return NonEmpty(m_pNodeTail)->data; }

    TYPE RemoveHead()
    {
        Node *n = NonEmpty(m_pNodeHead);
        // Copied out first, because Unlink deletes the node that holds it.
        TYPE v = n->data;
        Unlink(n);
        return v;
    }
    TYPE RemoveTail()
    {
        Node *n = NonEmpty(m_pNodeTail);
        TYPE v = n->data;
        Unlink(n);
        return v;
    }
    POSITION AddHead(ARG_TYPE v) { return InsertBefore(ToPos(m_pNodeHead), v); }
    POSITION AddTail(ARG_TYPE v) { return InsertAfter(ToPos(m_pNodeTail), v); }
    // Counted, so that a list can take a copy of its own items.
    void AddHead(const CList *other)
    {
        // Walks backwards so that the order survives: putting {3, 4} before {1, 2} adds 4, then 3,
        // and gives {3, 4, 1, 2}.
        POSITION p = other->GetTailPosition();
        for (INT_PTR n = other->GetCount(); n > 0; --n) {
            const TYPE v = other->GetPrev(p);
            AddHead(v);
        }
    }
    void AddTail(const CList *other)
    {
        POSITION p = other->GetHeadPosition();
        for (INT_PTR n = other->GetCount(); n > 0; --n) {
            const TYPE v = other->GetNext(p);
            AddTail(v);
        }
    }
    void RemoveAll()
    {
        for (Node *n = m_pNodeHead; n;) {
            Node *next = n->next;
            delete n;
            n = next;
        }
        m_pNodeHead = m_pNodeTail = nullptr;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const { return ToPos(m_pNodeHead); }
    POSITION GetTailPosition() const { return ToPos(m_pNodeTail); }
    // Returns the item at pos and moves pos to the following node, or to null after the tail. A
    // loop therefore tests pos before calling, as a null one throws.
    TYPE &GetNext(POSITION &pos)
    {
        Node *n = FromPos(pos);
        pos = ToPos(n->next);
        return n->data;
    }
    const TYPE &GetNext(POSITION &pos) const
    {
        Node *n = FromPos(pos);
        pos = ToPos(n->next);
        return n->data;
    }
    TYPE &GetPrev(POSITION &pos)
    {
        Node *n = FromPos(pos);
        pos = ToPos(n->prev);
        return n->data;
    }
    const TYPE &GetPrev(POSITION &pos) const
    {
        Node *n = FromPos(pos);
        pos = ToPos(n->prev);
        return n->data;
    }
    TYPE &GetAt(POSITION pos) { return FromPos(pos)->data; }
    const TYPE &GetAt(POSITION pos) const { return FromPos(pos)->data; }
    void SetAt(POSITION pos, ARG_TYPE v) { FromPos(pos)->data = v; }
    // pos is dead after this call. To remove during a walk, keep a copy of the position, step with
    // GetNext, then remove the copy.
    void RemoveAt(POSITION pos) { Unlink(FromPos(pos)); }

    // A null position inserts at the head (before) or the tail (after).
    POSITION InsertBefore(POSITION pos, ARG_TYPE v)
    {
        Node *at = pos ? FromPos(pos) : m_pNodeHead;
        // On an empty list both neighbours come out null. If copying v throws, the list has not
        // been touched, since Link runs last.
        Node *n = new Node{at, at ? at->prev : m_pNodeTail, v};
        Link(n);
        return ToPos(n);
    }
    POSITION InsertAfter(POSITION pos, ARG_TYPE v)
    {
        Node *at = pos ? FromPos(pos) : m_pNodeTail;
        Node *n = new Node{at ? at->next : nullptr, at, v};
        Link(n);
        return ToPos(n);
    }

    // The first match after startAfter (from the head when null), or null.
    POSITION Find(ARG_TYPE v, POSITION startAfter = nullptr) const
    {
        // Starting after the given node lets a caller pass the last match back in to reach the
        // next one.
        for (Node *n = startAfter ? FromPos(startAfter)->next : m_pNodeHead; n; n = n->next)
            if (CompareElements(&n->data, &v))
                return ToPos(n);
        return nullptr;
    }
    // The index-th node, or null when out of range.
    POSITION FindIndex(INT_PTR index) const
    {
        if (index < 0 || index >= m_nCount)
            return nullptr;
        // Walks from the head, so the cost grows with the index; index 0 is the head itself.
        Node *n = m_pNodeHead;
        while (index--)
            n = n->next;
        return ToPos(n);
    }

private:
    static POSITION ToPos(Node *n) { return reinterpret_cast<POSITION>(n); }
    static Node *FromPos(POSITION p)
    {
        if (!p)
            AfxThrowNotSupportedException();
        return reinterpret_cast<Node *>(p);
    }
    static Node *NonEmpty(Node *n)
    {
        if (!n)
            AfxThrowNotSupportedException();
        return n;
    }
    // n's next and prev are set; fixes the neighbours.
    void Link(Node *n)
    {
        // A missing neighbour means that n is the new head or tail; in an empty list it becomes
        // both.
        if (n->prev)
            n->prev->next = n;
        else
            m_pNodeHead = n;
        if (n->next)
            n->next->prev = n;
        else
            m_pNodeTail = n;
        ++m_nCount;
    }
    void Unlink(Node *n)
    {
        if (n->prev)
            n->prev->next = n->next;
        else
            m_pNodeHead = n->next;
        if (n->next)
            n->next->prev = n->prev;
        else
            m_pNodeTail = n->prev;
        --m_nCount;
        delete n;
    }

    Node *m_pNodeHead = nullptr;
    Node *m_pNodeTail = nullptr;
    INT_PTR m_nCount = 0;
};

#define QZ_MFC_NAMED_LIST(name, type, arg)                                                                             \
    class name : public CList<type, arg> {                                                                             \
        DECLARE_DYNAMIC(name)                                                                                          \
    public:                                                                                                            \
        explicit name(INT_PTR blockSize = 10) : CList<type, arg>(blockSize) {}                                         \
    };

// The two pointer lists delete their nodes, never the objects pointed to, which stay the caller's
// to free. CStringList holds its own CString items.
QZ_MFC_NAMED_LIST(CPtrList, void *, void *)
QZ_MFC_NAMED_LIST(CObList, CObject *, CObject *)
QZ_MFC_NAMED_LIST(CStringList, CString, const CString &)
