// Signature values: members read and written in key order with unknown
// entries kept, and the entries that point into the file's bytes refused
// when they could mislead whoever checks the signed bytes.
#include "Folvex/ADP/Forms/Dictionary_Signature.h"

#include <list>
#include <string>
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

std::list<std::wstring> DataOf(const Bastra::Errors& errors)
{
    return errors.empty() ? std::list<std::wstring>() : errors.back().data;
}

class Dictionary_SignatureTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_SignatureTest, EntriesAreWrittenInKeyOrderWithUnknownOnesKept)
{
    const COS::ObjectPtr authority = Put("<< /Type /SigRef /TransformMethod /UR3 >>");
    struct Case
    {
        std::string read;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"<< /Vorix 1 /Prop_AuthType /PIN /Name (Ann) /ByteRange [0 840 960 240] /Contents <0102ff> "
         "/SubFilter /adbe.pkcs7.detached /Type /Sig /Filter /Adobe.PPKLite /M (D:20240102030405Z) >>",
         "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /Contents <0102ff> "
         "/ByteRange [0 840 960 240] /Name (Ann) /M (D:20240102030405Z) /Prop_AuthType /PIN /Vorix 1 >>"},
        // Without /Type it stays without one.
        {"<< /Reason (Approved) /Location (Here) /ContactInfo (me) /R 65541 /V 2 /Prop_AuthTime 30 >>",
         "<< /Location (Here) /Reason (Approved) /ContactInfo (me) /R 65541 /V 2 /Prop_AuthTime 30 >>"},
        // A chain of one certificate given as the string alone, and a chain of two.
        {"<< /Cert <3082> /Filter /F >>", "<< /Filter /F /Cert <3082> >>"},
        {"<< /Cert [<3082> <3083>] >>", "<< /Cert [<3082> <3083>] >>"},
        // Three counts of changes are modelled; another list is kept as found.
        {"<< /Changes [1 0 2] >>", "<< /Changes [1 0 2] >>"},
        {"<< /Vorix 0 /Changes [1 0] >>", "<< /Changes [1 0] /Vorix 0 >>"},
        // A list read only up to a value that is no count stays as found.
        {"<< /Changes [1 0 /x] >>", "<< /Changes [1 0 /x] >>"},
        {"<< /Changes [1 0 2 -1] /Filter /F >>", "<< /Filter /F /Changes [1 0 2 -1] >>"},
        // Empty values say "absent" in the members, so they are kept as found.
        {"<< /Contents () /Cert [] /Filter / >>", "<< /Filter / /Contents () /Cert [] >>"},
        // The build properties are carried unchanged.
        {"<< /Prop_Build << /Filter << /Name /Adobe.PPKLite /R 131102 >> /App << /Name /Vorix >> >> >>",
         "<< /Prop_Build << /Filter << /Name /Adobe.PPKLite /R 131102 >> /App << /Name /Vorix >> >> >>"},
        // The references: a dictionary, a value that is none, and a reference.
        {"<< /Reference [<< /TransformMethod /DocMDP /TransformParams << /P 2 >> >> 5 " + Ref(authority) + "] >>",
         "<< /Reference [<< /TransformMethod /DocMDP /TransformParams << /P 2 >> >> 5 " +
             Ref(authority) + "] >>"},
        // Damaged optional values leave their member empty and stay as found.
        {"<< /Name <FEFF004100> /M (yesterday) /Reference [<< /Type /SigRef >>] /R /Two /Filter /F >>",
         "<< /Filter /F /Reference [<< /Type /SigRef >>] /Name <FEFF004100> /M (yesterday) /R /Two >>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        ExpectWritten(Dictionary_Signature(*document, Parse(c.read)), c.written);
    }
    ExpectWritten(Dictionary_Signature(), "<< /Type /Sig >>");

    // Counts a caller sets replace a list kept as found.
    Dictionary_Signature changed(*document, Parse("<< /Changes [1 0 /x] >>"));
    changed.Changes = {1};
    ExpectWritten(changed, "<< /Changes [1] >>");
}

TEST_F(Dictionary_SignatureTest, MembersHoldWhatWasRead)
{
    const COS::ObjectPtr authority = Put("<< /TransformMethod /UR3 >>");
    const Dictionary_Signature read(
        *document, Parse("<< /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /Contents <00ff10> "
                         "/Cert [(a) (bc)] /ByteRange [0 840 960 240] /Changes [1 0 2] "
                         "/Reference [<< /TransformMethod /DocMDP >> 5 " + Ref(authority) + "] "
                         "/Name (Ann) /R 2 /Prop_Build << /App << >> >> /Prop_AuthType /PIN >>"));
    EXPECT_EQ(read.Filter, "Adobe.PPKLite");
    EXPECT_EQ(read.SubFilter, "adbe.pkcs7.detached");
    EXPECT_EQ(read.Contents, std::string("\x00\xff\x10", 3));
    EXPECT_EQ(read.Cert, (std::vector<std::string>{"a", "bc"}));
    EXPECT_FALSE(read.CertIsString);
    EXPECT_EQ(read.ByteRange,
              (std::vector<Dictionary_Signature::OffsetLength>{{0u, 840u}, {960u, 240u}}));
    EXPECT_EQ(read.Changes, (std::vector<std::uint32_t>{1, 0, 2}));
    ASSERT_FALSE(read.Reference.IsEmpty());
    ASSERT_EQ(read.Reference->size(), 3u);
    ASSERT_FALSE((*read.Reference)[0].IsEmpty());
    EXPECT_EQ((*read.Reference)[0]->TransformMethod, "DocMDP");
    EXPECT_TRUE((*read.Reference)[1].IsEmpty());
    ASSERT_FALSE((*read.Reference)[2].IsEmpty());
    EXPECT_FALSE(Loaded(authority));
    EXPECT_EQ((*read.Reference)[2]->TransformMethod, "UR3");
    EXPECT_FALSE(read.Name.IsEmpty() || read.R.IsEmpty() || read.Prop_Build.IsEmpty() ||
                 read.Prop_AuthType.IsEmpty());
    EXPECT_EQ(read.R->value, 2);

    Dictionary_Signature single(*document, Parse("<< /Cert (one) >>"));
    EXPECT_EQ(single.Cert, std::vector<std::string>{"one"});
    EXPECT_TRUE(single.CertIsString);
    ExpectWritten(single, "<< /Cert (one) >>");
    single.Cert = std::vector<std::string>{"two"};
    ExpectWritten(single, "<< /Cert [(two)] >>");

    // A new signature filled in by a signer is written in key order.
    Dictionary_Signature made;
    made.ByteRange = {{0, 10}, {20, 5}};
    made.Contents = std::string("\x01\x02", 2);
    made.Filter = "Adobe.PPKLite";
    made.Changes = {0, 1, 0};
    ExpectWritten(made, "<< /Type /Sig /Filter /Adobe.PPKLite /Contents <0102> /ByteRange [0 10 20 5] "
                        "/Changes [0 1 0] >>");
}

