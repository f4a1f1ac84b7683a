// Dates of the document access layer: the ISO 8601 text form read and
// written, the field and typed-date forms, comparison in universal time and
// the present time.
#include "Folvex/DAL/Values/Date.h"

#include <cstdlib>
#include <ctime>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Values/WholeNumber.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Parses, formats, converts and compares calendar dates that carry an offset from universal time.
// Parsing runs through ReadDate, which takes fixed-width pieces from a narrow or wide stream and
// may stop cleanly after the year or any later field. Ordering goes through UniversalSeconds,
// which turns the fields into one count of seconds, while equality compares the fields themselves.
// A month of UnsetMonth, outside 1 to 12, marks a date without a value, and CheckSet refuses to
// read one. The sign of an offset sits in its hours, so m_WestOfUT keeps it where the hours are 0.
const std::uint8_t UnsetMonth = 13;

// Takes exactly width characters, or gives an empty piece when the text ends right before the
// first of them. An end inside a piece is a syntax error: "2024-0" fails on the month.
template <typename Char>
std::basic_string<Char> ReadPiece(std::basic_istream<Char>& stream, const std::size_t width)
{
    typedef std::char_traits<Char> Traits;
    // The end may be met only once. A caller that got an empty piece must stop, since the next
    // read throws here.
    if (stream.eof())
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    if (!stream.good())
        FOLVEX_THROW(ERR_UNKNOWN);
    std::basic_string<Char> piece;
    while (piece.size() < width) {
        const typename Traits::int_type c = stream.get();
        if (Traits::eq_int_type(c, Traits::eof()) || Traits::to_char_type(c) == Char(0))
            break;
        piece.push_back(Traits::to_char_type(c));
    }
    if (stream.eof()) {
        if (!piece.empty())
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        // The text has ended between two pieces: a complete parse, so the
        // stream keeps only its end mark and tests true afterwards.
        stream.clear(std::ios_base::eofbit);
        return piece;
    }
    if (!stream.good())
        FOLVEX_THROW(ERR_UNKNOWN);
    // Only a zero character leaves a piece short with the stream still good; it counts as a syntax
    // error, not as the end of the text.
    if (piece.size() < width)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    return piece;
}

// A piece read as a whole decimal number, as the general number reader
// takes it (a leading blank or sign included), with a value from low to
// high.
template <typename Char>
int PieceValue(const std::basic_string<Char>& piece, int low, int high)
{
    // The text ended where a number had to follow, as in "2024-" or in an empty text.
    if (piece.empty())
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    int value = 0;
    if (!ReadWholeInteger(piece, 10, value) || value < low || value > high)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    return value;
}

// The next one-character separator: false when the text has ended, else it
// must be one of the expected characters (ERR_PDF_SYNTAX), which is given back.
template <typename Char>
bool ReadSeparator(std::basic_istream<Char>& stream, const char* expected, char& found)
{
    const std::basic_string<Char> piece = ReadPiece(stream, 1);
    if (piece.empty())
        return false;
    for (const char* e = expected; *e != '\0'; ++e)
        if (piece[0] == Char(*e)) {
            found = *e;
            return true;
        }
    FOLVEX_THROW(ERR_PDF_SYNTAX);
}

// The text must end here.
template <typename Char>
void ReadEnd(std::basic_istream<Char>& stream)
{
    // Reading full pieces never sets the end mark, so one more read is needed to meet the end; it
    // comes back empty only if nothing follows.
    if (!ReadPiece(stream, 1).empty())
        FOLVEX_THROW(ERR_PDF_SYNTAX);
}

