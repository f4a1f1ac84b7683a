// Media offsets: time, frame and marker, and kinds this model does not hold.
#include "Folvex/ADP/Media/Dictionary_MediaOffset.h"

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

typedef enum Dictionary_MediaOffset::Subtype Kind;

class Dictionary_MediaOffsetTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_MediaOffsetTest, KindsReadTheirOwnKey)
{
    struct Row
    {
        std::string text;
        Kind kind;
        bool unknown;
        std::string set; // T, F or M
        std::string written;
    };
    // The second row puts /M before /S and adds a stray /T: the kind still decides what is loaded,
    // and the stray key is written after the kind's own.
    const std::vector<Row> rows = {
        {"<< /S /F /F 120 >>", Kind::F, false, "F", "<< /Type /MediaOffset /S /F /F 120 >>"},
        {"<< /M (intro) /S /M /T 3 >>", Kind::M, false, "M", "<< /Type /MediaOffset /S /M /M (intro) /T 3 >>"},
        {"<< /Type /MediaOffset /S /T /T << /S /S /V 2 >> >>", Kind::T, false, "T",
         "<< /Type /MediaOffset /S /T /T << /Type /Timespan /S /S /V 2 >> >>"},
        // A value the kind's class refuses stays as read, so the offset
        // written is still one our own parse accepts.
        {"<< /S /T /T 5 >>", Kind::T, false, "", "<< /Type /MediaOffset /S /T /T 5 >>"},
        {"<< /S /T /T << /V 2 >> >>", Kind::T, false, "", "<< /Type /MediaOffset /S /T /T << /V 2 >> >>"},
        {"<< /S /F /F /x >>", Kind::F, false, "", "<< /Type /MediaOffset /S /F /F /x >>"},
        {"<< /S /Q /F 1 >>", Kind::T, true, "", "<< /Type /MediaOffset /S /Q /F 1 >>"},
        {"<< /F 1 >>", Kind::T, true, "", "<< /Type /MediaOffset /F 1 >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        COS::Testing::WarningCollector warnings;
        const Dictionary_MediaOffset read(*document, Parse(row.text));
        EXPECT_EQ(read.Subtype, row.kind);
        EXPECT_EQ(read.unknownKind, row.unknown);
        // Joins the letters of the members that are set, so a second member loaded by mistake
        // shows up as well: a frame offset must give "F", and "TF" would fail.
        const std::string set = std::string(read.T.IsEmpty() ? "" : "T") + (read.F.IsEmpty() ? "" : "F") +
                                (read.M.IsEmpty() ? "" : "M");
        EXPECT_EQ(set, row.set);
        ExpectWritten(read, row.written);
    }
    // A default offset has the kind T but no time span, so it writes /S /T without /T, a text the
    // constructor itself refuses, as Faults shows.
    EXPECT_TRUE(Dictionary_MediaOffset().SaveSerialize()->IsEqual(*Parse("<< /Type /MediaOffset /S /T >>")));
    Dictionary_MediaOffset made;
    made.Subtype = Kind::F;
    made.F = Integer::Create(*document, Parse("7"), false);
    made.M = TextString::Create(*document, Parse("(unused)"), false);
    // M is set as well, but the condition of its row fails for the kind F, so (unused) must not
    // reach the output.
    ExpectWritten(made, "<< /Type /MediaOffset /S /F /F 7 >>");
    // The kind a caller sets decides what an offset read as generic writes.
    Dictionary_MediaOffset generic(*document, Parse("<< /S /Q >>"));
    // Setting the kind must replace the /S /Q that was read: the output names F and no trace of Q
    // is left.
    generic.Subtype = Kind::F;
    generic.F = Integer::Create(*document, Parse("12"), false);
    ExpectWritten(generic, "<< /Type /MediaOffset /S /F /F 12 >>");
}

// The first three texts lack the value key of their kind, the third in spite of a stray /F; the
// last has all its keys but the /Type of another class.
TEST_F(Dictionary_MediaOffsetTest, Faults)
{
    for (const std::string& text :
         {std::string("<< /S /F >>"), std::string("<< /S /T >>"), std::string("<< /S /M /F 1 >>"),
          std::string("<< /Type /Timespan /S /F /F 1 >>")}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_MediaOffset(*document, Parse(text)); })),
                  CodeText(ERR_PDF_SYNTAX));
    }
    // Create answers a wrong /Type with an empty handle, where the constructor raises an error for
    // the same text.
    EXPECT_TRUE(Dictionary_MediaOffset::Create(*document, Parse("<< /Type /Timespan /S /F /F 1 >>"), false).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
