// Explicit destinations: each view kind read and written back, the page as
// a reference or a number, the nulls and zeros of unset values, the
// refusals, and values no file holds (unset or infinite) written as valid
// arrays.
#include "Folvex/ADP/Actions/Destination.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/StructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::Text;

// Gives each test a document with one page dictionary stored in it, and a comparison of the array
// a destination writes with an array given as PDF text.
class DestinationTest : public Testing::StructureTest
{
protected:
    void SetUp() override
    {
        StructureTest::SetUp();
        page = Put("<< /Type /Page >>");
    }
    // The text of what the destination writes equals that of the PDF text
    // (elements in order).
    static ::testing::AssertionResult WritesAs(const Destination& destination, const std::string& expected)
    {
        // The expected text is parsed and printed the same way as the written array, so its
        // spacing does not matter.
        const std::string written = Text(*destination.SaveSerialize());
        const std::string wanted = Text(*Parse(expected));
        if (written == wanted)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "written " << written << ", expected " << wanted;
    }
    COS::ObjectPtr page;
};

// NaN is not equal even to itself, so expected values that may be Unset have to go through Same.
constexpr double Unset = std::numeric_limits<double>::quiet_NaN();

// A member equal to the expected value, NOT_SET compared as NaN.
::testing::AssertionResult Same(double actual, double expected)
{
    // When NaN is expected, only NaN passes; an ordinary number is compared exactly, with no
    // tolerance.
    if (std::isnan(expected) ? std::isnan(actual) : actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " instead of " << expected;
}

TEST_F(DestinationTest, EachKindIsReadIntoItsMembersAndWrittenBack)
{
    const std::string p = Ref(page);
    struct Case
    {
        std::string input;
        std::string written; // "" when the input is written back as it is
        std::uint32_t pageNo;
        Destination::Type type;
        // The columns are not in the order of a FitR array, which is left, bottom, right, top:
        // /FitR 1 2 3 4 gives 1, 4, 3, 2 here.
        double left, top, right, bottom, zoom;
    };
    // Numbers missing at the end leave their members at the defaults, and an XYZ zoom of 0 is
    // written as null. A page given by number is kept as index plus one: 4 gives 5, and null gives
    // 1 and is written as 0. 4294967294 gives 4294967295, the largest page number that fits 32
    // bits.
    const std::vector<Case> cases = {
        {"[" + p + " /XYZ 10 700 1.5]", "", 0, Destination::XYZ, 10, 700, 0, 0, 1.5},
        {"[" + p + " /XYZ]", "[" + p + " /XYZ null null null]", 0, Destination::XYZ, Unset, Unset, 0, 0, 0},
        {"[" + p + " /XYZ null 5]", "[" + p + " /XYZ null 5 null]", 0, Destination::XYZ, Unset, 5, 0, 0, 0},
        {"[" + p + " /XYZ 1 2 0]", "[" + p + " /XYZ 1 2 null]", 0, Destination::XYZ, 1, 2, 0, 0, 0},
        {"[" + p + " /XYZ -1 -2 -3]", "", 0, Destination::XYZ, -1, -2, 0, 0, -3},
        {"[" + p + " /Fit]", "", 0, Destination::Fit, Unset, Unset, 0, 0, 0},
        {"[" + p + " /FitH 400]", "", 0, Destination::FitH, Unset, 400, 0, 0, 0},
        {"[" + p + " /FitH]", "[" + p + " /FitH null]", 0, Destination::FitH, Unset, Unset, 0, 0, 0},
        {"[" + p + " /FitV null]", "", 0, Destination::FitV, Unset, Unset, 0, 0, 0},
        {"[" + p + " /FitR 1 2 3 4]", "", 0, Destination::FitR, 1, 4, 3, 2, 0},
        {"[" + p + " /FitR null null null null]", "[" + p + " /FitR 0 0 0 0]", 0, Destination::FitR, 0, 0, 0, 0, 0},
        {"[" + p + " /FitB]", "", 0, Destination::FitB, Unset, Unset, 0, 0, 0},
        {"[" + p + " /FitBH 9.25]", "", 0, Destination::FitBH, Unset, 9.25, 0, 0, 0},
        {"[" + p + " /FitBV 3]", "", 0, Destination::FitBV, 3, Unset, 0, 0, 0},
        {"[null /Fit]", "[0 /Fit]", 1, Destination::Fit, Unset, Unset, 0, 0, 0},
        {"[4 /FitH 1]", "", 5, Destination::FitH, Unset, 1, 0, 0, 0},
        {"[4294967294 /Fit]", "", 4294967295u, Destination::Fit, Unset, Unset, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const DestinationPtr read = Destination::Create(*document, Parse(c.input), false);
        ASSERT_FALSE(read.IsEmpty());
        // The page is held in one of two ways: a page dictionary fills page and leaves pageNo 0,
        // while an index or null leaves page empty and sets pageNo to at least 1.
        EXPECT_EQ(read->page.IsEmpty(), c.pageNo != 0);
        if (!read->page.IsEmpty())
            EXPECT_EQ(read->page.GetObjID(), page->objID);
        EXPECT_EQ(read->pageNo, c.pageNo);
        EXPECT_EQ(read->type, c.type);
        EXPECT_TRUE(Same(read->left, c.left));
        EXPECT_TRUE(Same(read->top, c.top));
        EXPECT_TRUE(Same(read->right, c.right));
        EXPECT_TRUE(Same(read->bottom, c.bottom));
        EXPECT_TRUE(Same(read->zoom, c.zoom));
        const std::string written = c.written.empty() ? c.input : c.written;
        EXPECT_TRUE(WritesAs(*read, written));
        // What was written reads back to the same array.
        EXPECT_TRUE(WritesAs(Destination(*document, read->SaveSerialize()), written));
    }
}

TEST_F(DestinationTest, MalformedArraysAreRefused)
{
    const std::string p = Ref(page);
    // A number stored as an object of its own, so that a row below can put a reference where the
    // array needs a direct number.
    const COS::ObjectPtr number = Put("5");
    // Several rows sit just past a limit. /fit differs from a known name only in case, and /FitB
    // null shows that even a null counts as an extra element. FitR with three or five numbers
    // fails its exact count of 6 elements before any number is read, while XYZ with four numbers
    // fails the length check at the end, 6 elements against the 5 it takes.
    const struct
    {
        std::string input;
        ErrorCode error;
    } cases[] = {
        {"[" + p + "]", ERR_PDF_SYNTAX},
        {"[]", ERR_PDF_SYNTAX},
        {"[" + p + " /fit]", ERR_PDF_SYNTAX},
        {"[" + p + " (Fit)]", ERR_PDF_SYNTAX},
        {"[" + p + " /Zoom]", ERR_PDF_SYNTAX},
        {"[" + p + " /Fit 1]", ERR_PDF_SYNTAX},
        {"[" + p + " /FitB null]", ERR_PDF_SYNTAX},
        {"[" + p + " /FitH 1 2]", ERR_PDF_SYNTAX},
        {"[" + p + " /FitBV 1 2]", ERR_PDF_SYNTAX},
        {"[" + p + " /XYZ 1 2 3 4]", ERR_PDF_SYNTAX},
        {"[" + p + " /FitR 1 2 3]", ERR_PDF_SYNTAX},
        {"[" + p + " /FitR 1 2 3 4 5]", ERR_PDF_SYNTAX},
        {"[" + p + " /XYZ (1) 2 3]", ERR_PDF_SYNTAX},
        {"[" + p + " /XYZ " + Ref(number) + " 2 3]", ERR_PDF_SYNTAX},
        {"[(page) /Fit]", ERR_PDF_SYNTAX},
        {"[<< /Type /Pages >> /Fit]", ERR_PDF_SYNTAX},
        {"[-1 /Fit]", ERR_OUT_OF_RANGE},
        {"[4294967296 /Fit]", ERR_OUT_OF_RANGE},
        // The last index has no page number: plus one it would be "no page".
        {"[4294967295 /Fit]", ERR_OUT_OF_RANGE},
        // Beyond every double.
        {"[" + p + " /FitH 1" + std::string(400, '0') + "]", ERR_WRONG_FORMAT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const Bastra::Errors errors = ExpectErrors([&] { Destination(*document, Parse(c.input)); });
        EXPECT_EQ(Code(errors), CodeText(c.error));
    }
    // Create would answer a dictionary with an empty handle; the constructor, called directly,
    // refuses it with an error.
    EXPECT_EQ(Code(ExpectErrors([&] { Destination(*document, Parse("<< >>")); })), CodeText(ERR_PDF_SYNTAX));
    // A null pointer has its own code. The constructor body begins by reading object->kind, so
    // this refusal has to come from the base constructor, which runs before it.
    EXPECT_EQ(Code(ExpectErrors([&] { Destination(*document, COS::ConstObjectPtr()); })), CodeText(ERR_WRONG_PARAM));
}

TEST_F(DestinationTest, CreateAnswersNamedDestinationsAndOtherObjectsWithAnEmptyHandle)
{
    const COS::ObjectPtr array = Put("[3 /Fit]");
    const COS::ObjectPtr dictionary = Put("<< /D [3 /Fit] >>");
    EXPECT_TRUE(Destination::Create(*document, Parse("/Chapter1"), true).IsEmpty());
    EXPECT_TRUE(Destination::Create(*document, Parse("(Chapter1)"), true).IsEmpty());
    EXPECT_TRUE(Destination::Create(*document, COS::ConstObjectPtr(), true).IsEmpty());
    EXPECT_TRUE(Destination::Create(*document, dictionary, true).IsEmpty());
    EXPECT_TRUE(Destination::Create(*document, Missing(), true).IsEmpty());
    // Without check the handle is bound before the object's kind is known, so the same dictionary
    // that was refused above gives a handle that is not empty.
    EXPECT_FALSE(Destination::Create(*document, dictionary, false).IsEmpty());
    const DestinationPtr bound = Destination::Create(*document, array, true);
    ASSERT_FALSE(bound.IsEmpty());
    // Index 3 in the array is page number 4 in the member, and writing takes the one off again.
    EXPECT_EQ(bound->pageNo, 4u);
    EXPECT_EQ(Text(*bound->SaveSerialize()), Text(*Parse("[3 /Fit]")));
}

TEST_F(DestinationTest, NewDestinationsWriteOnlyNumbersAndNulls)
{
    const std::string p = Ref(page);
    // Has to stay constexpr: some lambdas below use it without capturing it, which the language
    // allows only because it is a constant and just its value is read.
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // Each row changes a newly made destination. With neither page nor pageNo set, as in the first
    // row, the array begins with the view name.
    const struct
    {
        std::function<void(Destination&)> set;
        std::string written;
    } cases[] = {
        {[](Destination&) {}, "[/XYZ null null null]"},
        {[&](Destination& d) { d.page = Dictionary_Page::Create(*document, page, false); }, "[" + p + " /XYZ null null null]"},
        {[&](Destination& d) {
             d.page = Dictionary_Page::Create(*document, page, false);
             // page wins over pageNo, so this 7 must leave no trace in the output.
             d.pageNo = 7;
         },
         "[" + p + " /XYZ null null null]"},
        {[](Destination& d) {
             d.pageNo = 3;
             d.type = Destination::FitV;
             d.left = 12.5;
         },
         "[2 /FitV 12.5]"},
        {[](Destination& d) {
             d.pageNo = 1;
             // NaN and both infinities are covered in one row; none of them is finite, so all
             // three XYZ numbers are written as null.
             d.zoom = Destination::NOT_SET;
             d.left = infinity;
             d.top = -infinity;
         },
         "[0 /XYZ null null null]"},
        {[](Destination& d) {
             d.pageNo = 1;
             // left and top are still NOT_SET here, but a FitR coordinate has to be a number, so
             // they are written as 0 and not as null.
             d.type = Destination::FitR;
         },
         "[0 /FitR 0 0 0 0]"},
        {[](Destination& d) {
             d.pageNo = 1;
             d.type = Destination::FitR;
             d.right = 30;
             // The order written is left, bottom, right, top, so the 30 lands in third place and
             // the infinite bottom becomes the 0 in second place.
             d.bottom = infinity;
         },
         "[0 /FitR 0 0 30 0]"},
        {[](Destination& d) {
             d.pageNo = 1;
             d.type = Destination::FitBH;
             d.top = infinity;
         },
         "[0 /FitBH null]"},
        {[](Destination& d) {
             d.pageNo = 2;
             // 8 is one past the last kind, so TypeName gives null and writing stops after the
             // page, index 1 from pageNo 2.
             d.type = static_cast<Destination::Type>(8);
         },
         "[1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        Destination made;
        c.set(made);
        EXPECT_TRUE(WritesAs(made, c.written));
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
