/*
 * Exercises date string decoding and encoding through both the DateTime form and the form with the
 * zone split into hours and minutes. Table cases go through Decode, which gathers the eight
 * outputs into one Fields value so that a single comparison covers them all. Refused encodes are
 * caught as Bastra errors and mapped back to an error code by CodeOf. The last test depends on
 * order: it round-trips dates before it starts the Foundation library and again afterwards.
 */
#include "Folvex/COS/DateString.h"

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/ErrorCodes.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex::COS;

namespace {

// The members are int although the decoder writes char types, so a failure message prints numbers
// and not characters.
struct Fields
{
    int year, month, day, hour, minute, second, zoneHours, zoneMinutes;
    // EXPECT_EQ compares through this operator, so a member left out here would go unchecked in
    // each table case.
    bool operator==(const Fields& o) const
    {
        return year == o.year && month == o.month && day == o.day && hour == o.hour && minute == o.minute &&
               second == o.second && zoneHours == o.zoneHours && zoneMinutes == o.zoneMinutes;
    }
};

// GoogleTest picks this up to print both sides of a failed comparison; without it the values would
// show as raw bytes.
std::ostream& operator<<(std::ostream& out, const Fields& f)
{
    return out << f.year << '-' << f.month << '-' << f.day << ' ' << f.hour << ':' << f.minute << ':' << f.second
               << " zone " << f.zoneHours << ':' << f.zoneMinutes;
}

// Decodes through the split-zone form, starting from values that are not the
// defaults, so a missing reset shows.
bool Decode(const std::string& s, Fields& f)
{
    // 7 differs from each default (1900, 1 and 0), so an output the decoder fails to write cannot
    // pass for a reset one.
    unsigned short year = 7;
    unsigned char month = 7, day = 7, hour = 7, minute = 7, second = 7, zoneMinutes = 7;
    signed char zoneHours = 7;
    const bool result = DateStringDecode(s, year, month, day, hour, minute, second, zoneHours, zoneMinutes);
    f = {year, month, day, hour, minute, second, zoneHours, zoneMinutes};
    return result;
}

// Turns the text code of the first error back into the enum by trying each value from 1 to 45. An
// empty list or an unknown code gives 0, so the caller's comparison fails without reading
// errors[0] of an empty list.
Folvex::ErrorCode CodeOf(const Bastra::Errors& errors)
{
    for (int code = 1; code <= 45; ++code)
        if (!errors.empty() && errors[0].code == Folvex::GetErrorCodeString(static_cast<Folvex::ErrorCode>(code)))
            return static_cast<Folvex::ErrorCode>(code);
    return static_cast<Folvex::ErrorCode>(0);
}

// Must match the member initializers of DateTime, since a refused decode returns a freshly
// constructed date.
const Fields l_Defaults = {1900, 1, 1, 0, 0, 0, 0, 0};

} // namespace

TEST(COSDateString, DecodeRefusesTextWithoutYear)
{
    // The entries fail at different steps. "202" is shorter than four bytes, "D:20" has four but
    // only two after the prefix, "D:199A" is not a number, and "D:-999" fills the year field with
    // a negative one. The entries are C strings, so the one with NUL bytes arrives here as just
    // "D:2".
    for (const std::string s : {"", "D:", "D:20", "202", "D:199A", "199A", "D:-999", "D: -99", "abcd",
                                "D:2\0\0\0", "D::2023", "\xFF\xFE\x32\x30"}) {
        Fields f{};
        EXPECT_FALSE(Decode(s, f)) << s;
        EXPECT_EQ(f, l_Defaults) << s;
        // The DateTime form is checked from non-default values as well, because Decode only sees
        // its result after the zone has been split.
        DateTime date;
        date.year = 5;
        date.zoneOffset = 5;
        EXPECT_FALSE(DateStringDecode(s, date));
        EXPECT_EQ(date.year, 1900);
        EXPECT_EQ(date.zoneOffset, 0);
    }
    // The explicit length keeps the NUL inside the string. Four bytes follow the prefix, so the
    // size checks pass and the number parser has to refuse the year.
    Fields f{};
    EXPECT_FALSE(Decode(std::string("D:2\0" "23", 6), f));
}

