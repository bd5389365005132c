/*
 * Converts through the system's own tables, by way of UTF-16 on Windows and in a single iconv call
 * elsewhere. A text without a code page 932 form is reported by a non-fatal expectation, so the
 * call still returns a string.
 */
#include "tests/support/Sjis.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cstring>
#include <vector>

namespace QZTest {

std::string sjis(const char *utf8)
{
#ifdef _WIN32
    const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    std::vector<wchar_t> w(static_cast<size_t>(wide > 0 ? wide : 1));
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, w.data(), wide);
    BOOL lost = FALSE;
    const int n = WideCharToMultiByte(932, 0, w.data(), -1, nullptr, 0, nullptr, &lost);
    std::vector<char> out(static_cast<size_t>(n > 0 ? n : 1));
    WideCharToMultiByte(932, 0, w.data(), -1, out.data(), n, nullptr, &lost);
    EXPECT_FALSE(lost) << "no code page 932 form: " << utf8;
    return std::string(out.data());
#else
    iconv_t cd = iconv_open("CP932", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in(utf8);
    // A code page 932 character takes at most two bytes and comes from at least one UTF-8 byte, so
    // twice the input is room enough.
    std::vector<char> out(in.size() * 2 + 1);
    char *src = &in[0];
    size_t srcLeft = in.size();
    char *dst = out.data();
    size_t dstLeft = out.size();
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    EXPECT_NE(r, static_cast<size_t>(-1)) << "no code page 932 form: " << utf8;
    return std::string(out.data(), static_cast<size_t>(dst - out.data()));
#endif
}

} // namespace QZTest
