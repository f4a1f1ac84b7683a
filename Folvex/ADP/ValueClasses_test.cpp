// The value classes: what each reads, how it writes itself back, and what
// its parse constructor refuses.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/Rectangle.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/TypedTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

class ValueClassesTest : public Testing::TypedTest
{
};

TEST_F(ValueClassesTest, ParseConstructorsRefuseNullOtherKindsAndReferences)
{
    struct Row
    {
        std::string name;
        std::function<void(Document&, const COS::ConstObjectPtr&)> parse;
        ErrorCode otherKind;
    };
    const std::vector<Row> rows = {
        {"Boolean", [](Document& d, const COS::ConstObjectPtr& o) { Boolean(d, o); }, ERR_PDF_SYNTAX},
        {"Integer", [](Document& d, const COS::ConstObjectPtr& o) { Integer(d, o); }, ERR_PDF_SYNTAX},
        {"Number", [](Document& d, const COS::ConstObjectPtr& o) { Number(d, o); }, ERR_PDF_SYNTAX},
        {"Name", [](Document& d, const COS::ConstObjectPtr& o) { Name(d, o); }, ERR_PDF_SYNTAX},
        {"String", [](Document& d, const COS::ConstObjectPtr& o) { String(d, o); }, ERR_PDF_SYNTAX},
        {"ByteString", [](Document& d, const COS::ConstObjectPtr& o) { ByteString(d, o); }, ERR_PDF_SYNTAX},
        // Arrays refuse other kinds as a wrong parameter.
        {"Rectangle", [](Document& d, const COS::ConstObjectPtr& o) { Rectangle(d, o); }, ERR_WRONG_PARAM},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Code(ExpectErrors([&] { row.parse(*document, COS::ConstObjectPtr()); })), CodeText(ERR_WRONG_PARAM));
        EXPECT_EQ(Code(ExpectErrors([&] { row.parse(*document, Parse("<< /A 1 >>")); })), CodeText(row.otherKind));
        // A reference is never followed by a parse constructor.
        EXPECT_EQ(Code(ExpectErrors([&] { row.parse(*document, Put("true")); })), CodeText(row.otherKind));
    }
}

TEST_F(ValueClassesTest, EachFamilyHasItsSwappingPriority)
{
    using S = Memory::Swapable;
    EXPECT_EQ(Boolean().GetSwappingPriority(), S::PriorityValue);
    EXPECT_EQ(Integer().GetSwappingPriority(), S::PriorityValue);
    EXPECT_EQ(Number().GetSwappingPriority(), S::PriorityValue);
    EXPECT_EQ(Name().GetSwappingPriority(), S::PriorityValue);
    EXPECT_EQ(String().GetSwappingPriority(), S::PriorityContainer);
    EXPECT_EQ(ByteString().GetSwappingPriority(), S::PriorityContainer);
    EXPECT_EQ(Rectangle().GetSwappingPriority(), S::PriorityContainer);
    EXPECT_EQ(Rectangle(*document, Parse("[0 0 1 1]")).GetSwappingPriority(), S::PriorityContainer);
}

TEST_F(ValueClassesTest, BooleansIntegersNamesAndStringsKeepTheirValues)
{
    EXPECT_TRUE(Boolean(*document, Parse("true")).value);
    EXPECT_FALSE(Boolean(*document, Parse("false")).value);
    EXPECT_TRUE(Boolean(true).SaveSerialize()->IsEqual(*Parse("true")));

    EXPECT_EQ(Integer(*document, Parse("-2.5")).value, -2);
    EXPECT_EQ(Integer(*document, Parse("9223372036854775807")).value, INT64_MAX);
    EXPECT_EQ(Code(ExpectErrors([&] { Integer(*document, Parse("9223372036854775808")); })),
              CodeText(ERR_WRONG_FORMAT));
    EXPECT_EQ(Integer(-7).SaveSerialize()->valueText, "-7");

    EXPECT_EQ(Name(*document, Parse("/A#20B")).value, "A B");
    EXPECT_EQ(Code(ExpectErrors([&] { Name(std::string("a\0b", 3)).SaveSerialize(); })), CodeText(ERR_WRONG_PARAM));

    // Every byte survives, NUL and high bytes included.
    const std::string bytes("\x00\x80\xff(\\)", 6);
    for (const COS::ObjectPtr& saved :
         {String(*document, boost::make_shared<COS::Object>(bytes, false)).SaveSerialize(),
          ByteString(*document, boost::make_shared<COS::Object>(bytes, false)).SaveSerialize()}) {
        EXPECT_EQ(saved->kind, COS::Object::Type::String);
        EXPECT_EQ(saved->valueText, bytes);
    }
}

// An integer read in another form than its decimal text (a real, a sign,
// leading zeros) is written back as read while it holds the integer read
// from it, copies included; once it holds another, that integer is written.
TEST_F(ValueClassesTest, IntegersAreWrittenBackAsReadWhileTheyHoldWhatWasRead)
{
    struct Row
    {
        const char* read;
        std::int64_t value;
    };
    const Row rows[] = {{"-3.5", -3}, {"-3.", -3}, {"2.99", 2}, {".5", 0}, {"-0.5", 0}, {"-0", 0},
                        {"+5", 5},    {"007", 7},  {"-07", -7}, {"12", 12}, {"0", 0},     {"-12", -12}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        Integer integer(*document, Parse(row.read));
        EXPECT_EQ(integer.value, row.value);
        EXPECT_EQ(integer.SaveSerialize()->valueText, row.read);
        const Integer copy = integer;
        EXPECT_EQ(copy.SaveSerialize()->valueText, row.read);
        integer.value = row.value + 1;
        EXPECT_EQ(integer.SaveSerialize()->valueText, std::to_string(row.value + 1));
        EXPECT_EQ(copy.SaveSerialize()->valueText, row.read);
        integer.SetValue(row.value);
        EXPECT_EQ(integer.SaveSerialize()->valueText, row.read);
        Integer assigned(row.value);
        EXPECT_EQ(assigned.SaveSerialize()->valueText, std::to_string(row.value));
        assigned = copy;
        EXPECT_EQ(assigned.SaveSerialize()->valueText, row.read);
    }
}

