/*
 * Two small value types over time_t: a moment and the distance between two moments. Subtracting
 * moments gives a span, and adding or subtracting a span gives a moment again. The arithmetic is
 * on plain seconds and takes no account of daylight saving, so one day added is 86400 seconds even
 * where the local clock changes. Calendar fields come into play only when a moment is built from
 * them or asked for them.
 */
#pragma once
#include "platform/mfc/String.h"
#include "platform/mfc/Types.h"

#include <ctime>

class CArchive;

// A span of seconds.
class CTimeSpan {
public:
    CTimeSpan() : m_timeSpan(0) {}
    CTimeSpan(time_t seconds) : m_timeSpan(seconds) {}
    // The parts need not be in range: 90 minutes is the same as 1 hour 30. Widening days to time_t
    // carries the whole sum in that type; 30000 days are 2592000000 seconds, too many for a 32-bit
    // int.
    CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_timeSpan(seconds + 60 * (minutes + 60 * (hours + 24 * static_cast<time_t>(days))))
    {
    }
    // The divisions here cut toward zero, so a span of minus 23 hours has 0 days.
    LONGLONG GetDays() const { return m_timeSpan / (24 * 3600); }
    LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
    // What is left after whole days. 93784 seconds are 26 total hours and 1 day, giving 2 here;
    // the same span gives 3 minutes and 4 seconds below.
    int GetHours() const { return static_cast<int>(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
    int GetMinutes() const { return static_cast<int>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_timeSpan; }
    // For a negative span the parts are negative too: -90 seconds split into -1 minute and -30
    // seconds.
    int GetSeconds() const { return static_cast<int>(GetTotalSeconds() - GetTotalMinutes() * 60); }
    CTimeSpan operator+(CTimeSpan s) const { return CTimeSpan(m_timeSpan + s.m_timeSpan); }
    CTimeSpan operator-(CTimeSpan s) const { return CTimeSpan(m_timeSpan - s.m_timeSpan); }
    bool operator==(CTimeSpan s) const { return m_timeSpan == s.m_timeSpan; }
    bool operator!=(CTimeSpan s) const { return m_timeSpan != s.m_timeSpan; }
    bool operator<(CTimeSpan s) const { return m_timeSpan < s.m_timeSpan; }
    bool operator>(CTimeSpan s) const { return m_timeSpan > s.m_timeSpan; }

private:
    time_t m_timeSpan;
};

// A moment in local time, as seconds since 1970 UTC.
class CTime {
public:
    CTime() : m_time(0) {}
    // Not explicit, so a bare time_t converts to a moment by itself where one is expected.
    CTime(time_t t) : m_time(t) {}
    // Local time; a date that cannot be represented gives time 0.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);

    static CTime GetCurrentTime();
    time_t GetTime() const { return m_time; }
    // Broken down in local time; nullptr when the time cannot be broken down.
    struct tm *GetLocalTm(struct tm *out) const;
    // The same contract in UTC; on nullptr the caller's struct is left as it was.
    struct tm *GetGmtTm(struct tm *out) const;
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // 1 = Sunday.
    int GetDayOfWeek() const;

    // strftime formats, local and UTC.
    CString Format(LPCSTR format) const;
    CString FormatGmt(LPCSTR format) const;

    CTimeSpan operator-(CTime t) const { return CTimeSpan(m_time - t.m_time); }
    // Goes through time_t on both sides, with no check for overflow.
    CTime operator+(CTimeSpan s) const { return CTime(m_time + s.GetTotalSeconds()); }
    CTime operator-(CTimeSpan s) const { return CTime(m_time - s.GetTotalSeconds()); }
    CTime &operator+=(CTimeSpan s) { m_time += s.GetTotalSeconds(); return *this; }
    CTime &operator-=(CTimeSpan s) { m_time -= s.GetTotalSeconds(); return *this; }
    bool operator==(CTime t) const { return m_time == t.m_time; }
    bool operator!=(CTime t) const { return m_time != t.m_time; }
    bool operator<(CTime t) const { return m_time < t.m_time; }
    bool operator>(CTime t) const { return m_time > t.m_time; }
    bool operator<=(CTime t) const { return m_time <= t.m_time; }
    bool operator>=(CTime t) const { return m_time >= t.m_time; }

    // Stored as a 32-bit count of seconds.
    friend CArchive &operator<<(CArchive &ar, CTime t);
    friend CArchive &operator>>(CArchive &ar, CTime &t);

private:
    time_t m_time;
};
