#pragma once
// Walks a whole storage file: every folder entry and every stream's content
// block by block, in the listing form of tools/storagefile.py. Shared by the
// storage driver program and the fuzz target.
#include "mail/addressdb/storage/ACStorage.h"
#include "mail/addressdb/storage/ACStorageDevice.h"
#include "mail/addressdb/storage/ACStorageFolder.h"
#include "mail/addressdb/storage/ACStorageInode.h"
#include "mail/addressdb/storage/ACStorageStream.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace StorageWalk {

inline std::string hex(const std::string &s)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Lists a folder's entries and, for streams, their content block by block;
// a folder already on the road is not entered again. With no `out` nothing
// is formatted, and after a stream's first hole (read, so that its refusal
// is met) the further holes are found by the block map alone instead of a
// thrown end-of-file each: a sparse stream costs what a dense one does.
inline void list(ACStorage &storage, uint16_t folderNumber, const std::string &path, std::set<uint16_t> &road, FILE *out,
          int &budget)
{
    ACStorageDevice *device = storage.GetDevice();
    std::vector<std::pair<std::string, uint16_t>> entries;
    {
        ACStorageInodeRef folder(ACStorageInode::GetInode(device, folderNumber));
        ACStorageIterator it(folder.Get());
        while (it.Next())
            if (it.GetInodeNumber() != 0)
                entries.emplace_back(std::string(it.GetName()), it.GetInodeNumber());
        it.End();
        folder.Release();
    }
    for (const auto &[name, number] : entries) {
        if (--budget < 0)
            return;
        const std::string childPath = path + ":" + name;
        ACStorageInodeRef child(ACStorageInode::GetInode(device, number));
        const ACStorageInodeRecord rec = child->m_inode;
        child.Release();
        const bool isFolder = (rec.mode & 0xF000) == 0x4000;
        if (out)
            std::fprintf(out, "%s %s mode=%04x links=%u size=%lu\n", isFolder ? "folder" : "stream",
                         hex(childPath).c_str(), rec.mode, rec.links, static_cast<unsigned long>(rec.size));
        if (isFolder) {
            if (road.insert(number).second) {
                list(storage, number, childPath, road, out, budget);
                road.erase(number);
            }
            continue;
        }
        ACStorageStream s;
        s.Open(storage, childPath.c_str(), CFile::modeRead);
        const uint32_t size = static_cast<uint32_t>(s.GetLength());
        ACStorageInodeRef map(out ? nullptr : ACStorageInode::GetInode(device, number));
        bool holeRead = false;
        // Bounded: a crafted size may claim far more than the file holds.
        for (uint32_t i = 0; static_cast<uint64_t>(i) * 2048 < size && budget > 0; ++i, --budget) {
            if (holeRead && map->MapBlock(i * 2048) == 0)
                continue;
            s.Seek(static_cast<LONGLONG>(i) * 2048, CFile::begin);
            char buf[2048];
            try {
                const UINT n = s.Read(buf, sizeof buf);
                if (out)
                    std::fprintf(out, "block %u %s\n", i, hex(std::string(buf, n)).c_str());
            } catch (CFileException *e) {
                if (e->m_cause != CFileException::endOfFile)
                    throw;
                e->Delete();
                holeRead = !out;
                if (out)
                    std::fprintf(out, "block %u hole\n", i);
            }
        }
        s.Close();
        if (map.Get())
            map.Release();
    }
}

} // namespace StorageWalk
