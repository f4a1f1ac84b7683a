// Renditions: the kinds and their members, what stays as read, and the walk
// over selector renditions.
#include "Folvex/ADP/Media/Dictionary_Rendition.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/COS/WarningTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

typedef enum Dictionary_Rendition::Subtype Kind;

class Dictionary_RenditionTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_RenditionTest, KindsReadTheirOwnKeysAndKeepTheRest)
{
    struct Row
    {
        std::string text;
        Kind kind;
        bool unknown;
        // Which members are set: N MH BE C P SP R.
        std::string set;
        std::string written;
    };
    const std::vector<Row> rows = {
        {"<< /S /MR >>", Kind::MR, false, "", "<< /Type /Rendition /S /MR >>"},
        {"<< /Type /Rendition /S /SR /R [] >>", Kind::SR, false, "R", "<< /Type /Rendition /S /SR /R [] >>"},
        // Written in key order: the kind's keys, then N MH BE, then what was kept.
        {"<< /BE << /C << /A true >> >> /N (Clip) /SP << /W 1 >> /P << /C << >> >> /C << /S /MCD >> /S /MR "
         "/Vorix 1 >>",
         Kind::MR, false, "N BE C P SP",
         "<< /Type /Rendition /S /MR /C << /Type /MediaClip /S /MCD >> /P << /Type /MediaPlayParams /C << >> >> "
         "/SP << /Type /MediaScreenParams /W 1 >> /N (Clip) "
         "/BE << /C << /Type /MediaCriteria /A true >> >> /Vorix 1 >>"},
        // The other kind's keys are not read but kept.
        {"<< /S /MR /R [1] /MH << >> >>", Kind::MR, false, "MH", "<< /Type /Rendition /S /MR /MH << >> /R [1] >>"},
        {"<< /S /SR /R [] /C << /S /MCD >> /P 1 >>", Kind::SR, false, "R",
         "<< /Type /Rendition /S /SR /R [] /C << /S /MCD >> /P 1 >>"},
        // Values of the wrong kind leave members empty and stay as read.
        {"<< /S /SR /R << /S /MR >> /MH 5 >>", Kind::SR, false, "",
         "<< /Type /Rendition /S /SR /R << /S /MR >> /MH 5 >>"},
        {"<< /S /MR /C [1] /P (x) /SP 3 /N 4 >>", Kind::MR, false, "",
         "<< /Type /Rendition /S /MR /C [1] /P (x) /SP 3 /N 4 >>"},
        // A kind this model does not hold is carried: /S in its place, the
        // keys of both kinds as read.
        {"<< /S /XR /C 1 /R 2 /N (a) >>", Kind::MR, true, "N", "<< /Type /Rendition /S /XR /N (a) /C 1 /R 2 >>"},
        {"<< /S (MR) /C << /S /MCD >> >>", Kind::MR, true, "", "<< /Type /Rendition /S (MR) /C << /S /MCD >> >>"},
        {"<< /C << /S /MCD >> >>", Kind::MR, true, "", "<< /Type /Rendition /C << /S /MCD >> >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        COS::Testing::WarningCollector warnings;
        const Dictionary_Rendition read(*document, Parse(row.text));
        EXPECT_EQ(read.Subtype, row.kind);
        EXPECT_EQ(read.unknownKind, row.unknown);
        std::string set;
        const std::vector<std::pair<const char*, bool>> members = {
            {"N", !read.N.IsEmpty()},  {"MH", !read.MH.IsEmpty()}, {"BE", !read.BE.IsEmpty()},
            {"C", !read.C.IsEmpty()},  {"P", !read.P.IsEmpty()},   {"SP", !read.SP.IsEmpty()},
            {"R", !read.R.IsEmpty()}};
        for (const auto& member : members)
            if (member.second)
                set += (set.empty() ? "" : " ") + std::string(member.first);
        EXPECT_EQ(set, row.set);
        ExpectWritten(read, row.written);
    }
}

TEST_F(Dictionary_RenditionTest, NewAndChangedRenditionsWriteTheirKindOnly)
{
    ExpectWritten(Dictionary_Rendition(), "<< /Type /Rendition /S /MR >>");
    Dictionary_Rendition made;
    made.C = Dictionary_MediaClip::Create(*document, Parse("<< /S /MCD /CT (video/mp4) >>"), false);
    made.R = Memory::SwapablePtr<Array<Dictionary_RenditionPtr>>(new Array<Dictionary_RenditionPtr>());
    ExpectWritten(made, "<< /Type /Rendition /S /MR /C << /Type /MediaClip /S /MCD /CT (video/mp4) >> >>");
    made.Subtype = Kind::SR;
    ExpectWritten(made, "<< /Type /Rendition /S /SR /R [] >>");
    // A read rendition turned into the other kind writes the new kind's
    // members; the old kind's entries it took are gone.
    Dictionary_Rendition read(*document, Parse("<< /S /MR /C << /S /MCD >> /N (n) >>"));
    read.Subtype = Kind::SR;
    read.R = made.R;
    ExpectWritten(read, "<< /Type /Rendition /S /SR /R [] /N (n) >>");
}

// Play and screen parameters load as their classes; parameters their class
// refuses or cannot read leave the member empty, never fail the rendition,
// and are written back as read.
TEST_F(Dictionary_RenditionTest, ParametersLoadAsTheirClassesAndRefusedOnesAreKept)
{
    const Dictionary_Rendition read(
        *document, Parse("<< /S /MR /P << /MH << /V 80 >> /PL << /MU [] >> >> /SP << /BE << /W 3 >> >> >>"));
    ASSERT_FALSE(read.P.IsEmpty());
    ASSERT_FALSE(read.P->MH.IsEmpty());
    EXPECT_EQ(read.P->MH->V->value, 80);
    EXPECT_FALSE(read.P->PL.IsEmpty());
    ASSERT_FALSE(read.SP.IsEmpty());
    ASSERT_FALSE(read.SP->BE.IsEmpty());
    EXPECT_EQ(read.SP->BE->W->value, 3);

    const COS::ObjectPtr play = Put("<< /Type /MediaPlayParams /BE << /A true >> >>");
    const COS::ObjectPtr screen = Put("<< /Type /MediaScreenParams >>");
    const Dictionary_Rendition referenced(*document,
                                          Parse("<< /S /MR /P " + Ref(play) + " /SP " + Ref(screen) + " >>"));
    EXPECT_FALSE(Loaded(play));
    ASSERT_FALSE(referenced.P.IsEmpty());
    EXPECT_TRUE(referenced.P.IsIndirect());
    ExpectWritten(referenced, "<< /Type /Rendition /S /MR /P " + Ref(play) + " /SP " + Ref(screen) + " >>");
    EXPECT_FALSE(referenced.P->BE.IsEmpty());

    COS::Testing::WarningCollector warnings;
    const std::vector<std::string> kept = {
        // Another /Type: not the class's, kept.
        "<< /Type /Rendition /S /MR /P << /Type /Foo /V 1 >> /SP << /Type /MediaPlayParams >> >>",
        // A duration inside that cannot be read: reported, kept.
        "<< /Type /Rendition /S /MR /P << /MH << /D << /S /X >> >> >> >>",
        "<< /Type /Rendition /S /MR /P [1] /SP 2 >>",
    };
    for (const std::string& text : kept) {
        SCOPED_TRACE(text);
        const Dictionary_Rendition rendition(*document, Parse(text));
        EXPECT_TRUE(rendition.P.IsEmpty());
        EXPECT_TRUE(rendition.SP.IsEmpty());
        ExpectWritten(rendition, text);
    }
    // The damaged value is reported each time it is read (writing reads back).
    EXPECT_FALSE(warnings.received.empty());
    for (const std::string& code : warnings.Codes())
        EXPECT_EQ(code, CodeText(ERR_PDF_SYNTAX));
}

TEST_F(Dictionary_RenditionTest, FaultsOfTheRenditionItself)
{
    const std::vector<std::pair<std::string, ErrorCode>> rows = {
        {"<< /Type /Foo /S /MR >>", ERR_PDF_SYNTAX},
        {"<< /Type (Rendition) /S /MR >>", ERR_PDF_SYNTAX},
        {"<< /Type /Rendition /S /SR >>", ERR_PDF_SYNTAX},
        {"<< /S /SR /R [<< /Type /Rendition /S /SR >>] >>", ERR_PDF_SYNTAX},
        {"[/S /MR]", ERR_PDF_SYNTAX},
        // A clip whose player has no software identifier: the clip's fault.
        {"<< /S /MR /C << /S /MCD /PL << /MU [<< /PID << >> >>] >> >> >>", ERR_PDF_STRUCTURE},
        // "N" is read before the kind's keys: its fault is the one reported.
        {"<< /S /MR /N <FEFF00> /C << /S /MCD /PL << /MU [<< /PID << >> >>] >> >> >>", ERR_PDF_SYNTAX},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Rendition(*document, Parse(row.first)); })),
                  CodeText(row.second));
    }
    // Create turns a wrong /Type down without a word.
    EXPECT_TRUE(Dictionary_Rendition::Create(*document, Parse("<< /Type /Foo /S /MR >>"), false).IsEmpty());
    EXPECT_TRUE(Dictionary_Rendition::Create(*document, Put("<< /Type /Foo /S /MR >>"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_Rendition::Create(*document, Put("[1]"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_Rendition::Create(*document, Parse("5"), false).IsEmpty());
    // Without check a reference is bound unread; its fault shows on first use.
    const Dictionary_RenditionPtr lazy = Dictionary_Rendition::Create(*document, Put("<< /S /SR >>"), false);
    ASSERT_FALSE(lazy.IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { (void)lazy->Subtype; })), CodeText(ERR_PDF_SYNTAX));
}

TEST_F(Dictionary_RenditionTest, AlternativesKeepTheirPlaces)
{
    const COS::ObjectPtr referenced = Put("<< /S /MR /N (far) >>");
    const COS::ObjectPtr text =
        Parse("<< /S /SR /R [" + Ref(referenced) + " (not a rendition) << /S /MR >> << /Type /Foo >>] >>");
    const Dictionary_Rendition read(*document, text);
    ASSERT_FALSE(read.R.IsEmpty());
    ASSERT_EQ(read.R->size(), 4u);
    EXPECT_TRUE((*read.R)[0].IsIndirect());
    EXPECT_FALSE(Loaded(referenced));
    EXPECT_TRUE((*read.R)[1].IsEmpty());
    EXPECT_EQ((*read.R)[2]->Subtype, Kind::MR);
    EXPECT_TRUE((*read.R)[3].IsEmpty());
    ExpectWritten(read, "<< /Type /Rendition /S /SR /R [" + Ref(referenced) +
                            " (not a rendition) << /Type /Rendition /S /MR >> << /Type /Foo >>] >>");
}

TEST_F(Dictionary_RenditionTest, MediaRenditionsFollowSelectorsInOrder)
{
    const COS::ObjectPtr first = Put("<< /S /MR /N (1) >>");
    const COS::ObjectPtr unknown = Put("<< /S /XR /N (x) >>");
    const COS::ObjectPtr page = Put("<< /Type /Page >>");
    const COS::ObjectPtr damaged = Put("<< /S /SR >>");
    const COS::ObjectPtr inner = Put("<< /S /SR /R [<< /S /MR /N (2) >> " + Ref(unknown) + " " + Ref(damaged) +
                                     " null " + Ref(page) + "] >>");
    const Dictionary_RenditionPtr top = Dictionary_Rendition::Create(
        *document, Parse("<< /S /SR /R [" + Ref(first) + " " + Ref(inner) + " << /S /MR /N (3) >>] >>"), false);
    COS::Testing::WarningCollector warnings;
    std::vector<std::string> names;
    for (const Dictionary_RenditionPtr& media : Dictionary_Rendition::MediaRenditions(top))
        names.push_back(media->N->SaveSerialize()->valueText);
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "3"}));
    // The damaged selector and the page are left out with a warning each.
    EXPECT_EQ(warnings.received.size(), 2u);
    EXPECT_TRUE(Dictionary_Rendition::MediaRenditions(Dictionary_RenditionPtr()).empty());

    // A selector that offers itself, a loop of two, and one deeper than the
    // walk follows.
    const COS::ObjectPtr self = Reserve();
    Write(self, "<< /S /SR /R [" + Ref(self) + "] >>");
    const COS::ObjectPtr a = Reserve();
    const COS::ObjectPtr b = Reserve();
    Write(a, "<< /S /SR /R [" + Ref(b) + "] >>");
    Write(b, "<< /S /SR /R [<< /S /MR >> " + Ref(a) + "] >>");
    COS::ObjectPtr deep = Put("<< /S /MR >>");
    for (int i = 0; i < 600; ++i)
        deep = Put("<< /S /SR /R [" + Ref(deep) + "] >>");
    for (const COS::ObjectPtr& start : {self, a, deep}) {
        const Dictionary_RenditionPtr handle = Dictionary_Rendition::Create(*document, start, false);
        EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Rendition::MediaRenditions(handle); })),
                  CodeText(ERR_PDF_STRUCTURE));
    }
}

