// Border styles: defaults left out on writing, the dash array read as far as
// it holds numbers, and values the class cannot take kept as they were.
#include "Folvex/ADP/Annotations/Dictionary_BorderStyle.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/ADP/Document/StructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

class Dictionary_BorderStyleTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_BorderStyleTest, ValuesAreReadAndOnlyThoseUnlikeTheDefaultsWritten)
{
    struct Row
    {
        std::string text;
        double W;
        enum Dictionary_BorderStyle::S S;
        std::vector<double> D;
        std::string written;
    };
    typedef enum Dictionary_BorderStyle::S Style;
    const std::vector<Row> rows = {
        {"<< >>", 1, Style::Solid, {3}, "<< >>"},
        {"<< /W 1 /S /S /D [3] >>", 1, Style::Solid, {3}, "<< /W 1 /S /S /D [3] >>"},
        {"<< /Type /Border /W 0 >>", 0, Style::Solid, {3}, "<< /Type /Border /W 0 >>"},
        {"<< /S /D /D [3 0] /W 2.5 >>", 2.5, Style::Dashed, {3, 0}, "<< /W 2.5 /S /D /D [3 0] >>"},
        {"<< /S /B >>", 1, Style::Beveled, {3}, "<< /S /B >>"},
        {"<< /S /I >>", 1, Style::Inset, {3}, "<< /S /I >>"},
        {"<< /S /U >>", 1, Style::Underline, {3}, "<< /S /U >>"},
        // An empty dash array says "no dashes" and is written as such.
        {"<< /D [] >>", 1, Style::Solid, {}, "<< /D [] >>"},
        // A dash value read cut short, or no array at all, holds what was
        // read and is written back as the file has it.
        {"<< /D 5 >>", 1, Style::Solid, {}, "<< /D 5 >>"},
        {"<< /D [4 /X 2] >>", 1, Style::Solid, {4}, "<< /D [4 /X 2] >>"},
        // A style outside the table and a width that is no number read as
        // the defaults and travel on unchanged; so do unknown keys.
        {"<< /S /X /W (wide) /Vorix [1 2] >>", 1, Style::Solid, {3},
         "<< /W (wide) /S /X /Vorix [1 2] >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Dictionary_BorderStyle read(*document, Parse(row.text));
        EXPECT_EQ(read.W, row.W);
        EXPECT_EQ(read.S, row.S);
        EXPECT_EQ(read.D, row.D);
        ExpectWritten(read, row.written);
    }
    // A new border style names its type; one read without /Type stays so.
    ExpectWritten(Dictionary_BorderStyle(), "<< /Type /Border >>");
    // A dash array the caller sets replaces one the file cut short.
    Dictionary_BorderStyle changed(*document, Parse("<< /D [4 /X 2] >>"));
    changed.D = {5, 1};
    ExpectWritten(changed, "<< /D [5 1] >>");
    // The default is left out, as for a new border style.
    changed.D = {3};
    ExpectWritten(changed, "<< >>");
}

TEST_F(Dictionary_BorderStyleTest, TheTypeIsOptionalButMustBeBorder)
{
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_BorderStyle(*document, Parse("<< /Type /Foo >>")); })),
              CodeText(ERR_PDF_SYNTAX));
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_BorderStyle(*document, Parse("[1 2]")); })),
              CodeText(ERR_PDF_SYNTAX));
    EXPECT_FALSE(Dictionary_BorderStyle::Create(*document, Parse("<< /Type /Border >>"), false).IsEmpty());
    EXPECT_FALSE(Dictionary_BorderStyle::Create(*document, Put("<< /W 3 >>"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_BorderStyle::Create(*document, Put("[1 2]"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_BorderStyle::Create(*document, Missing(), true).IsEmpty());
    EXPECT_TRUE(Dictionary_BorderStyle::Create(*document, Parse("/S"), false).IsEmpty());
}

TEST_F(Dictionary_BorderStyleTest, AStyleOutsideTheEnumerationFailsTheSave)
{
    Dictionary_BorderStyle made;
    made.S = static_cast<enum Dictionary_BorderStyle::S>(9);
    EXPECT_EQ(Code(ExpectErrors([&] { made.SaveSerialize(); })), CodeText(ERR_OBJECT_NOT_FOUND));
    made.S = Dictionary_BorderStyle::S::Dashed;
    made.D = {2, 1};
    ExpectWritten(made, "<< /Type /Border /S /D /D [2 1] >>");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
