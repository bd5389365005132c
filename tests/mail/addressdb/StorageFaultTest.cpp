// The storage layer's failure sweep: over an INSERT, an UPDATE and a DELETE
// on the address book (fixtures/book.json) and the close after each, the
// N-th host-file write or flush fails, for every N up to the number a clean
// run makes. Each run may end only in the engine's and the layer's own
// exceptions, must give back every buffer and inode slot, and must leave a
// file that either opens and answers every query or is refused. The layer
// caches blocks and writes them back without a journal, so no run promises
// the before or the after state; a run whose N lies past the last write must
// leave exactly the bytes of a clean run.
#include "mail/addressdb/ACDBDatabaseFile.h"
#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/ACDBResultSet.h"
#include "mail/addressdb/ACDBSqlException.h"
#include "mail/addressdb/ACDBStatementRunner.h"
#include "mail/addressdb/storage/ACStorageBuffer.h"
#include "mail/addressdb/storage/ACStorageInode.h"
#include "mail/addressdb/storage/StorageFaults.h"
#include "platform/mfc/OleVariant.h"
#include "tests/support/Sjis.h"
#include "tests/mail/addressdb/StorageTestKit.h"

#include <string>
#include <vector>

using namespace StorageTest;
using QZTest::sjis;

namespace {

// The hook's count of writes and flushes, and the one to fail (0: none).
int g_ops = 0;
int g_failAt = 0;
bool g_failed = false;

bool failNth(StorageIo io)
{
    if (io == StorageIo::read)
        return false;
    if (++g_ops != g_failAt)
        return false;
    g_failed = true;
    return true;
}

// Sets the hook for one scope, however it ends.
struct HookScope {
    explicit HookScope(int failAt)
    {
        g_ops = 0;
        g_failAt = failAt;
        g_failed = false;
        SetStorageFaultHook(failNth);
    }
    ~HookScope() { SetStorageFaultHook(nullptr); }
    HookScope(const HookScope &) = delete;
    HookScope &operator=(const HookScope &) = delete;
};

// Deletes an exception of the engine or the storage layer; anything else
// fails the test with its class.
void expectOwn(CException *e)
{
    const bool own = e->IsKindOf(RUNTIME_CLASS(ACStorageException)) || e->IsKindOf(RUNTIME_CLASS(CFileException)) ||
                     e->IsKindOf(RUNTIME_CLASS(CNotSupportedException)) ||
                     e->IsKindOf(RUNTIME_CLASS(CArchiveException)) || e->IsKindOf(RUNTIME_CLASS(ACDBException)) ||
                     e->IsKindOf(RUNTIME_CLASS(ACDBSqlException));
    EXPECT_TRUE(own) << "unexpected " << e->GetRuntimeClass()->m_lpszClassName;
    e->Delete();
}

// Runs one statement, walking a result set with every field read. False
// when it threw (the exception checked and deleted).
bool run(ACDBDatabaseFile &db, const std::string &sql)
{
    ACDBResultSet *rs = nullptr;
    bool ok = true;
    try {
        ACDBStatementRunner runner(&db);
        rs = runner.Execute(sql.c_str());
        if (rs) {
            const int fields = rs->GetFieldCount();
            for (rs->Move(ACDBCursor::first); !rs->IsEOF() && !rs->IsBOF(); rs->Move(1)) {
                for (int k = 0; k < fields; ++k) {
                    COleVariant v;
                    rs->GetFieldValue(k, &v);
                }
            }
        }
    } catch (CException *e) {
        expectOwn(e);
        ok = false;
    }
    if (rs)
        rs->Release();
    return ok;
}

const char *const kQueries[] = {
    u8"SELECT * FROM 宛名名簿 ORDER BY 氏名",
    u8"SELECT * FROM 宛名名簿 WHERE NO IN (SELECT NO FROM 分類 WHERE GroupID = 2)",
    u8"SELECT * FROM 会員 ORDER BY 有効, 氏名 DESC",
    u8"SELECT GroupID, 名前 FROM 分類マスタ ORDER BY 名前",
};

struct Change {
    const char *name;
    const char *sql;
};

const Change kChanges[] = {
    {"insert", u8"INSERT INTO 宛名名簿 (氏名, 会社名, メモ) VALUES ('新井 翔', '株式会社か', '長いメモのテキストの続き')"},
    {"update", u8"UPDATE 宛名名簿 SET 会社名 = '株式会社さ', メモ = 'メモ' WHERE 氏名 = '田中 美咲'"},
    {"delete", u8"DELETE FROM 宛名名簿 WHERE NO = 3 OR 氏名 LIKE '鈴木*'"},
};

class StorageFaults : public StorageFixture {
protected:
    // One session on a fresh copy: open, the change, close, with the N-th
    // write or flush failing. Answers whether the failure came in the close.
    bool session(const std::string &path, const std::string &sql, int failAt, bool *changed)
    {
        HookScope hook(failAt);
        bool inClose = false;
        ACDBDatabaseFile db;
        try {
            db.Open(path.c_str(), TRUE, FALSE);
            *changed = run(db, sql);
            const bool before = g_failed;
            try {
                db.Close();
            } catch (CException *e) {
                inClose = !before && g_failed;
                throw;
            }
        } catch (CException *e) {
            expectOwn(e);
        }
        return inClose;
    }

