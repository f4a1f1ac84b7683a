// Dates of the document access layer: the ISO 8601 extended form in and out,
// instants compared across offsets, the typed dates of PDF files, the clock.
#include "Folvex/DAL/Values/Date.h"

#include <cstdlib>
#include <ctime>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/Document/Dictionary_DocumentInformation.h"
#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/ReaderTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

// Checks the date value of the document access layer through its public interface: text in and
// out, field validation, comparison, conversion to typed dates, the system clock and dates saved
// in a real PDF. Most tests walk a table of cases and build the expected text or order beside each
// input, so a new case is usually one more row. Failures go through one helper that runs an action
// and compares the error record it leaves. The clock test changes the process-wide time zone and
// restores it for each case, and the file test depends on external command-line tools.
std::string CodeText(ErrorCode code)
{
    return GetErrorCodeString(code);
}

// The one record of a failure, with its code and data items.
void ExpectFailure(const std::function<void()>& action, ErrorCode code, const std::list<std::wstring>& data,
                   const std::string& what)
{
    // The action runs inside ExpectErrors, which hands back the records as a list, so a test can
    // go on to its next case after an expected failure.
    const Bastra::Errors errors = Bastra::ExpectErrors(action);
    // This has to be the fatal form: with an empty list the two front() calls below would be
    // undefined. It leaves just this helper, so the calling test continues with its next case.
    ASSERT_EQ(errors.size(), 1u) << what;
    EXPECT_EQ(errors.front().code, CodeText(code)) << what;
    EXPECT_EQ(errors.front().data, data) << what;
}

// Widens character by character without decoding, which is right for the ASCII texts used here.
// Text beyond ASCII would need a real conversion.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

