// The database objects over an address-book file made by the formatter
// (fixtures/book.json): opening and sharing files, schemas and their
// bounds, the table cursor's walk, statements and stored views.
#include "mail/addressdb/ACDBDatabase.h"
#include "mail/addressdb/ACDBDatabaseFile.h"
#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/ACDBResultSet.h"
#include "mail/addressdb/ACDBSchema.h"
#include "mail/addressdb/ACDBStatementRunner.h"
#include "mail/addressdb/ACDBSqlValue.h"
#include "mail/addressdb/ACDBSqlSelection.h"
#include "mail/addressdb/ACDBTableFile.h"
#include "mail/addressdb/storage/ACStorage.h"
#include "mail/addressdb/storage/ACStorageStream.h"
#include "tests/support/Sjis.h"
#include "tests/mail/addressdb/StorageTestKit.h"

#include "platform/mfc/OleVariant.h"

#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace StorageTest;
using QZTest::sjis;

namespace {

// The ACDBException code f throws (0 for none, -1 for another exception).
template <typename F>
long long dbCode(F f)
{
    try {
        f();
    } catch (ACDBException *e) {
        const long long code = e->GetCode();
        e->Delete();
        return code;
    } catch (CException *e) {
        e->Delete();
        return -1;
    }
    return 0;
}

// The CArchiveException cause f throws (-1 for another exception, 0 none).
template <typename F>
int archiveCause(F f)
{
    try {
        f();
    } catch (CArchiveException *e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    } catch (CException *e) {
        e->Delete();
        return -1;
    }
    return 0;
}

class Book : public StorageFixture {
protected:
    // The test's own copy: tests run side by side, and an exclusive open of
    // a shared file would refuse the others.
    std::string book()
    {
        if (bookPath.empty())
            bookPath = copyOf("book");
        return bookPath;
    }
    std::string bookPath;
};

TEST_F(Book, ExclusiveOpenTwiceIsRefusedSharedOpensShareOneFile)
{
    {
        ACDBDatabase a, b;
        a.Open(book().c_str(), TRUE, TRUE);
        EXPECT_EQ(dbCode([&] { b.Open(book().c_str(), TRUE, TRUE); }), ACDB_E_ALREADY_OPEN);
        EXPECT_FALSE(b.IsOpen());
    }
    ACDBDatabase a, b;
    a.Open(book().c_str(), FALSE, TRUE);
    b.Open(book().c_str(), FALSE, TRUE);
    EXPECT_EQ(a.m_pFile, b.m_pFile);
    a.Close();
    ACDBTableDef def(&b);
    def.Open(sjis(u8"分類マスタ").c_str());
    EXPECT_EQ(def.GetFieldCount(), 2);
}

TEST_F(Book, MissingFileArrivesAsADatabaseError)
{
    ACDBDatabase db;
    EXPECT_EQ(dbCode([&] { db.Open(dir.file("none.qsd").c_str(), FALSE, TRUE); }), ACDB_E_FILE_NOT_FOUND);
    EXPECT_FALSE(db.IsOpen());
}

TEST_F(Book, TableNamesAreCheckedBeforeAnyStorageAccess)
{
    ACDBDatabase db;
    db.Open(book().c_str(), TRUE, TRUE);
    const std::string name127(127, 'T');
    ACDBTableDef ok(&db);
    ok.Open(name127.c_str());
    EXPECT_EQ(ok.GetFieldCount(), 1);
    struct Case {
        std::string name;
        long long code;
    } cases[] = {{std::string(128, 'T'), ACDB_E_BAD_TABLE_NAME},
                 {"a:b", ACDB_E_BAD_TABLE_NAME},
                 {"", ACDB_E_BAD_TABLE_NAME},
                 {"tab\x01", ACDB_E_BAD_TABLE_NAME},
                 {"missing", -1}};
    for (const Case &c : cases) {
        ACDBTableDef def(&db);
        EXPECT_EQ(dbCode([&] { def.Open(c.name.c_str()); }), c.code) << c.name;
        EXPECT_FALSE(def.IsOpen());
    }
}

TEST_F(Book, SchemasOfOtherVersionsAndCraftedCountsAreRefused)
{
    ACDBDatabase db;
    db.Open(book().c_str(), TRUE, TRUE);
    struct Case {
        const char *table;
        int cause;
    } cases[] = {
        {u8"版2", CArchiveException::badSchema},
        {u8"数壊", CArchiveException::badSchema},  // 65535 fields in a few bytes
        {u8"名壊", CArchiveException::endOfFile},  // a name of 0xFFFFFFF0 bytes
        {u8"鍵壊", CArchiveException::badSchema},  // 65535 keys of one index
    };
    for (const Case &c : cases) {
        ACDBTableDef def(&db);
        EXPECT_EQ(archiveCause([&] { def.Open(sjis(c.table).c_str()); }), c.cause) << c.table;
        EXPECT_FALSE(def.IsOpen());
        EXPECT_EQ(db.m_pFile->m_schemas.GetCount(), 0) << "nothing of a refused schema is kept";
    }
}

// Two fields of one id: a record's edit made for one was applied to the
// other as its own type (a true/false byte read as a long).
TEST_F(Book, SchemasWithARepeatedFieldIdAreRefused)
{
    {
        ACDBDatabase rw;
        rw.Open(book().c_str(), TRUE, FALSE);
        ACDBSchema *schema = rw.m_pFile->GetSchema(sjis(u8"会員").c_str());
        ASSERT_GE(schema->GetFieldCount(), 3);
        schema->GetField(2)->m_nId = schema->GetField(0)->m_nId;
        schema->Save();
        schema->Release();
        rw.Close();
    }
    ACDBDatabase db;
    db.Open(book().c_str(), TRUE, FALSE);
    ACDBTableDef def(&db);
    EXPECT_EQ(archiveCause([&] { def.Open(sjis(u8"会員").c_str()); }), CArchiveException::badSchema);
    EXPECT_EQ(db.m_pFile->m_schemas.GetCount(), 0) << "nothing of a refused schema is kept";
    // A statement on it fails too (the name, refused as a table, is then
    // looked for among the stored views).
    ACDBStatementRunner runner(db.m_pFile);
    const std::string insert = sjis(u8"INSERT INTO 会員 (NO, 氏名, 有効) VALUES (9, 'x', TRUE)");
    EXPECT_NE(dbCode([&] { runner.Execute(insert.c_str()); }), 0);
}

TEST_F(Book, FieldInfosReportTheSchema)
{
    ACDBDatabase db;
    db.Open(book().c_str(), TRUE, TRUE);
    ACDBTableDef def(&db);
    def.Open(sjis(u8"宛名名簿").c_str());
    ASSERT_EQ(def.GetFieldCount(), 7);
    struct Want {
        const char *name;
        short type;
        LONG size, attributes;
    } want[] = {{"NO", 4, 4, 0x31},       {u8"氏名", 10, 40, 0x22}, {u8"会社名", 10, 60, 0x22},
                {u8"電子ﾒｰﾙ", 10, 64, 0x22}, {u8"会社電子ﾒｰﾙ", 10, 64, 0x22}, {u8"メモ", 12, 0, 0x22},
                {u8"区分", 3, 2, 0x21}};
    for (int i = 0; i < 7; ++i) {
        ACDBFieldInfo info;
        def.GetFieldInfo(i, info);
        EXPECT_EQ(std::string(info.m_strName), sjis(want[i].name));
        EXPECT_EQ(info.m_nType, want[i].type) << i;
        EXPECT_EQ(info.m_lSize, want[i].size) << i;
        EXPECT_EQ(info.m_lAttributes, want[i].attributes) << i;
        EXPECT_EQ(info.m_nOrdinalPosition, i + 1);
        EXPECT_EQ(info.m_lCollatingOrder, -1);
    }
    const ACDBSchema &schema = *def.m_pSchema;
    EXPECT_EQ(schema.FindField("no"), 0) << "field names compare case-insensitively";
    EXPECT_EQ(schema.FindIndexForField(sjis(u8"氏名").c_str()), 2);
    EXPECT_EQ(schema.FindIndexForField(sjis(u8"会社名").c_str()), 0);
    EXPECT_EQ(schema.FindIndexForField("missing"), 0);
}


// Every value of one field over the result set's records, as text ("-"
// for null), from the first record on.
std::vector<std::string> column(ACDBResultSet &rs, const char *field)
{
    std::vector<std::string> out;
    for (rs.Move(ACDBCursor::first); !rs.IsEOF(); rs.Move(1)) {
        COleVariant v;
        rs.GetFieldValue(field, &v);
        if (v.vt == VT_NULL)
            out.push_back("-");
        else if (v.vt == VT_I4)
            out.push_back(std::to_string(v.lVal));
        else if (v.vt == VT_I2)
            out.push_back(std::to_string(v.iVal));
        else
            out.push_back(std::string(reinterpret_cast<const char *>(v.bstrVal), SysStringByteLen(v.bstrVal)));
    }
    return out;
}

class BookData : public Book {
protected:
    void SetUp() override
    {
        Book::SetUp();
        path = book();
    }
    void TearDown() override
    {
        db.Close();
        Book::TearDown();
    }
    void open(BOOL readOnly = TRUE) { db.Open(path.c_str(), TRUE, readOnly); }
    ACDBResultSet *run(const std::string &sql)
    {
        ACDBStatementRunner runner(db.m_pFile);
        return runner.Execute(sql.c_str());
    }
    std::vector<std::string> select(const std::string &sql, const char *field = "NO")
    {
        ACDBResultSetRef rs;
        rs.p = run(sql);
        return column(*rs.p, field);
    }
    // Damages the walk table's map: its header claims every number, and a
    // zero entry written at `farEntry` (when not 0) leaves the blocks before
    // it never written.
    void damageWalkMap(LONGLONG farEntry = 0)
    {
        ACStorage storage;
        storage.Open(path.c_str(), CFile::modeReadWrite | CFile::shareExclusive);
        ACStorageStream s;
        s.Open(storage, (":Tables:" + sjis(u8"歩行") + ":RecordMap").c_str(), CFile::modeReadWrite);
        const uint8_t claim[4] = {0xFF, 0xFF, 0xFF, 0xFF}, none[4] = {0, 0, 0, 0};
        s.Seek(4, CFile::begin);
        s.Write(claim, 4);
        if (farEntry) {
            s.Seek(farEntry, CFile::begin);
            s.Write(none, 4);
        }
        s.Close();
        storage.Close();
    }
    std::string path;
    ACDBDatabase db;
};

typedef std::vector<std::string> Texts;

TEST_F(BookData, RecordsetWalkSkipsNumbersWithoutRecords)
{
    open();
    ACDBTableDef def(&db);
    def.Open(sjis(u8"歩行").c_str());
    ACDBRecordset rs(&db);
    rs.Open(&def, -1, 0);
    EXPECT_EQ(rs.m_nType, 2);
    auto current = [&] {
        COleVariant v;
        rs.GetFieldValue(0, &v);
        return v.vt == VT_I4 ? v.lVal : -1;
    };
    rs.MoveFirst();
    EXPECT_EQ(current(), 1);
    rs.MoveNext();
    EXPECT_EQ(current(), 4);
    rs.MoveFirst();
    rs.Move(2);
    EXPECT_EQ(current(), 5);
    rs.Move(0);
    EXPECT_EQ(current(), 5);
    rs.Move(ACDBCursor::last);
    EXPECT_EQ(current(), 6);
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(dbCode([&] { current(); }), ACDB_E_NO_CURRENT);
    rs.Move(-1);
    EXPECT_EQ(current(), 6);
}

// A damaged map header that claims every number up to the 32-bit limit:
// the walk ends at the map's last entry rather than stepping through two
// billion numbers without records. With its stream also claiming far more
// than was ever written (one entry written 256 MB out), the walk passes over
// the unwritten blocks between at once, both ways.
TEST_F(BookData, WalkEndsAtTheMapsLastEntryWhateverItsHeaderClaims)
{
    const LONGLONG farEntries[] = {0, 1 << 28};
    for (LONGLONG farEntry : farEntries) {
        SCOPED_TRACE(farEntry);
        path = copyOf("book", "damaged");
        damageWalkMap(farEntry);
        open();
        ACDBTableDef def(&db);
        def.Open(sjis(u8"歩行").c_str());
        ACDBRecordset rs(&db);
        rs.Open(&def, -1, 0);
        auto current = [&] {
            COleVariant v;
            rs.GetFieldValue(0, &v);
            return v.vt == VT_I4 ? v.lVal : -1;
        };
        rs.Move(ACDBCursor::last);
        EXPECT_EQ(current(), 6);
        rs.MoveNext();
        EXPECT_TRUE(rs.IsEOF());
        rs.MoveFirst();
        EXPECT_EQ(current(), 1);
        rs.Move(3);
        EXPECT_EQ(current(), 6);
        rs.Move(ACDBCursor::last);
        rs.Move(-3);
        EXPECT_EQ(current(), 1);
        rs.Close();
        def.Close();
        db.Close();
    }
}

// A damaged index entry naming a record far past the table's end: the
// indexed query still gives the table's rows, and its selection keeps the
// table's size (taking the number stretched every selection operation of
// the query to two billion bits).
TEST_F(BookData, AnIndexEntryPastTheTablesEndNamesNoRecord)
{
    {
        ACDBDatabase rw;
        rw.Open(path.c_str(), TRUE, FALSE);
        ACDBTableFile *table = rw.m_pFile->GetTableFile(sjis(u8"宛名名簿").c_str());
        const ACDBSchema &schema = *table->m_pSchema;
        const std::string key = sjis(u8"田中 美咲");
        table->m_index.InsertKey(schema.GetField(schema.FindField(sjis(u8"氏名").c_str()))->m_nId, key.c_str(),
                                 0x7FFFFF00);
        table->Release();
        rw.Close();
    }
    open();
    EXPECT_EQ(select(sjis(u8"SELECT * FROM 宛名名簿 WHERE 氏名 = '田中 美咲'")), Texts{"4"});
    EXPECT_EQ(select(sjis(u8"SELECT * FROM 宛名名簿 WHERE 氏名 = '田中 美咲' AND NO > 0")), Texts{"4"});
    ACDBResultSetRef rs;
    rs.p = run(sjis(u8"SELECT * FROM 宛名名簿"));
    const auto key = ACDBSqlValue::MakeString(sjis(u8"田中 美咲").c_str());
    const std::unique_ptr<ACDBSqlSelection> selection =
        rs.p->CreateIndexSelection(sjis(u8"氏名").c_str(), key.get(), key.get(), 2 | 8);
    ASSERT_TRUE(selection && selection->m_pBitmap);
    EXPECT_EQ(selection->GetCount(), 1);
    EXPECT_LT(selection->m_pBitmap->GetSize(), 100);
}

// A damaged index directory giving a field another key type: a change of
// the table is refused as the file's error (the index read the value's raw
// bytes as its own type: a number as a terminated text, past its end, or a
// text's first bytes as a number), and the table reads as before.
TEST_F(BookData, AnIndexOfAnotherKeyTypeRefusesChanges)
{
    const struct {
        const char *field;
        uint16_t forged;
    } cases[] = {{"NO", ACDBKeyText}, {u8"氏名", ACDBKeyLong}, {u8"氏名", ACDBKeyDouble}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " as " + std::to_string(c.forged));
        path = copyOf("book", "forged");
        {
            ACDBDatabase rw;
            rw.Open(path.c_str(), TRUE, FALSE);
            ACDBTableFile *table = rw.m_pFile->GetTableFile(sjis(u8"宛名名簿").c_str());
            const ACDBSchema &schema = *table->m_pSchema;
            const uint16_t id = schema.GetField(schema.FindField(sjis(c.field).c_str()))->m_nId;
            // The directory: a count, then (number, key type, root) entries.
            ACDBFixRecordAdapter &nodes = table->m_index.m_nodes;
            uint8_t head[4];
            nodes.SeekOwnArea(0);
            ASSERT_EQ(nodes.m_pFile->Read(head, 4), 4u);
            const UINT count = head[2] << 8 | head[3];
            std::vector<uint8_t> dir(count * 8u);
            ASSERT_EQ(nodes.m_pFile->Read(dir.data(), count * 8u), count * 8u);
            bool forged = false;
            for (UINT k = 0; k < count; ++k)
                if ((dir[8 * k] << 8 | dir[8 * k + 1]) == id) {
                    dir[8 * k + 2] = static_cast<uint8_t>(c.forged >> 8);
                    dir[8 * k + 3] = static_cast<uint8_t>(c.forged & 0xFF);
                    forged = true;
                }
            ASSERT_TRUE(forged);
            nodes.SeekOwnArea(4);
            nodes.m_pFile->Write(dir.data(), count * 8u);
            table->Release();
            rw.Close();
        }
        open(FALSE);
        const Texts before = select(sjis(u8"SELECT * FROM 宛名名簿"));
        ASSERT_FALSE(before.empty());
        const std::string changes[] = {
            sjis(u8"INSERT INTO 宛名名簿 (氏名, 会社名) VALUES ('', '株式会社か')"),
            sjis(u8"UPDATE 宛名名簿 SET 氏名 = '' WHERE NO = 3"),
            sjis(u8"DELETE FROM 宛名名簿 WHERE NO = 3"),
        };
        for (const std::string &sql : changes) {
            SCOPED_TRACE(sql);
            storageCode(
                [&] {
                    ACDBResultSetRef rs;
                    rs.p = run(sql);
                },
                ACStorageException::badFormat);
        }
        EXPECT_EQ(select(sjis(u8"SELECT * FROM 宛名名簿")), before);
        db.Close();
    }
}

