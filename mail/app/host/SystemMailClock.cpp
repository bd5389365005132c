/*
 * Reads the host's clock, as seconds or as local calendar time.
 */
#include "mail/app/MailClock.h"

#include <ctime>

namespace {

class HostClock : public MailClock {
public:
    int32_t now() const override { return static_cast<int32_t>(std::time(nullptr)); }
    MailTime localNow() const override
    {
        const std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        // tm counts years from 1900 and months from 0. The offset flips sign: nine hours east,
        // 32400 seconds, becomes -540 minutes.
        return MailTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday, tm.tm_hour, tm.tm_min,
                        tm.tm_sec, static_cast<int>(-tm.tm_gmtoff / 60)};
    }
};

} // namespace

MailClock &systemMailClock()
{
    static HostClock clock;
    return clock;
}
