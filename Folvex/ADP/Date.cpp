#include "Date.h"

#include <cstddef>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/COS/DateString.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// Letters and digits in the "C" locale: bytes of 0x80 and above are neither,
// whatever locale the program runs in.
bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAlphanumeric(char c)
{
    return IsLetter(c) || IsDigit(c);
}

// A token that is wholly decimal digits, as a number; false for anything
// else and for a value that does not fit an int.
bool Number(const std::string& token, int& value)
{
    if (token.empty())
        return false;
    long long result = 0;
    for (char c : token) {
        if (!IsDigit(c))
            return false;
        result = result * 10 + (c - '0');
        if (result > 0x7fffffff)
            return false;
    }
    value = static_cast<int>(result);
    return true;
}

// A number of the given digit counts within [low, high].
bool Number(const std::string& token, std::size_t minDigits, std::size_t maxDigits, int low, int high,
            int& value)
{
    return token.size() >= minDigits && token.size() <= maxDigits && Number(token, value) && value >= low &&
           value <= high;
}

// A month by one of its English spellings (exact case), else a number 1..12
// with any count of digits.
bool Month(const std::string& token, unsigned char& month)
{
    static const char* const spellings[12][3] = {
        {"January", "JAN", "Jan"},   {"February", "FEB", "Feb"}, {"March", "MAR", "Mar"},
        {"April", "APR", "Apr"},     {"May", "MAY", nullptr},    {"June", "JUN", "Jun"},
        {"July", "JUL", "Jul"},      {"August", "AUG", "Aug"},   {"September", "SEP", "Sep"},
        {"October", "OCT", "Oct"},   {"November", "NOV", "Nov"}, {"December", "DEC", "Dec"}};
    for (int m = 0; m < 12; ++m)
        for (const char* spelling : spellings[m])
            if (spelling && token == spelling) {
                month = static_cast<unsigned char>(m + 1);
                return true;
            }
    int value = 0;
    if (Number(token, value) && value >= 1 && value <= 12) {
        month = static_cast<unsigned char>(value);
        return true;
    }
    return false;
}

// An English weekday, full or in three letters, exact case. Only recognised:
// a date's weekday is never checked against the date.
bool Weekday(const std::string& token)
{
    static const char* const names[] = {"Monday", "Mon", "Tuesday",  "Tue", "Wednesday", "Wed", "Thursday",
                                        "Thu",    "Friday", "Fri", "Saturday", "Sat", "Sunday",    "Sun"};
    for (const char* name : names)
        if (token == name)
            return true;
    return false;
}

// Words, numbers and the separators between them. A word and a number that
// touch get a one-space separator, so "Jan15" reads as "Jan 15" and
// "10:20PM" as "10:20 PM". In a separator, tab, line feed and carriage return
// count as spaces and each run of spaces counts as one, so "Jan,\t 15"
// gives the separator ", ". The list begins and ends with a word or number.
std::vector<std::string> Tokens(const std::string& bytes)
{
    std::size_t begin = 0;
    std::size_t end = bytes.size();
    while (begin < end && !IsAlphanumeric(bytes[begin]))
        ++begin;
    while (end > begin && !IsAlphanumeric(bytes[end - 1]))
        --end;

    std::vector<std::string> tokens;
    std::size_t pos = begin;
    while (pos < end) {
        const std::size_t start = pos;
        const char c = bytes[pos];
        if (IsLetter(c) || IsDigit(c)) {
            const bool letters = IsLetter(c);
            while (pos < end && (letters ? IsLetter(bytes[pos]) : IsDigit(bytes[pos])))
                ++pos;
            tokens.push_back(bytes.substr(start, pos - start));
            if (pos < end && (letters ? IsDigit(bytes[pos]) : IsLetter(bytes[pos])))
                tokens.push_back(" ");
            continue;
        }
        std::string separator;
        for (; pos < end && !IsAlphanumeric(bytes[pos]); ++pos) {
            char s = bytes[pos];
            if (s == '\t' || s == '\n' || s == '\r')
                s = ' ';
            if (s == ' ' && !separator.empty() && separator.back() == ' ')
                continue;
            separator += s;
        }
        tokens.push_back(separator);
    }
    return tokens;
}

