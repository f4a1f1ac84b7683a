/*
 * Answers font queries by a linear scan of one constant table. Each public lookup hands FindRow a
 * test on its own column, and FindRow copies the matching row into strings the caller owns. A
 * query that matches nothing returns a record too, so no lookup reports a miss by throwing.
 */
#include "Folvex/DAL/Core/StandardFonts.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// New rows belong before the last one, whose null full name ends the scan.
const StdFontSpecC l_StdFontSpecsC[] = {
    {StandardFont_TimesRoman, "Times-Roman", "TiRo", "WinAnsiEncoding"},
    {StandardFont_TimesBold, "Times-Bold", "TiBo", "WinAnsiEncoding"},
    {StandardFont_TimesItalic, "Times-Italic", "TiIt", "WinAnsiEncoding"},
    {StandardFont_TimesBoldItalic, "Times-BoldItalic", "TiBI", "WinAnsiEncoding"},
    {StandardFont_Helvetica, "Helvetica", "Helv", "WinAnsiEncoding"},
    {StandardFont_HelveticaBold, "Helvetica-Bold", "HeBo", "WinAnsiEncoding"},
    {StandardFont_HelveticaOblique, "Helvetica-Oblique", "HeOb", "WinAnsiEncoding"},
    {StandardFont_HelveticaBoldOblique, "Helvetica-BoldOblique", "HeBO", "WinAnsiEncoding"},
    {StandardFont_Courier, "Courier", "Cour", "WinAnsiEncoding"},
    {StandardFont_CourierBold, "Courier-Bold", "CoBo", "WinAnsiEncoding"},
    {StandardFont_CourierOblique, "Courier-Oblique", "CoOb", "WinAnsiEncoding"},
    {StandardFont_CourierBoldOblique, "Courier-BoldOblique", "CoBO", "WinAnsiEncoding"},
    {StandardFont_Symbol, "Symbol", "Symb", ""},
    {StandardFont_ZapfDingbats, "ZapfDingbats", "ZaDb", ""},
    {StandardFont_TimesRoman, nullptr, nullptr, nullptr}};

namespace {

template <class Matches>
StdFontSpec FindRow(Matches matches)
{
    // The end row is never passed to matches, so the tests can compare its name columns without a
    // null check.
    for (const StdFontSpecC* row = l_StdFontSpecsC; row->fullName; ++row)
        if (matches(*row))
            return StdFontSpec(row->type, row->fullName, row->shortName, row->encoding);
    // Built from empty strings, not from the end row: a std::string must not be constructed from a
    // null pointer.
    return StdFontSpec(StandardFont_TimesRoman, std::string(), std::string(), std::string());
}

} // namespace

StdFontSpec GetStdFontSpecByType(StandardFont type)
{
    return FindRow([type](const StdFontSpecC& row) { return row.type == type; });
}

StdFontSpec GetStdFontSpecByFullName(const std::string& fullName)
{
    return FindRow([&fullName](const StdFontSpecC& row) { return fullName == row.fullName; });
}

StdFontSpec GetStdFontSpecByShortName(const std::string& shortName)
{
    return FindRow([&shortName](const StdFontSpecC& row) { return shortName == row.shortName; });
}

// Twelve rows share "WinAnsiEncoding", so that query returns Times-Roman, the first of them.
StdFontSpec GetStdFontSpecByEncoding(const std::string& encoding)
{
    return FindRow([&encoding](const StdFontSpecC& row) { return encoding == row.encoding; });
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
