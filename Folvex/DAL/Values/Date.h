// The date and time value of the document access layer: a calendar date, a
// time of day to the second and an offset from universal time. It reads and
// writes only the ISO 8601 extended form (2024-05-06T10:20:30+02:00) and
// converts to and from the typed date of the object model, which holds the
// date strings inside PDF files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "Folvex/ADP/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Date
{
public:
    // An unset date (month 13): every operation that reads it fails with
    // ERR_OBJ_NOT_SUPPORTED_OPERATION until it is given a value.
    Date();
    // Parses the text as operator>> does (ERR_PDF_SYNTAX, ERR_UNKNOWN).
    explicit Date(const std::string& text);
    explicit Date(const std::wstring& text);
    // A validated date: every field in its range and a real day of the
    // Gregorian calendar from 1400 to 9999, else ERR_WRONG_PARAM. The offset
    // carries its sign in offsetHours, so this form cannot say "west of UT
    // by less than an hour"; the parser and GetCurrent can.
    Date(std::uint16_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour, std::uint8_t minute,
         std::uint8_t second, std::int8_t offsetHours, std::uint8_t offsetMinutes);
    // Copies the fields of a typed date unchanged; an empty handle is
    // ERR_WRONG_PARAM.
    Date(const ADP::Date& date);
    Date(const ADP::DatePtr date);
    Date& operator=(const ADP::Date& date);
    Date& operator=(ADP::DatePtr date);

    // 1900-01-01T00:00:00Z, a set date.
    void Reset();

    std::uint16_t GetYear() const;
    std::uint8_t GetMonth() const;
    std::uint8_t GetDay() const;
    std::uint8_t GetHour() const;
    std::uint8_t GetMinute() const;
    std::uint8_t GetSecond() const;
    // Carries the sign of the whole offset; for an offset west of UT by less
    // than an hour it is 0 and IsWestOfUT tells the sign.
    std::int8_t GetOffsetHours() const;
    std::uint8_t GetOffsetMinutes() const;
    // True when local time is behind universal time.
    bool IsWestOfUT() const;

    // Every part, the zone as "Z" for a zero offset, else as +HH:MM or -HH:MM.
    std::string ToString() const;
    std::wstring ToWString() const;

    // A typed date with the same fields. The typed date keeps the sign of
    // the offset in its hours only, so an offset west of UT by less than an
    // hour is taken as east there.
    operator ADP::Date() const;
    // A new typed date object owned by the handle, in no document.
    operator ADP::DatePtr() const;

    // Equal when every field (and the sign of the offset) is equal: the same
    // instant written with two offsets is not equal.
    bool operator==(const Date& other) const;
    bool operator!=(const Date& other) const;
    // These compare instants in universal time, so a <= b exactly when
    // !(a > b). A date that is no real calendar date (a year outside 1400 to
    // 9999 or a day its month lacks, as a parse or a typed date may give) is
    // ERR_OUT_OF_RANGE with its text as data item; a time of day or an
    // offset beyond its range counts on from the day.
    bool operator<(const Date& other) const;
    bool operator>(const Date& other) const;
    bool operator<=(const Date& other) const;
    bool operator>=(const Date& other) const;

    // The present local time with the machine's offset, daylight saving
    // included.
    static Date GetCurrent();

private:
    template <typename Char>
    friend std::basic_istream<Char>& ReadDate(std::basic_istream<Char>& stream, Date& date);

    void CheckSet() const;
    void CopyFields(const ADP::DateFields& fields);
    ADP::DateFields Fields() const;
    // Seconds of the instant from the start of 1400 in universal time.
    std::int64_t UniversalSeconds() const;

    std::uint16_t m_Year = 1900;
    std::uint8_t m_Month = 13;
    std::uint8_t m_Day = 1;
    std::uint8_t m_Hour = 0;
    std::uint8_t m_Minute = 0;
    std::uint8_t m_Second = 0;
    std::int8_t m_OffsetHours = 0;
    std::uint8_t m_OffsetMinutes = 0;
    // Set only for offset hours 0 with offset minutes: -00:30 stays -00:30.
    bool m_WestOfUT = false;
};

// Reads the ISO 8601 extended form, every part after the year optional from
// the end: YYYY[-MM[-DD[THH[:MM[:SS[Z|±HH[:MM]]]]]]]. Parts not given keep
// 1900-01-01T00:00:00Z. Each piece is read as a whole decimal number (a
// leading blank or sign allowed). Malformed text, a value out of range or text after
// the zone is ERR_PDF_SYNTAX; a stream in the bad state ERR_UNKNOWN. The
// fields read before a failure stay in the date.
std::istream& operator>>(std::istream& stream, Date& date);
std::wistream& operator>>(std::wistream& stream, Date& date);
std::ostream& operator<<(std::ostream& stream, const Date& date);
std::wostream& operator<<(std::wostream& stream, const Date& date);

// One fixed-width piece of the parser: width characters; "" when the text
// has ended before the piece; ERR_PDF_SYNTAX when it ends (or a NUL comes)
// inside the piece or the stream was already at its end, ERR_UNKNOWN when
// the stream is bad.
std::string ReadString(std::istream& stream, const std::size_t width);
std::wstring ReadString(std::wistream& stream, const std::size_t width);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