// One item of a layout: a field of class field, or (field 0) a token equal to
// one of the literals.
struct Item
{
    char field;
    const char* literal;
    const char* otherLiteral;
};

constexpr Item F(char field)
{
    return {field, nullptr, nullptr};
}

constexpr Item L(const char* literal, const char* otherLiteral = nullptr)
{
    return {0, literal, otherLiteral};
}

// The field classes:
//   D day, 1 or 2 digits, 1..31      M month (see Month)
//   Y year, exactly 4 digits         h hour, 1 or 2 digits, 0..23
//   m minute, s second, 2 digits, 0..59
//   f fraction of a second, 2 digits, read and dropped
//   W weekday (see Weekday)          P AM, am, PM or pm
using Layout = std::vector<Item>;

// The layouts in the order they are tried; within a layout the variants
// differ in token count, save the two 13-token endings of the first two
// (fraction first, then AM/PM).
const std::vector<Layout>& Layouts()
{
    static const std::vector<Layout> layouts = [] {
        std::vector<Layout> result;
        const Layout time = {L(" "), F('h'), L(":"), F('m'), L(":"), F('s')};
        auto join = [](std::initializer_list<Layout> parts) {
            Layout layout;
            for (const Layout& part : parts)
                layout.insert(layout.end(), part.begin(), part.end());
            return layout;
        };
        const Layout fraction = {L("."), F('f')};
        const Layout half = {L(" "), F('P')};
        // 15-Jan-2020 10:20:30[.25][ PM]; 2020:01:15 10:20:30[.25][ PM]
        for (const Layout& date : {Layout{F('D'), L("/", "-"), F('M'), L("/", "-"), F('Y')},
                                   Layout{F('Y'), L("/", ":"), F('M'), L("/", ":"), F('D')}}) {
            result.push_back(join({date, time}));
            result.push_back(join({date, time, fraction}));
            result.push_back(join({date, time, half}));
            result.push_back(join({date, time, fraction, half}));
        }
        // 15 January, 2020 10:20[:30[ PM]]
        const Layout dayMonthYear = {F('D'), L(" "), F('M'), L(", "), F('Y'), L(" "), F('h'), L(":"), F('m')};
        result.push_back(dayMonthYear);
        result.push_back(join({dayMonthYear, {L(":"), F('s')}}));
        result.push_back(join({dayMonthYear, {L(":"), F('s')}, half}));
        // Wednesday, January 15, 2020[ 10:20:30[ PM]]
        const Layout longDate = {F('W'), L(", "), F('M'), L(" "), F('D'), L(", "), F('Y')};
        result.push_back(longDate);
        result.push_back(join({longDate, time}));
        result.push_back(join({longDate, time, half}));
        // Jan 15, 2020 10:20:30[ AM]
        const Layout monthDayYear = {F('M'), L(" "), F('D'), L(", "), F('Y')};
        result.push_back(join({monthDayYear, time}));
        result.push_back(join({monthDayYear, time, half}));
        // Wed Jan 15 10:20:30 2020 (asctime)
        result.push_back(join({{F('W'), L(" "), F('M'), L(" "), F('D')}, time, {L(" "), F('Y')}}));
        // 10:20 01/15/2020
        result.push_back({F('h'), L(":"), F('m'), L(" "), F('M'), L("/"), F('D'), L("/"), F('Y')});
        // Wednesday, January 15, 2020 at 10:20 PM
        result.push_back(join({longDate, {L(" "), L("at"), L(" "), F('h'), L(":"), F('m')}, half}));
        // 01/15/2020 10:20:30
        result.push_back(join({{F('M'), L("/"), F('D'), L("/"), F('Y')}, time}));
        // 15 Jan 2020 10:20
        result.push_back({F('D'), L(" "), F('M'), L(" "), F('Y'), L(" "), F('h'), L(":"), F('m')});
        return result;
    }();
    return layouts;
}

