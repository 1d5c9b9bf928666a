/*
 * Pins down date arithmetic, text formatting and parsing, zone conversion and the replaceable wall
 * clock against values worked out by hand. The tests share one fixture that fixes the local zone
 * at one hour ahead of UTC, because the conversions, the offset suffixes and the current day
 * depend on it and would otherwise follow the machine. That offset and the clock override are
 * static state, so they are reset after each test. The format and parse tests run tables of cases
 * through one loop, and a round-trip test then joins the two directions.
 */
#include <gtest/gtest.h>

#include "engine/platform/DateTime.h"

namespace engine {
namespace {

class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::SetLocalOffsetForTests(TimeSpan(1, 0, 0)); }
    void TearDown() override { Clock::ResetForTests(); }
};

TEST_F(DateTimeTest, CalendarPartsMatchKnownDates) {
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    // Ticks are 100 ns steps counted from 0001-01-01: 730,119 days lie before 2000-01-01, and
    // 730,119 * 864,000,000,000 ticks a day gives this number.
    EXPECT_EQ(DateTime(2000, 1, 1).Ticks(), 630822816000000000);
    // The constructor stops at milliseconds. One millisecond is 10,000 ticks, so 9,999 more reach
    // the last tick before the year 10000.
    EXPECT_EQ(DateTime::MaxValue().Ticks(), DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks() + 9999);

    const DateTime d(2026, 3, 7, 14, 5, 9, 45);
    EXPECT_EQ(d.Year(), 2026);
    EXPECT_EQ(d.Month(), 3);
    EXPECT_EQ(d.Day(), 7);
    EXPECT_EQ(d.Hour(), 14);
    EXPECT_EQ(d.Minute(), 5);
    EXPECT_EQ(d.Second(), 9);
    EXPECT_EQ(d.Millisecond(), 45);
    EXPECT_EQ(d.DayOfWeek(), DayOfWeek::Saturday);
    EXPECT_EQ(DateTime(1, 1, 1).DayOfWeek(), DayOfWeek::Monday);
    EXPECT_EQ(DateTime(2026, 12, 27).DayOfWeek(), DayOfWeek::Sunday);
    // 31 days of January + 28 of February + 1 = 60, so the count starts at 1 and not at 0.
    EXPECT_EQ(DateTime(2023, 3, 1).DayOfYear(), 60);
    EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
    EXPECT_EQ(d.Date(), DateTime(2026, 3, 7));

    // The four years cover the Gregorian rule: 2023 is not divisible by 4, 2024 is, 1900 is a
    // century not divisible by 400, and 2000 is one that is.
    EXPECT_FALSE(DateTime::IsValid(2023, 2, 29));
    EXPECT_TRUE(DateTime::IsValid(2024, 2, 29));
    EXPECT_FALSE(DateTime::IsValid(1900, 2, 29));
    EXPECT_TRUE(DateTime::IsValid(2000, 2, 29));
    EXPECT_EQ(DateTime(2023, 2, 29), DateTime::MinValue());  // impossible dates are not silently rolled over
}