TEST(COSDateString, DecodeIsLenient)
{
    const struct
    {
        std::string s;
        Fields expected;
    } cases[] = {
        {"D:2023", {2023, 1, 1, 0, 0, 0, 0, 0}},
        {"2023", {2023, 1, 1, 0, 0, 0, 0, 0}},
        {"d:2023", {2023, 1, 1, 0, 0, 0, 0, 0}},
        {"D:0000", {0, 1, 1, 0, 0, 0, 0, 0}},
        {"D:20230", {2023, 1, 1, 0, 0, 0, 0, 0}},
        {"D:20231299", {2023, 12, 1, 0, 0, 0, 0, 0}},
        {"D:20231399", {2023, 1, 1, 0, 0, 0, 0, 0}},
        {"D:20230102030405", {2023, 1, 2, 3, 4, 5, 0, 0}},
        {"D:20230102030405Z", {2023, 1, 2, 3, 4, 5, 0, 0}},
        {"D:20230102030405Z00'00'", {2023, 1, 2, 3, 4, 5, 0, 0}},
        {"D:20230102030405-05'30'", {2023, 1, 2, 3, 4, 5, -5, 30}},
        {"D:20230102030405-05'30", {2023, 1, 2, 3, 4, 5, -5, 30}},
        {"D:20230102030405+0530", {2023, 1, 2, 3, 4, 5, 5, 0}},
        {"D:20230102030405-00'30'", {2023, 1, 2, 3, 4, 5, 0, 30}},
        {"D:20230102030405+23'59'trailing", {2023, 1, 2, 3, 4, 5, 23, 59}},
        {"D:20230102030405-05'", {2023, 1, 2, 3, 4, 5, -5, 0}},
        {"D:20230102030405-05'7", {2023, 1, 2, 3, 4, 5, -5, 0}},
        // Out of range: each field falls back alone and parsing goes on.
        {"D:20230132246060+24'60'", {2023, 1, 1, 0, 0, 0, 0, 0}},
        {"D:20230131235959-25'30'", {2023, 1, 31, 23, 59, 59, 0, 30}},
        {"D:20230102030405-05'99'", {2023, 1, 2, 3, 4, 5, -5, 0}},
        // A field that is not a number ends the date.
        {"D:2023011X030405-05'00'", {2023, 1, 1, 0, 0, 0, 0, 0}},
        {"D:20230102030405-5", {2023, 1, 2, 3, 4, 5, 0, 0}},
        {"D:20230102030405-xx'30'", {2023, 1, 2, 3, 4, 5, 0, 0}},
        {"D:20230102030405-", {2023, 1, 2, 3, 4, 5, 0, 0}},
        {std::string("D:202301\0" "2", 10), {2023, 1, 1, 0, 0, 0, 0, 0}},
        // The number reader takes a leading space or sign.
        {"D: 999 2+3", {999, 2, 3, 0, 0, 0, 0, 0}},
        // The zone's hours may carry a sign of their own.
        {"D:20200115102030+-5'00'", {2020, 1, 15, 10, 20, 30, -5, 0}},
        {"D:20200115102030+-5'30'", {2020, 1, 15, 10, 20, 30, -5, 30}},
        {"D:20200115102030--5'00'", {2020, 1, 15, 10, 20, 30, 5, 0}},
        {"D:20200115102030+ 5'00'", {2020, 1, 15, 10, 20, 30, 5, 0}},
        {"D:20200115102030+-0'30'", {2020, 1, 15, 10, 20, 30, 0, 30}},
        // Hours that do not read leave the minutes after them.
        {"D:20200115102030+'30'", {2020, 1, 15, 10, 20, 30, 0, 30}},
        {"D:20200115102030-'30'", {2020, 1, 15, 10, 20, 30, 0, 30}},
        // A signed minute is no minute of the zone.
        {"D:20200115102030+05'-5", {2020, 1, 15, 10, 20, 30, 5, 0}},
        {"D:2023-1", {2023, 1, 1, 0, 0, 0, 0, 0}},
    };
    // Once the year is read the result is true, whatever follows. In "D:20230131235959-25'30'" the
    // hours 25 become 0 but the minutes stay, giving an offset of -30, which splits into 0 and 30.
    // In "D:2023-1" the bytes "-1" read as month -1, which is below 1 and falls back to 1. In
    // "+0530" no apostrophe follows the hours, so the minutes stay 0.
    for (const auto& c : cases) {
        Fields f{};
        EXPECT_TRUE(Decode(c.s, f)) << c.s;
        EXPECT_EQ(f, c.expected) << c.s;
    }
}

