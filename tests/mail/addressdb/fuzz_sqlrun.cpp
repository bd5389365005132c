// Runs statements against the address-book fixture (fixtures/book.json)
// with patches from the input: a query over indexed and plain fields, LIKE
// prefixes, ORDER BY, sub-selects or stored views, its result set walked
// with every field of every record read; before it, an INSERT, UPDATE or
// DELETE or another query. Every failure must be one of the engine's own
// exceptions, and every buffer and inode slot must come back.
//
// Input: one byte choosing the statements (bits 0-3 the query, bits 4-5 no
// change, an INSERT, an UPDATE or a DELETE, bit 6 which of the two of that
// kind, or without a change the next query in the list on the same open
// file first; bit 7 also cuts the file short), then patches of [block,
// offset high, offset low, length 1-16, bytes]. Two statements at most, so
// that each input stays quick: the query meets the cursors and caches the
// statement before it has left, and after a change reads what it wrote.
#include "mail/addressdb/ACDBDatabaseFile.h"
#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/ACDBResultSet.h"
#include "mail/addressdb/ACDBSqlException.h"
#include "mail/addressdb/ACDBStatementRunner.h"
#include "mail/addressdb/ACDBTableFile.h"
#include "mail/addressdb/storage/ACStorage.h"
#include "mail/addressdb/storage/ACStorageBuffer.h"
#include "mail/addressdb/storage/ACStorageException.h"
#include "mail/addressdb/storage/ACStorageInode.h"
#include "platform/mfc/OleVariant.h"
#include "tests/mail/addressdb/FuzzFile.h"

#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The statements are written in UTF-8 here; the engine reads code page 932.
std::string sjis(const char *utf8)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        std::abort();
    std::string in(utf8);
    std::vector<char> out(in.size() * 2 + 1);
    char *src = &in[0];
    size_t srcLeft = in.size();
    char *dst = out.data();
    size_t dstLeft = out.size();
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1))
        std::abort();
    iconv_close(cd);
    return std::string(out.data(), static_cast<size_t>(dst - out.data()));
}

const char *const kQueries[] = {
    u8"SELECT * FROM 宛名名簿",
    u8"SELECT * FROM 宛名名簿 WHERE 氏名 LIKE '佐藤*' ORDER BY 会社名 DESC, NO",
    u8"SELECT NO, 会社名 FROM 宛名名簿 WHERE NO >= 2 AND NO < 5 ORDER BY 氏名",
    u8"SELECT * FROM 宛名名簿 WHERE 会社名 = '株式会社あ' OR 電子ﾒｰﾙ LIKE '*example*'",
    u8"SELECT * FROM 宛名名簿 WHERE NO IN (SELECT NO FROM 分類 WHERE GroupID = 2)",
    u8"SELECT * FROM 宛名名簿 WHERE NO NOT IN (SELECT NO FROM 分類 WHERE GroupID <> 1) ORDER BY メモ",
    u8"SELECT * FROM 会員 WHERE 有効 = TRUE OR 氏名 LIKE '佐*'",
    u8"SELECT * FROM 会員 WHERE 有効 > FALSE ORDER BY 有効, 氏名 DESC",
    u8"SELECT GroupID, 名前 FROM 分類マスタ ORDER BY 名前",
    u8"SELECT * FROM 歩行 WHERE n BETWEEN 2 AND 5",
    u8"SELECT * FROM 名前順",
    u8"SELECT * FROM 会社あ",
};
// The table each INSERT adds to.
const char *const kInsertTables[] = {u8"宛名名簿", u8"会員"};
const char *const kInserts[] = {
    u8"INSERT INTO 宛名名簿 (氏名, 会社名, メモ) VALUES ('新井 翔', '株式会社か', '長いメモのテキストの続き')",
    u8"INSERT INTO 会員 (NO, 氏名, 有効) VALUES (9, '佐藤二郎', TRUE)",
};
const char *const kUpdates[] = {
    u8"UPDATE 宛名名簿 SET 会社名 = '株式会社さ', メモ = 'メモ' WHERE 氏名 = '田中 美咲'",
    u8"UPDATE 会員 SET 有効 = FALSE, 氏名 = '佐藤' WHERE 有効 = TRUE",
};
const char *const kDeletes[] = {
    u8"DELETE FROM 会員 WHERE 有効 > FALSE",
    u8"DELETE FROM 宛名名簿 WHERE NO = 3 OR 氏名 LIKE '鈴木*'",
};