bool Match(const std::vector<std::string>& tokens, const Layout& layout, DateFields& date)
{
    if (tokens.size() != layout.size())
        return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, unused = 0;
    const char* half = nullptr;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        const Item& item = layout[i];
        bool ok = false;
        switch (item.field) {
        case 0:
            ok = token == item.literal || (item.otherLiteral && token == item.otherLiteral);
            break;
        case 'D':
            ok = Number(token, 1, 2, 1, 31, day);
            break;
        case 'M': {
            unsigned char read = 0;
            ok = Month(token, read);
            month = read;
            break;
        }
        case 'Y':
            ok = Number(token, 4, 4, 0, 9999, year);
            break;
        case 'h':
            ok = Number(token, 1, 2, 0, 23, hour);
            break;
        case 'm':
            ok = Number(token, 2, 2, 0, 59, minute);
            break;
        case 's':
            ok = Number(token, 2, 2, 0, 59, second);
            break;
        case 'f':
            ok = Number(token, 2, 2, 0, 99, unused);
            break;
        case 'W':
            ok = Weekday(token);
            break;
        case 'P':
            for (const char* name : {"AM", "am", "PM", "pm"})
                if (token == name)
                    half = name;
            ok = half != nullptr;
            break;
        }
        if (!ok)
            return false;
    }
    if (half) {
        // 12 AM is midnight and 12 PM noon; a 24-hour value beside AM/PM is
        // no time at all.
        if (hour > 12)
            return false;
        const bool pm = half[0] == 'P' || half[0] == 'p';
        if (hour == 12)
            hour = pm ? 12 : 0;
        else if (pm)
            hour += 12;
    }
    // February has a 29th in every fourth year: the layouts of the files'
    // writers know no century rule, so 29 February 1900 is taken.
    static const int c_Days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > c_Days[month - 1] || (month == 2 && day == 29 && year % 4 != 0))
        return false;
    date = DateFields();
    date.year = static_cast<unsigned short>(year);
    date.month = static_cast<unsigned char>(month);
    date.day = static_cast<unsigned char>(day);
    date.hour = static_cast<unsigned char>(hour);
    date.minute = static_cast<unsigned char>(minute);
    date.second = static_cast<unsigned char>(second);
    return true;
}

} // namespace

bool DateFields::operator==(const DateFields& other) const
{
    return year == other.year && month == other.month && day == other.day && hour == other.hour &&
           minute == other.minute && second == other.second && zoneHour == other.zoneHour &&
           zoneMinute == other.zoneMinute;
}

unsigned DaysInMonth(unsigned year, unsigned month)
{
    static const unsigned char days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))
        return 29;
    return days[month - 1];
}

bool IsValidDate(const DateFields& date)
{
    return date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= DaysInMonth(date.year, date.month) && date.hour <= 23 && date.minute <= 59 &&
           date.second <= 59 && date.zoneHour >= -23 && date.zoneHour <= 23 && date.zoneMinute <= 59;
}

bool ReadStandardDate(const std::string& bytes, DateFields& date)
{
    date = DateFields();
    if (!COS::DateStringDecode(bytes, date.year, date.month, date.day, date.hour, date.minute, date.second,
                               date.zoneHour, date.zoneMinute))
        return false;
    // The syntax checks each field's range alone: a day the month does not
    // have (31 February) is kept as read, and written back as it was.
    return true;
}

bool ReadDamagedDate(const std::string& bytes, DateFields& date)
{
    date = DateFields();
    const std::vector<std::string> tokens = Tokens(bytes);
    for (const Layout& layout : Layouts())
        if (Match(tokens, layout, date))
            return true;
    return false;
}

