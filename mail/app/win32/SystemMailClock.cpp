#include "mail/app/MailClock.h"

#include <windows.h>

namespace {

class WindowsClock : public MailClock {
public:
    int32_t now() const override
    {
        FILETIME ft;
        GetSystemTimeAsFileTime(&ft);
        const uint64_t ticks = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
        // 100-nanosecond ticks since 1601 to seconds since 1970.
        return static_cast<int32_t>(ticks / 10000000ULL - 11644473600ULL);
    }
    MailTime localNow() const override
    {
        TIME_ZONE_INFORMATION tz;
        const DWORD zone = GetTimeZoneInformation(&tz);
        SYSTEMTIME st;
        GetLocalTime(&st);
        long bias = tz.Bias;
        if (zone == TIME_ZONE_ID_DAYLIGHT)
            bias += tz.DaylightBias;
        else if (zone == TIME_ZONE_ID_STANDARD)
            bias += tz.StandardBias;
        return MailTime{st.wYear, st.wMonth, st.wDay, st.wDayOfWeek, st.wHour, st.wMinute, st.wSecond,
                        static_cast<int>(bias)};
    }
};

} // namespace

MailClock &systemMailClock()
{
    static WindowsClock clock;
    return clock;
}
