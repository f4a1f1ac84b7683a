// The 14 standard PDF fonts every viewer has: their base font names, the
// four-letter resource names the library gives them, and their encodings.
// The table is constant, so the lookups may run on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

namespace Vantrelle {
namespace Folvex {
namespace DAL {

enum StandardFont : std::int32_t
{
    StandardFont_TimesRoman = 0,
    StandardFont_TimesBold = 1,
    StandardFont_TimesItalic = 2,
    StandardFont_TimesBoldItalic = 3,
    StandardFont_Helvetica = 4,
    StandardFont_HelveticaBold = 5,
    StandardFont_HelveticaOblique = 6,
    StandardFont_HelveticaBoldOblique = 7,
    StandardFont_Courier = 8,
    StandardFont_CourierBold = 9,
    StandardFont_CourierOblique = 10,
    StandardFont_CourierBoldOblique = 11,
    StandardFont_Symbol = 12,
    StandardFont_ZapfDingbats = 13
};

// One row of the table: the value, the base font name, the short resource
// name and the encoding name ("" for the two symbolic fonts).
struct StdFontSpecC
{
    StandardFont type;
    const char* fullName;
    const char* shortName;
    const char* encoding;
};

// The 14 rows in value order, then a row whose full name is null.
extern const StdFontSpecC l_StdFontSpecsC[];

// A row copied: value, full name, short name, encoding. The record of a
// failed lookup has value 0 and three empty names; tell a miss by the empty
// full name, since 0 is also Times-Roman.
typedef std::tuple<StandardFont, std::string, std::string, std::string> StdFontSpec;

// The first row that matches; names compare exactly, case included.
StdFontSpec GetStdFontSpecByType(StandardFont type);
StdFontSpec GetStdFontSpecByFullName(const std::string& fullName);
StdFontSpec GetStdFontSpecByShortName(const std::string& shortName);
StdFontSpec GetStdFontSpecByEncoding(const std::string& encoding);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