TEST_F(Dictionary_SignatureTest, MisleadingEntriesAreRefused)
{
    const COS::ObjectPtr number = Put("7");
    struct Case
    {
        std::string text;
        ErrorCode code;
        std::list<std::wstring> data; // checked when not empty
    };
    const std::vector<Case> cases = {
        {"<< /Type /Foo >>", ERR_PDF_SYNTAX, {}},
        {"<< /Type (Sig) >>", ERR_PDF_SYNTAX, {}},
        // Never converted from another kind.
        {"<< /Contents 5 >>", ERR_PDF_SYNTAX, {}},
        {"<< /Contents /abc >>", ERR_PDF_SYNTAX, {}},
        {"<< /Contents " + Ref(number) + " >>", ERR_PDF_SYNTAX, {}},
        {"<< /Contents [<00>] >>", ERR_PDF_SYNTAX, {}},
        {"<< /Filter (Adobe.PPKLite) >>", ERR_PDF_SYNTAX, {}},
        {"<< /SubFilter 1 >>", ERR_PDF_SYNTAX, {}},
        {"<< /Cert 5 >>", ERR_PDF_SYNTAX, {}},
        {"<< /Cert [(a) 5] >>", ERR_PDF_SYNTAX, {}},
        // Byte ranges: pairs of offsets and lengths, never negative, never overlapping.
        {"<< /ByteRange (0 840) >>", ERR_PDF_SYNTAX, {}},
        {"<< /ByteRange [] >>", ERR_PDF_SYNTAX, {L"0"}},
        {"<< /ByteRange [0 840 960] >>", ERR_PDF_SYNTAX, {L"3"}},
        {"<< /ByteRange [0 840 960 /x] >>", ERR_PDF_SYNTAX, {}},
        {"<< /ByteRange [0 -1 960 240] >>", ERR_OUT_OF_RANGE, {}},
        {"<< /ByteRange [-960 1000 960 240] >>", ERR_OUT_OF_RANGE, {}},
        {"<< /ByteRange [0 961 960 240] >>", ERR_PDF_SYNTAX, {L"0", L"960"}},
        {"<< /ByteRange [960 240 0 1000] >>", ERR_PDF_SYNTAX, {L"0", L"960"}},
        {"<< /ByteRange [0 100 0 100] >>", ERR_PDF_SYNTAX, {}},
        {"<< /ByteRange [0 9223372036854775807 960 240] >>", ERR_PDF_SYNTAX, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Bastra::Errors errors = ExpectErrors([&] { Dictionary_Signature(*document, Parse(c.text)); });
        EXPECT_EQ(Code(errors), CodeText(c.code));
        if (!c.data.empty())
            EXPECT_EQ(DataOf(errors), c.data);
    }
    // A real counts by its whole part, as the integer getter reads it.
    const Dictionary_Signature cut(*document, Parse("<< /ByteRange [0 840.9 960 2.5] >>"));
    ASSERT_EQ(cut.ByteRange.size(), 2u);
    EXPECT_EQ(cut.ByteRange[0], (Dictionary_Signature::OffsetLength(0, 840)));
    EXPECT_EQ(cut.ByteRange[1], (Dictionary_Signature::OffsetLength(960, 2)));
    // Touching ranges, and a range of no bytes, are fine.
    EXPECT_EQ(Dictionary_Signature(*document, Parse("<< /ByteRange [0 960 960 240 1200 0] >>")).ByteRange.size(), 3u);
}

TEST_F(Dictionary_SignatureTest, CreateLooksAtNoType)
{
    EXPECT_FALSE(Dictionary_Signature::Create(*document, Put("<< /Type /Foo >>"), true).IsEmpty());
    EXPECT_FALSE(Dictionary_Signature::Create(*document, Put("<< >>"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_Signature::Create(*document, Put("(Sig)"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_Signature::Create(*document, Parse("5"), false).IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Signature::Create(*document, Parse("<< /Type /Foo >>"), true); })),
              CodeText(ERR_PDF_SYNTAX));
    // A lazy handle reads its signature on first use, refusals included.
    const Dictionary_SignaturePtr lazy =
        Dictionary_Signature::Create(*document, Put("<< /ByteRange [0 1 2] >>"), false);
    ASSERT_FALSE(lazy.IsEmpty());
    const Bastra::Errors errors = ExpectErrors([&] { (void)lazy->ByteRange; });
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().code, CodeText(ERR_PDF_SYNTAX));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
