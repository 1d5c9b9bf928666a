/*
 * Represents times as counts of 100-nanosecond ticks and converts them to calendar fields, to text
 * and back. Calendar work passes through a pair of day-number conversions, and fields such as the
 * year are recomputed from the ticks on each call. Current time and zone offsets come from Clock,
 * which consults one process-wide ClockState that tests can override. ToString walks a format
 * pattern letter by letter. TryParse picks one of two parsers by the leading digits, and both
 * check their fields through Build before a value is produced.
 */
#include "engine/platform/DateTime.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace engine {
namespace {

constexpr int64_t kTicksPerSecond = TimeSpan::TicksPerSecond;
constexpr int64_t kTicksPerDay = TimeSpan::TicksPerDay;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's civil algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from 1 March, so January and February belong to the year before and the
    // leap day falls at the very end.
    y -= m <= 2;
    // The Gregorian calendar repeats every 400 years, which is 146097 days. The adjustment for
    // negative years makes the division round down, so yoe stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = (unsigned)(y - era * 400);
    // The month becomes 0 for March up to 11 for February, and (153 * month + 2) / 5 gives the
    // days before it: 0 for March, 31 for April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 days lie between 0000-03-01 and 1970-01-01. For 2000-03-01 era is 5 and doe is 0, so
    // the result is 5 * 146097 - 719468 = 11017.
    return era * 146097 + (int64_t)doe - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

// Inverse of DaysFromCivil. Day 0 becomes 719468: era 4, doe 135080, yoe 369, doy 306 and mp 10,
// which gives day 1 of month 1; the month being January, the year 1969 is raised to 1970.
Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = (unsigned)(z - era * 146097);
    // Takes out the leap days that have passed before dividing by 365, so the last day of a leap
    // year is not counted into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = (int64_t)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {(int)(y + (m <= 2)), (int)m, (int)d};
}

// Day number of tick 0. It is subtracted when ticks are built from a date and added when a date is
// read from ticks.
constexpr int64_t kDaysTo0001 = -719162;  // DaysFromCivil(1, 1, 1)

Civil CivilFromTicks(int64_t ticks) { return CivilFromDays(ticks / kTicksPerDay + kDaysTo0001); }

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t r;
    // A sum can overflow only when both operands have the same sign, so the sign of b alone tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