TEST_F(ValueClassesTest, NumbersRememberWhetherTheyWereIntegersOrReals)
{
    struct Row
    {
        const char* text;
        bool real;
        double asDouble;
        std::int64_t asInt;
        const char* written;
    };
    const Row rows[] = {
        {"7", false, 7, 7, "7"},
        {"7.0", true, 7, 7, "7"},
        {"-2.5", true, -2.5, -2, "-2.5"},
        {".5", true, 0.5, 0, "0.5"},
        {"3.", true, 3, 3, "3"},
        {"-0", false, 0, 0, "0"},
        // Wider than 64 bits: kept as a real, not refused.
        {"100000000000000000000", true, 1e20, INT64_MAX, "100000000000000000000.0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Number number(*document, Parse(row.text));
        EXPECT_EQ(number.IsReal(), row.real);
        EXPECT_EQ(number.GetAsDouble(), row.asDouble);
        EXPECT_EQ(number.GetAsInt(), row.asInt);
        EXPECT_EQ(number.SaveSerialize()->valueText, row.written);
    }
    EXPECT_EQ(Number(static_cast<unsigned char>(255)).GetAsInt(), 255);
    EXPECT_EQ(Number(static_cast<signed char>(-1)).GetAsInt(), -1);
    EXPECT_EQ(Number(18446744073709551615ull).GetAsInt(), -1);

    Number number(3);
    number.SetValue(1.5);
    EXPECT_TRUE(number.IsReal());
    EXPECT_EQ(number.GetAsDouble(), 1.5);
    EXPECT_EQ(Code(ExpectErrors([&] { number.SetValue(std::nan("")); })), CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(number.GetAsDouble(), 1.5);
    const Number copy(number);
    EXPECT_TRUE(copy.IsReal());
    EXPECT_EQ(copy.GetSwappingPriority(), Memory::Swapable::PriorityValue);
}

std::string Saved(const Memory::Swapable& object)
{
    const COS::ObjectPtr array = object.SaveSerialize();
    std::string text;
    for (std::size_t i = 0; i < array->arrayItems.Size(); ++i)
        text += (i ? " " : "") + array->arrayItems[i]->valueText;
    return text;
}

TEST_F(ValueClassesTest, RectanglesAreNormalisedOnReadingAndKeepEachElementsForm)
{
    const std::pair<const char*, const char*> rows[] = {
        {"[10 20 0 5]", "0 5 10 20"},
        {"[0 0 10 10]", "0 0 10 10"},
        {"[5 5 5 5]", "5 5 5 5"},
        {"[612.5 0 0.25 792]", "0.25 0 612.5 792"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(Saved(Rectangle(*document, Parse(row.first))), row.second);
    }
    const Rectangle read(*document, Parse("[10.0 20 0 5]"));
    EXPECT_FALSE(read.llx.IsReal());
    EXPECT_TRUE(read.urx.IsReal());

    for (const char* text : {"[1 2 3]", "[1 2 3 4 5]", "[1 2 (3) 4]"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Code(ExpectErrors([&] { Rectangle(*document, Parse(text)); })), CodeText(ERR_PDF_SYNTAX));
    }
    // Create turns down a wrong length, but parses four elements of any kind.
    EXPECT_TRUE(Rectangle::Create(*document, Parse("[1 2 3]"), false).IsEmpty());
    EXPECT_TRUE(Rectangle::Create(*document, Put("[1 2 3 4 5]"), true).IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { Rectangle::Create(*document, Parse("[1 2 (3) 4]"), false); })),
              CodeText(ERR_PDF_SYNTAX));
    // PDF allows a number to be an indirect object; it is followed.
    const COS::ObjectPtr array = Parse("[0 0 10 10]");
    array->arrayItems[2] = Put("612");
    EXPECT_EQ(Saved(Rectangle(*document, array)), "0 0 612 10");
    array->arrayItems[3] = Missing();
    EXPECT_EQ(Code(ExpectErrors([&] { Rectangle(*document, array); })), CodeText(ERR_PDF_SYNTAX));

    // The value constructors keep what they are given.
    EXPECT_EQ(Saved(Rectangle(std::int64_t(10), 20, 0, 5)), "10 20 0 5");
}

TEST_F(ValueClassesTest, RectangleDifferencesClampNegativeValuesReadAndRefuseThemGiven)
{
    const RectangleDiff read(*document, Parse("[-1 2.5 0 -0.5]"));
    EXPECT_EQ(Saved(read), "0 2.5 0 0");
    EXPECT_FALSE(read.bottom.IsReal());
    EXPECT_EQ(Code(ExpectErrors([] { RectangleDiff(std::int64_t(1), 2, -3, 4); })), CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(Code(ExpectErrors([] { RectangleDiff(0.0, -0.5, 0.0, 0.0); })), CodeText(ERR_WRONG_PARAM));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
