#include "DateString.h"

#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "Bastra/Initialization.h"
#include "Bastra/NumberParsing.h"
#include "ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

const int l_MaxZoneOffset = 23 * 60 + 59;

// Parses length bytes at pos as one decimal number; false when they are not
// wholly one. Dates are read before and after the Foundation library runs, so
// the "C" locale is used when it exists; for whole-text decimal integers the
// current locale reads the same digits.
bool ParseField(const std::string& s, std::size_t pos, std::size_t length, int& value)
{
    const std::string text = s.substr(pos, length);
    const bool cLocale = Bastra::IsInitialized();
    try {
        return Bastra::Str2Int(text, cLocale, 10, value);
    } catch (const Bastra::Errors&) {
        if (!cLocale)
            return false;
    }
    // The library stopped between the test and the call.
    try {
        return Bastra::Str2Int(text, false, 10, value);
    } catch (const Bastra::Errors&) {
        return false;
    }
}

bool DecodeFields(const std::string& s, DateTime& date)
{
    if (s.size() < 4)
        return false;
    std::size_t pos = 0;
    if ((s[0] == 'D' || s[0] == 'd') && s[1] == ':')
        pos = 2;
    if (s.size() - pos < 4)
        return false;

    int value = 0;
    if (!ParseField(s, pos, 4, value) || value < 0)
        return false;
    date.year = static_cast<unsigned short>(value); // four bytes hold at most 9999
    pos += 4;

    struct Field
    {
        unsigned char DateTime::*member;
        int low;
        int high;
        unsigned char fallback;
    };
    static const Field fields[] = {{&DateTime::month, 1, 12, 1},
                                   {&DateTime::day, 1, 31, 1},
                                   {&DateTime::hour, 0, 23, 0},
                                   {&DateTime::minute, 0, 59, 0},
                                   {&DateTime::second, 0, 59, 0}};
    for (const Field& field : fields) {
        if (s.size() - pos < 2)
            return true;
        if (!ParseField(s, pos, 2, value))
            return true;
        pos += 2;
        date.*field.member = (value >= field.low && value <= field.high)
                                 ? static_cast<unsigned char>(value)
                                 : field.fallback;
    }

    if (pos == s.size() || (s[pos] != '+' && s[pos] != '-'))
        return true; // Z, or no zone: UT
    const bool west = s[pos] == '-';
    ++pos;
    // Hours that do not read are left in place, and the minutes after an
    // apostrophe still count ("+'30'" is half an hour east).
    int hours = 0;
    if (s.size() - pos >= 2 && ParseField(s, pos, 2, hours))
        pos += 2;
    else
        hours = 0;
    // The two bytes may carry a sign of their own ("+-5'00'" is 5 hours west
    // of UT, "--5'00'" east); 24 hours or more read as 0.
    if (hours > 23)
        hours = 0;
    int minutes = 0;
    if (pos < s.size() && s[pos] == '\'') {
        ++pos;
        // A negative minute is read as 0 too: the zone's minutes carry no
        // sign, and the date could not be written again.
        if (s.size() - pos >= 2 && (!ParseField(s, pos, 2, minutes) || minutes < 0 || minutes > 59))
            minutes = 0;
    }
    // The sign is kept apart from the hours, so "-00'30'" stays west of UT.
    const int offset = std::abs(hours) * 60 + minutes;
    date.zoneOffset = static_cast<short>(west != (hours < 0) ? -offset : offset);
    return true;
}

void CheckRange(const char* field, int value, int low, int high)
{
    if (value < low || value > high)
        FOLVEX_THROW(ERR_WRONG_PARAM, field, value);
}

} // namespace

bool DateStringDecode(const std::string& s, DateTime& date)
{
    date = DateTime();
    try {
        if (DecodeFields(s, date))
            return true;
    } catch (...) {
        // Only memory can fail here; report it as an unreadable date.
    }
    date = DateTime();
    return false;
}

bool DateStringDecode(const std::string& s, unsigned short& year, unsigned char& month,
                      unsigned char& day, unsigned char& hour, unsigned char& minute,
                      unsigned char& second, signed char& zoneHours, unsigned char& zoneMinutes)
{
    DateTime date;
    const bool result = DateStringDecode(s, date);
    year = date.year;
    month = date.month;
    day = date.day;
    hour = date.hour;
    minute = date.minute;
    second = date.second;
    zoneHours = static_cast<signed char>(date.zoneOffset / 60);
    zoneMinutes = static_cast<unsigned char>(std::abs(date.zoneOffset) % 60);
    return result;
}

std::string DateStringEncode(const DateTime& date)
{
    try {
        CheckRange("year", date.year, 0, 9999);
        CheckRange("month", date.month, 1, 12);
        CheckRange("day", date.day, 1, 31);
        CheckRange("hour", date.hour, 0, 23);
        CheckRange("minute", date.minute, 0, 59);
        CheckRange("second", date.second, 0, 59);
        CheckRange("zoneOffset", date.zoneOffset, -l_MaxZoneOffset, l_MaxZoneOffset);

        std::ostringstream out;
        Bastra::InitStreamStdLocale(out);
        out << "D:" << std::setfill('0') << std::setw(4) << date.year;
        for (unsigned char field : {date.month, date.day, date.hour, date.minute, date.second})
            out << std::setw(2) << static_cast<int>(field);
        if (date.zoneOffset == 0) {
            out << 'Z';
        } else {
            const int magnitude = std::abs(static_cast<int>(date.zoneOffset));
            out << (date.zoneOffset < 0 ? '-' : '+') << std::setw(2) << magnitude / 60 << '\''
                << std::setw(2) << magnitude % 60 << '\'';
        }
        return out.str();
    }
    FOLVEX_CATCH_ALL()
}

std::string DateStringEncode(unsigned short year, unsigned char month, unsigned char day,
                             unsigned char hour, unsigned char minute, unsigned char second,
                             signed char zoneHours, unsigned char zoneMinutes)
{
    try {
        CheckRange("zoneHours", zoneHours, -23, 23);
        CheckRange("zoneMinutes", zoneMinutes, 0, 59);
        DateTime date;
        date.year = year;
        date.month = month;
        date.day = day;
        date.hour = hour;
        date.minute = minute;
        date.second = second;
        const int offset = std::abs(static_cast<int>(zoneHours)) * 60 + zoneMinutes;
        date.zoneOffset = static_cast<short>(zoneHours < 0 ? -offset : offset);
        return DateStringEncode(date);
    }
    FOLVEX_CATCH_ALL()
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
