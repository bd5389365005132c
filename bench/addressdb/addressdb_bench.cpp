// Timings of the address-book engine on a synthetic book (made by
// tools/storagefile.py), each beside a plain sequential read of the file's
// bytes measured in the same run:
//   the list fill of the address-book dialog (three tables opened by name,
//   their field infos, every record's texts through record sets);
//   a WHERE on an indexed field against the same kind of WHERE as a full scan;
//   ORDER BY over every record, arriving in random and in presorted order.
// Usage: addressdb_bench BOOK.qsd
#include "mail/addressdb/ACDBDatabase.h"
#include "mail/addressdb/ACDBDatabaseFile.h"
#include "mail/addressdb/ACDBResultSet.h"
#include "mail/addressdb/ACDBStatementRunner.h"
#include "platform/mfc/OleVariant.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

double millis(const std::function<void()> &f, int runs)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

CString text(const VARIANT &v)
{
    if (v.vt == VT_BSTR)
        return CString(reinterpret_cast<const char *>(v.bstrVal), static_cast<int>(SysStringByteLen(v.bstrVal)));
    if (v.vt == VT_I4) {
        CString s;
        s.Format("%ld", static_cast<long>(v.lVal));
        return s;
    }
    return CString();
}

// One table read as the address-book dialog reads it: the wanted fields
// found by name among the field infos, then every record's texts.
size_t readTable(ACDBDatabase &db, const char *table, const std::vector<const char *> &names)
{
    ACDBTableDef def(&db);
    def.Open(table);
    std::vector<int> columns(names.size(), -1);
    for (int i = 0; i < def.GetFieldCount(); ++i) {
        ACDBFieldInfo info;
        def.GetFieldInfo(i, info);
        for (size_t k = 0; k < names.size(); ++k)
            if (info.m_strName.Compare(names[k]) == 0)
                columns[k] = i;
    }
    ACDBRecordset rs(&db);
    rs.Open(&def, 1, 0);
    size_t bytes = 0;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        for (int c : columns) {
            COleVariant v;
            rs.GetFieldValue(c, &v);
            bytes += static_cast<size_t>(text(v).GetLength());
        }
    }
    return bytes;
}

size_t countOf(ACDBDatabase &db, const std::string &sql)
{
    ACDBStatementRunner runner(db.m_pFile);
    ACDBResultSet *rs = runner.Execute(sql.c_str());
    size_t n = 0;
    for (; rs && !rs->IsEOF(); rs->Move(1))
        ++n;
    if (rs)
        rs->Release();
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: addressdb_bench BOOK.qsd\n");
        return 2;
    }
    const char *path = argv[1];
    try {
        // The reference: every byte of the file read in order.
        std::vector<char> buffer(1 << 16);
        size_t fileBytes = 0;
        const double readMs = millis([&] {
            fileBytes = 0;
            FILE *f = std::fopen(path, "rb");
            if (!f)
                throw std::runtime_error("cannot open the book");
            size_t n;
            while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0)
                fileBytes += n;
            std::fclose(f);
        }, 5);
        std::printf("sequential read of %zu bytes: %.2f ms\n", fileBytes, readMs);

        size_t textBytes = 0;
        const double fillMs = millis([&] {
            ACDBDatabase db;
            db.Open(path, FALSE, TRUE);
            textBytes = readTable(db, "分類マスタ", {"GroupID", "名前"});
            textBytes += readTable(db, "分類", {"NO", "GroupID"});
            textBytes += readTable(db, "宛名名簿", {"NO", "氏名", "会社名", "電子ﾒｰﾙ", "会社電子ﾒｰﾙ"});
        }, 3);
        std::printf("list fill (three tables, %zu text bytes): %.2f ms (%.1f x the sequential read; target < 1000 ms)\n",
                    textBytes, fillMs, fillMs / readMs);

        ACDBDatabase db;
        db.Open(path, FALSE, TRUE);
        struct Query {
            const char *what;
            std::string sql;
        } queries[] = {
            {"WHERE on an indexed field", "SELECT * FROM 宛名名簿 WHERE NO = 5000"},
            {"WHERE as a full scan", "SELECT * FROM 宛名名簿 WHERE フリガナ = 'ﾌﾘｶﾞﾅ5000'"},
            {"ORDER BY, random order", "SELECT * FROM 宛名名簿 ORDER BY 氏名"},
            {"ORDER BY, presorted", "SELECT * FROM 宛名名簿 ORDER BY NO"},
        };
        for (const Query &q : queries) {
            size_t n = 0;
            const double ms = millis([&] { n = countOf(db, q.sql); }, 3);
            std::printf("%s (%zu records): %.2f ms (%.1f x the sequential read)\n", q.what, n, ms, ms / readMs);
        }
    } catch (CException *e) {
        char message[256] = "";
        e->GetErrorMessage(message, sizeof message);
        std::fprintf(stderr, "addressdb_bench: %s %s\n", e->GetRuntimeClass()->m_lpszClassName, message);
        e->Delete();
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "addressdb_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
