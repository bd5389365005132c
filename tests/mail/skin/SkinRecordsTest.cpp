// Skin object records, the object table and its references: the
// generator's records (tools/make-mail-skins) and golden byte layouts.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "mail/skin/Bank.h"
#include "mail/skin/FWindowBase.h"
#include "mail/skin/ObjTable.h"
#include "mail/skin/Script.h"
#include "mail/skin/Value.h"
#include "tests/mail/skin/SkinFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace QZ;
using namespace QZ::FWindow;
using SkinTest::Bytes;
using SkinTest::Reader;

namespace {

std::string bytesOf(const BuffArc &a) { return std::string(reinterpret_cast<const char *>(a.data()), a.size()); }

// Wants exactly ErrBadData. Only Err is caught, so an exception of another type leaves the helper
// and fails the test. The delete frees an object that was read after all.
void expectBadData(const std::string &bytes, ObjTable *table = nullptr)
{
    Reader r(bytes);
    try {
        delete readObject(r.arc, table);
        ADD_FAILURE() << "read without failing";
    } catch (Err e) {
        EXPECT_EQ(e, ErrBadData);
    }
}

} // namespace

TEST(SkinRecords, UnknownTypeIsSkippedExactlyAndTheHeaderNameWins)
{
    Reader r(SkinTest::fixture("records/unknown_then_script.rec"));
    ObjTable table;
    EXPECT_EQ(readObject(r.arc, &table), nullptr);
    // Type, name "odd", id, size, 12 body bytes, extension.
    EXPECT_EQ(r.arc.position, 4 + 4 + 4 + 4 + 4 + 12 + 4);

    std::unique_ptr<Base> o(readObject(r.arc, &table));
    EXPECT_TRUE(r.atEnd());
    auto *s = dynamic_cast<Script *>(o.get());
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name.c_str(), "onUp");
    EXPECT_EQ(s->kind, 2);
    EXPECT_STREQ(s->handlerName.c_str(), "LButtonUp");
    EXPECT_STREQ(s->source.c_str(), "$a = 1;");
    EXPECT_TRUE(s->dirty);

    // Id 70,000 is entered under its low 16 bits.
    RefBase where;
    // 70,000 - 65,536 = 4,464 is the number to look up.
    EXPECT_TRUE(table.lookup(70000 & 0xFFFF, where, false));
    EXPECT_EQ(where.base(), s);
    EXPECT_FALSE(table.lookup(7, where, false)); // the unknown record is in no table
}

TEST(SkinRecords, EmptyHeaderNameLeavesNoName)
{
    Reader r(SkinTest::fixture("records/script_noname.rec"));
    std::unique_ptr<Base> o(readObject(r.arc, nullptr));
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->name.isEmpty());
    EXPECT_STREQ(static_cast<Script *>(o.get())->handlerName.c_str(), "Idle");
}

TEST(SkinRecords, ShortDataAndDamagedSizesFail)
{
    expectBadData(SkinTest::fixture("records/script_short.rec"));
    // A body size beyond the data.
    expectBadData(Bytes().u32(0x400).u32(0).u32(0).u32(1000).u32(0).bytes());
    // A script body whose source length runs past its body.
    const std::string body = Bytes().u32(0).u32(0).u32(0).i32(2).u32(0).u32(50).raw("abc").bytes();
    // The header gives the body's true size, 24 + 3 = 27 bytes, so only the inner length is wrong:
    // it claims 50 bytes where 3 are left in the body.
    expectBadData(Bytes().u32(0x400).u32(0).u32(0).u32(static_cast<uint32_t>(body.size())).raw(body).u32(0).bytes());
}

TEST(SkinRecords, WrittenRecordIsTheGoldenLayoutAndReadsBack)
{
    Script s(2, "LButtonUp", "$a=1;");
    s.name.set("h");
    BuffArc out(1000, 65536);
    ObjTable table;
    s.writeRecord(out, &table);

    // The body repeats the name that the header already holds; both copies must be written.
    const std::string body = Bytes()
                                 .str("h")
                                 .u32(0) // Base part
                                 .u32(0)
                                 .i32(2)
                                 .str("LButtonUp")
                                 .str("$a=1;")
                                 .bytes();
    const std::string golden = Bytes()
                                   .u32(0x400)
                                   .str("h")
                                   .u32(0) // the first id of a fresh table
                                   .u32(static_cast<uint32_t>(body.size()))
                                   .raw(body)
                                   .u32(0)
                                   .bytes();
    EXPECT_EQ(bytesOf(out), golden);

    Reader r(golden);
    std::unique_ptr<Base> back(readObject(r.arc, nullptr));
    auto *b = dynamic_cast<Script *>(back.get());
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->name.c_str(), "h");
    EXPECT_EQ(b->kind, 2);
    EXPECT_STREQ(b->handlerName.c_str(), "LButtonUp");
    EXPECT_STREQ(b->source.c_str(), "$a=1;");

    // Without a table the id is 0 too; clone copies kind, name and source.
    std::unique_ptr<Base> c(s.clone());
    auto *cs = static_cast<Script *>(c.get());
    EXPECT_TRUE(cs->name.isEmpty());
    EXPECT_EQ(cs->kind, 2);
    EXPECT_STREQ(cs->handlerName.c_str(), "LButtonUp");
    EXPECT_STREQ(cs->source.c_str(), "$a=1;");
}

