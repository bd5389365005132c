/*
 * Plain tests without any window: a substring search that steps by whole characters, a range check
 * of date fields and their comparison with a local time. dateMatches checks no ranges itself.
 */
#include "album/dialogs/SearchMatch.h"

#include "framework/core/Sjis.h"

#include <cstring>

bool containsText(const char *text, const char *needle)
{
    // Tested before text, so an empty or null needle is found even in a null text.
    if (!needle || !*needle)
        return true;
    if (!text)
        return false;
    const size_t n = std::strlen(needle);
    for (const char *p = text; *p;) {
        if (std::strncmp(p, needle, n) == 0)
            return true;
        // The test of p[1] keeps a lead byte at the very end from carrying p past the terminating
        // NUL.
        p += QZ::isSjisLeadByte(static_cast<unsigned char>(*p)) && p[1] ? 2 : 1;
    }
    return false;
}

namespace {

bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The last day of the month; with the year open, February has 29.
int lastDay(const std::optional<int> &year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && (!year || leapYear(*year)))
        return 29;
    return days[month - 1];
}

} // namespace

const char *dateRefusal(const SearchDate &date)
{
    if (date.year && (*date.year < 1970 || *date.year > 2038))
        return "年の入力が正しくありません";
    if (date.month && (*date.month < 1 || *date.month > 12))
        return "月の入力が正しくありません";
    if (date.day) {
        // lastDay indexes a table by month, which the check above has confined to 1..12.
        const int last = date.month ? lastDay(date.year, *date.month) : 31;
        if (*date.day < 1 || *date.day > last)
            return "日の入力が正しくありません";
    }
    if (date.hour && (*date.hour < 0 || *date.hour > 23))
        return "時の入力が正しくありません";
    return nullptr;
}

bool dateMatches(const SearchDate &date, const std::tm &local)
{
    // tm_year counts from 1900 and tm_mon from 0: March 2024 is 124 and 2.
    return (!date.year || local.tm_year + 1900 == *date.year) && (!date.month || local.tm_mon + 1 == *date.month) &&
           (!date.day || local.tm_mday == *date.day) && (!date.hour || local.tm_hour == *date.hour);
}