TEST(DALDate, ParsesTheExtendedFormAndWritesEveryPart)
{
    // One input with the full text it must be written as. The offset minutes carry no sign: for
    // -03:30 the row holds -3 and 30, and for -00:30 it holds 0 and 30, so there the sign shows in
    // the written text alone.
    struct Case
    {
        const char* text;
        const char* written;
        int offsetHours;
        int offsetMinutes;
    };
    const Case cases[] = {
        {"2024", "2024-01-01T00:00:00Z", 0, 0},
        {"2024-05", "2024-05-01T00:00:00Z", 0, 0},
        {"2024-05-06", "2024-05-06T00:00:00Z", 0, 0},
        {"2024-05-06T10", "2024-05-06T10:00:00Z", 0, 0},
        {"2024-05-06T10:20", "2024-05-06T10:20:00Z", 0, 0},
        {"2024-05-06T10:20:30", "2024-05-06T10:20:30Z", 0, 0},
        {"2024-05-06T10:20:30Z", "2024-05-06T10:20:30Z", 0, 0},
        {"2024-05-06T10:20:30+02:00", "2024-05-06T10:20:30+02:00", 2, 0},
        {"2024-05-06T10:20:30-05", "2024-05-06T10:20:30-05:00", -5, 0},
        {"2024-05-06T10:20:30-03:30", "2024-05-06T10:20:30-03:30", -3, 30},
        {"2024-05-06T10:20:30+23:59", "2024-05-06T10:20:30+23:59", 23, 59},
        // West of UT by less than an hour keeps its sign.
        {"2024-05-06T10:20:30-00:30", "2024-05-06T10:20:30-00:30", 0, 30},
        {"2024-05-06T10:20:30+00:30", "2024-05-06T10:20:30+00:30", 0, 30},
        {"2024-05-06T10:20:30-00:00", "2024-05-06T10:20:30Z", 0, 0},
        {"2024-05-06T10:20:30+00", "2024-05-06T10:20:30Z", 0, 0},
        {"0005", "0005-01-01T00:00:00Z", 0, 0},
        {"9999-12-31T23:59:59", "9999-12-31T23:59:59Z", 0, 0},
        // The day is not checked against its month while parsing.
        {"2023-02-30", "2023-02-30T00:00:00Z", 0, 0},
        // Each piece is read as a number is: a leading blank or sign counts.
        {"+024", "0024-01-01T00:00:00Z", 0, 0},
        {"2024-+5-01", "2024-05-01T00:00:00Z", 0, 0},
        {"2024- 5-01", "2024-05-01T00:00:00Z", 0, 0},
        {"2024-05-06T+9:00", "2024-05-06T09:00:00Z", 0, 0},
        {"2024-05-06T10:20:30+ 2:-0", "2024-05-06T10:20:30+02:00", 2, 0},
    };
    for (const Case& c : cases) {
        const Date date{std::string(c.text)};
        EXPECT_EQ(date.ToString(), c.written) << c.text;
        EXPECT_EQ(date.GetOffsetHours(), c.offsetHours) << c.text;
        EXPECT_EQ(date.GetOffsetMinutes(), c.offsetMinutes) << c.text;
        // Writing and parsing again must give equal fields, the sign of the offset included.
        // "-00:30" therefore has to come back as west, while "-00:00" is written as "Z" and must
        // equal a date parsed from "Z", so a zero offset may not keep a west mark.
        EXPECT_EQ(Date(date.ToString()), date) << c.text;

        // The wide constructor must agree with the narrow one on the same characters, down to
        // equal fields and not just equal text.
        const Date wide{Wide(c.text)};
        EXPECT_EQ(wide, date) << c.text;
        EXPECT_EQ(wide.ToWString(), Wide(c.written)) << c.text;

        // The stream operators are held to the same text as ToString, in both character widths.
        std::ostringstream narrowOut;
        narrowOut << date;
        EXPECT_EQ(narrowOut.str(), c.written);
        std::wostringstream wideOut;
        wideOut << date;
        EXPECT_EQ(wideOut.str(), Wide(c.written));
    }

    const Date date(std::string("2024-05-06T10:20:30-05"));
    EXPECT_EQ(date.GetYear(), 2024);
    EXPECT_EQ(date.GetMonth(), 5);
    EXPECT_EQ(date.GetDay(), 6);
    EXPECT_EQ(date.GetHour(), 10);
    EXPECT_EQ(date.GetMinute(), 20);
    EXPECT_EQ(date.GetSecond(), 30);
    // The offset here is -5 hours, so the sign comes from the hours. The next line has hours of 0
    // and needs the separately kept sign, so IsWestOfUT has to consider both sources.
    EXPECT_TRUE(date.IsWestOfUT());
    EXPECT_TRUE(Date(std::string("2024-05-06T10:20:30-00:30")).IsWestOfUT());
    EXPECT_FALSE(Date(std::string("2024-05-06T10:20:30+00:30")).IsWestOfUT());
}

TEST(DALDate, RefusesMalformedTextWithASyntaxError)
{
    // Pieces have a fixed width, which explains some rows: " 2024" is cut into " 202", a valid
    // number, and then "4" where "-" is due. "2024-5" ends inside the two-character month, and "5
    // " is no whole number. The rows with a NUL pass a length, since a string built from the bare
    // literal would stop at the NUL.
    const std::string texts[] = {
        "",
        "202",
        "20x4",
        " 2024",
        "-024",
        "2024-05-06T1 ",
        "2024/05/06",
        "2024-5",
        "2024--5-01",
        "2024-5 -01",
        "2024-13-01",
        "2024-00-01",
        "2024-05-00",
        "2024-05-32",
        "2024-05-06t10",
        "2024-05-06 10:20:30",
        "2024-05-06T24",
        "2024-05-06T10:60",
        "2024-05-06T10:20:60",
        // A zone only after the seconds, and nothing after the zone.
        "2024-05-06T10:20Z",
        "2024-05-06T10:20:30Zx",
        "2024-05-06T10:20:30Z ",
        "2024-05-06T10:20:30+02:00 ",
        "2024-05-06T10:20:30+02:00:00",
        "2024-05-06T10:20:30+0200",
        "2024-05-06T10:20:30+24",
        "2024-05-06T10:20:30+02:60",
        "2024-05-06T10:20:30+02:",
        "2024-05-06T10:20:30+2",
        "2024-05-06T10:20:30 ",
        std::string("2024-0\0-01", 10),
        std::string("20\0004", 5),
    };
    for (const std::string& text : texts) {
        // The braces matter: Date(text); as a statement would declare a new unset date named text
        // and parse nothing, so no error would come.
        ExpectFailure([&] { Date{text}; }, ERR_PDF_SYNTAX, {}, text);
        ExpectFailure([&] { Date{std::wstring(text.begin(), text.end())}; }, ERR_PDF_SYNTAX, {}, text);
    }
}