TEST(SkinRecords, ValueLongFromTheGenerator)
{
    Reader r(SkinTest::fixture("records/value_long.rec"));
    std::unique_ptr<Base> o(readObject(r.arc, nullptr));
    auto *v = dynamic_cast<ValueLong *>(o.get());
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(r.atEnd());
    EXPECT_STREQ(v->name.c_str(), "count");
    EXPECT_EQ(v->value, 7);
    EXPECT_EQ(v->min, 10);
    EXPECT_EQ(v->max, 0);
    EXPECT_EQ(v->step, 5);
    EXPECT_EQ(v->radix, 8);
    // Reading left the minimum above the maximum and the value at 7. Normalizing brings 7 onto a
    // step of 5 between 0 and 10. Counted from either bound the steps are 0, 5 and 10, and 5 is
    // the nearest to 7 as well as the next below.
    v->normalize();
    EXPECT_EQ(v->value, 5);
}

// ---- references ------------------------------------------------------------

namespace {

// Two resources share the name "frame" and differ in type, so a lookup by name shows which one it
// takes. The order of adding matters: the value is at index 0 and the script at index 1, which the
// test of the bank ids relies on.
struct BankFixture {
    Bank bank;
    ValueLong *first;
    Script *second;
    BankFixture()
    {
        first = new ValueLong(1);
        first->name.set("frame");
        second = new Script(2, "x", "");
        second->name.set("frame"); // a second resource of the same name
        bank.addResource(first);
        bank.addResource(second);
        auto *other = new Script(2, "y", "");
        other->name.set("knob");
        bank.addResource(other);
    }
};

// The reader is gone on return, while a reference that is still pending stays queued in the table.
// The end check proves that the whole input was taken.
void readRefFrom(ObjTable &table, const std::string &bytes, RefBase &where)
{
    Reader r(bytes);
    table.readRef(r.arc, where);
    EXPECT_TRUE(r.atEnd());
}

} // namespace

TEST(SkinReferences, ForwardReferenceSettlesAtResolveAll)
{
    ObjTable table;
    RefBase forward, none;
    // Tag 1 is followed by a four-byte object id. Nothing is entered under 5 yet, so the reference
    // waits; the id -1 further down means no object and leaves nothing to wait for.
    readRefFrom(table, Bytes().u8(1).u32(5).bytes(), forward);
    EXPECT_TRUE(forward.isPending());
    readRefFrom(table, Bytes().u8(1).i32(-1).bytes(), none);
    EXPECT_FALSE(none.isPending());
    EXPECT_EQ(none.base(), nullptr);

    ValueLong later;
    table.setAt(5, &later);
    EXPECT_TRUE(table.resolveAll(true));
    EXPECT_EQ(forward.base(), &later);
    EXPECT_FALSE(forward.isPending());
}

TEST(SkinReferences, MissingReferenceFailsOrReports)
{
    ObjTable table;
    RefBase a, b;
    readRefFrom(table, Bytes().u8(1).u32(9).bytes(), a);
    // With false a missing id is told by the return value; the same case with true throws, as the
    // second half shows.
    EXPECT_FALSE(table.resolveAll(false));
    EXPECT_EQ(a.base(), nullptr);
    EXPECT_TRUE(table.resolveAll(true)); // the queue was emptied

    readRefFrom(table, Bytes().u8(1).u32(9).bytes(), b);
    EXPECT_THROW(table.resolveAll(true), Err);
    // The throw must not leave b waiting for id 9.
    EXPECT_FALSE(b.isPending());
}

TEST(SkinReferences, BankNamesTakeTheFirstResourceOfThatName)
{
    BankFixture f;
    ObjTable table(16, &f.bank);
    Ref<Base> a, missing;
    Ref<ValueLong> asValue;
    Ref<Script> asScript;
    // The type id in the reference is not compared: 0x300 names a value.
    readRefFrom(table, Bytes().u8(3).u32(0x300).u16(5).raw("frame").bytes(), a);
    EXPECT_EQ(a.get(), f.first);
    // The search ends at the first match by name and does not go on to the script also called
    // "frame", although 0x400 is the type id of a script. The typed reference then gives null.
    readRefFrom(table, Bytes().u8(3).u32(0x400).u16(5).raw("frame").bytes(), asScript);
    EXPECT_EQ(asScript.get(), nullptr); // the first "frame" is no script
    readRefFrom(table, Bytes().u8(3).u32(0x200).u16(5).raw("frame").bytes(), asValue);
    EXPECT_EQ(asValue.get(), f.first);
    readRefFrom(table, Bytes().u8(3).u32(0x200).u16(4).raw("none").bytes(), missing);
    EXPECT_EQ(missing.get(), nullptr);
    // Each name read is kept, repeated or not found alike: "frame" three times and "none" once
    // make 4.
    ASSERT_EQ(table.names.count, 4);
    EXPECT_STREQ(table.names[3].c_str(), "none");

    // Without a bank a name gives none.
    ObjTable plain;
    Ref<Base> c;
    readRefFrom(plain, Bytes().u8(3).u32(0x200).u16(5).raw("frame").bytes(), c);
    EXPECT_EQ(c.get(), nullptr);
}

