// Dates of the PNG property store: the platform's day serial numbers (days
// since 30 December 1899, the time of day as the fraction), their calendar
// fields, and the text form the store keeps them in.
#pragma once

#include <optional>
#include <string>

struct CalendarTime {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
    friend bool operator==(const CalendarTime&, const CalendarTime&) = default;
};

// Nothing for serials outside the years 100 to 9999, as the platform's dates.
std::optional<CalendarTime> CalendarFromSerial(double serial);
double SerialFromCalendar(const CalendarTime& time);
// "YYYY-MM-DD HH:MM:SS", the same in every locale.
std::string FormatCalendar(const CalendarTime& time);
// Reads "YYYY-MM-DD", optionally followed by " HH:MM" or " HH:MM:SS";
// nothing for any other text or a day that does not exist.
std::optional<CalendarTime> ParseCalendar(const std::string& text);