TEST_F(DateTimeTest, ArithmeticAndSpans) {
    const DateTime start(2024, 12, 31, 23, 0, 0);
    EXPECT_EQ(start.AddHours(1), DateTime(2025, 1, 1));
    EXPECT_EQ(start.AddDays(-365), DateTime(2024, 1, 1, 23, 0, 0));  // 2024 is a leap year
    EXPECT_EQ(start.AddMinutes(90), DateTime(2025, 1, 1, 0, 30, 0));
    // 23:00:00 plus 1.5 s is 23:00:01.500, so the fraction of a double must survive the conversion
    // to ticks.
    EXPECT_EQ(start.AddSeconds(1.5).Millisecond(), 500);
    EXPECT_EQ(start.AddTicks(1).Ticks() - start.Ticks(), 1);
    // When the target month is too short, the day is cut back to its last day and does not spill
    // over: 31 January becomes 29 February in 2024, and 29 February becomes 28 February in 2025.
    EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    EXPECT_EQ(start.AddHours(2).Kind(), start.Kind());

    const TimeSpan span = DateTime(2026, 1, 2, 2, 3, 4) - DateTime(2026, 1, 1);
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 2);
    EXPECT_EQ(span.Minutes(), 3);
    EXPECT_EQ(span.Seconds(), 4);
    // Hours() is the part left after whole days (2), while TotalHours() is the whole span: 24 + 2
    // = 26 hours plus the minutes and seconds as fractions. In seconds that is 86400 + 7200 + 180
    // + 4 = 93784.
    EXPECT_DOUBLE_EQ(span.TotalHours(), 26 + 3 / 60.0 + 4 / 3600.0);
    EXPECT_DOUBLE_EQ(span.TotalSeconds(), 93784.0);
    EXPECT_EQ(span.Ticks(), 93784 * TimeSpan::TicksPerSecond);
    EXPECT_EQ(span.ToString(), "1.02:03:04");

    const TimeSpan back = DateTime(2026, 1, 1) - DateTime(2026, 1, 1, 0, 1, 30);
    // A span of -90 s splits towards zero, so each part carries the sign: -1 minute and -30
    // seconds. The text shows one minus in front, and it leaves out the day part when that is
    // zero.
    EXPECT_EQ(back.Minutes(), -1);
    EXPECT_EQ(back.Seconds(), -30);
    EXPECT_DOUBLE_EQ(back.TotalMinutes(), -1.5);
    EXPECT_EQ(back.ToString(), "-00:01:30");

    EXPECT_LT(DateTime(2026, 1, 1), DateTime(2026, 1, 2));
    EXPECT_EQ(DateTime(2026, 1, 1) + TimeSpan::FromDays(1), DateTime(2026, 1, 2));
}

TEST_F(DateTimeTest, ArithmeticSaturatesAtTheEnds) {
    EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddTicks(-1), DateTime::MinValue());
    EXPECT_EQ(DateTime::MinValue().AddYears(-5), DateTime::MinValue());
    // 1e300 days is far outside a 64-bit tick count, and C++ leaves the cast of such a double
    // undefined, so the range has to be checked before converting. NaN compares false with
    // everything and needs its own answer: the date stays as it was.
    EXPECT_EQ(DateTime(2026, 1, 1).AddDays(1e300), DateTime::MaxValue());
    EXPECT_EQ(DateTime(2026, 1, 1).AddSeconds(std::numeric_limits<double>::quiet_NaN()), DateTime(2026, 1, 1));
}

struct FormatCase {
    DateTime value;
    const char* format;
    const char* expected;
};