TEST(DALDate, AFailedParseKeepsWhatItHadReadAndASuccessLeavesTheStreamUsable)
{
    Date date;
    // The hour is read and stored before the minute 99 is refused, so the date ends at 10:00:00
    // and not at its earlier unset state. Callers that need the old value after a failure must
    // parse into a separate date.
    std::istringstream broken("2024-05-06T10:99");
    ExpectFailure([&] { broken >> date; }, ERR_PDF_SYNTAX, {}, "minute 99");
    EXPECT_EQ(date.ToString(), "2024-05-06T10:00:00Z");

    std::istringstream whole("2024-05");
    // The parser runs into the end of the text here, yet the stream must not be marked as failed.
    // Otherwise the usual test of a read by the stream's truth value would report a good short
    // date as an error.
    EXPECT_TRUE(static_cast<bool>(whole >> date));
    // Day 6 and hour 10 from the failed read above must be gone: parts the new text lacks go back
    // to day 1 and midnight.
    EXPECT_EQ(date.ToString(), "2024-05-01T00:00:00Z");

    // Reading again replaces every field.
    std::wistringstream again(L"1999");
    again >> date;
    EXPECT_EQ(date.ToString(), "1999-01-01T00:00:00Z");
}

TEST(DALDate, ReadStringReadsFixedWidthPieces)
{
    {
        // Three reads of 4, 1 and 2 characters use up the seven characters exactly, which sets up
        // the clean end tested next.
        std::istringstream stream("2024-05");
        EXPECT_EQ(ReadString(stream, 4), "2024");
        EXPECT_EQ(ReadString(stream, 1), "-");
        EXPECT_EQ(ReadString(stream, 2), "05");
        // The text ends between pieces: an empty piece, then the stream is
        // at its end and reading on is a syntax error.
        EXPECT_EQ(ReadString(stream, 1), "");
        ExpectFailure([&] { ReadString(stream, 1); }, ERR_PDF_SYNTAX, {}, "after the end");
    }
    {
        // Two characters are there and four are asked for. Ending part of the way through a piece
        // is an error, unlike ending before it, which gives an empty piece.
        std::wistringstream stream(L"05");
        ExpectFailure([&] { ReadString(stream, 4); }, ERR_PDF_SYNTAX, {}, "ends inside");
    }
    {
        // An octal escape takes at most three digits, so the literal is "0", a NUL and "5". The
        // explicit length of 3 keeps the characters from the NUL on.
        std::istringstream stream(std::string("0\0005", 3));
        ExpectFailure([&] { ReadString(stream, 2); }, ERR_PDF_SYNTAX, {}, "NUL inside");
    }
    {
        std::istringstream stream("2024");
        // The text itself is readable, so the bad state alone must cause the failure. It is told
        // apart from malformed text by its own code, and operator>> passes on the same code as
        // ReadString.
        stream.setstate(std::ios_base::badbit);
        ExpectFailure([&] { ReadString(stream, 4); }, ERR_UNKNOWN, {}, "bad stream");
        Date date;
        ExpectFailure([&] { stream >> date; }, ERR_UNKNOWN, {}, "bad stream");
    }
}