void expectOwn(CException *e)
{
    if (!e->IsKindOf(RUNTIME_CLASS(ACStorageException)) && !e->IsKindOf(RUNTIME_CLASS(CFileException)) &&
        !e->IsKindOf(RUNTIME_CLASS(CNotSupportedException)) && !e->IsKindOf(RUNTIME_CLASS(CArchiveException)) &&
        !e->IsKindOf(RUNTIME_CLASS(ACDBException)) && !e->IsKindOf(RUNTIME_CLASS(ACDBSqlException)) &&
        !e->IsKindOf(RUNTIME_CLASS(COleException))) {
        std::fprintf(stderr, "unexpected %s\n", e->GetRuntimeClass()->m_lpszClassName);
        std::abort();
    }
    e->Delete();
}

void checkPools()
{
    if (ACStorageBuffer::ReferencedCount() != 0 || ACStorageInode::ReferencedCount() != 0) {
        std::fprintf(stderr, "leaked %d buffers, %d inodes\n", ACStorageBuffer::ReferencedCount(),
                     ACStorageInode::ReferencedCount());
        std::abort();
    }
}

// Runs one statement; a result set is walked with every field read.
void run(ACDBDatabaseFile &file, const std::string &sql)
{
    ACDBResultSet *rs = nullptr;
    try {
        ACDBStatementRunner runner(&file);
        rs = runner.Execute(sql.c_str());
        if (!rs)
            return;
        const int fields = rs->GetFieldCount();
        int budget = 300;
        for (rs->Move(ACDBCursor::first); !rs->IsEOF() && !rs->IsBOF() && budget > 0; rs->Move(1), --budget) {
            rs->GetRecordCount();
            for (int k = 0; k < fields; ++k) {
                COleVariant v;
                rs->GetFieldValue(k, &v);
            }
        }
    } catch (CException *e) {
        expectOwn(e);
    }
    if (rs)
        rs->Release();
}

// A fuzz-only cap: an INSERT takes the table's next number from the map's
// header, and a damaged one far past the map's entries makes every selection
// after it that many bits long (seconds a query here). Such a file is still
// queried, only not added to.
bool numbersNearMapEnd(ACDBDatabaseFile &file, const std::string &table)
{
    ACDBTableFile *t = nullptr;
    bool near = true;
    try {
        t = file.GetTableFile(table.c_str());
        // Up to the map's last written byte: its stored length may be damaged too.
        const ACStorageStream &map = t->m_map.m_stream;
        const ULONGLONG length = map.GetLength();
        const LONGLONG last = length ? map.WrittenFrom(static_cast<uint32_t>(length - 1), false) : -1;
        near = t->m_map.m_nNext <= static_cast<ULONGLONG>(last + 1) / 4 + 4096;
    } catch (CException *e) {
        expectOwn(e);
    }
    if (t)
        t->Release();
    return near;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string book = FuzzFile::load("book");
    static FuzzFile::Target target("qz_fuzz_sqlrun");
    const std::string &path = target.path();
    static bool started = (StorageStartup(40, 64), true);
    (void)started;
    static const auto convert = [](const char *const *texts, size_t n) {
        std::vector<std::string> out;
        for (size_t k = 0; k < n; ++k)
            out.push_back(sjis(texts[k]));
        return out;
    };
    static const std::vector<std::string> queries = convert(kQueries, sizeof kQueries / sizeof *kQueries);
    static const std::vector<std::string> inserts = convert(kInserts, sizeof kInserts / sizeof *kInserts);
    static const std::vector<std::string> insertTables = convert(kInsertTables, 2);
    static const std::vector<std::string> updates = convert(kUpdates, sizeof kUpdates / sizeof *kUpdates);
    static const std::vector<std::string> deletes = convert(kDeletes, sizeof kDeletes / sizeof *kDeletes);
    if (size == 0)
        return 0;

    // One buffer for every run: a fresh copy of a file this size is a new
    // mapping each time under the sanitizer's allocator.
    static std::string file;
    file.assign(book);
    FuzzFile::patch(file, data, size, 1);
    if (data[0] & 0x80)
        file.resize(file.size() - (data[size - 1] * 97u) % file.size());
    target.write(file);

    const size_t query = (data[0] & 15) % queries.size();
    const int change = data[0] >> 4 & 3;
    const bool second = (data[0] & 0x40) != 0;
    try {
        ACDBDatabaseFile db;
        db.Open(path.c_str(), TRUE, FALSE);
        if (change && (change != 1 || numbersNearMapEnd(db, insertTables[second ? 1 : 0]))) {
            const std::vector<std::string> &changes = change == 1 ? inserts : change == 2 ? updates : deletes;
            run(db, changes[second ? 1 : 0]);
        } else if (second) {
            run(db, queries[(query + 1) % queries.size()]);
        }
        run(db, queries[query]);
        db.Close();
    } catch (CException *e) {
        expectOwn(e);
    }
    checkPools();
    return 0;
}