TEST_F(DateTimeTest, FormatsCustomAndStandardPatterns) {
    // 856,789 ticks are 85.6789 ms. The digits are cut and not rounded, which is why "fff" gives
    // 085 and not 086.
    const DateTime d = DateTime(2026, 3, 7, 14, 5, 9).AddTicks(456789 + 400000);  // .0856789
    // SpecifyKind relabels without converting: the cases below show the same 14:05:09 for all
    // three values, and just the suffix of "o" differs (none, Z or +01:00).
    const DateTime utc = d.SpecifyKind(DateTimeKind::Utc);
    const DateTime local = d.SpecifyKind(DateTimeKind::Local);
    // A single letter is a standard pattern, so "d" writes the whole short date, and "%d" is
    // needed to get the day number alone. An empty format acts like "G". "FFF" drops trailing
    // zeros, and the dot before it too when no digit is left.
    const FormatCase cases[] = {
        {d, "yyyy-MM-dd HH:mm:ss", "2026-03-07 14:05:09"},
        {d, "M/d/yy h:m:s tt", "3/7/26 2:5:9 PM"},
        {d, "hh:mm t", "02:05 P"},
        {d, "fff", "085"},
        {d, "fffffff", "0856789"},
        {DateTime(2026, 3, 7, 1, 2, 3, 500), "ss.FFF", "03.5"},
        {DateTime(2026, 3, 7, 1, 2, 3), "ss.FFF", "03"},
        {d, "dddd, MMMM d", "Saturday, March 7"},
        {d, "ddd dd MMM", "Sat 07 Mar"},
        {d, "'Day' d \"of\" MMM", "Day 7 of Mar"},
        {d, "\\H\\H HH", "HH 14"},
        {d, "%d", "7"},
        {DateTime(2026, 3, 7), "h tt", "12 AM"},
        {DateTime(2026, 3, 7, 12, 0, 0), "h tt", "12 PM"},
        {DateTime(5, 1, 2), "yyyy/MM/dd", "0005/01/02"},
        {d, "G", "3/7/2026 2:05:09 PM"},
        {d, "", "3/7/2026 2:05:09 PM"},
        {d, "d", "3/7/2026"},
        {d, "T", "2:05:09 PM"},
        {d, "s", "2026-03-07T14:05:09"},
        {d, "o", "2026-03-07T14:05:09.0856789"},
        {utc, "o", "2026-03-07T14:05:09.0856789Z"},
        {local, "o", "2026-03-07T14:05:09.0856789+01:00"},
        {local, "zzz", "+01:00"},
        {utc, "yyyy K", "2026 Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.ToString(c.format), c.expected) << "format " << c.format;
}

struct ParseCase {
    const char* text;
    DateTime expected;
};

TEST_F(DateTimeTest, ParsesIsoAndCultureForms) {
    // Without AM/PM a slashed date is tried day first, so "07/03/2026 14:05:09" is 7 March. AM/PM
    // switches to month first, so "3/7/2026 2:05:09 PM" is 7 March as well. An offset is taken off
    // and the local hour added: 14:05 at +03:00 is 11:05 UTC, which is 12:05 local.
    const ParseCase cases[] = {
        {"2026-03-07T14:05:09.0856789Z", DateTime(2026, 3, 7, 14, 5, 9, 0, DateTimeKind::Utc).AddTicks(856789)},
        {"2026-03-07T14:05:09Z", DateTime(2026, 3, 7, 14, 5, 9, 0, DateTimeKind::Utc)},
        // An offset names an instant: it comes back as local time in the current zone (+01:00 here).
        {"2026-03-07T14:05:09+03:00", DateTime(2026, 3, 7, 12, 5, 9, 0, DateTimeKind::Local)},
        {"2026-03-07T14:05:09-0130", DateTime(2026, 3, 7, 16, 35, 9, 0, DateTimeKind::Local)},
        {"2026-03-07", DateTime(2026, 3, 7)},
        {" 2026-03-07 14:05 ", DateTime(2026, 3, 7, 14, 5, 0)},
        {"2026/03/07 14:05:09", DateTime(2026, 3, 7, 14, 5, 9)},
        // Month first with AM/PM.
        {"3/7/2026 2:05:09 PM", DateTime(2026, 3, 7, 14, 5, 9)},
        {"12/27/2026 12:00:00 AM", DateTime(2026, 12, 27)},
        {"12/27/2026 12:30 pm", DateTime(2026, 12, 27, 12, 30, 0)},
        // Day first, 24-hour clock: British, German and Dutch writing.
        {"07/03/2026 14:05:09", DateTime(2026, 3, 7, 14, 5, 9)},
        {"27.12.2026 14:30:00", DateTime(2026, 12, 27, 14, 30, 0)},
        {"27-12-2026 00:00", DateTime(2026, 12, 27)},
        {"27/12/2026", DateTime(2026, 12, 27)},
        // No AM/PM and no such day-first date: read month first.
        {"12/27/2026 14:30:00", DateTime(2026, 12, 27, 14, 30, 0)},
    };
    for (const auto& c : cases) {
        DateTime out;
        ASSERT_TRUE(DateTime::TryParse(c.text, out)) << c.text;
        // Ticks and Kind are compared one by one because == on dates looks at the ticks and
        // ignores the kind, so a wrong kind would slip through it.
        EXPECT_EQ(out.Ticks(), c.expected.Ticks()) << c.text << " -> " << out.ToIsoString();
        EXPECT_EQ(out.Kind(), c.expected.Kind()) << c.text;
    }
}

TEST_F(DateTimeTest, RejectsTextThatIsNoDate) {
    const char* bad[] = {"",
                         "hello",
                         "2026-02-30",
                         "2026-03-07T25:00:00",
                         "2026-03-07T10:00:00+99:00",
                         "2026-03-07Tgarbage",
                         "2026-03-07 10:00:00 trailing",
                         "13/13/2026 10:00:00",
                         "3/7/2026 13:00 PM",
                         "3/7/26 1:00 PM",
                         "3/7-2026",
                         "0001-01-01T00:00:00+01:00",  // before MinValue once the offset is applied
                         "99999-01-01"};
    for (const char* text : bad) {
        // 42 ticks is a value no parse here would produce, so a write to the output shows up even
        // if it is MinValue.
        DateTime out(42);
        EXPECT_FALSE(DateTime::TryParse(text, out)) << text;
        EXPECT_EQ(out.Ticks(), 42) << "a failed parse leaves the output alone: " << text;
    }
}

TEST_F(DateTimeTest, WrittenTextParsesBackToTheSameDate) {
    const DateTime dates[] = {
        DateTime(2026, 3, 7, 14, 5, 9).AddTicks(1234567),
        DateTime(1999, 1, 1),
        DateTime(2024, 2, 29, 23, 59, 59, 999, DateTimeKind::Utc),
        DateTime(2026, 12, 27, 0, 30, 0, 0, DateTimeKind::Local),
        DateTime::MinValue(),
        DateTime::MaxValue().SpecifyKind(DateTimeKind::Utc),
    };
    for (const DateTime& d : dates) {
        DateTime iso, general;
        ASSERT_TRUE(DateTime::TryParse(d.ToIsoString(), iso)) << d.ToIsoString();
        EXPECT_EQ(iso.Ticks(), d.Ticks()) << d.ToIsoString();
        EXPECT_EQ(iso.Kind(), d.Kind()) << d.ToIsoString();
        ASSERT_TRUE(DateTime::TryParse(d.ToString(), general)) << d.ToString();
        // The default text stops at whole seconds, so the expected value has its sub-second ticks
        // removed. Kind is not compared here because that text has no zone mark, unlike the ISO
        // form with its seven decimals.
        EXPECT_EQ(general.Ticks(), d.Ticks() - d.Ticks() % TimeSpan::TicksPerSecond) << d.ToString();
    }
}

TEST_F(DateTimeTest, ZonesConvertThroughTheLocalOffset) {
    const DateTime utc(2026, 12, 31, 23, 30, 0, 0, DateTimeKind::Utc);
    const DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local, DateTime(2027, 1, 1, 0, 30, 0));
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.ToUniversalTime(), utc);
    EXPECT_EQ(local.ToUniversalTime().Kind(), DateTimeKind::Utc);
    // Converting a value that already has the wanted kind returns it unchanged. Adding the offset
    // again would move it by a second hour.
    EXPECT_EQ(local.ToLocalTime(), local);
    EXPECT_EQ(utc.ToUniversalTime(), utc);
}