TEST(DALDate, TheFieldConstructorTakesOnlyRealCalendarDates)
{
    // The accepted dates sit on the edges: a leap day, the last second of a day, the widest
    // western offset and the first and last year. 2000 has a 29 February because it divides by
    // 400; 1900 does not, and is among the refused rows below.
    EXPECT_EQ(Date(2024, 2, 29, 23, 59, 59, -23, 59).ToString(), "2024-02-29T23:59:59-23:59");
    EXPECT_EQ(Date(1400, 1, 1, 0, 0, 0, 0, 0).ToString(), "1400-01-01T00:00:00Z");
    EXPECT_EQ(Date(9999, 12, 31, 0, 0, 0, 23, 0).ToString(), "9999-12-31T00:00:00+23:00");
    EXPECT_EQ(Date(2000, 2, 29, 0, 0, 0, 0, 30).ToString(), "2000-02-29T00:00:00+00:30");

    struct Case
    {
        // Plain int holds the table values as written. The casts in the call below keep each of
        // them unchanged: 10000 fits in 16 unsigned bits and -24 in 8 signed bits, so the
        // constructor sees the value that the row means to test.
        int year, month, day, hour, minute, second, offsetHours, offsetMinutes;
    };
    const Case cases[] = {
        {2024, 2, 30, 0, 0, 0, 0, 0},  {2023, 2, 29, 0, 0, 0, 0, 0},  {1900, 2, 29, 0, 0, 0, 0, 0},
        {2024, 4, 31, 0, 0, 0, 0, 0},  {1399, 12, 31, 0, 0, 0, 0, 0}, {10000, 1, 1, 0, 0, 0, 0, 0},
        {2024, 0, 1, 0, 0, 0, 0, 0},   {2024, 13, 1, 0, 0, 0, 0, 0},  {2024, 1, 0, 0, 0, 0, 0, 0},
        {2024, 1, 32, 0, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0, 0, 0},  {2024, 1, 1, 0, 60, 0, 0, 0},
        {2024, 1, 1, 0, 0, 60, 0, 0},  {2024, 1, 1, 0, 0, 0, 24, 0},  {2024, 1, 1, 0, 0, 0, -24, 0},
        {2024, 1, 1, 0, 0, 0, 0, 60},
    };
    for (const Case& c : cases) {
        // The text names the failing row in the test output. It is put together from the row
        // because a refused date never exists and so cannot describe itself.
        const std::string what = std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                                 std::to_string(c.day) + " " + std::to_string(c.hour) + ":" +
                                 std::to_string(c.minute) + ":" + std::to_string(c.second) + " " +
                                 std::to_string(c.offsetHours) + ":" + std::to_string(c.offsetMinutes);
        ExpectFailure(
            [&] {
                Date(static_cast<std::uint16_t>(c.year), static_cast<std::uint8_t>(c.month),
                     static_cast<std::uint8_t>(c.day), static_cast<std::uint8_t>(c.hour),
                     static_cast<std::uint8_t>(c.minute), static_cast<std::uint8_t>(c.second),
                     static_cast<std::int8_t>(c.offsetHours), static_cast<std::uint8_t>(c.offsetMinutes));
            },
            ERR_WRONG_PARAM, {}, what);
    }
}

TEST(DALDate, AnUnsetDateRefusesEveryReadingOperation)
{
    // Default construction leaves month 13, the mark of an unset date. The lambdas below hold this
    // object and the next by reference, so both must outlive the loop that runs them.
    const Date unset;
    const Date set(std::string("2024"));
    // The comparisons put the unset date on the left in some rows and on the right in others, so
    // an operator that checked just one operand would be caught.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"GetYear", [&] { unset.GetYear(); }},
        {"GetMonth", [&] { unset.GetMonth(); }},
        {"GetDay", [&] { unset.GetDay(); }},
        {"GetHour", [&] { unset.GetHour(); }},
        {"GetMinute", [&] { unset.GetMinute(); }},
        {"GetSecond", [&] { unset.GetSecond(); }},
        {"GetOffsetHours", [&] { unset.GetOffsetHours(); }},
        {"GetOffsetMinutes", [&] { unset.GetOffsetMinutes(); }},
        {"IsWestOfUT", [&] { unset.IsWestOfUT(); }},
        {"ToString", [&] { unset.ToString(); }},
        {"ToWString", [&] { unset.ToWString(); }},
        {"typed date", [&] { ADP::Date typed = unset; }},
        {"typed handle", [&] { ADP::DatePtr typed = unset; }},
        {"==", [&] { (void)(unset == set); }},
        {"!=", [&] { (void)(set != unset); }},
        {"<", [&] { (void)(unset < set); }},
        {">", [&] { (void)(set > unset); }},
        {"<=", [&] { (void)(unset <= set); }},
        {">=", [&] { (void)(set >= unset); }},
    };
    for (const auto& operation : operations)
        ExpectFailure(operation.second, ERR_OBJ_NOT_SUPPORTED_OPERATION, {}, operation.first);

    Date reset;
    // The year is 1900 in an unset date too, so what Reset changes is the month. That GetYear
    // answers at all shows that the date now counts as set.
    reset.Reset();
    EXPECT_EQ(reset.GetYear(), 1900);
    EXPECT_EQ(reset.ToString(), "1900-01-01T00:00:00Z");
}

