// Runs statements against the address-book fixture (fixtures/book.json)
// with patches from the input: a query over indexed and plain fields, LIKE
// prefixes, ORDER BY, sub-selects or stored views, its result set walked
// with every field of every record read; then INSERTs, UPDATEs or DELETEs,
// and the query again. Every failure must be one of the engine's own
// exceptions, and every buffer and inode slot must come back.
//
// Input: one byte choosing the statements (bits 0-3 the query, bits 4-5 no
// change, the INSERTs, the UPDATEs or the DELETEs, bit 6 that query and
// the next one in the list on the same open file; bit 7 also cuts the file
// short), then patches of [block, offset high, offset low, length 1-16,
// bytes]. Two queries, not every one, so that each input stays quick: every
// query still meets the cursors and caches another one has left.
#include "mail/addressdb/ACDBDatabaseFile.h"
#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/ACDBResultSet.h"
#include "mail/addressdb/ACDBSqlException.h"
#include "mail/addressdb/ACDBStatementRunner.h"
#include "mail/addressdb/storage/ACStorage.h"
#include "mail/addressdb/storage/ACStorageBuffer.h"
#include "mail/addressdb/storage/ACStorageException.h"
#include "mail/addressdb/storage/ACStorageInode.h"
#include "platform/mfc/OleVariant.h"

#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string load(const char *name)
{
    std::string out;
    const std::string path = std::string(QZ_ADDRESSDB_FIXTURES) + "/" + name + ".qsd";
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "no fixture %s\n", path.c_str());
        std::abort();
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return out;
}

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string book = load("book");
    // In memory where the machine has such a folder: the file is written
    // and reopened on every run.
    static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/qz_fuzz_sqlrun_" + std::to_string(getpid()) + ".qsd";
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
    static const std::vector<std::string> updates = convert(kUpdates, sizeof kUpdates / sizeof *kUpdates);
    static const std::vector<std::string> deletes = convert(kDeletes, sizeof kDeletes / sizeof *kDeletes);
    if (size == 0)
        return 0;

    // One buffer for every run: a fresh copy of a file this size is a new
    // mapping each time under the sanitizer's allocator.
    static std::string file;
    file.assign(book);
    size_t at = 1;
    while (at + 4 <= size) {
        const size_t block = data[at] % (file.size() / 2048);
        const size_t offset = (data[at + 1] << 8 | data[at + 2]) % 2048;
        const size_t n = 1 + data[at + 3] % 16;
        at += 4;
        for (size_t k = 0; k < n && at < size && block * 2048 + offset + k < file.size(); ++k)
            file[block * 2048 + offset + k] = static_cast<char>(data[at++]);
    }
    if (data[0] & 0x80)
        file.resize(file.size() - (data[size - 1] * 97u) % file.size());
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }

    const size_t query = (data[0] & 15) % queries.size();
    const int change = data[0] >> 4 & 3;
    const bool twoQueries = (data[0] & 0x40) != 0;
    auto runQueries = [&](ACDBDatabaseFile &db) {
        run(db, queries[query]);
        if (twoQueries)
            run(db, queries[(query + 1) % queries.size()]);
    };
    try {
        ACDBDatabaseFile db;
        db.Open(path.c_str(), TRUE, FALSE);
        runQueries(db);
        if (change) {
            const std::vector<std::string> &changes = change == 1 ? inserts : change == 2 ? updates : deletes;
            for (const std::string &s : changes)
                run(db, s);
            runQueries(db);
        }
        db.Close();
    } catch (CException *e) {
        expectOwn(e);
    }
    checkPools();
    return 0;
}