// Uses the DateTime form because the split form returns 0 and 30 for both signs of a half-hour
// zone.
TEST(COSDateString, NegativeZoneBelowOneHourKeepsItsSign)
{
    DateTime date;
    ASSERT_TRUE(DateStringDecode("D:20230102030405-00'30'", date));
    EXPECT_EQ(date.zoneOffset, -30);
    // The encoder takes the sign from zoneOffset itself; the hours alone, 30 / 60 = 0, could not
    // supply it.
    EXPECT_EQ(DateStringEncode(date), "D:20230102030405-00'30'");

    ASSERT_TRUE(DateStringDecode("D:20230102030405+00'30'", date));
    EXPECT_EQ(date.zoneOffset, 30);
    ASSERT_TRUE(DateStringDecode("D:20230102030405-05'30'", date));
    // 5 * 60 + 30 = 330, negated as a whole, so the minutes count westwards too.
    EXPECT_EQ(date.zoneOffset, -330);
    ASSERT_TRUE(DateStringDecode("D:20230102030405-05", date));
    // The minutes are optional: without an apostrophe they count as 0.
    EXPECT_EQ(date.zoneOffset, -300);
}

TEST(COSDateString, Encodes)
{
    // The minutes carry no sign of their own; they are added to the size of the hours before the
    // sign is applied, giving -330 here.
    EXPECT_EQ(DateStringEncode(2024, 3, 5, 7, 8, 9, -5, 30), "D:20240305070809-05'30'");
    EXPECT_EQ(DateStringEncode(2024, 3, 5, 7, 8, 9, 0, 0), "D:20240305070809Z");
    EXPECT_EQ(DateStringEncode(2024, 3, 5, 7, 8, 9, 0, 30), "D:20240305070809+00'30'");
    EXPECT_EQ(DateStringEncode(2024, 3, 5, 7, 8, 9, 14, 0), "D:20240305070809+14'00'");
    // Covers the padding of a short year to four digits and the westmost offset allowed, -(23 * 60
    // + 59) = -1439.
    EXPECT_EQ(DateStringEncode(99, 12, 31, 23, 59, 59, -23, 59), "D:00991231235959-23'59'");
    EXPECT_EQ(DateStringEncode(0, 1, 1, 0, 0, 0, 0, 0), "D:00000101000000Z");

    DateTime date;
    date.year = 9999;
    date.zoneOffset = 23 * 60 + 59;
    EXPECT_EQ(DateStringEncode(date), "D:99990101000000+23'59'");
    // One minute west splits into 1 / 60 = 0 hours and 1 % 60 = 1 minute, each padded to two
    // digits.
    date.zoneOffset = -1;
    EXPECT_EQ(DateStringEncode(date), "D:99990101000000-00'01'");
}

