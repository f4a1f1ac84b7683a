// Media criteria with their minimum bit depth and screen size.
#include "Folvex/ADP/Media/Dictionary_Media_Criteria.h"

#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

class Dictionary_Media_CriteriaTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_Media_CriteriaTest, MembersAreReadAndWrittenInKeyOrder)
{
    struct Row
    {
        std::string text;
        std::size_t set; // members set
        std::string written;
    };
    // The second row lists its keys from /L back to /A with /Type last, so the expected text
    // proves that the order comes from the field table and not from the input. It also shows /Type
    // being added to the nested depth and size.
    const std::vector<Row> rows = {
        {"<< >>", 0, "<< /Type /MediaCriteria >>"},
        {"<< /L [(en) (de)] /P [/1.3 /1.5 /1.7] /V [<< /U (vnd.adobe.swname:ADBE_Acrobat) >>] "
         "/Z << /V [640 480] >> /D << /V 8 >> /R 1000 /S false /O true /C true /A false /Type /MediaCriteria >>",
         10,
         "<< /Type /MediaCriteria /A false /C true /O true /S false /R 1000 /D << /Type /MinBitDepth /V 8 >> "
         "/Z << /Type /MinScreenSize /V [640 480] >> /V [<< /U (vnd.adobe.swname:ADBE_Acrobat) >>] "
         "/P [/1.3 /1.5 /1.7] /L [(en) (de)] >>"},
        // Values of the wrong kind stay as read.
        {"<< /A 1 /D [8] /V << /U (x) >> /Vorix /Kept >>", 0, "<< /Type /MediaCriteria /A 1 /D [8] /V << /U (x) >> "
                                                             "/Vorix /Kept >>"},
        // A depth whose /Type is another name is no bit depth.
        {"<< /D << /Type /MinScreenSize /V 8 >> >>", 0,
         "<< /Type /MediaCriteria /D << /Type /MinScreenSize /V 8 >> >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Dictionary_Media_Criteria read(*document, Parse(row.text));
        // Each negated IsEmpty counts as 0 or 1, so the sum is the number of members loaded: 10
        // for the full row, and 0 where the values were merely kept as read.
        const std::size_t set = !read.A.IsEmpty() + !read.C.IsEmpty() + !read.O.IsEmpty() + !read.S.IsEmpty() +
                                !read.R.IsEmpty() + !read.D.IsEmpty() + !read.Z.IsEmpty() + !read.V.IsEmpty() +
                                !read.P.IsEmpty() + !read.L.IsEmpty();
        EXPECT_EQ(set, row.set);
        ExpectWritten(read, row.written);
    }
    ExpectWritten(Dictionary_Media_Criteria(), "<< /Type /MediaCriteria >>");
}

TEST_F(Dictionary_Media_CriteriaTest, Faults)
{
    // Apart from the first row, the fault lies in a nested dictionary and must come out of the
    // criteria's constructor with its own code. A /D that is no dictionary is tolerated, as the
    // test above shows, but a /D with a bad /V is not. 4294967296 is 2^32, one more than V can
    // hold.
    const std::vector<std::pair<std::string, ErrorCode>> rows = {
        {"<< /Type /MediaPlayers >>", ERR_PDF_SYNTAX},
        {"<< /V [<< /LI true >>] >>", ERR_PDF_STRUCTURE},
        {"<< /D << /M 1 >> >>", ERR_PDF_SYNTAX},
        {"<< /D << /V -1 >> >>", ERR_OUT_OF_RANGE},
        {"<< /D << /V 4294967296 >> >>", ERR_OUT_OF_RANGE},
        {"<< /D << /V (8) >> >>", ERR_PDF_SYNTAX},
        {"<< /Z << /M 1 >> >>", ERR_PDF_SYNTAX},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Media_Criteria(*document, Parse(row.first)); })),
                  CodeText(row.second));
    }
    // Create judges by /Type: another name gives an empty handle instead of an error, and a
    // dictionary without /Type is accepted.
    EXPECT_TRUE(Dictionary_Media_Criteria::Create(*document, Parse("<< /Type /MediaPlayers >>"), false).IsEmpty());
    EXPECT_TRUE(Dictionary_Media_Criteria::Create(*document, Put("<< /Type /X >>"), true).IsEmpty());
    EXPECT_FALSE(Dictionary_Media_Criteria::Create(*document, Put("<< /A true >>"), true).IsEmpty());
}

