/*
 * Checks the annotation tables against lists of file-side values written out by hand, independent
 * of the row lists that generate both enumerations and tables. ExpectTable tries each listed value
 * in both directions and the enumerators just outside the range; further tests try names and
 * numbers that must be refused, and that the s_ references are the very tables the functions
 * return.
 */
#include "Folvex/ADP/Annotations/AnnotationNameTables.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex::ADP;
using Vantrelle::Folvex::COS::NameConvert;
using Vantrelle::Folvex::COS::NameString;

namespace {

NameString N(const char* text)
{
    return NameConvert(std::string(text));
}

// True only if the lookup reports ERR_OBJECT_NOT_FOUND; a lookup that succeeds, or fails with some
// other error alone, gives false.
bool NotFound(const std::function<void()>& lookup)
{
    return Bastra::ExpectErrors(lookup).Has(Folvex::GetErrorCodeString(Folvex::ERR_OBJECT_NOT_FOUND));
}

// Every row both ways, so a table that maps a name to the wrong value or
// drops a row shows; the lists below are the file-side values in enumerator
// order.
template <typename Enumeration, typename Key>
void ExpectTable(const Folvex::Bimap<Key, Enumeration>& table, const std::vector<Key>& keys)
{
    // The position in the list doubles as the enumerator's value: Link stands at 1, so it must map
    // to 1 and 1 back to Link.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto value = static_cast<Enumeration>(i);
        EXPECT_EQ(table.Map(keys[i]), value) << i;
        EXPECT_EQ(table.Map(value), keys[i]) << i;
    }
    // One past the list must be missing, which exposes a row added to the table but not here: with
    // 24 subtypes, value 24 is tried. The enumerations are based on int, so casting such a number
    // is well defined.
    EXPECT_TRUE(NotFound([&] { table.Map(static_cast<Enumeration>(keys.size())); }));
    EXPECT_TRUE(NotFound([&] { table.Map(static_cast<Enumeration>(-1)); }));
}

TEST(ADPAnnotationNameTables, EveryRowMapsBothWays)
{
    ExpectTable(AnnotationSubtypeMap(),
                {N("Text"), N("Link"), N("FreeText"), N("Line"), N("Square"), N("Circle"), N("Polygon"),
                 N("PolyLine"), N("Highlight"), N("Underline"), N("Squiggly"), N("StrikeOut"), N("Stamp"),
                 N("Caret"), N("Ink"), N("Popup"), N("FileAttachment"), N("Sound"), N("Movie"), N("Screen"),
                 N("PrinterMark"), N("TrapNet"), N("Watermark"), N("3D")});
    ExpectTable(LineEndingStyleMap(), {N("Square"), N("Circle"), N("Diamond"), N("OpenArrow"), N("ClosedArrow"),
                                       N("None"), N("Butt"), N("ROpenArrow"), N("RClosedArrow"), N("Slash")});
    ExpectTable(MarkupReplyTypeMap(), {N("R"), N("Group")});
    ExpectTable(LinkHighlightModeMap(), {N("N"), N("I"), N("O"), N("P")});
    ExpectTable(FreeTextQuaddingMap(), {0LL, 1LL, 2LL});
    ExpectTable(LineCaptionPositionMap(), {N("Inline"), N("Top")});
    ExpectTable(CaretSymbolMap(), {N("P"), N("None")});

    // The checks above use numbers only; these tie a few enumerators to their names, above all
    // where the two differ.
    EXPECT_EQ(AnnotationSubtypeMap().Map(AnnotationSubtype::ThreeD), N("3D"));
    EXPECT_EQ(CaretSymbolMap().Map(N("P")), CaretSymbol::Paragraph);
    EXPECT_EQ(LinkHighlightModeMap().Map(N("P")), LinkHighlightMode::Push);
}

TEST(ADPAnnotationNameTables, NamesOutsideATableAreNotFound)
{
    // A widget is a form field; names compare byte for byte, case included.
    for (const char* name : {"Widget", "text", "TEXT", "Text ", ""})
        EXPECT_TRUE(NotFound([&] { AnnotationSubtypeMap().Map(N(name)); })) << name;
    // Differs from the valid None only in case.
    EXPECT_TRUE(NotFound([] { LineEndingStyleMap().Map(N("none")); }));
    // N is a link highlight mode, but no caret symbol.
    EXPECT_TRUE(NotFound([] { CaretSymbolMap().Map(N("N")); }));
    // The neighbours of the valid range 0 to 2, one on each side.
    EXPECT_TRUE(NotFound([] { FreeTextQuaddingMap().Map(3LL); }));
    EXPECT_TRUE(NotFound([] { FreeTextQuaddingMap().Map(-1LL); }));
}

// The tables are reached by their names as well as through the functions
// that build them: both are one table.
TEST(ADPAnnotationNameTables, TheNamedTablesAreTheBuiltOnes)
{
    // Addresses are compared, because a second table with equal rows would pass a comparison of
    // contents.
    EXPECT_EQ(&s_SubtypeMap, &AnnotationSubtypeMap());
    EXPECT_EQ(&s_LineEndingStyleMap, &LineEndingStyleMap());
    EXPECT_EQ(&s_MarkupRTMap, &MarkupReplyTypeMap());
    EXPECT_EQ(&s_LinkHMap, &LinkHighlightModeMap());
    EXPECT_EQ(&s_FreeTextQMap, &FreeTextQuaddingMap());
    EXPECT_EQ(&s_LineCPMap, &LineCaptionPositionMap());
    EXPECT_EQ(&s_CaretSyMap, &CaretSymbolMap());
    EXPECT_EQ(s_SubtypeMap.Map(N("Ink")), AnnotationSubtype::Ink);
    // s_Types comes with the annotation dictionary and is bound to that class's own table, not to
    // one of the seven.
    EXPECT_EQ(&s_Types, &Dictionary_Annotation::TypeNames());
}

} // namespace
