// The code page 932 lead-byte table against the system's own answer for code
// page 932 (under Wine, its own tables), and on the host against the ranges
// of the code page.
#include "framework/core/Sjis.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

TEST(Sjis, LeadBytes)
{
    int leads = 0;
    for (int c = 0; c < 256; ++c) {
        const bool lead = QZ::isSjisLeadByte(static_cast<unsigned char>(c));
        leads += lead;
#ifdef _WIN32
        EXPECT_EQ(lead, IsDBCSLeadByteEx(932, static_cast<BYTE>(c)) != 0) << c;
#else
        EXPECT_EQ(lead, (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) << c;
#endif
    }
    EXPECT_EQ(leads, 31 + 29);
}
