// A command-line face of the storage layer for the script checks: it lists
// a storage file in the same form as tools/storagefile.py (so that the two
// readers can be compared), writes streams on command, and walks mutated
// files in bulk (the storage fuzz check under Wine).
//   storage_driver dump FILE
//   storage_driver write FILE PATH|SEED|OFFSET|LENGTH ...
//   storage_driver walk FILE ...
//   storage_driver table FILE     (the fixed changes the round trip expects)
//   storage_driver index FILE     (the same for the index streams)
#include "mail/addressdb/ACDBFixRecord.h"
#include "mail/addressdb/ACDBIndex.h"
#include "mail/addressdb/ACDBVarRecord.h"
#include "mail/addressdb/storage/ACStorage.h"
#include "mail/addressdb/storage/ACStorageDevice.h"
#include "mail/addressdb/storage/ACStorageException.h"
#include "mail/addressdb/storage/ACStorageFolder.h"
#include "mail/addressdb/storage/ACStorageInode.h"
#include "mail/addressdb/storage/ACStorageStream.h"
#include "tests/mail/addressdb/StorageWalk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string describe(CException *e)
{
    char text[400];
    if (auto *s = dynamic_cast<ACStorageException *>(e)) {
        std::snprintf(text, sizeof text, "storage %d", s->m_nCode);
    } else if (auto *f = dynamic_cast<CFileException *>(e)) {
        std::snprintf(text, sizeof text, "file %d", f->m_cause);
    } else if (dynamic_cast<CNotSupportedException *>(e)) {
        std::snprintf(text, sizeof text, "notsupported");
    } else {
        std::snprintf(text, sizeof text, "other");
    }
    e->Delete();
    return text;
}

int dump(const char *file, FILE *out, int budget)
{
    ACStorage storage;
    storage.Open(file, CFile::modeRead | CFile::shareDenyNone);
    std::set<uint16_t> road{1};
    StorageWalk::list(storage, 1, "", road, out, budget);
    storage.Close();
    return 0;
}

std::string pattern(int seed, uint32_t length)
{
    std::string s(length, '\0');
    for (uint32_t i = 0; i < length; ++i)
        s[i] = static_cast<char>((seed * 7 + i * 13 + (i >> 8)) & 0xFF);
    return s;
}

int write(const char *file, int argc, char **argv)
{
    ACStorage storage;
    storage.Open(file, CFile::modeReadWrite | CFile::shareExclusive);
    for (int k = 0; k < argc; ++k) {
        char path[300];
        int seed = 0;
        unsigned long offset = 0, length = 0;
        if (std::sscanf(argv[k], "%299[^|]|%d|%lu|%lu", path, &seed, &offset, &length) != 4) {
            std::fprintf(stderr, "bad command %s\n", argv[k]);
            return 2;
        }
        ACStorageStream s;
        s.Open(storage, path, CFile::modeCreate | CFile::modeReadWrite);
        s.Seek(static_cast<LONGLONG>(offset), CFile::begin);
        const std::string data = pattern(seed, static_cast<uint32_t>(length));
        s.Write(data.data(), static_cast<UINT>(data.size()));
        s.Close();
    }
    storage.Close();
    return 0;
}

// Changes to the table folder ":T" that storage_check.py checks with its
// own reader.
int table(const char *file)
{
    ACStorage storage;
    storage.Open(file, CFile::modeReadWrite | CFile::shareExclusive);
    {
        ACStorageFolder folder;
        folder.Open(storage, ":T");
        ACDBVarRecordFile blobs;
        blobs.Open(folder, "BlobData", "BlobMap");
        const std::string a = pattern(31, 40), b = pattern(32, 3000), c = pattern(33, 17);
        blobs.Put(1, a.data(), static_cast<UINT>(a.size()));
        blobs.Put(0, b.data(), static_cast<UINT>(b.size()));
        blobs.Delete(2);
        blobs.Put(3, c.data(), static_cast<UINT>(c.size()));
        blobs.Close();

        ACDBFixRecordFile rows;
        rows.Open(folder, "RecordData");
        ACDBFixRecord r;
        r.Attach(&rows);
        r.New();
        r.New();
        r.New();
        UINT at = 0;
        r.PutText(at, 12, "five");
        r.Write(0);
        rows.FreeRecord(1);
        rows.Close();
    }
    storage.Close();
    return 0;
}

// Keys put into and taken out of the index fixture's trees; storage_check.py
// computes the same.
int index(const char *file)
{
    ACStorage storage;
    storage.Open(file, CFile::modeReadWrite | CFile::shareExclusive);
    {
        ACStorageFolder folder;
        folder.Open(storage, ":T");
        ACDBIndex ix;
        ix.Open(folder);
        for (int k = 0; k < 400; ++k) {
            const int32_t key = (k * 37) % 500;
            ix.InsertKey(3, &key, static_cast<DWORD>(k % 7 + 1));
        }
        for (int k = 0; k < 100; ++k) {
            const int32_t key = (k * 37) % 500;
            ix.DeleteKey(3, &key, static_cast<DWORD>(k % 7 + 1));
        }
        for (int k = 0; k < 200; ++k) {
            char name[40];
            std::snprintf(name, sizeof name, k % 2 ? "name%03d" : "name-with-long-%03d", (k * 53) % 200);
            ix.InsertKey(5, name, static_cast<DWORD>(k + 1));
        }
        ix.Close();
    }
    storage.Close();
    return 0;
}

// Reads a mutated file, then writes to it: every failure must be one of the
// layer's own exceptions.
void walkOne(const char *file)
{
    FILE *sink = std::fopen("NUL", "w");
    try {
        dump(file, sink ? sink : stdout, 20000);
        std::printf("read ok\n");
    } catch (CException *e) {
        std::printf("read %s\n", describe(e).c_str());
    }
    try {
        ACStorage storage;
        storage.Open(file, CFile::modeReadWrite | CFile::shareExclusive);
        {
            ACStorageStream s;
            s.Open(storage, ":walk", CFile::modeCreate | CFile::modeReadWrite);
            const std::string data = pattern(3, 5000);
            s.Write(data.data(), static_cast<UINT>(data.size()));
            s.Seek(0, CFile::begin);
            char buf[100];
            s.Read(buf, sizeof buf);
            s.Close();
        }
        storage.Close();
        std::printf("write ok\n");
    } catch (CException *e) {
        std::printf("write %s\n", describe(e).c_str());
    }
    if (sink)
        std::fclose(sink);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    StorageStartup(40, 64);
    int rc = 0;
    const std::string mode = argv[1];
    try {
        if (mode == "dump")
            rc = dump(argv[2], stdout, 1 << 30);
        else if (mode == "write")
            rc = write(argv[2], argc - 3, argv + 3);
        else if (mode == "index")
            rc = index(argv[2]);
        else if (mode == "table")
            rc = table(argv[2]);
        else if (mode == "walk")
            for (int k = 2; k < argc; ++k)
                walkOne(argv[k]);
        else
            rc = 2;
    } catch (CException *e) {
        std::printf("error %s\n", describe(e).c_str());
        rc = 1;
    }
    StorageShutdown();
    return rc;
}