TEST_F(Dictionary_RenditionTest, DirectNestingIsBounded)
{
    // Built in memory: deeper than the reader would nest.
    COS::ObjectPtr nested = Parse("<< /S /MR >>");
    for (int i = 0; i < 600; ++i) {
        const COS::ObjectPtr outer = Parse("<< /S /SR /R [] >>");
        outer->dictItems.Get("R")->arrayItems.PushBack(nested);
        nested = outer;
    }
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Rendition(*document, nested); })), CodeText(ERR_PDF_STRUCTURE));
}

TEST_F(Dictionary_RenditionTest, ViabilityHoldsCriteriaOnly)
{
    const Dictionary_Rendition_MH_BE read(*document, Parse("<< /C << /Type /MediaCriteria /S true >> /Vorix 2 >>"));
    ASSERT_FALSE(read.C.IsEmpty());
    ExpectWritten(read, "<< /C << /Type /MediaCriteria /S true >> /Vorix 2 >>");
    ExpectWritten(Dictionary_Rendition_MH_BE(*document, Parse("<< /C << /Type /Foo >> >>")),
                  "<< /C << /Type /Foo >> >>");
    ExpectWritten(Dictionary_Rendition_MH_BE(), "<< >>");
    EXPECT_FALSE(Dictionary_Rendition_MH_BE::Create(*document, Put("<< /Type /Any >>"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_Rendition_MH_BE::Create(*document, Put("3"), true).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
