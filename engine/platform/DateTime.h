#pragma once
// Calendar dates and times in 100 ns ticks since 0001-01-01 00:00:00 (proleptic Gregorian), and the one
// replaceable wall clock every date in the game comes from.
//
// Sections: TimeSpan, DateTime, Clock.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// ---------------------------------------------------------------------------------------------------------------
// TimeSpan: a signed length of time in ticks.
// ---------------------------------------------------------------------------------------------------------------
struct TimeSpan {
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    int64_t ticks = 0;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t t) : ticks(t) {}
    constexpr TimeSpan(int hours, int minutes, int seconds)
        : ticks(hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}
    constexpr TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0)
        : ticks(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond +
                milliseconds * TicksPerMillisecond) {}

    // Fractional values are rounded to the nearest tick; out-of-range values saturate.
    static TimeSpan FromDays(double days);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);
    static constexpr TimeSpan FromTicks(int64_t t) { return TimeSpan(t); }
    static constexpr TimeSpan Zero() { return TimeSpan(0); }

    // Whole parts, truncated toward zero (a span of -90 s has Minutes -1 and Seconds -30).
    constexpr int64_t Ticks() const { return ticks; }
    constexpr int Days() const { return (int)(ticks / TicksPerDay); }
    constexpr int Hours() const { return (int)((ticks / TicksPerHour) % 24); }
    constexpr int Minutes() const { return (int)((ticks / TicksPerMinute) % 60); }
    constexpr int Seconds() const { return (int)((ticks / TicksPerSecond) % 60); }
    constexpr int Milliseconds() const { return (int)((ticks / TicksPerMillisecond) % 1000); }

    // The whole span in one unit, with the fraction.
    constexpr double TotalDays() const { return (double)ticks / TicksPerDay; }
    constexpr double TotalHours() const { return (double)ticks / TicksPerHour; }
    constexpr double TotalMinutes() const { return (double)ticks / TicksPerMinute; }
    constexpr double TotalSeconds() const { return (double)ticks / TicksPerSecond; }
    constexpr double TotalMilliseconds() const { return (double)ticks / TicksPerMillisecond; }

    constexpr TimeSpan Duration() const { return TimeSpan(ticks < 0 ? -ticks : ticks); }
    constexpr TimeSpan operator-() const { return TimeSpan(-ticks); }
    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks + o.ticks); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks - o.ticks); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

    // "[-][d.]hh:mm:ss[.fffffff]", the usual constant form ("01:30:00", "2.03:00:00").
    std::string ToString() const;
};

