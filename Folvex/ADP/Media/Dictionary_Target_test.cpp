// Targets of embedded go-to actions: the relationship always written, the
// page and annotation in either form, direct chains parsed at once but not
// without end, and chains of references walked with a guard.
#include "Folvex/ADP/Media/Dictionary_Target.h"

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Media/MediaTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

typedef Dictionary_Target Target;
typedef Target::Relationship Relationship;

class Dictionary_TargetTest : public Testing::MediaTest
{
};

TEST_F(Dictionary_TargetTest, TheRelationshipIsAlwaysWrittenAndPageAndAnnotationTakeEitherForm)
{
    ExpectWritten(Target(), "<< /R /P >>");
    struct Expected
    {
        Relationship r;
        bool pageNumber, pageName, annotIndex, annotName;
    };
    const Expected expected[] = {
        {Relationship::P, true, false, false, true},
        {Relationship::C, false, true, true, false},
        {Relationship::P, false, false, false, false},
    };
    ExpectMediaRows<Target>(
        {
            {"<< /P 3 /A (Note 1) >>", "<< /R /P /P 3 /A (Note 1) >>"},
            {"<< /R /C /N (movie.pdf) /P (Chapter1) /A 0 /Vorix true >>", ""},
            // Neither form takes a name: the entries stay as they were.
            {"<< /R /P /P /Chapter1 /A [1] >>", ""},
        },
        [&](const Target& target, std::size_t row) {
            EXPECT_EQ(target.R, expected[row].r);
            EXPECT_EQ(!target.P_Integer.IsEmpty(), expected[row].pageNumber);
            EXPECT_EQ(!target.P_ByteString.IsEmpty(), expected[row].pageName);
            EXPECT_EQ(!target.A_Integer.IsEmpty(), expected[row].annotIndex);
            EXPECT_EQ(!target.A_TextString.IsEmpty(), expected[row].annotName);
            if (row == 0)
                EXPECT_EQ(target.A_TextString->value, u"Note 1");
        });
    ExpectMediaRefusals<Target>({{"<< /R /X >>", ERR_PDF_SYNTAX}, {"<< /R (C) >>", ERR_PDF_SYNTAX}});
    // The name found is the error's first data item.
    const Bastra::Errors unknown = Bastra::ExpectErrors([&] { Target(*document, Parse("<< /R /X >>")); });
    ASSERT_FALSE(unknown.empty());
    ASSERT_FALSE(unknown.front().data.empty());
    EXPECT_EQ(unknown.front().data.front(), L"X");
    // The relationship is an integer: any value but 0 is written as a child.
    Target made;
    for (const std::int32_t r : {1, 7}) {
        made.R = r;
        ExpectWritten(made, "<< /R /C >>");
    }
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { Target(*document, Parse("<< /R /C /T << /R /X >> >>")); });
    EXPECT_EQ(Code(errors), CodeText(ERR_PDF_SYNTAX));
}

TEST_F(Dictionary_TargetTest, DirectChainsAreParsedAtOnceUpToALimit)
{
    const Target three(*document, Parse("<< /R /C /N (a) /T << /R /C /N (b) /T << /R /P >> >> >>"));
    ASSERT_FALSE(three.T.IsEmpty());
    ASSERT_FALSE(three.T->T.IsEmpty());
    EXPECT_EQ(three.T->N->value, "b");
    EXPECT_EQ(three.T->T->R, Relationship::P);
    ExpectWritten(three, "<< /R /C /N (a) /T << /R /C /N (b) /T << /R /P >> >> >>");

    auto nested = [](std::size_t depth) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i)
            text += "<< /R /C /T ";
        text += "<< >>";
        for (std::size_t i = 0; i < depth; ++i)
            text += " >>";
        return text;
    };
    EXPECT_NO_THROW(Target(*document, Parse(nested(Target::MaxChain - 1))));
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { Target(*document, Parse(nested(Target::MaxChain))); })),
              CodeText(ERR_PDF_STRUCTURE));
    // The guard is released by the failure: the next parse starts afresh.
    EXPECT_NO_THROW(Target(*document, Parse(nested(3))));
}

TEST_F(Dictionary_TargetTest, ChainsOfReferencesAreWalkedOnceAndLoopsRefused)
{
    const COS::ObjectPtr first = Reserve();
    const COS::ObjectPtr second = Reserve();
    const COS::ObjectPtr third = Reserve();
    Write(first, "<< /R /C /N (a) /T " + Ref(second) + " >>");
    Write(second, "<< /R /C /N (b) /T << /R /P /T " + Ref(third) + " >> >>");
    Write(third, "<< /R /P >>");
    const std::vector<Dictionary_TargetPtr> chain = Target::Chain(Target::Create(*document, first, false));
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[1]->N->value, "b");
    EXPECT_TRUE(chain[3].IsIndirect());
    EXPECT_TRUE(Target::Chain(Dictionary_TargetPtr()).empty());

    // Two targets that lead to each other.
    const COS::ObjectPtr here = Reserve();
    const COS::ObjectPtr there = Reserve();
    Write(here, "<< /R /C /T " + Ref(there) + " >>");
    Write(there, "<< /R /P /T << /R /C /T " + Ref(here) + " >> >>");
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { Target::Chain(Target::Create(*document, here, false)); })),
              CodeText(ERR_PDF_STRUCTURE));
    // A target that names itself.
    const COS::ObjectPtr self = Reserve();
    Write(self, "<< /T " + Ref(self) + " >>");
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { Target::Chain(Target::Create(*document, self, false)); })),
              CodeText(ERR_PDF_STRUCTURE));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
