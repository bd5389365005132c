/*
 * Reads whole fixture files and builds little-endian byte strings; appends return the object, so
 * calls chain.
 */
#include "tests/mail/skin/SkinFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace SkinTest {

std::string fixture(const std::string &name)
{
    std::string path = std::string(QZ_SKIN_FIXTURES) + "/" + name;
#ifdef _WIN32
    // Wine maps the Unix root to drive Z:.
    for (char &c : path)
        if (c == '/')
            c = '\\';
    path = "Z:" + path;
#endif
    std::ifstream in(path, std::ios::binary);
    // Not fatal: after a failed open the test goes on with an empty string.
    EXPECT_TRUE(in.good()) << path;
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

Bytes &Bytes::u8(uint8_t v)
{
    data_.push_back(static_cast<char>(v));
    return *this;
}

Bytes &Bytes::u16(uint16_t v)
{
    u8(static_cast<uint8_t>(v));
    return u8(static_cast<uint8_t>(v >> 8));
}

Bytes &Bytes::u32(uint32_t v)
{
    // Low half first: 0x01020304 becomes 04 03 02 01.
    u16(static_cast<uint16_t>(v));
    return u16(static_cast<uint16_t>(v >> 16));
}

Bytes &Bytes::raw(const std::string &s)
{
    data_ += s;
    return *this;
}

Bytes &Bytes::str(const std::string &s)
{
    // An empty string is a bare zero length with no NUL; "ab" gives 03 00 00 00 61 62 00.
    if (s.empty())
        return u32(0);
    u32(static_cast<uint32_t>(s.size() + 1));
    data_ += s;
    return u8(0);
}

} // namespace SkinTest
