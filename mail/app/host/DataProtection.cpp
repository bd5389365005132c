#include "mail/app/DataProtection.h"

#include <cstdint>

// The host tree builds the library for tests and fuzzing only and holds no
// real passwords: this stands in for the system's protection with the bytes
// behind a tag and a checksum, so that a changed byte does not unprotect.

namespace {

const char tag[] = "QZHP";

uint32_t checksum(const std::string &bytes)
{
    uint32_t h = 2166136261u; // FNV-1a
    for (unsigned char c : bytes)
        h = (h ^ c) * 16777619u;
    return h;
}

std::string littleEndian(uint32_t v)
{
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    return out;
}

} // namespace

bool protectForUser(const std::string &plain, std::string &blob)
{
    blob = tag + littleEndian(checksum(plain)) + plain;
    return true;
}

bool unprotectForUser(const std::string &blob, std::string &plain)
{
    if (blob.size() < 8 || blob.compare(0, 4, tag) != 0)
        return false;
    std::string bytes = blob.substr(8);
    if (blob.substr(4, 4) != littleEndian(checksum(bytes)))
        return false;
    plain = bytes;
    return true;
}
