#include "mail/app/RasBinding.h"

#include <vector>

namespace {

// The phone book's entry record of the ANSI interface, as the library
// lays it out (size 264: the size word and a name of 257 bytes, padded).
struct RasEntryNameA {
    DWORD dwSize;
    CHAR szEntryName[257];
};
static_assert(sizeof(RasEntryNameA) == 264, "RASENTRYNAMEA of the ANSI interface");

using EnumEntriesFn = DWORD(WINAPI *)(LPCSTR reserved, LPCSTR phoneBook, RasEntryNameA *entries, LPDWORD bytes,
                                      LPDWORD count);

const DWORD kBufferTooSmall = 603;

} // namespace

bool RasBinding::load()
{
    if (ras_)
        return enumEntries_ != nullptr;
    ras_ = ::LoadLibraryA("rasapi32.dll");
    if (!ras_)
        return false;
    enumEntries_ = ::GetProcAddress(ras_, "RasEnumEntriesA");
    if (!enumEntries_) {
        unload();
        return false;
    }
    return true;
}

void RasBinding::unload()
{
    if (ras_)
        ::FreeLibrary(ras_);
    ras_ = nullptr;
    enumEntries_ = nullptr;
}

bool RasBinding::listEntries(QZ::Array<QZ::String> &out)
{
    if (!enumEntries_)
        return false;
    auto enumEntries = reinterpret_cast<EnumEntriesFn>(reinterpret_cast<void (*)()>(enumEntries_));
    std::vector<RasEntryNameA> entries(1);
    for (int attempt = 0; attempt < 4; ++attempt) {
        entries[0].dwSize = sizeof(RasEntryNameA);
        DWORD bytes = static_cast<DWORD>(entries.size() * sizeof(RasEntryNameA));
        DWORD count = 0;
        const DWORD result = enumEntries(nullptr, nullptr, entries.data(), &bytes, &count);
        if (result == kBufferTooSmall) {
            entries.resize(bytes / sizeof(RasEntryNameA) + 1);
            continue;
        }
        if (result != 0)
            return false;
        // The count is the library's: never more than the buffer holds.
        if (count > entries.size())
            count = static_cast<DWORD>(entries.size());
        for (DWORD i = 0; i < count; ++i) {
            entries[i].szEntryName[sizeof entries[i].szEntryName - 1] = '\0';
            out.append(QZ::String(entries[i].szEntryName));
        }
        return true;
    }
    return false;
}