// ---------------------------------------------------------------------------------------------------------------
// DateTime: a point on the calendar with a kind. Comparisons and differences look at the ticks only, never at
// the kind, so compare two dates of the same kind.
// ---------------------------------------------------------------------------------------------------------------
enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
public:
    static constexpr int64_t MinTicks = 0;
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;  // MinValue, Unspecified
    constexpr explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : ticks_(ticks < MinTicks ? MinTicks : (ticks > MaxTicks ? MaxTicks : ticks)), kind_(kind) {}
    // An impossible date (month 13, 30 February, hour 24) gives MinValue; IsValid says beforehand.
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);
    static bool IsValid(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0);

    static constexpr DateTime MinValue() { return DateTime(MinTicks); }
    static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }

    // The wall clock, through Clock (so tests control it).
    static DateTime Now();     // local time, Kind Local
    static DateTime UtcNow();  // Kind Utc
    static DateTime Today();   // local midnight of today, Kind Local

    static DateTime FromUnixSeconds(double seconds);  // Kind Utc
    double ToUnixSeconds() const;                     // the ticks read as UTC

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);  // 0 for a month outside 1..12

    // Parts.
    constexpr int64_t Ticks() const { return ticks_; }
    constexpr DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;  // 1..12
    int Day() const;    // 1..31
    int Hour() const { return (int)((ticks_ / TimeSpan::TicksPerHour) % 24); }
    int Minute() const { return (int)((ticks_ / TimeSpan::TicksPerMinute) % 60); }
    int Second() const { return (int)((ticks_ / TimeSpan::TicksPerSecond) % 60); }
    int Millisecond() const { return (int)((ticks_ / TimeSpan::TicksPerMillisecond) % 1000); }
    engine::DayOfWeek DayOfWeek() const;
    int DayOfYear() const;  // 1..366
    DateTime Date() const;  // the same day at 00:00:00, same kind
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }
    DateTime SpecifyKind(DateTimeKind kind) const { return DateTime(ticks_, kind); }

    // Arithmetic keeps the kind and saturates at MinValue/MaxValue.
    DateTime AddTicks(int64_t ticks) const;
    DateTime AddMilliseconds(double ms) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddHours(double hours) const;
    DateTime AddDays(double days) const;
    DateTime AddMonths(int months) const;  // day clamped to the month's length (31 Jan + 1 month = 28/29 Feb)
    DateTime AddYears(int years) const;
    DateTime Add(TimeSpan span) const { return AddTicks(span.ticks); }
    DateTime operator+(TimeSpan s) const { return AddTicks(s.ticks); }
    DateTime operator-(TimeSpan s) const { return AddTicks(-s.ticks); }
    TimeSpan operator-(const DateTime& o) const { return TimeSpan(ticks_ - o.ticks_); }
    TimeSpan Subtract(const DateTime& o) const { return *this - o; }

    bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
    auto operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

    // Time zones, from the system zone (or the zone Clock was told to use). Unspecified counts as the other
    // kind, so ToLocalTime treats it as UTC and ToUniversalTime as local.
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime() const;

    // Text, in one fixed culture (month-first, 12-hour clock with AM/PM, like en-US).
    // Custom tokens: yyyy yy MMMM MMM MM M dddd ddd dd d HH H hh h mm m ss s tt t fffffff..f FFFFFFF..F K zzz,
    // quoted 'literal' or "literal", \x escapes one character, anything else is copied.
    // One-letter standard forms: "G" (default) M/d/yyyy h:mm:ss tt, "g", "d", "D", "T", "t",
    // "o"/"O" round trip, "s" sortable, "u" universal sortable.
    std::string ToString(std::string_view format = "G") const;
    // "2026-12-27T14:05:09.1234567Z" for UTC, "+01:00" style offset for local, nothing for unspecified.
    std::string ToIsoString() const { return ToString("o"); }

    // Accepts ISO 8601 (date, optional time with fraction, optional Z or offset), "M/d/yyyy h:mm[:ss] AM|PM"
    // and the day-first 24-hour form "dd/MM/yyyy HH:mm[:ss]" ('/', '.' or '-' between the date parts).
    // Without AM/PM the text is read day-first, falling back to month-first when that is no date.
    // Z gives Kind Utc, an offset gives the local time of that instant (Kind Local), none gives Unspecified.
    static bool TryParse(std::string_view text, DateTime& out);

private:
    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// ---------------------------------------------------------------------------------------------------------------
// Clock: the wall clock and the steady clock. Thread-safe.
// ---------------------------------------------------------------------------------------------------------------
struct Clock {
    static int64_t UtcNowTicks();      // the (possibly overridden) wall clock, UTC ticks
    static double MonotonicSeconds();  // steady clock for elapsed times; never affected by overrides

    // The offset of local time from UTC at a UTC instant (ticks), from the zone in use.
    static TimeSpan LocalOffsetAt(int64_t utcTicks);

    // Test hooks. A fixed time freezes the wall clock at that instant (a Local date is converted to UTC); an
    // offset shifts the real clock (or the fixed time); a local offset replaces the system time zone.
    static void SetOverrideForTests(std::optional<DateTime> fixedTime, TimeSpan offset = TimeSpan());
    static void AdvanceForTests(TimeSpan by);  // moves the override offset
    static void SetLocalOffsetForTests(std::optional<TimeSpan> localOffset);
    static void ResetForTests();  // real clock, system zone
};

}  // namespace engine
