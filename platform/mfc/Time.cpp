/*
 * Turns a count of seconds into calendar fields and text through the C runtime, and stores it in
 * archives. Nothing is cached: the getters and both Format calls break m_time down again when
 * called, so six getters mean six conversions.
 */
#include "platform/mfc/Time.h"

#include "platform/mfc/Archive.h"

#include <cstdint>

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = dst;
    // mktime normalises fields that are out of range instead of refusing them: 31 February 2001
    // becomes 3 March 2001, and month 13 becomes January of the next year.
    const time_t r = std::mktime(&t);
    m_time = r == static_cast<time_t>(-1) ? 0 : r;
}

CTime CTime::GetCurrentTime() { return CTime(std::time(nullptr)); }

struct tm *CTime::GetLocalTm(struct tm *out) const
{
    // localtime returns storage that the runtime reuses, hence the copy into the caller's struct.
    const struct tm *t = std::localtime(&m_time);
    if (!t)
        return nullptr;
    *out = *t;
    return out;
}

struct tm *CTime::GetGmtTm(struct tm *out) const
{
    const struct tm *t = std::gmtime(&m_time);
    if (!t)
        return nullptr;
    *out = *t;
    return out;
}

namespace {
// A failed conversion leaves the struct zeroed, so the getters then answer year 1900, month 1, day
// 0.
struct tm local(time_t v)
{
    struct tm t = {};
    if (const struct tm *p = std::localtime(&v))
        t = *p;
    return t;
}
} // namespace

int CTime::GetYear() const { return local(m_time).tm_year + 1900; }
int CTime::GetMonth() const { return local(m_time).tm_mon + 1; }
int CTime::GetDay() const { return local(m_time).tm_mday; }
int CTime::GetHour() const { return local(m_time).tm_hour; }
int CTime::GetMinute() const { return local(m_time).tm_min; }
int CTime::GetSecond() const { return local(m_time).tm_sec; }
int CTime::GetDayOfWeek() const { return local(m_time).tm_wday + 1; }

namespace {
CString formatTm(const struct tm *t, LPCSTR format)
{
    if (!t || !format || !*format)
        return CString();
    char buf[512];
    // strftime returns 0 when the result does not fit in buf, which gives an empty string and not
    // a cut one.
    const size_t n = std::strftime(buf, sizeof buf, format, t);
    return CString(buf, static_cast<int>(n));
}
} // namespace

CString CTime::Format(LPCSTR format) const
{
    struct tm t;
    return formatTm(GetLocalTm(&t), format);
}

CString CTime::FormatGmt(LPCSTR format) const
{
    struct tm t;
    return formatTm(GetGmtTm(&t), format);
}

CArchive &operator<<(CArchive &ar, CTime t) { return ar << static_cast<unsigned>(static_cast<uint32_t>(t.m_time)); }

CArchive &operator>>(CArchive &ar, CTime &t)
{
    unsigned v;
    ar >> v;
    // The step through int32_t restores the sign: a stored 0xFFFFFFFF loads as -1, not as
    // 4294967295.
    t.m_time = static_cast<time_t>(static_cast<int32_t>(v));
    return ar;
}
