/*
 * Checks two ways of holding a set of indexes, as bits and as an ordered list, and the selection
 * node that owns one of them, or neither, and switches form as operations demand. Contents are
 * read back by walking the sets, so the stepping methods are tested along with the changes. The
 * bitmap comes first, with fixed cases and then random ones against a std::set, followed by the
 * list and finally the node, which builds on both.
 */
#include "mail/addressdb/ACDBBitmap.h"
#include "mail/addressdb/ACDBRecArray.h"
#include "mail/addressdb/ACDBSqlException.h"
#include "mail/addressdb/ACDBSqlSelection.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace {

// Next gives the nearest member above its argument and -1 at the end, so starting from -1 lets
// index 0 be found.
std::vector<int> members(const ACDBBitmap &b)
{
    std::vector<int> out;
    for (int i = b.Next(-1); i >= 0; i = b.Next(i))
        out.push_back(i);
    return out;
}

// Walks positions rather than values, so the order and any repeated index show in the result.
std::vector<int> listed(const ACDBRecArray &a)
{
    std::vector<int> out;
    for (int p = 0; p < a.GetCount(); ++p)
        out.push_back(a.Get(p));
    return out;
}

// The complement as the selection node makes it: the flag flips and the
// count becomes size - count.
void complement(ACDBBitmap &b)
{
    // The stored words are not touched, so both fields must change together. With 2 members of 8
    // the count becomes 6, and a second call restores the first state.
    b.m_bComplement = !b.m_bComplement;
    b.m_nCount = b.m_nSize - b.m_nCount;
}

TEST(ACDBBitmap, SetGrowsTheSize)
{
    ACDBBitmap b;
    b.Init(10);
    EXPECT_EQ(b.m_nWords, 1);
    b.Set(40, true);
    // Setting an index at or past the size raises the size to index + 1, here 41.
    EXPECT_EQ(b.GetSize(), 41);
    EXPECT_EQ(b.GetCount(), 1);
    EXPECT_TRUE(b.Test(40));
    // Only a lower bound, which leaves room for spare words.
    EXPECT_GE(b.m_nWords, 2);
    // Setting a member again must not count it twice.
    b.Set(40, true);
    EXPECT_EQ(b.GetSize(), 41);
    EXPECT_EQ(b.GetCount(), 1);
    b.Set(40, false);
    EXPECT_EQ(b.GetCount(), 0);
    EXPECT_EQ(b.GetSize(), 41); // the size never shrinks
    // Clearing an index that is not a member must not take the count below 0.
    b.Set(7, false);
    EXPECT_EQ(b.GetCount(), 0);
    b.Add(1000);
    EXPECT_EQ(b.GetSize(), 1001);
    EXPECT_EQ(members(b), std::vector<int>({1000}));
    // Clear removes the members but keeps the size.
    b.Clear();
    EXPECT_EQ(b.GetCount(), 0);
    EXPECT_EQ(b.GetSize(), 1001);
    EXPECT_EQ(b.Next(-1), -1);
}

TEST(ACDBBitmap, NextAndPrev)
{
    ACDBBitmap b;
    b.Init(10);
    b.Set(3, true);
    b.Set(5, true);
    // The starting index need not be a member: Next(0) gives 3 and Prev(4) gives 3. 0x7FFFFFFF is
    // the usual start of a backward walk; as an argument to Next it must give -1, although adding
    // 1 to it would overflow an int.
    const struct {
        bool next;
        int from;
        int expected;
    } cases[] = {
        {true, -1, 3},         {true, 3, 5},          {true, 5, -1},        {true, 0, 3},
        {true, 0x7FFFFFFF, -1}, {false, 0x7FFFFFFF, 5}, {false, 0x7FFFFFFE, 5}, {false, 5, 3},
        {false, 3, -1},        {false, 4, 3},         {false, 0, -1},       {false, 9, 5},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.next ? b.Next(c.from) : b.Prev(c.from), c.expected) << (c.next ? "Next " : "Prev ") << c.from;

    // Members across zero words.
    ACDBBitmap wide;
    wide.Init(300);
    wide.Set(0, true);
    wide.Set(290, true);
    EXPECT_EQ(wide.Next(0), 290);
    EXPECT_EQ(wide.Prev(290), 0);
    EXPECT_EQ(wide.Prev(0x7FFFFFFF), 290);
}