// Comparisons place both dates in universal time; equality is of the
// fields. For every pair each operator agrees with the others.
TEST(DALDate, ComparisonsOrderInstantsAcrossOffsets)
{
    struct Case
    {
        const char* a;
        const char* b;
        int order; // a before b: -1, the same instant: 0, after: 1
        bool equal;
    };
    // Several rows cross a day, month or year once the offset is taken off: 23:30 at -05:30 is
    // 05:00 the next day in universal time. The row from 1400 lies 23:59 before the start of that
    // year, which is -86340 seconds on the scale of UniversalSeconds, so the count has to be
    // signed.
    const Case cases[] = {
        {"2024-05-06T10:00:00+01:00", "2024-05-06T09:30:00Z", -1, false},
        {"2024-05-06T10:00:00+01:00", "2024-05-06T09:00:00Z", 0, false},
        {"2024-05-06T09:00:00-00:30", "2024-05-06T09:30:00Z", 0, false},
        {"2024-05-06T09:00:00+00:30", "2024-05-06T08:30:00Z", 0, false},
        {"2024-05-06T09:00:00-00:30", "2024-05-06T09:00:00+00:30", 1, false},
        {"2024-05-06T23:30:00-05:30", "2024-05-07T05:00:00Z", 0, false},
        {"2024-12-31T23:59:59-01:00", "2025-01-01T00:00:00Z", 1, false},
        {"2024-02-29T12:00:00Z", "2024-03-01T00:00:00+12:00", 0, false},
        {"2024-02-29T12:00:00Z", "2024-03-01T00:00:01+12:00", -1, false},
        {"1400-01-01T00:00:00+23:59", "9999-12-31T23:59:59-23:59", -1, false},
        {"2024-05-06", "2024-05-06T00:00:00Z", 0, true},
        {"2024-05-06T10:20:30-00:30", "2024-05-06T10:20:30-00:30", 0, true},
    };
    for (const Case& c : cases) {
        // Each pair runs a second time with its sides exchanged and its order negated, so a row
        // listed as -1 also tests the case 1. Equality is symmetric and keeps its value.
        for (int swap = 0; swap < 2; ++swap) {
            const Date a{std::string(swap ? c.b : c.a)};
            const Date b{std::string(swap ? c.a : c.b)};
            const int order = swap ? -c.order : c.order;
            const std::string what = a.ToString() + " vs " + b.ToString();
            EXPECT_EQ(a < b, order < 0) << what;
            EXPECT_EQ(a > b, order > 0) << what;
            EXPECT_EQ(a <= b, order <= 0) << what;
            EXPECT_EQ(a >= b, order >= 0) << what;
            // These two lines tie the operators to one another, separately from the expected
            // order: <= must be the exact opposite of >, and >= of <, also for equal instants with
            // different fields.
            EXPECT_EQ(a <= b, !(a > b)) << what;
            EXPECT_EQ(a >= b, !(a < b)) << what;
            EXPECT_EQ(a == b, c.equal) << what;
            EXPECT_EQ(a != b, !c.equal) << what;
        }
    }
}

