// The database objects over an address-book file made by the formatter
// (fixtures/book.json): opening and sharing files, schemas and their
// bounds, the table cursor's walk, statements and stored views.
#include "mail/addressdb/ACDBDatabase.h"
#include "mail/addressdb/ACDBDatabaseFile.h"
#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/ACDBResultSet.h"
#include "mail/addressdb/ACDBSchema.h"
#include "mail/addressdb/ACDBStatementRunner.h"
#include "tests/mail/addressdb/Sjis.h"
#include "tests/mail/addressdb/StorageTestKit.h"

#ifdef _WIN32
#include "platform/mfc/OleVariant.h"
#endif

#include <string>
#include <vector>

using namespace StorageTest;
using AddressDBTest::sjis;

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

#ifdef _WIN32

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

struct ResultSetRef {
    ~ResultSetRef()
    {
        if (p)
            p->Release();
    }
    ACDBResultSet *operator->() const { return p; }
    ACDBResultSet *p = nullptr;
};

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
        ResultSetRef rs;
        rs.p = run(sql);
        return column(*rs.p, field);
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
    ResultSetRef rs;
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
    ResultSetRef rs;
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
        ResultSetRef rs;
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

#endif

} // namespace