TEST(ACDBBitmap, ComplementInAndOr)
{
    // {1, 3} of 8, complemented: every other index below 8.
    ACDBBitmap a;
    a.Init(8);
    a.Set(1, true);
    a.Set(3, true);
    complement(a);
    EXPECT_EQ(members(a), std::vector<int>({0, 2, 4, 5, 6, 7}));
    EXPECT_EQ(a.GetCount(), 6);
    EXPECT_FALSE(a.Test(8)); // nothing at or beyond the size
    EXPECT_EQ(a.Prev(0x7FFFFFFF), 7);

    ACDBBitmap b;
    b.Init(8);
    b.Set(2, true);
    b.Set(3, true);
    b.Set(4, true);
    ACDBBitmap both;
    both.Init(8);
    // Or into an empty set copies the members of a and leaves a itself unchanged for the second
    // half, where the complemented set is on the left: {0, 2, 4, 5, 6, 7} and {2, 3, 4} share {2,
    // 4}.
    both.Or(a);
    both.And(b);
    EXPECT_EQ(members(both), std::vector<int>({2, 4}));

    a.And(b);
    EXPECT_TRUE(a.m_bComplement); // the flag stays, the words are stored complemented
    EXPECT_EQ(members(a), std::vector<int>({2, 4}));
    EXPECT_EQ(a.GetCount(), 2);

    // A complemented set that grows takes in no members it did not have.
    ACDBBitmap c;
    c.Init(8);
    c.Set(1, true);
    c.Set(3, true);
    complement(c);
    ACDBBitmap d;
    d.Init(21);
    d.Set(1, true);
    d.Set(20, true);
    // Growing from 8 to 21 must keep 8 to 19 out. Under the complement flag a zero bit reads as a
    // member, so new space cannot simply be left zero.
    c.Or(d);
    EXPECT_EQ(c.GetSize(), 21);
    EXPECT_EQ(members(c), std::vector<int>({0, 1, 2, 4, 5, 6, 7, 20}));
    EXPECT_EQ(c.GetCount(), 8);
    // The same rule for growth through Set: 21 to 39 stay out.
    c.Set(40, true);
    EXPECT_EQ(c.GetSize(), 41);
    EXPECT_EQ(members(c), std::vector<int>({0, 1, 2, 4, 5, 6, 7, 20, 40}));
    EXPECT_EQ(c.GetCount(), 9);
}

// Random operations against a plain set of indexes.
TEST(ACDBBitmap, AgainstAModel)
{
    // The fixed seed gives the same sequence on each run, so the round and step in a failure
    // message can be reproduced.
    std::mt19937 random(23);
    for (int round = 0; round < 200; ++round) {
        // May be 0, which covers a bitmap that starts without any room.
        const int size = static_cast<int>(random() % 100);
        ACDBBitmap b;
        b.Init(size);
        std::set<int> model;
        // Kept beside the model because a std::set knows only its members, while the complement
        // depends on the size.
        int modelSize = size;
        for (int step = 0; step < 60; ++step) {
            // 0 and 1 set an index, 2 clears one, 3 complements, 4 intersects and 5 unites.
            const int op = static_cast<int>(random() % 6);
            if (op <= 2) {
                // Reaches 129 while the initial size is at most 99, so growth happens often.
                const int index = static_cast<int>(random() % 130);
                const bool on = op != 2;
                b.Set(index, on);
                if (on) {
                    model.insert(index);
                    modelSize = std::max(modelSize, index + 1);
                } else {
                    // modelSize stays as it is: clearing an index beyond the size does not grow
                    // the bitmap.
                    model.erase(index);
                }
            } else if (op == 3) {
                complement(b);
                std::set<int> flipped;
                for (int i = 0; i < modelSize; ++i)
                    if (!model.count(i))
                        flipped.insert(i);
                model.swap(flipped);
            } else {
                ACDBBitmap other;
                const int otherSize = static_cast<int>(random() % 130);
                other.Init(otherSize);
                std::set<int> otherModel;
                // The test on otherSize also guards the remainder below against division by zero.
                // Repeated indexes are harmless, since both sides ignore them.
                for (int k = 0; k < 20 && otherSize > 0; ++k) {
                    const int index = static_cast<int>(random() % otherSize);
                    other.Set(index, true);
                    otherModel.insert(index);
                }
                // About half of the operands are complemented, so plain and complemented sets meet
                // on either side.
                if (random() % 2) {
                    complement(other);
                    std::set<int> flipped;
                    for (int i = 0; i < otherSize; ++i)
                        if (!otherModel.count(i))
                            flipped.insert(i);
                    otherModel.swap(flipped);
                }
                if (op == 4) {
                    // And leaves the size alone, even when the other set is larger; Or raises it
                    // to the larger of the two.
                    b.And(other);
                    std::set<int> kept;
                    for (int i : model)
                        if (otherModel.count(i))
                            kept.insert(i);
                    model.swap(kept);
                } else {
                    b.Or(other);
                    model.insert(otherModel.begin(), otherModel.end());
                    modelSize = std::max(modelSize, otherSize);
                }
            }
            // Fatal checks, because after the first difference the later steps would only repeat
            // it.
            ASSERT_EQ(b.GetSize(), modelSize) << "round " << round << " step " << step;
            ASSERT_EQ(members(b), std::vector<int>(model.begin(), model.end())) << "round " << round << " step " << step;
            ASSERT_EQ(b.GetCount(), static_cast<int>(model.size())) << "round " << round << " step " << step;
            // Walks down from the top and inserts at the front, which yields ascending order for
            // the comparison.
            std::vector<int> backwards;
            for (int i = b.Prev(0x7FFFFFFF); i >= 0; i = b.Prev(i))
                backwards.insert(backwards.begin(), i);
            ASSERT_EQ(backwards, std::vector<int>(model.begin(), model.end()));
        }
    }
}