bool ReadAnyDate(const std::string& bytes, DateFields& date)
{
    return ReadStandardDate(bytes, date) || ReadDamagedDate(bytes, date);
}

DateFields ParseDate(const std::string& bytes)
{
    try {
        DateFields date;
        if (!ReadAnyDate(bytes, date))
            FOLVEX_THROW(ERR_WRONG_FORMAT, bytes);
        return date;
    }
    FOLVEX_CATCH_ALL()
}

std::string WriteDate(const DateFields& date)
{
    try {
        // The encoder refuses each field out of its range; the day is not
        // checked against its month, so a date read is written as read.
        return COS::DateStringEncode(date.year, date.month, date.day, date.hour, date.minute, date.second,
                                     date.zoneHour, date.zoneMinute);
    }
    FOLVEX_CATCH_ALL()
}

Date::Date() : CommonProperties(Memory::Swapable::PriorityValue) {}

Date::Date(const DateFields& fields)
    : CommonProperties(Memory::Swapable::PriorityValue), DateFields(fields), fieldsAsRead(fields)
{
}

Date::Date(Document& document, const COS::ConstObjectPtr& object)
    : CommonProperties(Memory::Swapable::PriorityValue, document, object)
{
    if (object->kind != cosKind)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    // A text neither reader takes is written back as read too.
    if (!FillStandard(document, object) && !FillDamaged(document, object))
        KeepTextAsRead(object->valueText);
}

Date::~Date() = default;

bool Date::Fill(const Document& document, const COS::ConstObjectPtr& object, bool /*throwOnError*/)
{
    return FillStandard(document, object) || FillDamaged(document, object);
}

bool Date::FillStandard(const Document& document, const COS::ConstObjectPtr& object)
{
    if (!object)
        return false;
    COS::ConstObjectPtr string = object;
    if (object->kind == COS::Object::Type::Reference) {
        // The document returns some failures and throws others; an object it
        // does not have is no date, anything else is a real failure.
        COS::ObjectPtr target;
        Bastra::Errors errors;
        try {
            errors = document.GetCOSObject(*object, target);
        } catch (const Bastra::Errors& thrown) {
            errors = thrown;
        }
        if (!errors.empty()) {
            if (errors.back().code == GetErrorCodeString(ERR_OBJECT_NOT_FOUND))
                return false;
            throw errors;
        }
        string = target;
    }
    if (!string || string->kind != COS::Object::Type::String)
        return false;
    if (!ReadStandardDate(string->valueText, *this)) {
        keepsText = false;
        return false;
    }
    KeepTextAsRead(string->valueText);
    return true;
}

bool Date::FillDamaged(const Document& /*document*/, const COS::ConstObjectPtr& object)
{
    if (!object || object->kind != COS::Object::Type::String)
        return false;
    if (!ReadDamagedDate(object->valueText, *this)) {
        keepsText = false;
        return false;
    }
    KeepTextAsRead(object->valueText);
    return true;
}

void Date::KeepTextAsRead(const std::string& bytes)
{
    // The fields read are in their ranges, so the standard syntax exists.
    keepsText = WriteDate(*this) != bytes;
    textAsRead = keepsText ? bytes : std::string();
    fieldsAsRead = *this;
}

COS::ObjectPtr Date::SaveSerialize() const
{
    if (keepsText && static_cast<const DateFields&>(*this) == fieldsAsRead)
        return boost::make_shared<COS::Object>(textAsRead, false);
    return boost::make_shared<COS::Object>(WriteDate(*this), false);
}

bool Date::HasDatePrefix(const std::string& bytes)
{
    return bytes.size() >= 2 && (bytes[0] == 'D' || bytes[0] == 'd') && bytes[1] == ':';
}

Memory::SwapablePtr<Date> Date::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Date>(document, object, check, [](Document&, const COS::ConstObjectPtr& text) {
        return HasDatePrefix(text->valueText);
    });
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
