// Page label dictionaries: style, prefix and start value, the optional
// /Type, and what a file's odd values become.
#include "Folvex/ADP/Document/Dictionary_PageLabel.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Dictionary_NumberTreeNode.h"
#include "Folvex/ADP/TypedTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

typedef Dictionary_PageLabel::Style Style;

class PageLabelTest : public Testing::TypedTest
{
};

TEST_F(PageLabelTest, StyleNamesAreComparedExactly)
{
    struct Row
    {
        std::string value;
        Style style;
    };
    const std::vector<Row> rows = {
        {"/D", Style::Decimal},   {"/R", Style::UpperRoman}, {"/r", Style::LowerRoman}, {"/A", Style::UpperLetters},
        {"/a", Style::LowerLetters}, {"/d", Style::None},    {"/Roman", Style::None},   {"(D)", Style::None},
        {Ref(Put("/r")), Style::LowerRoman}, {Ref(Missing()), Style::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        const Dictionary_PageLabel label(*document, Parse("<< /S " + row.value + " >>"));
        EXPECT_EQ(label.style, row.style);
        // A known style is written as its name; an unknown value comes back as it was.
        const COS::ObjectPtr written = label.SaveSerialize();
        if (row.style != Style::None && row.value[0] == '/')
            EXPECT_TRUE(written->IsEqual(*Parse("<< /Type /PageLabel /S " + row.value + " >>")));
        if (row.style == Style::None)
            EXPECT_TRUE(written->IsEqual(*Parse("<< /Type /PageLabel /S " + row.value + " >>")));
    }
    Dictionary_PageLabel made;
    made.style = Style::LowerLetters;
    EXPECT_TRUE(made.SaveSerialize()->IsEqual(*Parse("<< /Type /PageLabel /S /a >>")));
}

TEST_F(PageLabelTest, StartValues)
{
    struct Row
    {
        std::string value;
        std::uint32_t start;
        std::string written; // the /St written back; empty for none
    };
    const std::vector<Row> rows = {
        {"2", 2, "2"},
        {"4294967295", 4294967295u, "4294967295"},
        {"7.9", 7, "7"},
        {Ref(Put("12")), 12, "12"},
        // The default, and values outside the range, read as 1 and come back as the file had them.
        {"1", 1, "1"},
        {"0", 1, "0"},
        {"-5", 1, "-5"},
        {"4294967296", 1, "4294967296"},
        {"(3)", 1, "(3)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        const Dictionary_PageLabel label(*document, Parse("<< /St " + row.value + " >>"));
        EXPECT_EQ(label.start, row.start);
        EXPECT_TRUE(label.SaveSerialize()->IsEqual(*Parse("<< /Type /PageLabel /St " + row.written + " >>")));
    }
    // A changed start replaces the file's value; 1 is not written.
    Dictionary_PageLabel changed(*document, Parse("<< /St 0 >>"));
    changed.start = 3;
    EXPECT_TRUE(changed.SaveSerialize()->IsEqual(*Parse("<< /Type /PageLabel /St 3 >>")));
    Dictionary_PageLabel reset(*document, Parse("<< /St 3 >>"));
    reset.start = 1;
    EXPECT_TRUE(reset.SaveSerialize()->IsEqual(*Parse("<< /Type /PageLabel >>")));
}

TEST_F(PageLabelTest, TypeIsOptionalOnReadingAndAlwaysWritten)
{
    const Dictionary_PageLabel label(*document, Parse("<< /P (A-) /S /D /St 5 /Vendor 1 >>"));
    EXPECT_EQ(label.prefix->SaveSerialize()->valueText, "A-");
    EXPECT_TRUE(label.SaveSerialize()->IsEqual(*Parse("<< /Type /PageLabel /S /D /P (A-) /St 5 /Vendor 1 >>")));
    EXPECT_TRUE(Dictionary_PageLabel().SaveSerialize()->IsEqual(*Parse("<< /Type /PageLabel >>")));
    EXPECT_TRUE(Dictionary_PageLabel(*document, Parse("<< /P 5 >>")).prefix.IsEmpty());

    for (const char* wrong : {"<< /Type /Page >>", "<< /Type (PageLabel) >>"}) {
        SCOPED_TRACE(wrong);
        EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_PageLabel(*document, Parse(wrong)); })), CodeText(ERR_PDF_SYNTAX));
        EXPECT_TRUE(Dictionary_PageLabel::Create(*document, Parse(wrong), false).IsEmpty());
        EXPECT_TRUE(Dictionary_PageLabel::Create(*document, Put(wrong), true).IsEmpty());
    }
    EXPECT_FALSE(Dictionary_PageLabel::Create(*document, Parse("<< /Type /PageLabel >>"), false).IsEmpty());
    EXPECT_FALSE(Dictionary_PageLabel::Create(*document, Put("<< /S /D >>"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_PageLabel::Create(*document, Parse("[1]"), false).IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_PageLabel(*document, Parse("[1]")); })), CodeText(ERR_PDF_SYNTAX));
}

// The labels as the catalog reads them: values of a number tree.
TEST_F(PageLabelTest, LabelsAreTheValuesOfTheNumberTree)
{
    typedef Dictionary_NumberTreeNode<Dictionary_PageLabelPtr> Labels;
    const COS::ObjectPtr roman = Put("<< /S /r >>");
    const Labels labels(*document, Parse("<< /Nums [0 " + Ref(roman) + " 4 << /S /D /P (A-) >> 9 << /Type /Page >>] >>"));
    ASSERT_EQ(labels.items.size(), 3u);
    EXPECT_EQ(labels.items[0].value->style, Style::LowerRoman);
    EXPECT_EQ(labels.items[1].value->style, Style::Decimal);
    EXPECT_TRUE(labels.items[2].value.IsEmpty());
    // The value no label class takes is written back as read.
    EXPECT_TRUE(labels.SaveSerialize()->IsEqual(
        *Parse("<< /Nums [0 " + Ref(roman) + " 4 << /Type /PageLabel /S /D /P (A-) >> 9 << /Type /Page >>] >>")));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