TEST_F(Dictionary_Media_CriteriaTest, BitDepthAndScreenSize)
{
    struct Row
    {
        std::string text;
        std::uint32_t V;
        std::int32_t M;
        std::string written;
    };
    // The limits of both members: 4294967295 is 2^32-1, the largest V, while 3000000000 exceeds
    // 2147483647, the largest 32-bit signed value, so M falls back to 0 without an error.
    const std::vector<Row> rows = {
        {"<< /V 0 >>", 0, 0, "<< /Type /MinBitDepth /V 0 >>"},
        {"<< /M 2 /V 4294967295 >>", 4294967295u, 2, "<< /Type /MinBitDepth /V 4294967295 /M 2 >>"},
        // A monitor that is no 32-bit integer reads as 0 and stays as read.
        {"<< /V 24 /M (one) >>", 24, 0, "<< /Type /MinBitDepth /V 24 /M (one) >>"},
        {"<< /V 24 /M 3000000000 >>", 24, 0, "<< /Type /MinBitDepth /V 24 /M 3000000000 >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Dictionary_MinimumBitDepth read(*document, Parse(row.text));
        EXPECT_EQ(read.V, row.V);
        EXPECT_EQ(read.M, row.M);
        ExpectWritten(read, row.written);
    }
    ExpectWritten(Dictionary_MinimumBitDepth(), "<< /Type /MinBitDepth /V 0 >>");

    // The -1 shows that the monitor is signed, and the third element that an array of more than
    // width and height is kept whole.
    const Dictionary_MinimumScreenSize size(*document, Parse("<< /M -1 /V [800 600 1] >>"));
    // Must stop the test on failure, because the next check dereferences V.
    ASSERT_FALSE(size.V.IsEmpty());
    EXPECT_EQ(size.V->size(), 3u);
    EXPECT_EQ(size.M, -1);
    ExpectWritten(size, "<< /Type /MinScreenSize /V [800 600 1] /M -1 >>");
    // The key is present, so the required /V counts as given although its value is no array.
    const Dictionary_MinimumScreenSize notArray(*document, Parse("<< /V 5 >>"));
    EXPECT_TRUE(notArray.V.IsEmpty());
    ExpectWritten(notArray, "<< /Type /MinScreenSize /V 5 >>");
    // Unlike the bit depth, a default screen size has no value to write for /V, so its output is
    // one that the reading constructor would refuse for the missing key.
    EXPECT_TRUE(Dictionary_MinimumScreenSize().SaveSerialize()->IsEqual(*Parse("<< /Type /MinScreenSize >>")));
}

// The arrays of element classes, as the criteria's members hold them by
// handle class: the same elements, read and written alike.
TEST_F(Dictionary_Media_CriteriaTest, ArraysMayNameTheirElementClasses)
{
    // The 5 in /P and the 7 in /V are of the wrong kind on purpose: such an element must keep its
    // place in the array as an empty handle, so that sizes and indexes still match the source.
    const Dictionary_Media_Criteria criteria(
        *document, Parse("<< /P [/1.3 /1.7 5] /V [<< /U (vnd.test) >> 7] /L [(en)] >>"));
    const COS::ObjectPtr versions = Parse("[/1.3 /1.7 5]");
    const Array<Name> names(*document, versions);
    // The sizes must agree before the elements are compared by index below.
    ASSERT_EQ(names.size(), criteria.P->size());
    EXPECT_EQ(names[1]->value, (*criteria.P)[1]->value);
    EXPECT_TRUE(names[2].IsEmpty());
    // The slot of the 5 holds an empty handle, yet the 5 is written back, so the array has to keep
    // the element as read beside its handle.
    EXPECT_TRUE(names.SaveSerialize()->IsEqual(*versions));
    Array<Name> copied;
    // Copying by iterators must carry the refused 5 along too, although its handle is empty.
    copied.assign(criteria.P->begin(), criteria.P->end());
    EXPECT_TRUE(copied.SaveSerialize()->IsEqual(*versions));

    const COS::ObjectPtr viewers = Parse("[<< /U (vnd.test) >> 7]");
    const Memory::SwapablePtr<Array<Dictionary_SoftwareIdentifier>> identifiers =
        Array<Dictionary_SoftwareIdentifier>::Create(*document, viewers, false);
    ASSERT_EQ(identifiers->size(), 2u);
    EXPECT_FALSE((*identifiers)[0].IsEmpty());
    EXPECT_TRUE((*identifiers)[1].IsEmpty());
    // Compares the output of two separate parses of the same text, one through the element class
    // and one through the criteria's member.
    EXPECT_TRUE(identifiers->SaveSerialize()->IsEqual(*criteria.V->SaveSerialize()));
    EXPECT_TRUE(Array<TextString>(*document, Parse("[(en)]")).SaveSerialize()->IsEqual(*criteria.L->SaveSerialize()));

    // Either spelling is one type: a handle of one goes into a member
    // declared with the other, and the member binds to a reference of it.
    static_assert(std::is_same<Array<Name>, Array<NamePtr>>::value, "one array type");
    // Checked for a dictionary class as well as for a simple value such as Name, since the
    // criteria hold arrays of both.
    static_assert(std::is_same<Array<Dictionary_SoftwareIdentifier>, Array<Dictionary_SoftwareIdentifierPtr>>::value,
                  "one array type");
    // Starts with a single version, so a size of 3 after the assignment proves that the new array
    // took the place of the one read.
    Dictionary_Media_Criteria assigned(*document, Parse("<< /P [/1.3] >>"));
    assigned.P = Array<Name>::Create(*document, versions, false);
    Array<Name>& held = *assigned.P;
    EXPECT_EQ(held.size(), 3u);
    const Memory::SwapablePtr<Array<Name>> same = assigned.P;
    // Copying the handle shares the array and does not clone it.
    EXPECT_TRUE(same.IsSameObject(assigned.P));
    assigned.V = identifiers;
    // An assigned array wins over what was read: /P no longer has the one element of the source,
    // and /V appears although the source had none. The wrong elements 5 and 7 are still in the
    // output.
    EXPECT_TRUE(assigned.SaveSerialize()->dictItems.Get("P")->IsEqual(*versions));
    EXPECT_TRUE(assigned.SaveSerialize()->dictItems.Get("V")->IsEqual(*viewers));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