TEST_F(DateTimeTest, WallClockFollowsTheTestOverride) {
    const DateTime fixed(2026, 6, 1, 8, 0, 0, 0, DateTimeKind::Utc);
    Clock::SetOverrideForTests(fixed);
    EXPECT_EQ(DateTime::UtcNow(), fixed);
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::Now(), DateTime(2026, 6, 1, 9, 0, 0));
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);

    // 08:00 + 15.5 h is 23:30 UTC on 1 June, which is 00:30 on 2 June at +01:00. The time is
    // chosen so that Today() gives a wrong day if it is taken from UTC.
    Clock::AdvanceForTests(TimeSpan::FromHours(15.5));
    EXPECT_EQ(DateTime::UtcNow(), DateTime(2026, 6, 1, 23, 30, 0));
    EXPECT_EQ(DateTime::Today(), DateTime(2026, 6, 2));  // already tomorrow at +01:00

    // A local fixed time is taken as the instant it names.
    Clock::SetOverrideForTests(DateTime(2026, 6, 1, 9, 0, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(DateTime::UtcNow(), fixed);

    // An offset alone shifts the real clock.
    Clock::SetOverrideForTests(std::nullopt, TimeSpan::FromDays(2));
    // std::time gives whole seconds and the two clocks are read one after the other, so the result
    // is not exactly 48. The tolerance of 0.01 h is 36 s.
    const double shift = (DateTime::UtcNow() - DateTime::FromUnixSeconds(std::time(nullptr))).TotalHours();
    EXPECT_NEAR(shift, 48.0, 0.01);

    const double t0 = Clock::MonotonicSeconds();
    // Two quick readings may be equal, so this asks for "not smaller" and not for "greater".
    EXPECT_GE(Clock::MonotonicSeconds(), t0);
}

}  // namespace
}  // namespace engine
