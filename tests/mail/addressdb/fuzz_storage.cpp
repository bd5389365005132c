// Opens, walks and writes storage files made from a formatter fixture with
// patches from the input: every failure must be one of the storage layer's
// own exceptions, and every buffer and inode slot must come back.
//
// Input: one byte choosing the fixture (bits 0-2) and what is done with it
// (bits 3-6; bit 7: also cut the file short), then patches of [block,
// offset high, offset low, length 1-16, bytes]. One use of the file per
// input, so that each input stays quick; over the runs every use meets
// every fixture. The first six fixtures are walked whole, given a new
// stream, or have their ":T" folder used as a table (its record and value
// files) or as an index (scans, then 5 or 40 keys in and half of them out).
// The address-book fixture is opened as a database: one table's schema,
// table file and every field of its records, or one stored view; the last
// choice replaces one table's "Schema" stream by the rest of the input
// instead of patching blocks.
#include "mail/addressdb/ACDBDatabaseFile.h"
#include "mail/addressdb/ACDBException.h"
#include "mail/addressdb/ACDBFixRecord.h"
#include "mail/addressdb/ACDBIndex.h"
#include "mail/addressdb/ACDBQuery.h"
#include "mail/addressdb/ACDBResultSet.h"
#include "mail/addressdb/ACDBSchema.h"
#include "mail/addressdb/ACDBSelection.h"
#include "mail/addressdb/ACDBSqlException.h"
#include "mail/addressdb/ACDBTableFile.h"
#include "mail/addressdb/ACDBVarRecord.h"
#include "mail/addressdb/storage/ACStorageBuffer.h"
#include "mail/addressdb/storage/ACStorageException.h"
#include "mail/addressdb/storage/ACStorageInode.h"
#include "platform/mfc/OleVariant.h"
#include "tests/mail/addressdb/FuzzFile.h"
#include "tests/mail/addressdb/StorageWalk.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void expectOwn(CException *e)
{
    // A number without a value is the one database error the storage and
    // table layers raise; a stored view over a crafted schema may also miss
    // its fields, compare values of other types or fail in a sub-select.
    const auto *db = dynamic_cast<ACDBException *>(e);
    const DWORD code = db ? db->GetCode() : 0;
    if (!e->IsKindOf(RUNTIME_CLASS(ACStorageException)) && !e->IsKindOf(RUNTIME_CLASS(CFileException)) &&
        !e->IsKindOf(RUNTIME_CLASS(CNotSupportedException)) && !e->IsKindOf(RUNTIME_CLASS(CArchiveException)) &&
        !e->IsKindOf(RUNTIME_CLASS(ACDBSqlException)) &&
        !(db && (code == ACDB_E_FALLBACK || code == ACDB_E_NOT_ONE_TABLE || code == ACDB_E_FIELD_NOT_FOUND ||
                 code == ACDB_E_TYPE_MISMATCH || code == ACDB_E_NO_CURRENT ||
                 (code >= 0x800A0C39 && code <= 0x800A0C49)))) {
        std::fprintf(stderr, "unexpected %s %lx\n", e->GetRuntimeClass()->m_lpszClassName,
                     static_cast<unsigned long>(code));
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

// Every record, map entry and value of the table folder, then changes.
void useTable(ACStorage &storage)
{
    ACStorageFolder folder;
    folder.Open(storage, ":T");
    ACDBFixRecordFile rows;
    rows.Open(folder, "RecordData");
    ACDBFixRecord r;
    r.Attach(&rows);
    const UINT count = rows.m_header.recordCount < 64 ? rows.m_header.recordCount : 64;
    for (UINT n = 1; n <= count; ++n) {
        r.Read(n);
        UINT at = 0;
        r.GetText(at, rows.GetRecordSize() - 1);
    }
    for (int k = 0; k < 3; ++k)
        r.New();
    r.Write(0);
    if (count)
        rows.FreeRecord(1);
    rows.Close();

    ACDBVarRecordFile blobs;
    blobs.Open(folder, "BlobData", "BlobMap");
    for (DWORD n = 0; n < 8; ++n) {
        try {
            CByteArray bytes;
            blobs.Get(n, bytes);
        } catch (CException *e) {
            expectOwn(e);
        }
    }
    blobs.Put(1, "replaced", 8);
    blobs.Delete(2);
    blobs.Put(0, "appended value", 14);
    blobs.Close();
}

class Count : public ACDBSelection {
public:
    void Add(int) override { ++n; }
    long n = 0;
};

// Scans of every index, then `keys` keys into one of two (whole numbers or
// texts of two lengths) and half of them out.
void useIndex(ACStorage &storage, bool texts, int32_t keys)
{
    ACStorageFolder folder;
    folder.Open(storage, ":T");
    ACDBIndex ix;
    ix.Open(folder);
    Count all;
    for (UINT n = 1; n <= 7; ++n) {
        try {
            ix.Scan(n, nullptr, nullptr, 0, all);
        } catch (CException *e) {
            expectOwn(e);
        }
    }
    const int32_t lo = 30, hi = 900;
    const ACDBIndexKey low = ACDBIndexKey::FromRaw(ACDBKeyLong, &lo), high = ACDBIndexKey::FromRaw(ACDBKeyLong, &hi);
    ix.Scan(6, &low, &high, ACDBIndex::lowInclusive | ACDBIndex::highExclusive, all);
    for (int32_t k = 0; k < keys; ++k) {
        if (texts)
            ix.InsertKey(7, k % 2 ? "abcdefghijklmnopq" : "abc", static_cast<DWORD>(k + 1), ACDBKeyText);
        else
            ix.InsertKey(6, &k, static_cast<DWORD>(k % 5 + 1), ACDBKeyLong);
    }
    for (int32_t k = 0; k < keys; k += 2) {
        if (texts)
            ix.DeleteKey(7, "abc", static_cast<DWORD>(k + 1), ACDBKeyText);
        else
            ix.DeleteKey(6, &k, static_cast<DWORD>(k % 5 + 1), ACDBKeyLong);
    }
    ix.Close();
}

// The tables and views of the address-book fixture (code page 932 names).
const char *const kBookTables[] = {
    "\x95\xAA\x97\xDE\x83\x7D\x83\x58\x83\x5E", "\x95\xAA\x97\xDE", "\x88\xB6\x96\xBC\x96\xBC\x95\xEB",
    "\x95\xE0\x8D\x73", "\x8B\xF3", "\x94\xC5\x32", "\x90\x94\x89\xF3", "\x96\xBC\x89\xF3", "\x8C\xAE\x89\xF3"};
const char *const kBookViews[] = {"\x89\xEF\x8E\xD0\x82\xA0", "\x91\x53\x8D\xED\x8F\x9C", "\x97\xD6"};

// Every field of every record (up to a bound) of a table, as values.
void readEveryField(ACDBDatabaseFile &file, const char *name)
{
    ACDBResultSet *rs = nullptr;
    try {
        rs = file.OpenResultSet(name, 0);
        const int fields = rs ? rs->GetFieldCount() : 0;
        int budget = 300;
        for (; rs && !rs->IsEOF() && !rs->IsBOF() && budget > 0; rs->Move(1), --budget)
            for (int k = 0; k < fields; ++k) {
                COleVariant v;
                rs->GetFieldValue(k, &v);
            }
    } catch (CException *e) {
        expectOwn(e);
    }
    if (rs)
        rs->Release();
}

// One table of the book (its schema with the field lookups a dialog makes,
// its table file and every field of its records) or one stored view: `item`
// counts the tables, then the views.
void useDatabase(const std::string &path, size_t item)
{
    const size_t tables = sizeof kBookTables / sizeof *kBookTables;
    ACDBDatabaseFile file;
    file.Open(path.c_str(), FALSE, TRUE);
    if (item < tables) {
        const char *name = kBookTables[item];
        try {
            ACDBSchema *schema = file.GetSchema(name);
            for (int k = 0; k < schema->GetFieldCount(); ++k) {
                ACDBFieldInfo info;
                schema->GetFieldInfo(k, info);
                schema->FindIndexForField(info.m_strName);
            }
            schema->Release();
            ACDBTableFile *table = file.GetTableFile(name);
            table->GetRecordCount();
            table->Release();
        } catch (CException *e) {
            expectOwn(e);
        }
        readEveryField(file, name);
    } else {
        try {
            const char *name = kBookViews[(item - tables) % (sizeof kBookViews / sizeof *kBookViews)];
            file.GetQuery(name)->Release();
            if (ACDBResultSet *rs = file.OpenResultSet(name, 0))
                rs->Release();
        } catch (CException *e) {
            expectOwn(e);
        }
    }
    file.Close();
}

// The book with the schema of the address table replaced by `bytes`.
void replaceSchema(const std::string &path, const uint8_t *bytes, size_t n)
{
    ACStorage storage;
    storage.Open(path.c_str(), CFile::modeReadWrite | CFile::shareExclusive);
    ACStorageStream s;
    s.Open(storage, ":Tables:\x88\xB6\x96\xBC\x96\xBC\x95\xEB:Schema", CFile::modeReadWrite);
    s.Write(bytes, static_cast<UINT>(n));
    s.Close();
    storage.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string bases[] = {FuzzFile::load("tree"),  FuzzFile::load("slots"), FuzzFile::load("many"),
                                        FuzzFile::load("empty"), FuzzFile::load("table"), FuzzFile::load("index"),
                                        FuzzFile::load("book")};
    static FuzzFile::Target target("qz_fuzz_storage");
    const std::string &path = target.path();
    static bool started = (StorageStartup(40, 64), true);
    (void)started;
    if (size == 0)
        return 0;

    const int choice = data[0] % 8;
    const bool schemaOnly = choice == 7;
    // One buffer for every run: a fresh copy of a file this size is a new
    // mapping each time under the sanitizer's allocator.
    static std::string file;
    file.assign(bases[schemaOnly ? 6 : choice]);
    const bool cut = (data[0] & 0x80) && !schemaOnly;
    if (!schemaOnly)
        FuzzFile::patch(file, data, size, 1);
    if (cut)
        file.resize(file.size() - (data[size - 1] * 97u) % file.size());
    target.write(file);

    const int use = data[0] >> 3 & 15;
    if (schemaOnly) {
        // The stream keeps its length: the input overwrites its start.
        try {
            replaceSchema(path, data + 1, size - 1);
        } catch (CException *e) {
            expectOwn(e);
        }
        checkPools();
    }
    if (choice >= 6) {
        // Twelve items: the nine tables, then the three views.
        try {
            useDatabase(path, static_cast<size_t>(use) % 12);
        } catch (CException *e) {
            expectOwn(e);
        }
        checkPools();
        return 0;
    }
    try {
        // The walk only reads; every other use changes the file.
        ACStorage storage;
        storage.Open(path.c_str(),
                     use & 3 ? CFile::modeReadWrite | CFile::shareExclusive : CFile::modeRead | CFile::shareDenyNone);
        switch (use & 3) {
        case 0: {
            std::set<uint16_t> road{1};
            int budget = 4000;
            StorageWalk::list(storage, 1, "", road, nullptr, budget);
            break;
        }
        case 1: {
            ACStorageStream s;
            s.Open(storage, ":F:fz", CFile::modeCreate | CFile::modeReadWrite);
            const std::string bytes(3000, 'q');
            s.Seek(2000, CFile::begin);
            s.Write(bytes.data(), static_cast<UINT>(bytes.size()));
            s.Close();
            break;
        }
        case 2:
            useTable(storage);
            break;
        default:
            useIndex(storage, (use & 4) != 0, use & 8 ? 40 : 5);
            break;
        }
        storage.Close();
    } catch (CException *e) {
        expectOwn(e);
    }
    checkPools();
    return 0;
}