TEST(COSDateString, EncodeRefusesFieldsOutOfRange)
{
    using Args = std::tuple<int, int, int, int, int, int, int, int>;
    // Each row but the last breaks one limit, mostly by one step. The values are held as int but
    // fit the parameter types, so the casts below pass them on unchanged; 255 and -128 are the
    // extremes of the char types.
    const Args cases[] = {
        {10000, 1, 1, 0, 0, 0, 0, 0}, {65535, 1, 1, 0, 0, 0, 0, 0}, {2024, 0, 1, 0, 0, 0, 0, 0},
        {2024, 13, 1, 0, 0, 0, 0, 0}, {2024, 1, 0, 0, 0, 0, 0, 0},  {2024, 1, 32, 0, 0, 0, 0, 0},
        {2024, 1, 1, 24, 0, 0, 0, 0}, {2024, 1, 1, 0, 60, 0, 0, 0}, {2024, 1, 1, 0, 0, 60, 0, 0},
        {2024, 1, 1, 0, 0, 0, 24, 0}, {2024, 1, 1, 0, 0, 0, -24, 0}, {2024, 1, 1, 0, 0, 0, -128, 0},
        {2024, 1, 1, 0, 0, 0, 0, 60}, {2024, 1, 1, 0, 0, 0, 0, 255}, {2024, 255, 255, 255, 255, 255, 0, 0},
    };
    for (const Args& a : cases) {
        Bastra::Errors errors = Bastra::ExpectErrors([&] {
            DateStringEncode(static_cast<unsigned short>(std::get<0>(a)), static_cast<unsigned char>(std::get<1>(a)),
                             static_cast<unsigned char>(std::get<2>(a)), static_cast<unsigned char>(std::get<3>(a)),
                             static_cast<unsigned char>(std::get<4>(a)), static_cast<unsigned char>(std::get<5>(a)),
                             static_cast<signed char>(std::get<6>(a)), static_cast<unsigned char>(std::get<7>(a)));
        });
        EXPECT_EQ(CodeOf(errors), Folvex::ERR_WRONG_PARAM);
    }
    // 1440 is one minute past the largest offset, and the other pair are the ends of short. The
    // split form cannot build these, as its own zone checks come first.
    for (short offset : {1440, -1440, 32767, -32768}) {
        DateTime date;
        date.zoneOffset = offset;
        Bastra::Errors errors = Bastra::ExpectErrors([&] { DateStringEncode(date); });
        EXPECT_EQ(CodeOf(errors), Folvex::ERR_WRONG_PARAM) << offset;
        ASSERT_FALSE(errors.empty());
        // Fixes the refused value as the last data item of the error, which is the order in which
        // CheckRange passes the field name and the value.
        EXPECT_EQ(errors[0].data.back(), std::to_wstring(offset));
    }
}

TEST(COSDateString, RoundTripWithAndWithoutTheFoundationLibrary)
{
    auto roundTrip = [] {
        // 0 takes the 'Z' branch, values below 60 in size test the sign with zero hours, and 1439
        // and -1439 are the limits.
        for (int offset : {0, 1, -1, 30, -30, 59, -60, 330, -330, 1439, -1439}) {
            DateTime date;
            date.year = 2024;
            date.month = 2;
            date.day = 29;
            date.hour = 23;
            date.minute = 1;
            date.second = 59;
            date.zoneOffset = static_cast<short>(offset);
            DateTime back;
            // A failed ASSERT inside the lambda returns from the lambda only, so the library is
            // still shut down at the end of the test.
            ASSERT_TRUE(DateStringDecode(DateStringEncode(date), back));
            EXPECT_EQ(back.year, date.year);
            EXPECT_EQ(back.month, date.month);
            EXPECT_EQ(back.day, date.day);
            EXPECT_EQ(back.hour, date.hour);
            EXPECT_EQ(back.minute, date.minute);
            EXPECT_EQ(back.second, date.second);
            EXPECT_EQ(back.zoneOffset, date.zoneOffset) << offset;
        }
    };
    // Each test normally runs in a process of its own, with the library down.
    if (!Bastra::IsInitialized())
        roundTrip();
    // From here on the field parser asks for the "C" locale, so the second pass takes the other
    // branch and must give the same dates.
    ASSERT_TRUE(Bastra::Initialize().empty());
    roundTrip();
    EXPECT_TRUE(Bastra::UnInitialize().empty());
}
