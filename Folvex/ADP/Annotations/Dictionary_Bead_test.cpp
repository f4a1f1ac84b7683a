// Beads: links bound unread, so a ring of beads never loops while reading;
// the rectangle always written; the /Type test of Create.
#include "Folvex/ADP/Annotations/Dictionary_Bead.h"

#include <array>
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

class Dictionary_BeadTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_BeadTest, LinksAreBoundUnreadAndWrittenInOrder)
{
    ExpectWritten(Dictionary_Bead(), "<< /Type /Bead /R [0 0 0 0] >>");
    const Dictionary_Bead read(*document, Parse("<< /R [10 20 30 40] /P 8 0 R /V 7 0 R /N 6 0 R /T 5 0 R >>"));
    EXPECT_EQ(read.T.GetObjID(), COS::ObjID(5, 0));
    EXPECT_EQ(read.N.GetObjID(), COS::ObjID(6, 0));
    EXPECT_EQ(read.V.GetObjID(), COS::ObjID(7, 0));
    EXPECT_EQ(read.P.GetObjID(), COS::ObjID(8, 0));
    EXPECT_EQ(read.R, (std::array<double, 4>{{10, 20, 30, 40}}));
    ExpectWritten(read, "<< /Type /Bead /T 5 0 R /N 6 0 R /V 7 0 R /P 8 0 R /R [10 20 30 40] >>");
}

TEST_F(Dictionary_BeadTest, ARingOfBeadsIsReadWithoutLoadingTheOtherBeads)
{
    const COS::ObjectPtr first = Reserve();
    const COS::ObjectPtr second = Reserve();
    Write(first, "<< /Type /Bead /N " + Ref(second) + " /V " + Ref(second) + " /R [0 0 1 1] >>");
    Write(second, "<< /Type /Bead /N " + Ref(first) + " /V " + Ref(first) + " /R [0 0 2 2] >>");
    const COS::ObjectPtr self = Reserve();
    Write(self, "<< /N " + Ref(self) + " /V " + Ref(self) + " >>");

    const Dictionary_BeadPtr bead = Dictionary_Bead::Create(*document, first, true);
    ASSERT_FALSE(bead.IsEmpty());
    EXPECT_EQ(bead->N.GetObjID(), second->objID);
    EXPECT_FALSE(Loaded(second));
    // Around the ring and back: the same shared entry.
    EXPECT_EQ(bead->N->N.GetObjID(), first->objID);
    EXPECT_EQ(bead->N->N->R[2], 1);
    const Dictionary_BeadPtr alone = Dictionary_Bead::Create(*document, self, false);
    EXPECT_EQ(alone->N->N->V.GetObjID(), self->objID);
}

TEST_F(Dictionary_BeadTest, DamagedValuesAreKeptAndTheRectangleKeepsTheNumbersBeforeABadOne)
{
    struct Row
    {
        std::string text;
        std::array<double, 4> R;
        std::string written;
    };
    const std::vector<Row> rows = {
        {"<< /R [1 2 3] >>", {{0, 0, 0, 0}}, "<< /Type /Bead /R [1 2 3] >>"},
        {"<< /R [1 2 /X 4] >>", {{1, 2, 0, 0}}, "<< /Type /Bead /R [1 2 /X 4] >>"},
        {"<< /R [(x) 2 3 4] >>", {{0, 0, 0, 0}}, "<< /Type /Bead /R [(x) 2 3 4] >>"},
        {"<< /R [1 2 3 4 5] >>", {{0, 0, 0, 0}}, "<< /Type /Bead /R [1 2 3 4 5] >>"},
        {"<< /R [1.5 2 3 4] /Type /Bead >>", {{1.5, 2, 3, 4}}, "<< /Type /Bead /R [1.5 2 3 4] >>"},
        // Links of the wrong kind: empty handles, the entries kept.
        {"<< /N 5 /T (thread) /P [1] /V << /Type /Thread >> >>", {{0, 0, 0, 0}},
         "<< /Type /Bead /T (thread) /N 5 /V << /Type /Thread >> /P [1] /R [0 0 0 0] >>"},
        // Beads given directly are read at once.
        {"<< /N << /Type /Bead /R [0 0 1 1] >> /Vorix 1 >>", {{0, 0, 0, 0}},
         "<< /Type /Bead /N << /Type /Bead /R [0 0 1 1] >> /R [0 0 0 0] /Vorix 1 >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Dictionary_Bead read(*document, Parse(row.text));
        EXPECT_EQ(read.R, row.R);
        EXPECT_TRUE(read.T.IsEmpty() && read.V.IsEmpty() && read.P.IsEmpty());
        ExpectWritten(read, row.written);
    }
    // Any rectangle a caller assigns replaces the one kept, the default too.
    for (const std::array<double, 4>& assigned : {std::array<double, 4>{{1, 2, 3, 4}}, std::array<double, 4>{}}) {
        Dictionary_Bead changed(*document, Parse(rows[0].text));
        changed.R = assigned;
        ExpectWritten(changed, "<< /Type /Bead /R [" + std::to_string(int(assigned[0])) + " " +
                                   std::to_string(int(assigned[1])) + " " + std::to_string(int(assigned[2])) + " " +
                                   std::to_string(int(assigned[3])) + "] >>");
    }
}

TEST_F(Dictionary_BeadTest, TheTypeMustBeBeadWhenGiven)
{
    const COS::ObjectPtr thread = Parse("<< /Type /Thread >>");
    EXPECT_TRUE(Dictionary_Bead::Create(*document, thread, false).IsEmpty());
    EXPECT_TRUE(Dictionary_Bead::Create(*document, Put(thread), true).IsEmpty());
    EXPECT_FALSE(Dictionary_Bead::Create(*document, Put(thread), false).IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Bead(*document, thread); })), CodeText(ERR_PDF_SYNTAX));
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Bead(*document, Parse("<< /Type 3 >>")); })),
              CodeText(ERR_PDF_SYNTAX));
    EXPECT_FALSE(Dictionary_Bead::Create(*document, Put("<< >>"), true).IsEmpty());
    EXPECT_TRUE(Dictionary_Bead::Create(*document, Missing(), true).IsEmpty());
}

TEST_F(Dictionary_BeadTest, DeeplyNestedDirectBeadsNeverExhaustTheStack)
{
    // Built in memory: the reader would refuse such a nesting already.
    COS::ObjectPtr nested = Parse("<< /R [0 0 1 1] >>");
    for (int i = 0; i < 2000; ++i) {
        const COS::ObjectPtr outer = Parse("<< >>");
        outer->dictItems.Set("N", nested);
        nested = outer;
    }
    // Read as far as the depth bounds let it, or refused with an error list
    // (the object layer refuses to copy so deep an object).
    try {
        const Dictionary_Bead read(*document, nested);
        read.SaveSerialize();
    } catch (const Bastra::Errors& errors) {
        EXPECT_FALSE(errors.empty());
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