// Appends value in decimal, padded with zeros to at least digits characters; a longer number is
// not cut. The buffer limits value to 8 digits, and the widest passed here, a 16-bit year, has 5.
void AppendNumber(std::string& text, unsigned value, std::size_t digits)
{
    char buffer[8];
    std::size_t length = 0;
    // Digits come out lowest first and are copied back in reverse. The loop runs at least once so
    // that 0 still gives a digit: 7 in two digits becomes "07", 0 becomes "00".
    do {
        buffer[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (std::size_t i = length; i < digits; ++i)
        text.push_back('0');
    while (length != 0)
        text.push_back(buffer[--length]);
}

// The present instant broken down by one of the platform's clocks.
boost::posix_time::ptime BrokenDown(std::time_t now, struct tm* (*convert)(const std::time_t*, struct tm*))
{
    struct tm parts = {};
    if (convert(&now, &parts) == nullptr)
        throw std::runtime_error("could not convert calendar time to UTC time");
    return boost::posix_time::ptime_from_tm(parts);
}

} // namespace

// Reads year, month, day, hour, minute, second and offset in that order, returning wherever the
// text ends in place of a separator; the fields not reached keep what Reset gave them. Each field
// is checked only against its own range, so "2023-02-31" is read, and is refused later by
// UniversalSeconds. After an error the date keeps the fields read so far.
template <typename Char>
std::basic_istream<Char>& ReadDate(std::basic_istream<Char>& stream, Date& date)
{
    date.Reset();
    char separator = 0;
    date.m_Year = static_cast<std::uint16_t>(PieceValue(ReadPiece(stream, 4), 0, 9999));
    if (!ReadSeparator(stream, "-", separator))
        return stream;
    date.m_Month = static_cast<std::uint8_t>(PieceValue(ReadPiece(stream, 2), 1, 12));
    if (!ReadSeparator(stream, "-", separator))
        return stream;
    date.m_Day = static_cast<std::uint8_t>(PieceValue(ReadPiece(stream, 2), 1, 31));
    if (!ReadSeparator(stream, "T", separator))
        return stream;
    date.m_Hour = static_cast<std::uint8_t>(PieceValue(ReadPiece(stream, 2), 0, 23));
    if (!ReadSeparator(stream, ":", separator))
        return stream;
    date.m_Minute = static_cast<std::uint8_t>(PieceValue(ReadPiece(stream, 2), 0, 59));
    if (!ReadSeparator(stream, ":", separator))
        return stream;
    date.m_Second = static_cast<std::uint8_t>(PieceValue(ReadPiece(stream, 2), 0, 59));
    if (!ReadSeparator(stream, "Z+-", separator))
        return stream;
    if (separator == 'Z') {
        ReadEnd(stream);
        return stream;
    }
    const int hours = PieceValue(ReadPiece(stream, 2), 0, 23);
    const bool west = separator == '-';
    date.m_OffsetHours = static_cast<std::int8_t>(west ? -hours : hours);
    char colon = 0;
    // The minutes of the offset may be left out: "+02" is complete.
    if (!ReadSeparator(stream, ":", colon))
        return stream;
    date.m_OffsetMinutes = static_cast<std::uint8_t>(PieceValue(ReadPiece(stream, 2), 0, 59));
    // Minus zero hours is stored as plain 0, so "-00:30" would turn into "+00:30" without this
    // flag. From one hour on, the negative hours carry the sign.
    date.m_WestOfUT = west && hours == 0 && date.m_OffsetMinutes != 0;
    ReadEnd(stream);
    return stream;
}

Date::Date() = default;

Date::Date(const std::string& text)
{
    std::istringstream stream(text);
    stream >> *this;
}

Date::Date(const std::wstring& text)
{
    std::wistringstream stream(text);
    stream >> *this;
}

// The sign of the offset is that of offsetHours, so an offset less than an hour west cannot be
// given through these arguments; GetCurrent sets m_WestOfUT afterwards for that case.
Date::Date(std::uint16_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour, std::uint8_t minute,
           std::uint8_t second, std::int8_t offsetHours, std::uint8_t offsetMinutes)
    : m_Year(year), m_Month(month), m_Day(day), m_Hour(hour), m_Minute(minute), m_Second(second),
      m_OffsetHours(offsetHours), m_OffsetMinutes(offsetMinutes)
{
    if (offsetMinutes > 59 || offsetHours < -23 || offsetHours > 23 || second > 59 || minute > 59 || hour > 23 ||
        month < 1 || month > 12 || day < 1 || day > 31)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    try {
        // Built only for its checks: the ranges above let 30 February through, and the calendar
        // throws on it, as it does on years before 1400.
        boost::gregorian::date(year, month, day);
    } catch (const std::out_of_range&) {
        FOLVEX_THROW(ERR_WRONG_PARAM);
    }
}

Date::Date(const ADP::Date& date)
{
    CopyFields(date);
}

Date::Date(const ADP::DatePtr date)
{
    *this = date;
}

Date& Date::operator=(const ADP::Date& date)
{
    CopyFields(date);
    return *this;
}

Date& Date::operator=(ADP::DatePtr date)
{
    if (date.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CopyFields(*date);
    return *this;
}

// Copies without checking ranges or calendar, so a typed date with an impossible day is taken here
// and fails only once it is ordered.
void Date::CopyFields(const ADP::DateFields& fields)
{
    m_Year = fields.year;
    m_Month = fields.month;
    m_Day = fields.day;
    m_Hour = fields.hour;
    m_Minute = fields.minute;
    m_Second = fields.second;
    m_OffsetHours = fields.zoneHour;
    m_OffsetMinutes = fields.zoneMinute;
    // The copied fields have their sign in the hours alone; a flag left from an earlier value
    // would turn an offset of 0 hours 30 minutes west.
    m_WestOfUT = false;
}

ADP::DateFields Date::Fields() const
{
    CheckSet();
    ADP::DateFields fields;
    fields.year = m_Year;
    fields.month = m_Month;
    fields.day = m_Day;
    fields.hour = m_Hour;
    fields.minute = m_Minute;
    fields.second = m_Second;
    fields.zoneHour = m_OffsetHours;
    fields.zoneMinute = m_OffsetMinutes;
    return fields;
}

void Date::Reset()
{
    *this = Date();
    // Makes the date count as set, so that a text holding only a year gives a readable date in
    // January.
    m_Month = 1;
}

void Date::CheckSet() const
{
    if (m_Month == UnsetMonth)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
}

std::uint16_t Date::GetYear() const
{
    CheckSet();
    return m_Year;
}

std::uint8_t Date::GetMonth() const
{
    CheckSet();
    return m_Month;
}

std::uint8_t Date::GetDay() const
{
    CheckSet();
    return m_Day;
}

std::uint8_t Date::GetHour() const
{
    CheckSet();
    return m_Hour;
}

std::uint8_t Date::GetMinute() const
{
    CheckSet();
    return m_Minute;
}

std::uint8_t Date::GetSecond() const
{
    CheckSet();
    return m_Second;
}

std::int8_t Date::GetOffsetHours() const
{
    CheckSet();
    return m_OffsetHours;
}

std::uint8_t Date::GetOffsetMinutes() const
{
    CheckSet();
    return m_OffsetMinutes;
}

// The way to ask for the direction of an offset: for "-00:30" GetOffsetHours gives 0, which shows
// no sign.
bool Date::IsWestOfUT() const
{
    CheckSet();
    return m_OffsetHours < 0 || m_WestOfUT;
}

// Writes the full form even for a date read from a shorter text. The longest usual result, such as
// "2024-05-01T10:20:30+02:00", has the 25 characters reserved.
std::string Date::ToString() const
{
    CheckSet();
    std::string text;
    text.reserve(25);
    AppendNumber(text, m_Year, 4);
    text.push_back('-');
    AppendNumber(text, m_Month, 2);
    text.push_back('-');
    AppendNumber(text, m_Day, 2);
    text.push_back('T');
    AppendNumber(text, m_Hour, 2);
    text.push_back(':');
    AppendNumber(text, m_Minute, 2);
    text.push_back(':');
    AppendNumber(text, m_Second, 2);
    // Any zero offset is written as Z, so "+00:00" does not come back as it was read.
    if (m_OffsetHours == 0 && m_OffsetMinutes == 0) {
        text.push_back('Z');
        return text;
    }
    text.push_back(IsWestOfUT() ? '-' : '+');
    AppendNumber(text, static_cast<unsigned>(std::abs(static_cast<int>(m_OffsetHours))), 2);
    text.push_back(':');
    AppendNumber(text, m_OffsetMinutes, 2);
    return text;
}

std::wstring Date::ToWString() const
{
    const std::string text = ToString();
    // Widening character by character is enough because the text holds only digits and ASCII
    // signs.
    return std::wstring(text.begin(), text.end());
}

Date::operator ADP::Date() const
{
    return ADP::Date(Fields());
}

Date::operator ADP::DatePtr() const
{
    return ADP::DatePtr(new ADP::Date(Fields()));
}

// Compares fields, not instants: 10:00Z and 12:00+02:00 on the same day are unequal, yet neither
// is less than the other, and both <= and >= hold between them.
bool Date::operator==(const Date& other) const
{
    CheckSet();
    other.CheckSet();
    return m_Year == other.m_Year && m_Month == other.m_Month && m_Day == other.m_Day && m_Hour == other.m_Hour &&
           m_Minute == other.m_Minute && m_Second == other.m_Second && m_OffsetHours == other.m_OffsetHours &&
           m_OffsetMinutes == other.m_OffsetMinutes && m_WestOfUT == other.m_WestOfUT;
}

bool Date::operator!=(const Date& other) const
{
    return !(*this == other);
}

// Seconds from 1400-01-01T00:00:00 in universal time. For 1400-01-02T01:00:00+02:00 that is 86400
// + 3600 - 7200 = 82800.
std::int64_t Date::UniversalSeconds() const
{
    CheckSet();
    // Only the calendar refuses: a time of day or an offset beyond its
    // range (set by hand in a typed date) simply counts on.
    std::int64_t days = 0;
    try {
        // The calendar library starts at the year 1400, so the day count is never negative.
        static const boost::gregorian::date start(1400, 1, 1);
        days = (boost::gregorian::date(m_Year, m_Month, m_Day) - start).days();
    } catch (const std::out_of_range&) {
        FOLVEX_THROW(ERR_OUT_OF_RANGE, ToString());
    }
    // The sign applies to hours and minutes together: -05:30 is -(18000 + 1800) = -19800, and
    // subtracting it moves the time later.
    const std::int64_t offset = (IsWestOfUT() ? -1 : 1) *
                                (std::abs(static_cast<int>(m_OffsetHours)) * 3600 + m_OffsetMinutes * 60);
    return days * 86400 + m_Hour * 3600 + m_Minute * 60 + m_Second - offset;
}

// Orders by instant, whatever the offsets. The other three orderings are built on this one, so
// each throws for an unset date or one the calendar refuses.
bool Date::operator<(const Date& other) const
{
    return UniversalSeconds() < other.UniversalSeconds();
}

bool Date::operator>(const Date& other) const
{
    return other < *this;
}

bool Date::operator<=(const Date& other) const
{
    return !(*this > other);
}

bool Date::operator>=(const Date& other) const
{
    return !(*this < other);
}

Date Date::GetCurrent()
{
    // Read once for both clocks: with two readings a second could pass between them, and the
    // division by 60 below could then be off by a minute.
    const std::time_t now = std::time(nullptr);
    const boost::posix_time::ptime universal = BrokenDown(now, &gmtime_r);
    const boost::posix_time::ptime local = BrokenDown(now, &localtime_r);
    // Local time minus universal time, in whole minutes; the hours are
    // rounded toward zero and carry the sign.
    const long minutes = static_cast<long>((local - universal).total_seconds() / 60);
    const long magnitude = std::labs(minutes);
    // Splitting the magnitude keeps the minutes positive: -210 minutes become -3 hours and 30
    // minutes.
    Date date(static_cast<std::uint16_t>(local.date().year()), static_cast<std::uint8_t>(local.date().month()),
              static_cast<std::uint8_t>(local.date().day()), static_cast<std::uint8_t>(local.time_of_day().hours()),
              static_cast<std::uint8_t>(local.time_of_day().minutes()),
              static_cast<std::uint8_t>(local.time_of_day().seconds()),
              static_cast<std::int8_t>(minutes < 0 ? -(magnitude / 60) : magnitude / 60),
              static_cast<std::uint8_t>(magnitude % 60));
    date.m_WestOfUT = minutes < 0 && magnitude < 60;
    return date;
}

// Unlike usual extraction, this skips no leading blanks and reports bad text by throwing. The date
// must also be the last thing in the stream, as further characters are a syntax error.
std::istream& operator>>(std::istream& stream, Date& date)
{
    return ReadDate(stream, date);
}

std::wistream& operator>>(std::wistream& stream, Date& date)
{
    return ReadDate(stream, date);
}

// The text is made before anything is written, so an unset date throws and leaves the stream
// untouched.
std::ostream& operator<<(std::ostream& stream, const Date& date)
{
    return stream << date.ToString();
}

std::wostream& operator<<(std::wostream& stream, const Date& date)
{
    return stream << date.ToWString();
}

// Gives other readers the same piece rules as ReadDate: exactly width characters, or an empty
// string at a clean end, after which another call throws.
std::string ReadString(std::istream& stream, const std::size_t width)
{
    return ReadPiece(stream, width);
}

std::wstring ReadString(std::wistream& stream, const std::size_t width)
{
    return ReadPiece(stream, width);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