TEST(ACDBRecArray, OrderAndCursor)
{
    ACDBRecArray a;
    // Room for two and three appends, so the list has to grow.
    a.Init(2);
    EXPECT_EQ(a.GetSize(), 2);
    for (int index : {7, 4, 9})
        a.Append(index);
    EXPECT_EQ(listed(a), std::vector<int>({7, 4, 9}));
    // The size follows the number of entries, not the largest index: 3 here, where a bitmap
    // holding 9 would need 10.
    EXPECT_EQ(a.GetSize(), 3); // raised to the count
    EXPECT_GE(a.m_nCapacity, 3);

    // The argument is an index held in the list, not a position: after 4 comes 9, the next in list
    // order. An index that is not in the list, such as 5, gives -1, unlike the bitmap, which goes
    // on to the nearest member. Negative starts give the first entry.
    const struct {
        bool next;
        int from;
        int expected;
    } cases[] = {
        {true, -1, 7}, {true, -5, 7},         {true, 7, 4},          {true, 4, 9}, {true, 9, -1},
        {true, 5, -1}, {false, 0x7FFFFFFE, 9}, {false, 0x7FFFFFFF, 9}, {false, 9, 4}, {false, 7, -1},
        {false, 5, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.next ? a.Next(c.from) : a.Prev(c.from), c.expected) << (c.next ? "Next " : "Prev ") << c.from;

    // Find searches from the cursor on, then from the start.
    EXPECT_EQ(a.Find(9), 2);
    EXPECT_EQ(a.m_nCursor, 2);
    // The cursor stands at 2 and 7 is at position 0, so this search has to wrap round.
    EXPECT_EQ(a.Find(7), 0);
    EXPECT_EQ(a.m_nCursor, 0);
    EXPECT_EQ(a.Find(8), -1);
    // A failed search leaves the cursor where it was.
    EXPECT_EQ(a.m_nCursor, 0);
    EXPECT_EQ(a.Get(-1), -1);
    EXPECT_EQ(a.Get(3), -1);

    // Nothing prevents a second entry of an index.
    a.Add(4);
    EXPECT_EQ(listed(a), std::vector<int>({7, 4, 9, 4}));

    ACDBRecArray empty;
    // Growth must also work from an initial size of 0.
    empty.Init(0);
    EXPECT_EQ(empty.Next(-1), -1);
    EXPECT_EQ(empty.Prev(0x7FFFFFFF), -1);
    for (int i = 0; i < 100; ++i)
        empty.Append(i);
    EXPECT_EQ(empty.GetCount(), 100);
    EXPECT_EQ(empty.Get(99), 99);
}

TEST(ACDBRecArray, KeepInAndToBitmap)
{
    ACDBRecArray a;
    a.Init(10);
    for (int index : {4, 7, 9})
        a.Append(index);
    ACDBBitmap b;
    b.Init(10);
    b.Set(9, true);
    b.Set(4, true);
    // Filters the list in place: 7 goes, and the others keep their relative order.
    a.KeepIn(b);
    EXPECT_EQ(listed(a), std::vector<int>({4, 9}));

    ACDBRecArray c;
    c.Init(20);
    for (int index : {12, 2, 5})
        c.Append(index);
    ACDBBitmap d;
    d.Init(20);
    d.Set(1, true);
    // The former member 1 is gone afterwards, so the bitmap's contents are replaced and not added
    // to. The list order 12, 2, 5 is lost.
    c.ToBitmap(d);
    EXPECT_EQ(members(d), std::vector<int>({2, 5, 12}));
}

TEST(ACDBSqlSelection, Forms)
{
    auto bitmap = std::make_unique<ACDBBitmap>();
    bitmap->Init(10);
    bitmap->Set(2, true);
    bitmap->Set(6, true);
    // The node takes over the bitmap and the local pointer is null from here on; the set is
    // reached through the node.
    ACDBSqlSelection s(std::move(bitmap));
    EXPECT_EQ(s.GetKind(), ACDBSQL_SELECTION);
    EXPECT_EQ(s.GetCount(), 2);
    // The second argument is the direction, 1 for upwards and -1 for downwards.
    EXPECT_EQ(s.Next(-1, 1), 2);
    EXPECT_EQ(s.Next(0x7FFFFFFF, -1), 6);

    // Two members of 10 leave 8. The second call below brings {2, 6} back for the steps that
    // follow.
    s.Complement();
    EXPECT_EQ(s.GetCount(), 8);
    EXPECT_FALSE(s.Contains(2));
    EXPECT_TRUE(s.Contains(3));
    s.Complement();

    // Into the array form, in member order; then an insert.
    s.AddToArray(4);
    // Fatal, because the lines below dereference the pointer.
    ASSERT_TRUE(s.m_pArray);
    EXPECT_FALSE(s.m_pBitmap);
    // The new index 4 goes to the end instead of being sorted in, and the size of 10 comes over
    // from the bitmap.
    EXPECT_EQ(listed(*s.m_pArray), std::vector<int>({2, 6, 4}));
    EXPECT_EQ(s.m_pArray->GetSize(), 10);
    // The node checks for an existing entry, whereas Add on the plain list above stored 4 twice.
    s.Add(6, 1); // already there
    EXPECT_EQ(s.GetCount(), 3);
    try {
        // A second argument of 0 asks for removal, which the array form answers by throwing with
        // code 0. The handler has to free the exception.
        s.Add(6, 0);
        ADD_FAILURE() << "clearing an array member";
    } catch (ACDBSqlException *e) {
        EXPECT_EQ(e->m_nCode, 0u);
        e->Delete();
    }

    // An array keeps its form when intersected, and its order.
    auto other = std::make_unique<ACDBRecArray>();
    other->Init(10);
    other->Append(6);
    other->Append(2);
    ACDBSqlSelection o(std::move(other));
    // The order comes from the left side: {2, 6, 4} met with the list 6, 2 gives 2, 6.
    s.Intersect(o);
    ASSERT_TRUE(s.m_pArray);
    EXPECT_EQ(listed(*s.m_pArray), std::vector<int>({2, 6}));

    // Unite turns it into a bitmap.
    auto third = std::make_unique<ACDBBitmap>();
    third->Init(12);
    third->Set(11, true);
    ACDBSqlSelection t(std::move(third));
    s.Unite(t);
    ASSERT_TRUE(s.m_pBitmap);
    EXPECT_FALSE(s.m_pArray);
    EXPECT_EQ(members(*s.m_pBitmap), std::vector<int>({2, 6, 11}));

    // Complementing an array turns it into a bitmap of the array's size.
    auto listedForm = std::make_unique<ACDBRecArray>();
    listedForm->Init(5);
    listedForm->Append(1);
    ACDBSqlSelection l(std::move(listedForm));
    // The size 5 given to Init sets the range: with 1 as the only entry, 0, 2, 3 and 4 become
    // members.
    l.Complement();
    ASSERT_TRUE(l.m_pBitmap);
    EXPECT_EQ(members(*l.m_pBitmap), std::vector<int>({0, 2, 3, 4}));
    EXPECT_EQ(l.GetCount(), 4);

    // A node with neither form.
    ACDBSqlSelection none;
    // Without a bitmap or an array the node behaves as an empty set.
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(none.Next(-1, 1), -1);
    EXPECT_FALSE(none.Contains(0));
    // Not copied: a clone is a Null value.
    EXPECT_EQ(s.Clone()->GetKind(), ACDBSQL_VALUE);
}

} // namespace