// A date that is no calendar date (from text or from a typed date, which is
// copied unchecked) makes a comparison fail with an error list, never with
// the calendar's own exception. A time of day or an offset beyond its range
// is no calendar matter: it counts on from the day.
TEST(DALDate, ComparingADateTheCalendarLacksIsAnErrorList)
{
    // Typed dates are used because neither the parser nor the field constructor lets an hour of 25
    // or an offset of 40 hours through, whereas copying from a typed date does not check. Month
    // and day keep their defaults, 1 January.
    ADP::DateFields lateHour;
    lateHour.year = 2024;
    lateHour.hour = 25;
    lateHour.minute = 70;
    ADP::DateFields farZone;
    farZone.year = 2024;
    farZone.zoneHour = 40;
    farZone.zoneMinute = 90;
    const Date late{ADP::Date(lateHour)}, far{ADP::Date(farZone)};
    // 2024-01-01 25:70 is 2024-01-02T02:10Z; 00:00 at +41:30 is 2023-12-30T06:30Z.
    const struct {
        // Refers to the dates declared above and does not copy them, so those must stay alive
        // while the table is used.
        const Date& date;
        Date same, later;
    } counted[] = {{late, Date(std::string("2024-01-02T02:10:00Z")), Date(std::string("2024-01-02T02:10:01Z"))},
                   {far, Date(std::string("2023-12-30T06:30:00Z")), Date(std::string("2023-12-30T06:30:01Z"))}};
    for (const auto& c : counted) {
        const std::string what = c.date.ToString();
        EXPECT_FALSE(c.date < c.same) << what;
        EXPECT_FALSE(c.date > c.same) << what;
        EXPECT_TRUE(c.date <= c.same && c.date >= c.same) << what;
        EXPECT_TRUE(c.date < c.later) << what;
        EXPECT_TRUE(c.later > c.date) << what;
    }

    // The parser lets these through because it checks the day against 1 to 31 without regard to
    // the month, and does not hold the year to the calendar's range.
    const Date bad[] = {Date(std::string("2023-02-30")), Date(std::string("1399-12-31")),
                        Date(std::string("0000"))};
    const Date good(std::string("2024-05-06T10:20:30Z"));
    for (const Date& date : bad) {
        // The data item has to be the text of the offending date whichever side it stands on, so
        // the same expected list serves both orders of the operands.
        const std::list<std::wstring> data{date.ToWString()};
        const std::string what = date.ToString();
        ExpectFailure([&] { (void)(date < good); }, ERR_OUT_OF_RANGE, data, what);
        ExpectFailure([&] { (void)(good < date); }, ERR_OUT_OF_RANGE, data, what);
        ExpectFailure([&] { (void)(date > good); }, ERR_OUT_OF_RANGE, data, what);
        ExpectFailure([&] { (void)(good <= date); }, ERR_OUT_OF_RANGE, data, what);
        ExpectFailure([&] { (void)(date >= good); }, ERR_OUT_OF_RANGE, data, what);
        // Equality needs no calendar.
        EXPECT_TRUE(date == date) << what;
        EXPECT_TRUE(date != good) << what;
    }
}

