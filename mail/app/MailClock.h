#pragma once
#include <cstdint>

// A moment as the mail program writes it: the local calendar time with the
// zone's bias (minutes to add to local time to get UTC, as Windows counts
// it: -540 nine hours east of UTC).
struct MailTime {
    int year;    // four digits
    int month;   // 1-12
    int day;     // 1-31
    int weekday; // 0 Sunday - 6 Saturday
    int hour, minute, second;
    int bias;
};

// The clock of the send road, a seam so that tests fix the time: the Date
// header reads the local time, the send history the seconds since 1970.
class MailClock {
public:
    virtual ~MailClock() = default;
    // Seconds since 1970-01-01 00:00 UTC.
    virtual int32_t now() const = 0;
    // The local time now, with the zone's bias at this moment (summer time
    // included).
    virtual MailTime localNow() const = 0;
};

// The system's clock and time zone.
MailClock &systemMailClock();
