// Fixed-print dictionaries: a missing /Type is no reason to refuse one, and
// a damaged matrix never replaces the identity.
#include "Folvex/ADP/Annotations/Dictionary_FixedPrint.h"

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

class Dictionary_FixedPrintTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_FixedPrintTest, ValuesAreReadAndDefaultsLeftOut)
{
    struct Row
    {
        std::string text;
        Matrix6 matrix;
        double H;
        double V;
        std::string written;
    };
    const std::vector<Row> rows = {
        {"<< /Type /FixedPrint >>", IdentityMatrix6, 0, 0, "<< /Type /FixedPrint >>"},
        {"<< /Type /FixedPrint /H 0.5 /V -0.25 >>", IdentityMatrix6, 0.5, -0.25,
         "<< /Type /FixedPrint /H 0.5 /V -0.25 >>"},
        // Defaults the file spells out are written back as read.
        {"<< /Type /FixedPrint /Matrix [1 0 0 1 0 0] /H 0 >>", IdentityMatrix6, 0, 0,
         "<< /Type /FixedPrint /Matrix [1 0 0 1 0 0] /H 0 >>"},
        {"<< /V 1 /Matrix [0.5 0 0 0.5 10 20] /Type /FixedPrint >>", {{0.5, 0, 0, 0.5, 10, 20}}, 0, 1,
         "<< /Type /FixedPrint /Matrix [0.5 0 0 0.5 10 20] /V 1 >>"},
        // Without /Type: read all the same, written with it.
        {"<< /H 0.1 >>", IdentityMatrix6, 0.1, 0, "<< /Type /FixedPrint /H 0.1 >>"},
        // A matrix that is not six numbers leaves the identity (never an
        // all-zero matrix) and travels on as it was.
        {"<< /Type /FixedPrint /Matrix [1 0 0 1] >>", IdentityMatrix6, 0, 0,
         "<< /Type /FixedPrint /Matrix [1 0 0 1] >>"},
        {"<< /Type /FixedPrint /Matrix [2 0 0 2 /X 0] /H (left) /Vorix 1 >>", IdentityMatrix6, 0, 0,
         "<< /Type /FixedPrint /Matrix [2 0 0 2 /X 0] /H (left) /Vorix 1 >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Dictionary_FixedPrint read(*document, Parse(row.text));
        EXPECT_EQ(read.Matrix, row.matrix);
        EXPECT_EQ(read.H, row.H);
        EXPECT_EQ(read.V, row.V);
        ExpectWritten(read, row.written);
    }
    ExpectWritten(Dictionary_FixedPrint(), "<< /Type /FixedPrint >>");
    EXPECT_FALSE(Dictionary_FixedPrint::Create(*document, Parse("<< /H 1 >>"), false).IsEmpty());
}

TEST_F(Dictionary_FixedPrintTest, AnotherTypeIsRefused)
{
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_FixedPrint(*document, Parse("<< /Type /Print >>")); })),
              CodeText(ERR_PDF_SYNTAX));
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_FixedPrint::Create(*document, Parse("<< /Type 1 >>"), false); })),
              CodeText(ERR_PDF_SYNTAX));
    EXPECT_TRUE(Dictionary_FixedPrint::Create(*document, Put("[1]"), true).IsEmpty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