TEST(DALDate, ConvertsToAndFromTypedDates)
{
    ADP::DateFields fields;
    fields.year = 2020;
    fields.month = 2;
    fields.day = 29;
    fields.hour = 23;
    fields.minute = 59;
    fields.second = 58;
    // The sign sits in the hours alone and 45 is the plain number of minutes, so the two together
    // mean 8 hours 45 minutes west and not 7:15.
    fields.zoneHour = -8;
    fields.zoneMinute = 45;
    const ADP::Date typed(fields);

    const Date date(typed);
    EXPECT_EQ(date.ToString(), "2020-02-29T23:59:58-08:45");
    const ADP::DatePtr handle(new ADP::Date(fields));
    EXPECT_EQ(Date(handle), date);
    Date assigned;
    assigned = typed;
    EXPECT_EQ(assigned, date);
    // Without this step the date would already equal the expected one, and the assignment from the
    // handle could do nothing unnoticed.
    assigned.Reset();
    assigned = handle;
    EXPECT_EQ(assigned, date);

    const ADP::Date back = date;
    // The cast picks the comparison of plain fields. They come back unchanged because the offset
    // hours are not 0, so the typed date can hold the sign.
    EXPECT_EQ(static_cast<const ADP::DateFields&>(back), fields);
    const ADP::DatePtr backHandle = date;
    ASSERT_FALSE(backHandle.IsEmpty());
    EXPECT_TRUE(backHandle.IsDirect());
    EXPECT_EQ(static_cast<const ADP::DateFields&>(*backHandle), fields);
    // Each conversion makes a new object, so changing the typed date behind one handle does not
    // reach another taken from the same date.
    EXPECT_FALSE(backHandle.IsSameObject(static_cast<ADP::DatePtr>(date)));
    EXPECT_EQ(ADP::WriteDate(back), "D:20200229235958-08'45'");

    ExpectFailure([] { Date{ADP::DatePtr()}; }, ERR_WRONG_PARAM, {}, "empty handle");
    ExpectFailure([&] { assigned = ADP::DatePtr(); }, ERR_WRONG_PARAM, {}, "empty handle");
    // The refused assignment must leave the old value in place, so the empty handle has to be
    // detected before a field is overwritten.
    EXPECT_EQ(assigned, date);
}

