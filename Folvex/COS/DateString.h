// PDF date strings: "D:YYYYMMDDHHmmSS" followed by "Z" or by a sign, two
// digits of hours, an apostrophe, two digits of minutes and an apostrophe.
#pragma once

#include <string>

namespace Vantrelle {
namespace Folvex {
namespace COS {

// One date with its offset from UT. zoneOffset is in minutes, negative west
// of UT; it carries the sign even when the hours are 0 ("-00'30'" is -30).
struct DateTime
{
    unsigned short year = 1900;
    unsigned char month = 1;
    unsigned char day = 1;
    unsigned char hour = 0;
    unsigned char minute = 0;
    unsigned char second = 0;
    short zoneOffset = 0;
};

// Lenient parse. The "D:" prefix is optional, and so is everything after the
// year; a field out of range (month 13, hour 24, ...) takes its default, and
// parsing stops at the first field that is not a number. false only when the
// year is missing, not a number or negative; then date holds the defaults
// (1900-01-01 00:00:00, zone 0). Never throws.
bool DateStringDecode(const std::string& s, DateTime& date);

// The same with the zone split into signed hours and minutes. These cannot
// tell "-00'30'" from "+00'30'" (zoneHours 0, zoneMinutes 30 for both); use
// the DateTime form where the sign of such a zone matters.
bool DateStringDecode(const std::string& s, unsigned short& year, unsigned char& month,
                      unsigned char& day, unsigned char& hour, unsigned char& minute,
                      unsigned char& second, signed char& zoneHours, unsigned char& zoneMinutes);

// "D:" with the year (4 digits) and month, day, hour, minute, second (2 digits
// each), then "Z" for a zero offset, else the signed offset as +HH'mm'. A field
// out of range (year above 9999, month 0 or 13, day 0 or 32, hour 24, minute
// or second 60, an offset of a day or more) is ERR_WRONG_PARAM, so no
// unreadable date lands in a file.
std::string DateStringEncode(const DateTime& date);

// The same with the zone as signed hours (-23..23) and minutes (0..59); a
// zero zoneHours writes a '+' sign.
std::string DateStringEncode(unsigned short year, unsigned char month, unsigned char day,
                             unsigned char hour, unsigned char minute, unsigned char second,
                             signed char zoneHours, unsigned char zoneMinutes);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