// Converts a count of units into ticks, rounded to the nearest: 1.5 with the ticks of a second
// gives 15000000. NaN becomes 0 and infinities end at the int64 limits.
int64_t TicksFromDouble(double value, int64_t scale) {
    if (std::isnan(value)) return 0;
    const double t = std::round(value * (double)scale);
    // The bound lies a little under 2^63, about 9.223e18, because casting a double outside the
    // int64 range is undefined.
    if (t >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (t <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return (int64_t)t;
}

// ---- clock state -------------------------------------------------------------------------------------------

struct ClockState {
    std::atomic<bool> fixed{false};
    std::atomic<int64_t> fixedTicks{0};
    std::atomic<int64_t> offsetTicks{0};
    std::atomic<bool> localOverride{false};
    std::atomic<int64_t> localOffsetTicks{0};
};

// A function-local static is built on first use, so the clock also works when called from another
// file's static initialisation.
ClockState& Clk() {
    static ClockState s;
    return s;
}

int64_t RealUtcTicks() {
    using namespace std::chrono;
    const int64_t ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    // One tick is 100 nanoseconds.
    return DateTime::UnixEpochTicks + ns / 100;
}

// ---- formatting --------------------------------------------------------------------------------------------

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Digits are produced lowest first into buf and copied out backwards. The minus sign does not
// count towards minDigits, so -5 with two digits gives "-05".
void AppendNumber(std::string& out, int64_t value, int minDigits) {
    char buf[24];
    int n = 0;
    bool neg = value < 0;
    // Adding 1 before negating keeps the lowest int64, whose positive counterpart does not fit,
    // from overflowing.
    uint64_t v = neg ? (uint64_t)(-(value + 1)) + 1 : (uint64_t)value;
    do {
        buf[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    while (n < minDigits && n < 20) buf[n++] = '0';
    if (neg) out.push_back('-');
    while (n) out.push_back(buf[--n]);
}

// An offset of five and a half hours prints as "+5" in style 1, "+05" in style 2 and "+05:30" in
// style 3. The sign is written first and the minutes made positive, so the division and remainder
// below work on the magnitude.
void AppendOffset(std::string& out, TimeSpan offset, int style) {
    int64_t minutes = offset.ticks / TimeSpan::TicksPerMinute;
    out.push_back(minutes < 0 ? '-' : '+');
    if (minutes < 0) minutes = -minutes;
    if (style == 1) {
        AppendNumber(out, minutes / 60, 1);
        return;
    }
    AppendNumber(out, minutes / 60, 2);
    if (style == 3) {
        out.push_back(':');
        AppendNumber(out, minutes % 60, 2);
    }
}

// Expands a one-letter format into the custom pattern ToString interprets. An empty result means
// the letter is no standard format, and ToString then reads it as a custom one. The patterns only
// lay out text; none of them converts the time to another zone.
std::string_view StandardPattern(char c) {
    switch (c) {
        case 'G':
            return "M/d/yyyy h:mm:ss tt";
        case 'g':
            return "M/d/yyyy h:mm tt";
        case 'd':
            return "M/d/yyyy";
        case 'D':
            return "dddd, MMMM d, yyyy";
        case 'T':
            return "h:mm:ss tt";
        case 't':
            return "h:mm tt";
        case 'o':
        case 'O':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 's':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 'u':
            return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'M':
        case 'm':
            return "MMMM d";
        case 'Y':
        case 'y':
            return "MMMM yyyy";
        default:
            return {};
    }
}

// ---- parsing -----------------------------------------------------------------------------------------------

struct Cursor {
    std::string_view s;
    size_t i = 0;

    bool End() const { return i >= s.size(); }
    // Returns a zero character at the end, so callers can compare the next character without
    // checking the bounds first.
    char Peek() const { return End() ? '\0' : s[i]; }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++i;
        return true;
    }
    void SkipSpaces() {
        while (!End() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    // Reads minDigits..maxDigits decimal digits.
    bool Number(int minDigits, int maxDigits, int& out, int* digits = nullptr) {
        // Digits are consumed even when there turn out to be too few, and out is then left alone.
        // The parsers give up on such a failure, so they never need to step back.
        int n = 0;
        int v = 0;
        while (n < maxDigits && !End() && s[i] >= '0' && s[i] <= '9') {
            v = v * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        if (digits) *digits = n;
        if (n < minDigits) return false;
        out = v;
        return true;
    }
    // A fraction of a second after the point: up to 7 digits count, further digits are dropped.
    bool Fraction(int64_t& ticks) {
        int n = 0;
        int64_t v = 0;
        while (!End() && s[i] >= '0' && s[i] <= '9') {
            if (n < 7) v = v * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        if (n == 0) return false;
        // Scales short fractions up to ticks: "5" becomes 5000000, half a second, and "123456789"
        // stops at 1234567.
        for (int k = n; k < 7; ++k) v *= 10;
        ticks = v;
        return true;
    }
};

// Last step of both parsers. The fraction is under one second, so adding it after the check cannot
// carry into another field.
bool Build(int y, int mo, int d, int h, int mi, int s, int64_t fracTicks, int64_t& ticks) {
    if (!DateTime::IsValid(y, mo, d, h, mi, s)) return false;
    ticks = DateTime(y, mo, d, h, mi, s).Ticks() + fracTicks;
    return true;
}

// yyyy-MM-dd[(T| )HH:mm[:ss[.f...]]][Z|+hh[:mm]]; '/' and '.' are accepted in place of '-'.
bool ParseYearFirst(std::string_view text, DateTime& out) {
    Cursor c{text};
    int y, mo, d, h = 0, mi = 0, s = 0;
    int64_t frac = 0;
    if (!c.Number(4, 4, y)) return false;
    const char sep = c.Peek();
    if (sep != '-' && sep != '/' && sep != '.') return false;
    ++c.i;
    // The second separator must equal the first, so "2024-01/05" is refused.
    if (!c.Number(1, 2, mo) || !c.Eat(sep) || !c.Number(1, 2, d)) return false;
    if (c.Peek() == 'T' || c.Peek() == 't' || c.Peek() == ' ') {
        ++c.i;
        c.SkipSpaces();
        if (!c.Number(1, 2, h) || !c.Eat(':') || !c.Number(2, 2, mi)) return false;
        if (c.Eat(':')) {
            if (!c.Number(2, 2, s)) return false;
            // The comma expression steps over the point and then requires at least one digit, so
            // "12:30:05." fails.
            if ((c.Peek() == '.' || c.Peek() == ',') && (++c.i, !c.Fraction(frac))) return false;
        }
    }
    int64_t ticks;
    if (!Build(y, mo, d, h, mi, s, frac, ticks)) return false;
    c.SkipSpaces();
    if (c.End()) {
        // Text without a zone is not converted; its kind says that the zone is unknown.
        out = DateTime(ticks, DateTimeKind::Unspecified);
        return true;
    }
    if (c.Peek() == 'Z' || c.Peek() == 'z') {
        ++c.i;
        c.SkipSpaces();
        if (!c.End()) return false;
        out = DateTime(ticks, DateTimeKind::Utc);
        return true;
    }
    const char sign = c.Peek();
    if (sign != '+' && sign != '-') return false;
    ++c.i;
    int oh, om = 0, digits = 0;
    // Reads up to four digits to cover both spellings. "+0530" gives 530 with four digits and is
    // split into 5 and 30, while "+05:30" gives two digits and reads its minutes after the colon.
    // Three digits are refused.
    if (!c.Number(2, 4, oh, &digits)) return false;
    if (digits == 4) {
        om = oh % 100;
        oh /= 100;
    } else if (digits == 2 && c.Eat(':')) {
        if (!c.Number(2, 2, om)) return false;
    } else if (digits != 2) {
        return false;
    }
    c.SkipSpaces();
    if (!c.End() || oh > 14 || om > 59) return false;
    const int64_t offset = (oh * 60 + om) * TimeSpan::TicksPerMinute * (sign == '-' ? -1 : 1);
    // An offset states how far the written time is ahead of UTC, so it is subtracted: 12:00+02:00
    // is 10:00 UTC.
    const int64_t utc = ticks - offset;
    if (utc < DateTime::MinTicks || utc > DateTime::MaxTicks) return false;
    // A numeric offset yields a Local value, even for +00:00, whereas a trailing Z yields a Utc
    // one.
    out = DateTime(utc, DateTimeKind::Utc).ToLocalTime();
    return true;
}

// Sets 1 for AM and 2 for PM; the caller's 0 means none was given. The M is optional, which
// matches the single 't' that ToString can write.
bool EatDesignator(Cursor& c, int& designator) {
    const char a = c.Peek();
    if (a != 'A' && a != 'a' && a != 'P' && a != 'p') return false;
    designator = (a == 'P' || a == 'p') ? 2 : 1;
    ++c.i;
    if (c.Peek() == 'M' || c.Peek() == 'm') ++c.i;
    return true;
}

// a/b/yyyy [h:mm[:ss[.f]] [AM|PM]], read month-first with AM/PM and day-first without.
bool ParseCultureForm(std::string_view text, DateTime& out) {
    Cursor c{text};
    int a, b, y, h = 0, mi = 0, s = 0, designator = 0;
    int64_t frac = 0;
    if (!c.Number(1, 2, a)) return false;
    const char sep = c.Peek();
    if (sep != '/' && sep != '.' && sep != '-') return false;
    ++c.i;
    if (!c.Number(1, 2, b) || !c.Eat(sep) || !c.Number(4, 4, y)) return false;
    c.SkipSpaces();
    if (!c.End()) {
        if (!c.Number(1, 2, h) || !c.Eat(':') || !c.Number(2, 2, mi)) return false;
        if (c.Eat(':')) {
            if (!c.Number(2, 2, s)) return false;
            if (c.Eat('.') && !c.Fraction(frac)) return false;
        }
        c.SkipSpaces();
        if (!c.End() && !EatDesignator(c, designator)) return false;
        c.SkipSpaces();
        if (!c.End()) return false;
    }
    // On the 12-hour clock 12 stands for 0: 12 AM becomes 0, 12 PM becomes 12 and 1 PM becomes 13.
    if (designator) {
        if (h > 12) return false;
        if (h == 12) h = 0;
        if (designator == 2) h += 12;
    }
    int64_t ticks;
    const bool monthFirst = designator != 0;
    // If the preferred order gives no valid date, the other is tried. "3/4/2024" without AM or PM
    // is 3 April, but "3/25/2024" has no month 25 and falls back to 25 March.
    if (!Build(y, monthFirst ? a : b, monthFirst ? b : a, h, mi, s, frac, ticks) &&
        !Build(y, monthFirst ? b : a, monthFirst ? a : b, h, mi, s, frac, ticks))
        return false;
    out = DateTime(ticks, DateTimeKind::Unspecified);
    return true;
}

}  // namespace

// ---- TimeSpan ------------------------------------------------------------------------------------------------

TimeSpan TimeSpan::FromDays(double v) { return TimeSpan(TicksFromDouble(v, TicksPerDay)); }
TimeSpan TimeSpan::FromHours(double v) { return TimeSpan(TicksFromDouble(v, TicksPerHour)); }
TimeSpan TimeSpan::FromMinutes(double v) { return TimeSpan(TicksFromDouble(v, TicksPerMinute)); }
TimeSpan TimeSpan::FromSeconds(double v) { return TimeSpan(TicksFromDouble(v, TicksPerSecond)); }
TimeSpan TimeSpan::FromMilliseconds(double v) { return TimeSpan(TicksFromDouble(v, TicksPerMillisecond)); }

// Writes an optional sign, days only when there are any, and seven fraction digits only when the
// seconds are not whole. A span of 90061.5 seconds gives "1.01:01:01.5000000".
std::string TimeSpan::ToString() const {
    std::string out;
    // Works on the unsigned magnitude so that the most negative span can be printed as well.
    uint64_t t = ticks < 0 ? (uint64_t)(-(ticks + 1)) + 1 : (uint64_t)ticks;
    if (ticks < 0) out.push_back('-');
    const uint64_t days = t / TicksPerDay;
    if (days) {
        AppendNumber(out, (int64_t)days, 1);
        out.push_back('.');
    }
    AppendNumber(out, (int64_t)(t / TicksPerHour % 24), 2);
    out.push_back(':');
    AppendNumber(out, (int64_t)(t / TicksPerMinute % 60), 2);
    out.push_back(':');
    AppendNumber(out, (int64_t)(t / TicksPerSecond % 60), 2);
    if (t % TicksPerSecond) {
        out.push_back('.');
        AppendNumber(out, (int64_t)(t % TicksPerSecond), 7);
    }
    return out;
}

// ---- DateTime: construction and parts -------------------------------------------------------------------------

bool DateTime::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Returns 0 for a month outside 1 to 12, so no day is valid in it.
int DateTime::DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return (m == 2 && IsLeapYear(y)) ? 29 : days[m - 1];
}

// The month is checked before the day, whose upper limit depends on it. Second 60 is refused, so
// leap seconds cannot be represented.
bool DateTime::IsValid(int y, int mo, int d, int h, int mi, int s, int ms) {
    return y >= 1 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= DaysInMonth(y, mo) && h >= 0 && h < 24 &&
           mi >= 0 && mi < 60 && s >= 0 && s < 60 && ms >= 0 && ms < 1000;
}

DateTime::DateTime(int y, int mo, int d, DateTimeKind kind) : DateTime(y, mo, d, 0, 0, 0, 0, kind) {}

DateTime::DateTime(int y, int mo, int d, int h, int mi, int s, int ms, DateTimeKind kind) : kind_(kind) {
    // Invalid parts return before any ticks are computed, and no error is raised. Code that must
    // notice checks IsValid first, as Build does.
    if (!IsValid(y, mo, d, h, mi, s, ms)) return;
    const int64_t days = DaysFromCivil(y, (unsigned)mo, (unsigned)d) - kDaysTo0001;
    ticks_ = days * kTicksPerDay + h * TimeSpan::TicksPerHour + mi * TimeSpan::TicksPerMinute + s * kTicksPerSecond +
             ms * TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::Now() {
    // The clock is read once and that instant also selects the offset, so a zone change between
    // two readings cannot mix the old time with the new offset.
    const int64_t utc = Clock::UtcNowTicks();
    return DateTime(utc + Clock::LocalOffsetAt(utc).ticks, DateTimeKind::Local);
}
DateTime DateTime::UtcNow() { return DateTime(Clock::UtcNowTicks(), DateTimeKind::Utc); }
DateTime DateTime::Today() { return Now().Date(); }

DateTime DateTime::FromUnixSeconds(double seconds) {
    return DateTime(SaturatingAdd(UnixEpochTicks, TicksFromDouble(seconds, kTicksPerSecond)), DateTimeKind::Utc);
}
double DateTime::ToUnixSeconds() const { return (double)(ticks_ - UnixEpochTicks) / kTicksPerSecond; }

int DateTime::Year() const { return CivilFromTicks(ticks_).year; }
int DateTime::Month() const { return CivilFromTicks(ticks_).month; }
int DateTime::Day() const { return CivilFromTicks(ticks_).day; }
// Day 0, 0001-01-01, is a Monday. Adding 1 makes Sunday 0, the order kDayNames is indexed in.
DayOfWeek DateTime::DayOfWeek() const { return (engine::DayOfWeek)((ticks_ / kTicksPerDay + 1) % 7); }
int DateTime::DayOfYear() const {
    const int y = Year();
    // Subtracts the day number of 1 January of the same year; the final 1 makes that day number 1
    // rather than 0.
    return (int)(ticks_ / kTicksPerDay - (DaysFromCivil(y, 1, 1) - kDaysTo0001)) + 1;
}
DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay, kind_); }

// ---- DateTime: arithmetic and zones ---------------------------------------------------------------------------

DateTime DateTime::AddTicks(int64_t t) const { return DateTime(SaturatingAdd(ticks_, t), kind_); }
DateTime DateTime::AddMilliseconds(double v) const {
    return AddTicks(TicksFromDouble(v, TimeSpan::TicksPerMillisecond));
}
DateTime DateTime::AddSeconds(double v) const { return AddTicks(TicksFromDouble(v, kTicksPerSecond)); }
DateTime DateTime::AddMinutes(double v) const { return AddTicks(TicksFromDouble(v, TimeSpan::TicksPerMinute)); }
DateTime DateTime::AddHours(double v) const { return AddTicks(TicksFromDouble(v, TimeSpan::TicksPerHour)); }
DateTime DateTime::AddDays(double v) const { return AddTicks(TicksFromDouble(v, kTicksPerDay)); }

// Keeps the time of day and shortens the day to fit the target month: 31 January 2024 plus one
// month is 29 February.
DateTime DateTime::AddMonths(int months) const {
    const Civil c = CivilFromTicks(ticks_);
    // Months are counted from year 0, so January of year 1 is 12 and anything lower is before the
    // supported range. The 64-bit sum keeps large arguments from overflowing.
    const int64_t total = (int64_t)c.year * 12 + (c.month - 1) + months;
    if (total < 12) return DateTime(MinTicks, kind_);
    if (total > 9999LL * 12 + 11) return DateTime(MaxTicks, kind_);
    const int y = (int)(total / 12);
    const int m = (int)(total % 12) + 1;
    const int d = std::min(c.day, DaysInMonth(y, m));
    return DateTime(DateTime(y, m, d).ticks_ + ticks_ % kTicksPerDay, kind_);
}
DateTime DateTime::AddYears(int years) const {
    // The supported years span fewer than 120000 months, so a clamped value still runs past either
    // end and AddMonths returns the minimum or maximum. The clamp makes the narrowing to int
    // lossless.
    return AddMonths((int)std::clamp<int64_t>((int64_t)years * 12, -200000, 200000));
}

DateTime DateTime::ToLocalTime() const {
    // Only a Local value is returned as it is. An Unspecified one is treated as UTC here, while
    // ToUniversalTime treats it as local time.
    if (kind_ == DateTimeKind::Local) return *this;
    return DateTime(SaturatingAdd(ticks_, Clock::LocalOffsetAt(ticks_).ticks), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    // The offset depends on the instant we are looking for; two rounds settle it outside DST changes.
    int64_t utc = ticks_ - Clock::LocalOffsetAt(ticks_).ticks;
    utc = ticks_ - Clock::LocalOffsetAt(utc).ticks;
    return DateTime(utc, DateTimeKind::Utc);
}

// ---- DateTime: text -------------------------------------------------------------------------------------------

std::string DateTime::ToString(std::string_view format) const {
    if (format.empty()) format = "G";
    // A single character is looked up as a standard format first. One that is not found stays as a
    // custom pattern of length one.
    if (format.size() == 1) {
        std::string_view standard = StandardPattern(format[0]);
        if (!standard.empty()) format = standard;
    }
    const Civil c = CivilFromTicks(ticks_);
    const int hour = Hour();
    std::string out;
    out.reserve(32);
    size_t i = 0;
    while (i < format.size()) {
        const char ch = format[i];
        // Measures the run of equal letters, since its length selects the form: "M" gives 3, "MM"
        // 03, "MMM" Mar and "MMMM" March.
        size_t n = 1;
        while (i + n < format.size() && format[i + n] == ch) ++n;
        switch (ch) {
            case 'y':
                if (n <= 2)
                    AppendNumber(out, c.year % 100, (int)n);
                else
                    AppendNumber(out, c.year, (int)n);
                break;
            case 'M':
                if (n <= 2)
                    AppendNumber(out, c.month, (int)n);
                else
                    out += n == 3 ? std::string_view(kMonthNames[c.month - 1], 3) : kMonthNames[c.month - 1];
                break;
            case 'd':
                if (n <= 2)
                    AppendNumber(out, c.day, (int)n);
                else {
                    const char* name = kDayNames[(int)DayOfWeek()];
                    out += n == 3 ? std::string_view(name, 3) : std::string_view(name);
                }
                break;
            case 'H':
                AppendNumber(out, hour, n >= 2 ? 2 : 1);
                break;
            case 'h':
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                AppendNumber(out, hour % 12 == 0 ? 12 : hour % 12, n >= 2 ? 2 : 1);
                break;
            case 'm':
                AppendNumber(out, Minute(), n >= 2 ? 2 : 1);
                break;
            case 's':
                AppendNumber(out, Second(), n >= 2 ? 2 : 1);
                break;
            case 't':
                out.push_back(hour < 12 ? 'A' : 'P');
                if (n >= 2) out.push_back('M');
                break;
            case 'f':
            case 'F': {
                const size_t digits = n > 7 ? 7 : n;
                int64_t frac = ticks_ % kTicksPerSecond;
                // Cuts the fraction down by dividing, so it is truncated, never rounded: 1234567
                // ticks with three digits gives 123.
                for (size_t k = digits; k < 7; ++k) frac /= 10;
                if (ch == 'f') {
                    AppendNumber(out, frac, (int)digits);
                } else {
                    std::string part;
                    // Padding comes before trimming because leading zeros carry value. With "FFF",
                    // 0.05 seconds is 50, padded to "050" and trimmed to "05".
                    AppendNumber(part, frac, (int)digits);
                    while (!part.empty() && part.back() == '0') part.pop_back();
                    // An empty F-fraction also drops the point before it.
                    if (part.empty() && !out.empty() && out.back() == '.') out.pop_back();
                    out += part;
                }
                break;
            }
            case 'K':
                // An Unspecified value writes nothing for 'K'. LocalOffsetAt expects a UTC
                // instant, which is why the ticks are converted before the lookup.
                if (kind_ == DateTimeKind::Utc)
                    out.push_back('Z');
                else if (kind_ == DateTimeKind::Local)
                    AppendOffset(out, Clock::LocalOffsetAt(ToUniversalTime().ticks_), 3);
                break;
            case 'z':
                AppendOffset(out,
                             kind_ == DateTimeKind::Utc ? TimeSpan() : Clock::LocalOffsetAt(ToUniversalTime().ticks_),
                             n >= 3 ? 3 : (int)n);
                break;
            case '\'':
            case '"': {
                // Copies text up to the matching quote, with a backslash taking the next character
                // literally; an unclosed quote runs to the end of the format. The position is set
                // here and the loop continued, since the run length n does not describe the quoted
                // part.
                size_t j = i + 1;
                while (j < format.size() && format[j] != ch) {
                    if (format[j] == '\\' && j + 1 < format.size()) ++j;
                    out.push_back(format[j++]);
                }
                i = j + 1;
                continue;
            }
            case '\\':
                if (i + 1 < format.size()) out.push_back(format[i + 1]);
                i += 2;
                continue;
            case '%':
                // "%d" is the custom one-letter form of what would otherwise be a standard format.
                i += 1;
                continue;
            default:
                // Letters without a meaning and punctuation are copied through, the whole run at
                // once.
                out.append(n, ch);
                break;
        }
        i += n;
    }
    return out;
}

bool DateTime::TryParse(std::string_view text, DateTime& out) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    // Eight characters is the shortest accepted date, as in "1/1/2024". The check also makes the
    // four index reads below valid.
    if (text.size() < 8 || text.size() > 64) return false;
    // Four leading digits can only be a year, because the other form starts with one or two
    // digits. The choice is final: a failed parse does not try the other parser.
    const bool yearFirst = text[0] >= '0' && text[0] <= '9' && text[1] >= '0' && text[1] <= '9' && text[2] >= '0' &&
                           text[2] <= '9' && text[3] >= '0' && text[3] <= '9';
    DateTime parsed;
    const bool ok = yearFirst ? ParseYearFirst(text, parsed) : ParseCultureForm(text, parsed);
    // The caller's value is replaced only on success.
    if (ok) out = parsed;
    return ok;
}

// ---- Clock ----------------------------------------------------------------------------------------------------

int64_t Clock::UtcNowTicks() {
    ClockState& s = Clk();
    const int64_t base = s.fixed.load() ? s.fixedTicks.load() : RealUtcTicks();
    // The offset is added to the real clock as well as to a fixed one, so AdvanceForTests works in
    // both cases. The result is then held within the range of DateTime.
    const int64_t t = SaturatingAdd(base, s.offsetTicks.load());
    return t < DateTime::MinTicks ? DateTime::MinTicks : (t > DateTime::MaxTicks ? DateTime::MaxTicks : t);
}

double Clock::MonotonicSeconds() {
    using namespace std::chrono;
    // The starting point of steady_clock is unspecified, so only differences between two readings
    // mean anything. Test overrides do not affect it.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

TimeSpan Clock::LocalOffsetAt(int64_t utcTicks) {
    ClockState& s = Clk();
    if (s.localOverride.load()) return TimeSpan(s.localOffsetTicks.load());
    int64_t secs = (utcTicks - DateTime::UnixEpochTicks) / kTicksPerSecond;
    // Integer division rounds towards zero, which before 1970 would pick the following second.
    // Half a second before the epoch gives 0 and is corrected to -1.
    if (utcTicks < DateTime::UnixEpochTicks && (utcTicks - DateTime::UnixEpochTicks) % kTicksPerSecond) --secs;
    const time_t t = (time_t)secs;
    std::tm tm{};
    // localtime_r fills the caller's struct instead of a shared one, so threads do not disturb
    // each other. If the conversion fails, the offset is zero.
    if (!localtime_r(&t, &tm)) return TimeSpan();
    // tm_gmtoff is in seconds east of UTC and includes daylight saving in force at that instant.
    return TimeSpan((int64_t)tm.tm_gmtoff * kTicksPerSecond);
}

void Clock::SetOverrideForTests(std::optional<DateTime> fixedTime, TimeSpan offset) {
    ClockState& s = Clk();
    if (fixedTime) {
        // A Local time is converted with the offset in force now, so a test that also fixes the
        // zone must call SetLocalOffsetForTests first. An Unspecified time is taken as UTC.
        const DateTime utc = fixedTime->Kind() == DateTimeKind::Local ? fixedTime->ToUniversalTime() : *fixedTime;
        s.fixedTicks = utc.Ticks();
    }
    // Raised after the ticks are stored, so a thread that sees the flag also finds the time
    // belonging to it.
    s.fixed = fixedTime.has_value();
    s.offsetTicks = offset.ticks;
}

// Advances add up, and the atomic addition loses none when threads overlap. The next
// SetOverrideForTests replaces the accumulated amount.
void Clock::AdvanceForTests(TimeSpan by) { Clk().offsetTicks.fetch_add(by.ticks); }

void Clock::SetLocalOffsetForTests(std::optional<TimeSpan> localOffset) {
    ClockState& s = Clk();
    // Stored before the flag, so a reader that sees the override switched on gets this offset.
    s.localOffsetTicks = localOffset ? localOffset->ticks : 0;
    s.localOverride = localOffset.has_value();
}

void Clock::ResetForTests() {
    SetOverrideForTests(std::nullopt);
    SetLocalOffsetForTests(std::nullopt);
}

}  // namespace engine