TEST(SkinReferences, BadTagsAndLongNamesFail)
{
    ObjTable table;
    RefBase where;
    // In turn: two tags that are not accepted, a name one byte over the limit with all its bytes
    // present, so that only its length can make it fail, and an id cut to two of its four bytes.
    const std::string cases[] = {
        Bytes().u8(2).u32(0).bytes(),
        Bytes().u8(255).bytes(),
        Bytes().u8(3).u32(0x300).u16(1024).raw(std::string(1024, 'n')).bytes(),
        Bytes().u8(1).u16(0).bytes(), // short id
    };
    for (const std::string &bytes : cases) {
        Reader r(bytes);
        EXPECT_THROW(table.readRef(r.arc, where), Err);
    }
    // 1,023 bytes are the longest name.
    Reader ok(Bytes().u8(3).u32(0x300).u16(1023).raw(std::string(1023, 'n')).bytes());
    table.readRef(ok.arc, where);
    EXPECT_TRUE(ok.atEnd());
}

TEST(SkinReferences, WritingGivesBankIdsAndNames)
{
    BankFixture f;
    ObjTable table(16, &f.bank);
    ValueLong own;
    EXPECT_EQ(table.indexOf(nullptr), -1);
    // Bank resources are numbered from kBankIdBase by their index. They use up no table id, so the
    // first other object still gets 0, and asking for it again gives the same id.
    EXPECT_EQ(table.indexOf(f.second), ObjTable::kBankIdBase + 1);
    EXPECT_EQ(table.indexOf(&own), 0);
    EXPECT_EQ(table.indexOf(&own), 0);

    BuffArc out(100, 100);
    table.writeRef(out, nullptr);
    table.writeRef(out, f.first);
    table.writeRef(out, &own);
    // None is the single byte 0. A bank object goes out as tag 3, type id, a two-byte length and
    // the name without a terminator; an object of the table as tag 1 and its id.
    EXPECT_EQ(bytesOf(out), Bytes().u8(0).u8(3).u32(0x200).u16(5).raw("frame").u8(1).u32(0).bytes());

    // A bank id never settles through a table.
    RefBase where;
    EXPECT_FALSE(table.lookup(ObjTable::kBankIdBase, where, true));
    EXPECT_FALSE(where.isPending());
}

TEST(SkinReferences, ResetEmptiesWithoutDestroying)
{
    BankFixture f;
    ObjTable table(16, &f.bank);
    ValueLong kept;
    table.setAt(3, &kept);
    RefBase pending, named;
    readRefFrom(table, Bytes().u8(1).u32(8).bytes(), pending);
    // This name is found in the bank at once, so the reference is already settled when the table
    // is reset and keeps its object, unlike the waiting one above.
    readRefFrom(table, Bytes().u8(3).u32(0).u16(4).raw("knob").bytes(), named);
    table.reset();
    EXPECT_FALSE(pending.isPending());
    EXPECT_EQ(table.names.count, 0);
    RefBase where;
    EXPECT_FALSE(table.lookup(3, where, false));
    EXPECT_TRUE(table.resolveAll(true));
    EXPECT_EQ(kept.value, 0); // still alive
    EXPECT_NE(named.base(), nullptr);
}

TEST(SkinReferences, ReferencesOutliveNeitherTheirObjectNorTheirQueue)
{
    ObjTable table;
    {
        // A queued reference that is destroyed leaves the queue.
        auto *gone = new RefBase;
        readRefFrom(table, Bytes().u8(1).u32(4).bytes(), *gone);
        // If the queue kept the address of this reference, the resolve below would write to freed
        // memory once id 4 is entered.
        delete gone;
    }
    // A copy of a queued reference is settled too; a moved one in its place.
    RefBase original;
    readRefFrom(table, Bytes().u8(1).u32(4).bytes(), original);
    RefBase copy(original);
    // The move hands over the place in the queue, so original stops waiting, whereas the copy
    // above took a place of its own.
    RefBase moved(std::move(original));
    EXPECT_FALSE(original.isPending());
    auto *target = new ValueLong(3);
    table.setAt(4, target);
    EXPECT_TRUE(table.resolveAll(true));
    EXPECT_EQ(copy.base(), target);
    EXPECT_EQ(moved.base(), target);
    // Once the object is gone the references read none, and so does the
    // table.
    delete target;
    EXPECT_EQ(copy.base(), nullptr);
    RefBase where;
    EXPECT_FALSE(table.lookup(4, where, false));
}
