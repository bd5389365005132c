// OLE dates made from and split into their parts (host tree), by the rules
// of oleaut32's conversions: years 100 to 9999, the integer part the day
// (counted from 30 December 1899, toward zero), the fraction's magnitude the
// time of that day, rounded to the second.
#include "platform/mfc/OleVariant.h"

#include <cmath>

namespace {

constexpr long long kFirstDay = -657434; // 1 January 100
constexpr long long kLastDay = 2958465;  // 31 December 9999
constexpr long long kDaysTo1970 = 25569;

// Days since 1 January 1970 of a civil date, and back (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts the leap day at the end of a year: January and
    // February belong to the year before.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and the last term moves day 0 from 1 March of year 0 to 1
    // January 1970. 30 December 1899 gives -25569, so adding kDaysTo1970 makes it OLE day 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of daysFromCivil, over the same years starting in March.
void civilFromDays(long long z, int &y, int &m, int &d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March: 0 to 9 are March to December, 10 and 11 January and February,
    // for which the year goes up by one again below.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

// m must be 1 to 12, as it indexes the table.
int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

struct Parts {
    int year, month, day, hour, minute, second;
};

bool split(double dt, Parts &p)
{
    // Written as a negation so that a NaN, which fails both comparisons, is refused before it is
    // converted to an integer.
    if (!(dt > kFirstDay - 1 && dt < kLastDay + 1))
        return false;
    // The cast cuts toward zero and the fraction counts forward by magnitude: -1.25 is day -1 at
    // 06:00, that is 29 December 1899, 06:00.
    long long day = static_cast<long long>(dt);
    long long seconds = std::llround(std::fabs(dt - static_cast<double>(day)) * 86400.0);
    // Rounding can reach a full day: 1.999999 is 86399.9 seconds past day 1, which becomes 86400
    // and so day 2 at 00:00.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++day; // the next calendar day, whatever the sign
    }
    // Checked again because the carry can step past the last day.
    if (day < kFirstDay || day > kLastDay)
        return false;
    civilFromDays(day - kDaysTo1970, p.year, p.month, p.day);
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    return true;
}

int part(const COleDateTime &t, int Parts::*member)
{
    Parts p;
    // The status is tested first, and p is read only after split has filled it; otherwise the
    // answer is -1.
    return t.m_status == COleDateTime::valid && split(t.m_dt, p) ? p.*member : -1;
}

} // namespace

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The order matters: daysInMonth may be called only once the month is known to be in range.
    // Nothing is carried over, so 29 February 2001 and second 60 are both refused.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        m_status = invalid;
        return;
    }
    const long long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
    const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before day 0 the time is subtracted, since split reads the fraction by magnitude: 29
    // December 1899, 06:00 is -1 - 0.25 = -1.25. Adding it would give -0.75, which is day 0 at
    // 18:00.
    m_dt = days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

int COleDateTime::GetYear() const { return part(*this, &Parts::year); }
int COleDateTime::GetMonth() const { return part(*this, &Parts::month); }
int COleDateTime::GetDay() const { return part(*this, &Parts::day); }
int COleDateTime::GetHour() const { return part(*this, &Parts::hour); }
int COleDateTime::GetMinute() const { return part(*this, &Parts::minute); }
int COleDateTime::GetSecond() const { return part(*this, &Parts::second); }
