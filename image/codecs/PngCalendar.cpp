/*
 * Converts between the day serials and calendar fields by way of a count of days from 1970, with
 * years that start in March and 400-year eras. It also writes and reads the fixed text form. The
 * conversion to fields rejects years outside 100 to 9999, and ParseCalendar rejects days that do
 * not exist by converting them there and back.
 */
#include "image/codecs/PngCalendar.h"

#include <cmath>
#include <cstdio>

namespace {

// Days from 1 January 1970 to the given day of the proleptic Gregorian calendar.
long DaysFromCivil(int y, int m, int d) {
    // January and February count in the year before, so the leap day ends the year. An era of 400
    // years holds 146097 days, and the final subtraction makes 1 January 1970 day 0.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long z, int& y, int& m, int& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

const long kSerialZero = DaysFromCivil(1899, 12, 30);

bool DayExists(int y, int m, int d) {
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    int cy, cm, cd;
    // A day that does not exist, such as 29 February 2021, comes back as a different day.
    CivilFromDays(DaysFromCivil(y, m, d), cy, cm, cd);
    return cy == y && cm == m && cd == d;
}

} // namespace

std::optional<CalendarTime> CalendarFromSerial(double serial) {
    if (!std::isfinite(serial)) return std::nullopt;
    // The whole part counts days; the fraction is the time of day, also for
    // dates before the zero day.
    double whole = std::trunc(serial);
    // For example, -1.25 gives whole -1 and 21600 seconds, which is 06:00 on 29 December 1899.
    long seconds = std::lround(std::fabs(serial - whole) * 86400.0);
    // A fraction that rounds up to a whole day becomes 00:00 of the next day away from zero.
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += serial < 0 ? -1 : 1;
    }
    if (std::fabs(whole) > 4e6) return std::nullopt;
    CalendarTime t;
    CivilFromDays(kSerialZero + long(whole), t.year, t.month, t.day);
    if (t.year < 100 || t.year > 9999) return std::nullopt;
    t.hour = int(seconds / 3600);
    t.minute = int(seconds / 60 % 60);
    t.second = int(seconds % 60);
    return t;
}

double SerialFromCalendar(const CalendarTime& t) {
    const double days = double(DaysFromCivil(t.year, t.month, t.day) - kSerialZero);
    const double fraction = (t.hour * 3600 + t.minute * 60 + t.second) / 86400.0;
    // Mirrors CalendarFromSerial: before the zero day the time is subtracted, so 29 December 1899
    // 06:00 gives -1.25.
    return days < 0 ? days - fraction : days + fraction;
}

std::string FormatCalendar(const CalendarTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

std::optional<CalendarTime> ParseCalendar(const std::string& text) {
    CalendarTime t;
    t.hour = t.minute = t.second = 0;
    int consumed = 0;
    // sscanf does not count %n, so fields is 3, 5 or 6 for the three forms. consumed holds the
    // length up to the last complete form, and any text after it fails the next check.
    const int fields = std::sscanf(text.c_str(), "%4d-%2d-%2d%n %2d:%2d%n:%2d%n", &t.year, &t.month, &t.day, &consumed,
                                   &t.hour, &t.minute, &consumed, &t.second, &consumed);
    if (fields != 3 && fields != 5 && fields != 6) return std::nullopt;
    if (size_t(consumed) != text.size()) return std::nullopt;
    if (!DayExists(t.year, t.month, t.day) || t.hour > 23 || t.minute > 59 || t.second > 59 || t.hour < 0 ||
        t.minute < 0 || t.second < 0)
        return std::nullopt;
    return t;
}
