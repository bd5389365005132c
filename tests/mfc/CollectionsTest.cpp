/*
 * Drives the array, list and map classes through their public calls and compares the outcome with
 * contents worked out by hand. Steps within a test build on the state the previous ones left, so
 * moving or dropping one changes the numbers expected further down. Refused calls, such as a bad
 * index or taking from an empty list, must surface as CNotSupportedException, which a small helper
 * turns into a bool.
 */
#include "platform/mfc/Array.h"
#include "platform/mfc/List.h"
#include "platform/mfc/Map.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// Gives false when f returns normally. An exception of another type is not caught here and leaves
// the helper, so the test fails instead of mistaking it for the expected one.
template <class F> bool throwsNotSupported(F f)
{
    try {
        f();
    } catch (CNotSupportedException *e) {
        e->Delete();
        return true;
    }
    return false;
}

TEST(CArray, GrowsInsertsAndRemoves)
{
    CArray<int, int> a;
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.Add(i), i);
    EXPECT_EQ(a.GetSize(), 100);
    EXPECT_EQ(a.GetUpperBound(), 99);
    // Drops indices 10 to 89, so the values 90 to 99 slide down and 90 lands at index 10.
    a.RemoveAt(10, 80);
    ASSERT_EQ(a.GetSize(), 20);
    EXPECT_EQ(a[9], 9);
    EXPECT_EQ(a[10], 90);
    // Puts three copies of -1 in front, which moves the old first element, 0, to index 3.
    a.InsertAt(0, -1, 3);
    EXPECT_EQ(a.GetSize(), 23);
    EXPECT_EQ(a[2], -1);
    EXPECT_EQ(a[3], 0);
    a.SetAtGrow(30, 7); // the gap is default filled
    EXPECT_EQ(a.GetSize(), 31);
    // The gap runs from 23, the old size, to 29, just below the element that was set.
    EXPECT_EQ(a[29], 0);
    EXPECT_EQ(a[30], 7);
    // The array ends at 31, so it first grows up to index 40 and then takes the element there: 41
    // in all.
    a.InsertAt(40, 5); // past the end
    EXPECT_EQ(a.GetSize(), 41);
    // The second argument is the growth step and has no part in the resulting size.
    a.SetSize(5, 32);
    EXPECT_EQ(a.GetSize(), 5);
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
}

TEST(CArray, BadIndicesThrowInsteadOfOverrunning)
{
    CUIntArray a;
    a.Add(1);
    // Index 1 equals the size and is thus the first one out of range.
    EXPECT_TRUE(throwsNotSupported([&] { (void)a[1]; }));
    EXPECT_TRUE(throwsNotSupported([&] { (void)a.GetAt(-1); }));
    // The start is valid but the range of two runs past the single element; the refused calls must
    // leave the size at 1.
    EXPECT_TRUE(throwsNotSupported([&] { a.RemoveAt(0, 2); }));
    EXPECT_TRUE(throwsNotSupported([&] { a.SetAt(5, 1); }));
    EXPECT_EQ(a.GetSize(), 1);
}

TEST(CArray, NamedArraysHoldTheirTypes)
{
    CStringArray s;
    s.Add("a");
    s.Add(CString("b"));
    // The argument may refer to storage that growing replaces, so its value has to survive the
    // move. After this the array is a, b, a, and the insertion below makes it a, a, b, a.
    s.Add(s[0]); // an element of itself
    s.InsertAt(1, s[2]);
    ASSERT_EQ(s.GetSize(), 4);
    EXPECT_STREQ(s[0], "a");
    EXPECT_STREQ(s[1], "a");
    EXPECT_STREQ(s[2], "b");
    CStringArray t;
    t.Copy(s);
    t.Append(s);
    EXPECT_EQ(t.GetSize(), 8);

    int x = 0, y = 0;
    CPtrArray p;
    p.Add(&x);
    p.Add(&y);
    EXPECT_EQ(p[1], &y);
    CTypedPtrArray<CPtrArray, int *> typed;
    typed.Add(&x);
    *typed[0] = 5;
    EXPECT_EQ(x, 5);

    // The array classes are CObjects themselves, so one can be an element here and still report
    // its own runtime class.
    CObArray o;
    CStringArray member;
    o.Add(&member);
    EXPECT_TRUE(o[0]->IsKindOf(RUNTIME_CLASS(CStringArray)));
}

