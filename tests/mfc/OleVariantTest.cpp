// OLE values as the database engine uses them. The same cases run against
// oleaut32 (Windows tree, under Wine) and against the class library's own
// subset (host tree), so that the subset answers as the system does.
#include "platform/mfc/OleVariant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Takes the length in bytes, so odd lengths and embedded zeros are kept, which a conversion by
// 16-bit units would lose.
std::string bytesOf(BSTR s) { return std::string(reinterpret_cast<const char *>(s), SysStringByteLen(s)); }

TEST(OleVariant, ByteLengthStringsKeepTheirBytes)
{
    // The literal is split because a, b and c are hex digits and would otherwise be read as part
    // of the last escape. Four bytes and three letters make 7.
    BSTR s = SysAllocStringByteLen("\x8d\xb2\x93\xa1" "abc", 7);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringByteLen(s), 7u);
    // Seven bytes hold three whole units; the odd last byte is not counted.
    EXPECT_EQ(SysStringLen(s), 3u); // whole 16-bit units
    EXPECT_EQ(bytesOf(s), "\x8d\xb2\x93\xa1" "abc");
    EXPECT_EQ(reinterpret_cast<const char *>(s)[7], '\0');
    SysFreeString(s);
    // With no source the contents are unspecified, so only the length is checked.
    BSTR zeros = SysAllocStringByteLen(nullptr, 3);
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(SysStringByteLen(zeros), 3u);
    SysFreeString(zeros);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);
}

TEST(OleVariant, CopiesAreDeepAndClearingEmpties)
{
    COleVariant text("abc");
    COleVariant copy(text);
    ASSERT_EQ(copy.vt, VT_BSTR);
    // Each variant frees its own string when destroyed, so two of them must not share one pointer.
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_EQ(bytesOf(copy.bstrVal), "abc");
    CByteArray bytes;
    bytes.SetSize(10);
    for (int i = 0; i < 10; ++i)
        bytes[i] = static_cast<BYTE>(i * 3);
    COleVariant array(bytes);
    COleVariant arrayCopy;
    arrayCopy = array;
    ASSERT_EQ(arrayCopy.vt, VT_ARRAY | VT_UI1);
    EXPECT_NE(arrayCopy.parray, array.parray);
    LONG lo = -1, hi = -1;
    // Dimensions are numbered from 1, so asking this vector for dimension 2 below gives
    // DISP_E_BADINDEX.
    EXPECT_EQ(SafeArrayGetLBound(arrayCopy.parray, 1, &lo), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(arrayCopy.parray, 1, &hi), S_OK);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 9);
    void *data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(arrayCopy.parray, &data), S_OK);
    EXPECT_EQ(static_cast<BYTE *>(data)[9], 27);
    // Access locks the array. It has to be released before Clear, since a locked array cannot be
    // destroyed.
    EXPECT_EQ(SafeArrayUnaccessData(arrayCopy.parray), S_OK);
    EXPECT_EQ(SafeArrayGetLBound(arrayCopy.parray, 2, &lo), DISP_E_BADINDEX);
    arrayCopy.Clear();
    EXPECT_EQ(arrayCopy.vt, VT_EMPTY);
    COleVariant number(static_cast<long>(-5));
    // Assignment replaces the type along with the value: the number becomes a string.
    number = text;
    EXPECT_EQ(number.vt, VT_BSTR);
    EXPECT_EQ(VariantClear(&number), S_OK);
    EXPECT_EQ(number.vt, VT_EMPTY);
}

TEST(OleVariant, AnArrayInUseIsNotDestroyed)
{
    // A vector of no elements has its upper bound one below the lower: 0 + 0 - 1 = -1.
    SAFEARRAY *a = SafeArrayCreateVector(VT_UI1, 0, 0);
    ASSERT_NE(a, nullptr);
    LONG lo = 1, hi = 1;
    SafeArrayGetLBound(a, 1, &lo);
    SafeArrayGetUBound(a, 1, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, -1); // empty
    void *data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(a, &data), S_OK);
    // Destroying fails while the data is accessed and must leave the array intact, as the same
    // call succeeds once access ends.
    EXPECT_EQ(SafeArrayDestroy(a), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(a), S_OK);
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);
}

TEST(OleVariant, DatePartsAndInvalidDates)
{
    // The whole part counts days from 30 December 1899 and the fraction is the time of day, taken
    // as positive even for negative values: -1.25 is one day back, 29 December, plus a quarter
    // day, 06:00.
    const struct {
        DATE dt;
        int y, m, d, h, mi, s;
    } cases[] = {
        {0.0, 1899, 12, 30, 0, 0, 0},      {36526.5, 2000, 1, 1, 12, 0, 0}, {-1.25, 1899, 12, 29, 6, 0, 0},
        {2.0 + 1.0 / 86400, 1900, 1, 1, 0, 0, 1}, {59.0, 1900, 2, 27, 0, 0, 0}, {2958465.0, 9999, 12, 31, 0, 0, 0},
    };
    for (const auto &c : cases) {
        const COleDateTime t(c.dt);
        EXPECT_EQ(t.GetYear(), c.y) << c.dt;
        EXPECT_EQ(t.GetMonth(), c.m) << c.dt;
        EXPECT_EQ(t.GetDay(), c.d) << c.dt;
        EXPECT_EQ(t.GetHour(), c.h) << c.dt;
        EXPECT_EQ(t.GetMinute(), c.mi) << c.dt;
        EXPECT_EQ(t.GetSecond(), c.s) << c.dt;
        const COleDateTime made(c.y, c.m, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(made.m_status, COleDateTime::valid);
        // One second is about 1.2e-5 days, so the tolerance absorbs rounding but not a wrong
        // second.
        EXPECT_NEAR(made.m_dt, c.dt, 1e-9) << c.dt;
    }
    EXPECT_EQ(COleDateTime(2000, 13, 1, 0, 0, 0).m_status, COleDateTime::invalid);
    // 1e7 lies beyond 2958465, the last day of 9999, and the parts of an invalid date read as -1.
    EXPECT_EQ(COleDateTime(1e7).GetYear(), -1);
}

} // namespace