TEST_F(BookData, EmptyTableIsAtEndAtOnceAndHasNoCurrentRecord)
{
    open();
    ACDBTableDef def(&db);
    def.Open(sjis(u8"空").c_str());
    ACDBRecordset rs(&db);
    rs.Open(&def, 1, 0);
    EXPECT_TRUE(rs.IsEOF());
    rs.MoveFirst();
    EXPECT_TRUE(rs.IsEOF());
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(dbCode([&] { rs.GetFieldValue(0, &v); }), ACDB_E_NO_CURRENT);
}

TEST_F(BookData, FieldNamesInBracketsAndOverlongNames)
{
    open();
    ACDBResultSetRef rs;
    rs.p = db.m_pFile->OpenResultSet(sjis(u8"宛名名簿").c_str(), 0);
    EXPECT_EQ(rs->GetFieldIndex(sjis(u8"[氏名]").c_str()), 1);
    EXPECT_EQ(rs->GetFieldIndex(sjis(u8"氏名").c_str()), 1);
    const std::string longName = std::string(101 - 4, 'x') + sjis(u8"氏名");
    EXPECT_EQ(rs->GetFieldIndex(longName.c_str()), -1);
    const std::string name100 = std::string(100, 'x');
    EXPECT_EQ(rs->GetFieldIndex(name100.c_str()), -1);
    COleVariant v;
    EXPECT_EQ(dbCode([&] { rs->GetFieldValue("missing", &v); }), ACDB_E_FIELD_NOT_FOUND);
    rs->Move(ACDBCursor::first);
    rs->GetFieldValue(sjis(u8"メモ").c_str(), &v);
    ASSERT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(v.bstrVal), SysStringByteLen(v.bstrVal)),
              sjis(u8"長いメモのテキストです"));
}

