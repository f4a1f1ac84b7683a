/*
 * Checks how the record of standard fonts is read and written back, by parsing small dictionaries,
 * building the class from them and comparing what it saves with an expected text. The cases cover
 * the order of the entries, values that are no font, and the /Type that both the constructor and
 * Create ask for. Fonts that must be indirect are first put into the fixture's document, and their
 * ids are then spliced into the parsed text.
 */
#include "Folvex/ADP/Fonts/Dictionary_VorixStdFonts.h"

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Fonts/FontTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::ExpectWrittenAs;
using Testing::Parse;
using Testing::Refuses;

class Dictionary_VorixStdFontsTest : public Testing::FontTest
{
};

TEST_F(Dictionary_VorixStdFontsTest, EntriesAreWrittenInTheOrderOfTheStandardFonts)
{
    const COS::ObjectPtr courier = Put("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
    const COS::ObjectPtr helvetica = Put("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // /Courier stands before /Helvetica and /Type between them, so the expected text below cannot
    // come from copying the input order.
    const std::string input = "<< /Courier " + RefText(courier->objID) + " /Type /VorixStdFonts /Helvetica " +
                              RefText(helvetica->objID) + " >>";
    Dictionary_VorixStdFonts fonts(*document, Parse(input));
    EXPECT_EQ(fonts.Courier.GetObjID(), courier->objID);
    EXPECT_EQ(fonts.Helvetica->BaseFont, "Helvetica");
    EXPECT_TRUE(fonts.TimesRoman.IsEmpty());
    ExpectWrittenAs<Dictionary_VorixStdFonts>(*document, Parse(input),
                                              "<< /Type /VorixStdFonts /Helvetica " + RefText(helvetica->objID) +
                                                  " /Courier " + RefText(courier->objID) + " >>");

    // Starts from an empty record, not a parsed one, so each key in the result comes from a member
    // that was set.
    Dictionary_VorixStdFonts all;
    AssignedValue<Dictionary_FontPtr> Dictionary_VorixStdFonts::*const members[] = {
        &Dictionary_VorixStdFonts::TimesRoman,       &Dictionary_VorixStdFonts::TimesBold,
        &Dictionary_VorixStdFonts::TimesItalic,      &Dictionary_VorixStdFonts::TimesBoldItalic,
        &Dictionary_VorixStdFonts::Helvetica,        &Dictionary_VorixStdFonts::HelveticaBold,
        &Dictionary_VorixStdFonts::HelveticaOblique, &Dictionary_VorixStdFonts::HelveticaBoldOblique,
        &Dictionary_VorixStdFonts::Courier,          &Dictionary_VorixStdFonts::CourierBold,
        &Dictionary_VorixStdFonts::CourierOblique,   &Dictionary_VorixStdFonts::CourierBoldOblique,
        &Dictionary_VorixStdFonts::Symbol,           &Dictionary_VorixStdFonts::ZapfDingbats};
    // One Courier reference goes into all 14 members, so the expected entries differ only in their
    // keys.
    for (auto member : members)
        all.*member = fonts.Courier;
    const std::string ref = RefText(courier->objID);
    EXPECT_TRUE(Testing::SameObject(
        *all.SaveSerialize(),
        *Parse("<< /Type /VorixStdFonts /TimesRoman " + ref + " /TimesBold " + ref + " /TimesItalic " + ref +
               " /TimesBoldItalic " + ref + " /Helvetica " + ref + " /HelveticaBold " + ref + " /HelveticaOblique " +
               ref + " /HelveticaBoldOblique " + ref + " /Courier " + ref + " /CourierBold " + ref +
               " /CourierOblique " + ref + " /CourierBoldOblique " + ref + " /Symbol " + ref + " /ZapfDingbats " +
               ref + " >>")));
    EXPECT_TRUE(Testing::SameObject(*Dictionary_VorixStdFonts().SaveSerialize(), *Parse("<< /Type /VorixStdFonts >>")));
}

TEST_F(Dictionary_VorixStdFontsTest, EntriesThatGiveNoFontAreKeptAsRead)
{
    // /Times-Roman has a hyphen and so matches no row; it is kept and written after the known
    // keys. /Symbol holds a number and /Courier a dictionary without /Type, while /Helvetica is a
    // font given directly. The known keys still come out in table order.
    ExpectWrittenAs<Dictionary_VorixStdFonts>(
        *document,
        Parse("<< /Type /VorixStdFonts /Times-Roman 7 0 R /Symbol 12 /Courier << /Subtype /Type1 >> "
              "/Helvetica << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>"),
        "<< /Type /VorixStdFonts /Helvetica << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> "
        "/Courier << /Subtype /Type1 >> /Symbol 12 /Times-Roman 7 0 R >>");
    // The 12 that is written back above does not show in the member, so callers see no font here.
    Dictionary_VorixStdFonts fonts(*document, Parse("<< /Type /VorixStdFonts /Symbol 12 >>"));
    EXPECT_TRUE(fonts.Symbol.IsEmpty());
}

TEST_F(Dictionary_VorixStdFontsTest, TheTypeIsRequired)
{
    EXPECT_TRUE(Refuses<Dictionary_VorixStdFonts>(*document, Parse("<< /Courier 7 0 R >>"), ERR_PDF_OBJECT_DAMAGED));
    EXPECT_TRUE(Refuses<Dictionary_VorixStdFonts>(*document, Parse("<< /Type /StdFonts >>"), ERR_PDF_SYNTAX));
    // Create answers the same bad input with an empty handle instead of an error. Direct
    // dictionaries are passed with check false, and stored ones, reached by reference, with check
    // true.
    EXPECT_TRUE(Dictionary_VorixStdFonts::Create(*document, Parse("<< /Courier 7 0 R >>"), false).IsEmpty());
    EXPECT_TRUE(Dictionary_VorixStdFonts::Create(*document, Put("<< /Courier 7 0 R >>"), true).IsEmpty());
    EXPECT_FALSE(Dictionary_VorixStdFonts::Create(*document, Put("<< /Type /VorixStdFonts >>"), true).IsEmpty());
    EXPECT_FALSE(Dictionary_VorixStdFonts::Create(*document, Parse("<< /Type /VorixStdFonts >>"), false).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
