// PDF dates in the typed object model: "D:" with year, month, day, hour,
// minute, second and the offset from UT.
//
// Reading is forgiving, since dates in real files are often not in the
// standard syntax: a text that the standard reader does not take goes to a
// tolerant reader of ten other layouts (English month and weekday names,
// slashes, dashes, 12-hour times, the asctime text, ...). Writing always
// gives the standard syntax.
//
// The standard reader checks each field's range alone (1 to 31 for the day,
// whatever the month), so what it reads is written back as it was; the
// tolerant reader also checks the day against its month. Users that need a
// calendar date test it with IsValidDate. A Date read from a file is written
// back as its text was while its fields are those read (a short date, one
// of another layout); a changed date is written in the standard syntax.
#pragma once

#include <string>

#include "Folvex/ADP/CommonProperties.h"
#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// The fields of a date, read and written directly by their users. The sign
// of the offset lives only in zoneHour (negative west of UT), so an offset
// below one hour is always taken as east of UT.
struct DateFields
{
    unsigned short year = 1900;    // 0..9999
    unsigned char month = 1;       // 1..12
    unsigned char day = 1;         // 1..31
    unsigned char hour = 0;        // 0..23
    unsigned char minute = 0;      // 0..59
    unsigned char second = 0;      // 0..59
    signed char zoneHour = 0;      // -23..23
    unsigned char zoneMinute = 0;  // 0..59

    bool operator==(const DateFields& other) const;
    bool operator!=(const DateFields& other) const { return !(*this == other); }
};

// Days of a month of the Gregorian calendar (February has 29 in a year
// divisible by 4, except centuries not divisible by 400); 0 for a month
// outside 1..12.
unsigned DaysInMonth(unsigned year, unsigned month);

// True when every field is in its range and the day exists in its month.
bool IsValidDate(const DateFields& date);

// The standard syntax: an optional "D:" (or "d:"), four digits of year, then
// as much of month, day, hour, minute, second and zone as is there. A field
// out of range takes its default and reading goes on; the first field that is
// not a number ends it. false only without a readable year; then date holds
// the default date. Never throws.
bool ReadStandardDate(const std::string& bytes, DateFields& date);

// The tolerant reader of the other layouts; see Date.cpp for the list. On
// success it sets the date and time (second 0 where the layout has none) and
// a zero zone; otherwise false and date holds the default date. Never throws
// but for memory.
bool ReadDamagedDate(const std::string& bytes, DateFields& date);

// The standard reader, and when it gives false the tolerant one; false when
// neither takes the text (date holds the default date).
bool ReadAnyDate(const std::string& bytes, DateFields& date);

// The same for text that must be a date (a user's entry, say): a text that
// neither reader takes is ERR_WRONG_FORMAT with the text as data item.
DateFields ParseDate(const std::string& bytes);

// "D:YYYYMMDDHHmmSS" and "Z" for a zero zone, else the zone as +HH'mm' or
// -HH'mm'. A field outside its range (a month 13, a day 32) is ERR_WRONG_PARAM
// with the name of the field and its value: no unreadable date lands in a
// file. The day is not checked against its month, so a date read is written
// as it was read.
std::string WriteDate(const DateFields& date);

// A date as a typed object: the value of the date entries of typed
// dictionaries (creation and modification dates, signing times, ...), held
// through DatePtr handles. Its fields are those of DateFields, public.
class Date : public CommonProperties, public DateFields
{
public:
    static constexpr COS::Object::Type cosKind = COS::Object::Type::String;

    // The default date, 1900-01-01 00:00:00 UT.
    Date();
    explicit Date(const DateFields& fields);
    // A direct COS string (else ERR_PDF_SYNTAX; null is ERR_WRONG_PARAM). Its
    // content never makes this fail: a text neither reader takes leaves the
    // default date.
    Date(Document& document, const COS::ConstObjectPtr& object);
    ~Date() override;

    // FillStandard, and when it gives false, FillDamaged. The flag is kept
    // for the callers that pass one; it changes nothing.
    bool Fill(const Document& document, const COS::ConstObjectPtr& object, bool throwOnError);
    // The standard syntax of a COS string, or of the string a reference
    // names. false, with the fields untouched, for a null object, another
    // kind, or a reference to an object the document does not have; other
    // failures to resolve the reference are thrown as they come.
    bool FillStandard(const Document& document, const COS::ConstObjectPtr& object);
    // The tolerant reader on the bytes of a COS string; references are not
    // followed (false, fields untouched, for anything but a string).
    bool FillDamaged(const Document& document, const COS::ConstObjectPtr& object);

    // A new COS string in the standard syntax, or the text read while the
    // fields are those read from it; a field outside its range is
    // ERR_WRONG_PARAM (see WriteDate).
    COS::ObjectPtr SaveSerialize() const override;

    // Null, another kind, or a string without the "D:" (or "d:") prefix give
    // an empty handle; such a string gives a direct Date; a reference gives
    // the document's lazy handle, with check only when it names such a
    // string. Only a direct string's parse errors are thrown.
    static Memory::SwapablePtr<Date> Create(Document& document, const COS::ConstObjectPtr& object, bool check);

    // The two bytes every date entry of a PDF begins with.
    static bool HasDatePrefix(const std::string& bytes);

    // Whether the fields are those last read from a file (or, for a date
    // made, those it was made with).
    bool FieldsAsRead() const { return static_cast<const DateFields&>(*this) == fieldsAsRead; }

private:
    // Records the text the fields were read from where the standard syntax
    // of the fields would differ from it (most dates written by programs
    // are in that syntax, and record nothing).
    void KeepTextAsRead(const std::string& bytes);

    bool keepsText = false;
    std::string textAsRead;
    DateFields fieldsAsRead;
};

typedef Memory::SwapablePtr<Date> DatePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