// Sets TZ for the life of the object and puts the old value back.
class ZoneSetting
{
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer be valid once the variable changes. tzset then makes the C library take up the
    // new zone. The environment belongs to the whole process, so no other thread should be using
    // it meanwhile.
    explicit ZoneSetting(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_Had = old != nullptr;
        if (m_Had)
            m_Old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneSetting()
    {
        // A variable that was absent must be removed again and not set to an empty text, since an
        // empty TZ and a missing one can select different zones.
        if (m_Had)
            setenv("TZ", m_Old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_Had = false;
    // Has a meaning only when m_Had is true; an empty string alone cannot tell a variable set to
    // nothing from one that was absent.
    std::string m_Old;
};

// Takes the time through gmtime_r, which does not depend on TZ, so it gives a reference
// independent of the zone under test. The C structure counts years from 1900 and months from 0,
// hence the two additions.
Date UniversalNow()
{
    const std::time_t now = std::time(nullptr);
    struct tm parts = {};
    gmtime_r(&now, &parts);
    return Date(static_cast<std::uint16_t>(parts.tm_year + 1900), static_cast<std::uint8_t>(parts.tm_mon + 1),
                static_cast<std::uint8_t>(parts.tm_mday), static_cast<std::uint8_t>(parts.tm_hour),
                static_cast<std::uint8_t>(parts.tm_min), static_cast<std::uint8_t>(parts.tm_sec), 0, 0);
}

TEST(DALDate, TheClockGivesLocalTimeWithTheMachinesOffset)
{
    struct Case
    {
        const char* zone; // POSIX TZ: the offset is the time west of UT
        const char* suffix;
        int offsetHours;
        int offsetMinutes;
    };
    // The sign in a POSIX zone is the reverse of the one written in a date: "XST-5:30" lies east
    // and gives +05:30. In the last row, standard time is 5 hours west and daylight time one hour
    // less, so -04:00. Its end at 25:00 daylight time is midnight standard time, just when the
    // next year's period starts, so no gap opens between years.
    const Case cases[] = {
        {"UTC0", "Z", 0, 0},
        {"XST-5:30", "+05:30", 5, 30},
        {"XST3:30", "-03:30", -3, 30},
        {"XST0:30", "-00:30", 0, 30},
        {"XST-0:45", "+00:45", 0, 45},
        {"XST-14", "+14:00", 14, 0},
        {"XST11", "-11:00", -11, 0},
        // Daylight saving all year round.
        {"XST5XDT,J1/0,J365/25", "-04:00", -4, 0},
    };
    for (const Case& c : cases) {
        // The object needs a name to live to the end of the pass; a temporary would put the old
        // zone back before the clock is read.
        const ZoneSetting zone(c.zone);
        const Date before = UniversalNow();
        const Date now = Date::GetCurrent();
        const Date after = UniversalNow();
        const std::string text = now.ToString();
        // Without this check a text shorter than the suffix would make the unsigned subtraction
        // below wrap round, and substr would throw.
        ASSERT_GE(text.size(), std::string(c.suffix).size());
        EXPECT_EQ(text.substr(text.size() - std::string(c.suffix).size()), c.suffix) << c.zone << " " << text;
        EXPECT_EQ(now.GetOffsetHours(), c.offsetHours) << c.zone;
        EXPECT_EQ(now.GetOffsetMinutes(), c.offsetMinutes) << c.zone;
        // The two universal readings enclose the local one. Comparison is by instant, so a right
        // local time with a wrong offset falls outside them. Equality is allowed because all three
        // readings often share the same second.
        EXPECT_TRUE(before <= now && now <= after) << c.zone << ": " << before << " " << now << " " << after;
        EXPECT_EQ(Date(text), now) << c.zone;
    }
}

// Dates given to the typed layer land in a saved file as another reader
// sees them, and read back as the same dates.
class DALDateFile : public ADP::Testing::TypedSuite
{
};

TEST_F(DALDateFile, OtherReadersSeeOurDatesInTheDocumentInformation)
{
    using COS::Testing::CommandOutput;
    using COS::Testing::HaveTool;
    // The test compares with what foreign tools report, so on a machine without them it is skipped
    // and not counted as a failure.
    if (!HaveTool("pdfinfo") || !HaveTool("qpdf"))
        GTEST_SKIP() << "pdfinfo or qpdf not installed";

    const std::string path = Path("dates.pdf");
    COS::Testing::PdfBuilder pdf;
    COS::Testing::AddMinimalPages(pdf);
    pdf.Add(4, "<< /Title (Dates) >>");
    // Size is one more than the highest object number, so 5 covers objects 0 to 4. Info points at
    // object 4, the dictionary that will receive the dates.
    pdf.StartXRef(pdf.Table("/Size 5 /Root 1 0 R /Info 4 0 R"));
    WriteBytes(path, pdf.bytes);

    struct Case
    {
        const char* created;
        const char* modified;
    };
    // No row has an offset west by less than an hour: the typed date keeps the sign in its hours,
    // so -00:30 would come back as +00:30 and fail the comparison of fields.
    const Case cases[] = {
        {"2024-05-06T10:20:30+02:00", "1999-12-31T23:59:59-08:45"},
        {"2020-02-29T00:00:00Z", "2024-05-06T10:20:30-11:30"},
        {"2024-05-06T10:20:30+05:30", "2024-05-06T10:20:30-05:00"},
    };
    for (const Case& c : cases) {
        const Date created{std::string(c.created)};
        const Date modified{std::string(c.modified)};
        {
            // The inner block ends the document's life before the tools open the file. The passes
            // share one path, so from the second row on the dates replace ones that are already
            // there.
            std::unique_ptr<ADP::Document> document = ADP::Testing::OpenWritable(path);
            ADP::Dictionary_DocumentInformationPtr info(document->documentInfo);
            info.PrepareChange();
            info->creationDate = created;
            info->modDate = modified;
            document->Save(nullptr);
        }
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;

        // The tool leaves out zero offset minutes ("+02"), which our
        // parser takes as well: its text must read as the very same date.
        const std::string output = CommandOutput("pdfinfo -isodates '" + path + "' 2>&1");
        EXPECT_EQ(Date(COS::Testing::ToolField(output, "CreationDate")), created) << output;
        EXPECT_EQ(Date(COS::Testing::ToolField(output, "ModDate")), modified) << output;

        // Opens the saved file anew, so the dates compared below come from its bytes and not from
        // the objects that were assigned before saving.
        std::unique_ptr<ADP::Document> document = ADP::Testing::OpenWritable(path);
        ADP::Dictionary_DocumentInformationPtr info(document->documentInfo);
        EXPECT_EQ(Date(info->creationDate), created);
        EXPECT_EQ(Date(info->modDate), modified);
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