TEST(CList, AddsFindsInsertsAndRemoves)
{
    CStringList l;
    l.AddTail("b");
    l.AddTail("c");
    l.AddHead("a");
    ASSERT_EQ(l.GetCount(), 3);
    EXPECT_STREQ(l.GetHead(), "a");
    EXPECT_STREQ(l.GetTail(), "c");
    POSITION b = l.Find("b");
    ASSERT_NE(b, nullptr);
    l.InsertAfter(b, "b2");
    // Inserting on either side leaves the position b valid; it is used again below to remove its
    // item.
    l.InsertBefore(b, "a2");
    std::string order;
    // GetNext returns the item at p and moves p on, so p becomes null after the last item and ends
    // the loop.
    for (POSITION p = l.GetHeadPosition(); p;)
        order += static_cast<LPCSTR>(l.GetNext(p)), order += ' ';
    EXPECT_EQ(order, "a a2 b b2 c ");
    std::string back;
    for (POSITION p = l.GetTailPosition(); p;)
        back += static_cast<LPCSTR>(l.GetPrev(p)), back += ' ';
    EXPECT_EQ(back, "c b2 b a2 a ");
    // Indices count from zero over a, a2, b, b2, c; index 5 equals the count and gives null.
    EXPECT_STREQ(l.GetAt(l.FindIndex(3)), "b2");
    EXPECT_EQ(l.FindIndex(5), nullptr);
    l.RemoveAt(b);
    EXPECT_EQ(l.Find("b"), nullptr);
    EXPECT_STREQ(l.RemoveHead(), "a");
    EXPECT_STREQ(l.RemoveTail(), "c");
    EXPECT_EQ(l.GetCount(), 2);
    l.RemoveAll();
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_TRUE(throwsNotSupported([&] { l.RemoveHead(); }));
    EXPECT_EQ(l.GetHeadPosition(), nullptr);

    int v[3] = {};
    CPtrList pl;
    pl.AddTail(&v[0]);
    pl.AddTail(&v[1]);
    POSITION second = pl.Find(&v[1]);
    EXPECT_EQ(pl.Find(&v[0], second), nullptr); // searched after the second only
    CList<int, int> il;
    il.AddTail(1);
    il.AddTail(2);
    // Adding a list to itself must stop at the items it held at the start, or the walk would chase
    // its own additions. 1 2 becomes 1 2 1 2, and the next call doubles that to eight items.
    il.AddHead(&il); // a copy of its own items in front
    il.AddTail(&il);
    std::string items;
    for (POSITION p = il.GetHeadPosition(); p;)
        items += std::to_string(il.GetNext(p));
    EXPECT_EQ(items, "12121212");
}

TEST(CMap, StringKeysSetLookUpRemoveAndIterate)
{
    // The argument is the block size for allocating entries, not the number of buckets, which
    // stays at the default of 17 checked below.
    CMapStringToOb m(10);
    CStringArray objects[50];
    for (int i = 0; i < 50; ++i) {
        CString key;
        key.Format("key%d", i);
        m.SetAt(key, &objects[i]);
    }
    EXPECT_EQ(m.GetCount(), 50);
    EXPECT_EQ(m.GetHashTableSize(), 17u);
    CObject *found = nullptr;
    ASSERT_TRUE(m.Lookup("key7", found));
    EXPECT_EQ(found, &objects[7]);
    EXPECT_FALSE(m.Lookup("KEY7", found)); // keys are case-sensitive
    m.SetAt("key7", &objects[0]);          // replaces
    EXPECT_EQ(m.GetCount(), 50);
    ASSERT_TRUE(m.Lookup("key7", found));
    EXPECT_EQ(found, &objects[0]);

    // Every entry exactly once, removing each right after it is returned.
    std::set<std::string> seen;
    // GetNextAssoc moves p on before it returns, so the entry just handed out can be removed
    // without breaking the walk. Five keys end in 3 (key3, key13 up to key43), which leaves 45.
    for (POSITION p = m.GetStartPosition(); p;) {
        CString key;
        CObject *value;
        m.GetNextAssoc(p, key, value);
        EXPECT_TRUE(seen.insert(static_cast<LPCSTR>(key)).second);
        if (key.Right(1) == "3") {
            EXPECT_TRUE(m.RemoveKey(key));
        }
    }
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_EQ(m.GetCount(), 45);
    EXPECT_FALSE(m.RemoveKey("key3"));
    m.RemoveAll();
    EXPECT_EQ(m.GetStartPosition(), nullptr);

    // Double-byte keys are just bytes.
    CMapStringToPtr sp;
    int x;
    // The index operator adds the key when it is absent. The second byte equals a backslash and
    // must get no special treatment; the lead byte alone is a different key.
    sp["\x95\x5c"] = &x;
    void *got = nullptr;
    EXPECT_TRUE(sp.Lookup("\x95\x5c", got));
    EXPECT_EQ(got, &x);
    EXPECT_FALSE(sp.Lookup("\x95", got));
}

TEST(CMap, PointerKeysAndOwnTableSizes)
{
    CMapPtrToPtr m;
    // Twenty entries in three buckets must share chains, so lookup, iteration and removal all have
    // to cope with collisions.
    m.InitHashTable(3);
    int cells[20];
    for (int &c : cells)
        m.SetAt(&c, &c + 1);
    EXPECT_EQ(m.GetHashTableSize(), 3u);
    m.InitHashTable(31); // ignored while the map holds entries
    EXPECT_EQ(m.GetHashTableSize(), 3u);
    std::map<void *, void *> all;
    for (POSITION p = m.GetStartPosition(); p;) {
        void *k, *v;
        m.GetNextAssoc(p, k, v);
        all[k] = v;
    }
    ASSERT_EQ(all.size(), 20u);
    for (int &c : cells)
        EXPECT_EQ(all[&c], &c + 1);
    void *v;
    EXPECT_TRUE(m.RemoveKey(&cells[4]));
    EXPECT_FALSE(m.Lookup(&cells[4], v));
    EXPECT_TRUE(m.Lookup(&cells[5], v));

    CMapWordToPtr w;
    w[7] = &cells[0];
    EXPECT_TRUE(w.Lookup(7, v));
}

} // namespace