TEST_F(BookData, SelectWhereOnIndexedAndPlainFieldsAndOrderBy)
{
    open();
    const std::string from = sjis(u8" FROM 宛名名簿");
    struct Case {
        std::string sql;
        Texts numbers;
    } cases[] = {
        {"SELECT *" + from + sjis(u8" WHERE 氏名 = '田中 美咲'"), {"4"}},
        {"SELECT *" + from + " WHERE NO >= 3 AND NO < 5", {"3", "4"}},
        {"SELECT *" + from + sjis(u8" WHERE 会社名 = '株式会社あ'"), {"1", "5"}},
        {"SELECT *" + from + " WHERE 1 = 0", {}},
        {"SELECT *" + from + sjis(u8" ORDER BY 氏名 DESC"), {"2", "4", "1", "3", "5", "6"}},
        {"SELECT *" + from + sjis(u8" ORDER BY 氏名"), {"6", "5", "3", "1", "4", "2"}},
        {"SELECT *" + from + sjis(u8" ORDER BY 会社名, NO DESC"), {"2", "5", "1", "3", "4", "6"}},
        {"SELECT *" + from + sjis(u8" WHERE NO IN (SELECT NO FROM 分類 WHERE GroupID = 2)"), {"2", "4"}},
        {"SELECT *" + from + sjis(u8" WHERE NO NOT IN (SELECT NO FROM 分類 WHERE GroupID = 2)"),
         {"1", "3", "5", "6"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(select(c.sql), c.numbers) << c.sql;
}

TEST_F(BookData, ConstantFalseWhereIsAtEndAtOnce)
{
    open();
    ACDBResultSetRef rs;
    rs.p = run(sjis(u8"SELECT * FROM 宛名名簿 WHERE 1 = 0"));
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_EQ(rs->GetRecordCount(), 0);
}

TEST_F(BookData, StatementErrors)
{
    open();
    EXPECT_EQ(dbCode([&] { run(sjis(u8"SELECT * FROM 宛名名簿, 分類")); }), ACDB_E_NOT_ONE_TABLE);
    EXPECT_NE(dbCode([&] { run("SELECT FROM"); }), 0);
}

TEST_F(BookData, DeleteWithoutWhereEmptiesTheTable)
{
    open(FALSE);
    EXPECT_EQ(run(sjis(u8"DELETE FROM 宛名名簿")), nullptr);
    EXPECT_EQ(select(sjis(u8"SELECT * FROM 宛名名簿")), Texts{});
    EXPECT_EQ(select(sjis(u8"SELECT * FROM 宛名名簿 WHERE 氏名 = '田中 美咲'")), Texts{}) << "index keys went too";
    db.Close();
    open();
    EXPECT_EQ(select(sjis(u8"SELECT * FROM 宛名名簿")), Texts{}) << "after reopening";
}

TEST_F(BookData, DeleteWhereRemovesTheMatchesOnly)
{
    open(FALSE);
    run(sjis(u8"DELETE FROM 宛名名簿 WHERE 会社名 = '株式会社あ'"));
    EXPECT_EQ(select(sjis(u8"SELECT * FROM 宛名名簿")), (Texts{"2", "3", "4", "6"}));
}

TEST_F(BookData, InsertTakesAutoIncrementAndDefaults)
{
    open(FALSE);
    run(sjis(u8"INSERT INTO 宛名名簿 (氏名) VALUES ('新井 翔')"));
    const std::string where = sjis(u8"SELECT * FROM 宛名名簿 WHERE 氏名 = '新井 翔'");
    EXPECT_EQ(select(where), Texts{"7"});
    EXPECT_EQ(select(where, sjis(u8"区分").c_str()), Texts{"7"}) << "the field's default";
    EXPECT_EQ(select(where, sjis(u8"会社名").c_str()), Texts{"-"}) << "not given: left null";
}

TEST_F(BookData, UpdateSetsTheMatches)
{
    open(FALSE);
    run(sjis(u8"UPDATE 宛名名簿 SET 会社名 = '株式会社か' WHERE NO = 3"));
    EXPECT_EQ(select(sjis(u8"SELECT * FROM 宛名名簿 WHERE 会社名 = '株式会社か'")), Texts{"3"});
}

TEST_F(BookData, StoredSelectViewsRunOtherStoredStatementsDoNot)
{
    open(FALSE);
    {
        ACDBResultSetRef rs;
        rs.p = db.m_pFile->OpenResultSet(sjis(u8"会社あ").c_str(), 0);
        EXPECT_EQ(column(*rs.p, "NO"), (Texts{"1", "5"}));
    }
    // A stored DELETE under a name that is no table must not run on a lookup:
    // the caller sees the table's error.
    try {
        db.m_pFile->OpenResultSet(sjis(u8"全削除").c_str(), 0);
        ADD_FAILURE() << "the stored DELETE gave a result set";
    } catch (CFileException *e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        e->Delete();
    } catch (CException *e) {
        ADD_FAILURE() << e->GetRuntimeClass()->m_lpszClassName;
        e->Delete();
    }
    EXPECT_EQ(select(sjis(u8"SELECT * FROM 宛名名簿")).size(), 6u);
    // A view that selects from itself ends after a few levels with the
    // table's error instead of recursing without end.
    EXPECT_EQ(dbCode([&] { db.m_pFile->OpenResultSet(sjis(u8"輪").c_str(), 0); }), -1);
    EXPECT_EQ(db.m_pFile->m_nViewDepth, 0);
}

// The members table (fixtures/book.json, 会員): booleans stored as the bytes
// 0 (NO 1), 1 (NO 2 and 6), 0xFF (NO 3) and 7 (NO 4), NO 5 null, each
// indexed under its byte; names 佐藤, 佐藤一郎, 佐藤ﾐｷ, 佐野太郎, 佐, 鈴木花子.
TEST_F(BookData, BooleanBoundsTrueMinusOneAndOneFindTheSameRecords)
{
    open(FALSE);
    const std::string where = sjis(u8"SELECT * FROM 会員 WHERE 有効 ");
    struct Case {
        const char *condition;
        Texts numbers;
    } cases[] = {
        // Stored as 1, 0xFF and 7, all read as true.
        {"= TRUE", {"2", "3", "4", "6"}},
        {"= -1", {"2", "3", "4", "6"}},
        {"= 1", {"2", "3", "4", "6"}},
        {"= 5", {"2", "3", "4", "6"}},
        {"= FALSE", {"1"}},
        {"= 0", {"1"}},
        {"> FALSE", {"2", "3", "4", "6"}},
        {">= TRUE", {"2", "3", "4", "6"}},
        {"> TRUE", {}},
        {"< TRUE", {"1"}},
        {"<= TRUE", {"1", "2", "3", "4", "6"}},
        // Not by the index.
        {"= TRUE OR NO = 0", {"2", "3", "4", "6"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(select(where + c.condition), c.numbers) << c.condition;
    run(sjis(u8"INSERT INTO 会員 (NO, 有効) VALUES (7, TRUE)"));
    EXPECT_EQ(select(where + "= TRUE"), (Texts{"2", "3", "4", "6", "7"})) << "a record the engine has just written";
    EXPECT_EQ(select(where + "= -1"), (Texts{"2", "3", "4", "6", "7"}));
}

TEST_F(BookData, DeleteAndUpdateRemoveTheKeyTheIndexHoldsWhateverItsByte)
{
    open(FALSE);
    const std::string table = sjis(u8" FROM 会員");
    const std::string anyTrue = "SELECT *" + table + sjis(u8" WHERE 有効 > FALSE");
    auto countOf = [&](const std::string &sql) {
        ACDBResultSetRef rs;
        rs.p = run(sql);
        return rs->GetRecordCount();
    };
    run("DELETE" + table + " WHERE NO = 3"); // stored 0xFF
    EXPECT_EQ(select(anyTrue), (Texts{"2", "4", "6"}));
    EXPECT_EQ(countOf(anyTrue), 3) << "no key left behind for the deleted record";
    run(sjis(u8"UPDATE 会員 SET 有効 = FALSE WHERE NO = 4")); // stored 7
    EXPECT_EQ(select(anyTrue), (Texts{"2", "6"}));
    EXPECT_EQ(select("SELECT *" + table + sjis(u8" WHERE 有効 = FALSE")), (Texts{"1", "4"}));
    run(sjis(u8"UPDATE 会員 SET 有効 = NULL WHERE NO = 1"));
    EXPECT_EQ(select("SELECT *" + table + sjis(u8" WHERE 有効 = FALSE")), (Texts{"4"}));
    db.Close();
    open();
    EXPECT_EQ(countOf(anyTrue), 2) << "after reopening";
}

// Random INSERT, UPDATE and DELETE statements on the indexed boolean
// against a model of each record's stored byte; the index scans must agree
// with the model after every statement (a key left behind shows in the
// record count of the scan, or as a live record of the wrong value).
TEST_F(BookData, IndexedBooleansUnderRandomStatementsAgreeWithAModel)
{
    open(FALSE);
    std::map<int, int> stored = {{1, 0}, {2, 1}, {3, 0xFF}, {4, 7}, {5, -1}, {6, 1}}; // NO -> byte, -1 null
    std::mt19937 rnd(39);
    // The last is no literal: INSERT leaves it out, UPDATE evaluates it.
    const char *values[] = {"TRUE", "FALSE", "NULL", "0", "1", "-1"};
    const int bytes[] = {1, 0, -1, 0, 1, 1};
    int next = 7;
    const std::string table = sjis(u8"会員"), field = sjis(u8"有効");
    auto check = [&](int step) {
        Texts isTrue, isFalse, anyTrue;
        for (const auto &[no, b] : stored) {
            if (b > 0) // every byte but 0 reads as true
                isTrue.push_back(std::to_string(no));
            if (b == 0)
                isFalse.push_back(std::to_string(no));
            if (b > 0)
                anyTrue.push_back(std::to_string(no));
        }
        const std::string where = "SELECT * FROM " + table + " WHERE " + field;
        EXPECT_EQ(select(where + " = TRUE"), isTrue) << step;
        EXPECT_EQ(select(where + " = FALSE"), isFalse) << step;
        ACDBResultSetRef rs;
        rs.p = run(where + " > FALSE");
        EXPECT_EQ(rs->GetRecordCount(), static_cast<LONG>(anyTrue.size())) << step;
        EXPECT_EQ(column(*rs.p, "NO"), anyTrue) << step;
    };
    for (int step = 0; step < 120 && !HasFailure(); ++step) {
        const int v = static_cast<int>(rnd() % 6);
        const int op = static_cast<int>(rnd() % 3);
        if (op == 0 || stored.empty()) {
            const int w = v % 5;
            run("INSERT INTO " + table + " (NO, " + field + ") VALUES (" + std::to_string(next) + ", " + values[w] +
                ")");
            stored[next++] = bytes[w];
        } else {
            auto it = stored.begin();
            std::advance(it, rnd() % stored.size());
            const std::string no = std::to_string(it->first);
            if (op == 1) {
                run("UPDATE " + table + " SET " + field + " = " + values[v] + " WHERE NO = " + no);
                it->second = bytes[v];
            } else {
                run("DELETE FROM " + table + " WHERE NO = " + no);
                stored.erase(it);
            }
        }
        check(step);
    }
}

TEST_F(BookData, PrefixLikeFindsNamesWhoseNextCharacterIsDoubleByte)
{
    open();
    const std::string where = sjis(u8"SELECT * FROM 会員 WHERE 氏名 LIKE ");
    struct Case {
        const char *pattern;
        Texts numbers;
    } cases[] = {
        {u8"'佐藤*'", {"1", "2", "3"}}, // no character, double-byte 一, single-byte ﾐ; not 佐野
        {u8"'佐*'", {"1", "2", "3", "4", "5"}},
        {u8"'佐藤一*'", {"2"}},
        {u8"'佐藤'", {"1"}},
        {u8"'鈴木花子*'", {"6"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(select(where + sjis(c.pattern)), c.numbers) << c.pattern;
}

TEST_F(BookData, OrderByAFieldOutsideTheSelectList)
{
    open();
    const std::string from = sjis(u8" FROM 宛名名簿");
    EXPECT_EQ(select("SELECT NO," + sjis(u8" 会社名") + from + sjis(u8" ORDER BY 氏名 DESC")),
              (Texts{"2", "4", "1", "3", "5", "6"}));
    EXPECT_EQ(select("SELECT NO AS n" + from + " ORDER BY n DESC", "n"), (Texts{"6", "5", "4", "3", "2", "1"}))
        << "a column's own name";
    {
        ACDBResultSetRef rs;
        rs.p = db.m_pFile->OpenResultSet(sjis(u8"名前順").c_str(), 0);
        EXPECT_EQ(column(*rs.p, "NO"), (Texts{"2", "4", "1", "3", "5", "6"})) << "a stored view of that shape";
        EXPECT_EQ(dbCode([&] {
                      COleVariant v;
                      rs->GetFieldValue(sjis(u8"氏名").c_str(), &v);
                  }),
                  ACDB_E_FIELD_NOT_FOUND)
            << "the result set still has only its columns";
    }
    EXPECT_EQ(dbCode([&] { run("SELECT NO" + from + " ORDER BY missing"); }), ACDB_E_FIELD_NOT_FOUND);
    // A memo has size 0 and keeps no key bytes; its nulls come first.
    EXPECT_EQ(select("SELECT NO" + from + sjis(u8" ORDER BY メモ")), (Texts{"2", "3", "4", "5", "6", "1"}));
}

TEST_F(BookData, DestroyingAnOpenDatabaseClosesItsObjects)
{
    auto *d = new ACDBDatabase;
    d->Open(path.c_str(), FALSE, TRUE);
    ACDBTableDef def(d);
    def.Open(sjis(u8"分類").c_str());
    ACDBRecordset rs(d);
    rs.Open(&def, 1, 0);
    delete d;
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_FALSE(def.IsOpen());
}


} // namespace