    // Restarts the storage system after checking that every buffer and inode
    // slot came back, so that no run's cache reaches the next.
    void checkPoolsAndRestart(const char *what, int n)
    {
        EXPECT_EQ(ACStorageBuffer::ReferencedCount(), 0) << what << " failing write " << n;
        EXPECT_EQ(ACStorageInode::ReferencedCount(), 0) << what << " failing write " << n;
        try {
            StorageShutdown();
        } catch (CException *e) {
            expectOwn(e);
        }
        StorageStartup(40, 64);
    }

    // Opens the file again and runs every query; false when it is refused.
    bool reopens(const std::string &path)
    {
        ACDBDatabaseFile db;
        try {
            db.Open(path.c_str(), TRUE, TRUE);
        } catch (CException *e) {
            expectOwn(e);
            return false;
        }
        for (const char *q : kQueries)
            run(db, sjis(q));
        try {
            db.Close();
        } catch (CException *e) {
            expectOwn(e);
        }
        return true;
    }
};

TEST_F(StorageFaults, EveryFailedWriteOrFlushLeavesOwnErrorsFreePoolsAndAFileThatOpensOrIsRefused)
{
    // One modification time for every run, so that a run past the last write
    // gives the clean run's bytes whatever the second it ends in.
    struct FixedClock {
        FixedClock() { before = SetStorageClock([]() -> uint32_t { return 1700000000u; }); }
        ~FixedClock() { SetStorageClock(before); }
        StorageClock before;
    } fixedClock;
    for (const Change &c : kChanges) {
        SCOPED_TRACE(c.name);
        const std::string sql = sjis(c.sql);
        const std::string before = QZTest::readFileBytes(builtFixture("book"));

        // The clean run: its count of writes and flushes, and its bytes.
        const std::string clean = copyOf("book", std::string(c.name) + "_clean");
        bool changed = false;
        session(clean, sql, 0, &changed);
        const int total = g_ops;
        ASSERT_TRUE(changed);
        ASSERT_GT(total, 1);
        checkPoolsAndRestart(c.name, 0);
        const std::string after = QZTest::readFileBytes(clean);
        ASSERT_NE(after, before);

        int inClose = 0;
        int refused = 0;
        for (int n = 1; n <= total + 1; ++n) {
            const std::string path = copyOf("book", std::string(c.name) + "_" + std::to_string(n));
            bool ran = false;
            if (session(path, sql, n, &ran))
                ++inClose;
            EXPECT_EQ(g_failed, n <= total) << "failing write " << n;
            checkPoolsAndRestart(c.name, n);
            if (n > total) {
                EXPECT_EQ(QZTest::readFileBytes(path), after);
            }
            if (!reopens(path))
                ++refused;
            checkPoolsAndRestart(c.name, n);
        }
        // Both the statement's writes and the close's were reached.
        EXPECT_GT(inClose, 0);
        EXPECT_LT(inClose, total);
        RecordProperty(std::string(c.name) + "_writes", total);
        RecordProperty(std::string(c.name) + "_refused", refused);
    }
}

} // namespace
