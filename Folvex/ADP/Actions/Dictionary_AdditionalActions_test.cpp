// Additional-actions dictionaries: the twenty triggers read and written in
// their fixed order, triggers by reference bound unread, and values that
// are no action (or no readable one) kept as read without failing the
// dictionary.
#include "Folvex/ADP/Actions/Dictionary_AdditionalActions.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/StructureTesting.h"
#include "Folvex/COS/WarningTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::Text;
typedef Dictionary_AdditionalActions AA;

class Dictionary_AdditionalActionsTest : public Testing::StructureTest
{
};

TEST_F(Dictionary_AdditionalActionsTest, TriggersAreWrittenInTheirOrderAndWhatIsNoActionIsKept)
{
    const COS::ObjectPtr actionRef = Put("<< /S /Named /N /NextPage >>");
    const std::string action = Ref(actionRef);
    const std::string page = Ref(Put("<< /Type /Page >>"));
    const struct
    {
        std::string input;
        std::string written;
        std::function<void(const AA&)> members;
        std::size_t warnings;
    } cases[] = {
        {"<< >>", "<< >>", [](const AA& aa) { EXPECT_TRUE(aa.e.IsEmpty() && aa.c.IsEmpty() && aa.dp.IsEmpty()); }, 0},
        // Order of the file does not count: the triggers are written in theirs.
        {"<< /DP " + action + " /PO " + action + " /Bl " + action + " /Fo << /S /Named /N /LastPage >> /E " + action + " >>",
         "<< /E " + action + " /Fo << /S /Named /N /LastPage >> /Bl " + action + " /PO " + action +
             " /DP " + action + " >>",
         [this, &actionRef](const AA& aa) {
             EXPECT_EQ(aa.bl.GetObjID(), aa.po.GetObjID());
             EXPECT_FALSE(Loaded(actionRef));
             EXPECT_EQ(aa.fo->named.n, "LastPage");
         },
         0},
        {"<< /C << /S /JavaScript /JS (calc\\(\\)) >> /O " + action + " /K " + action + " /F " + action + " /V " + action +
             " /X " + action + " /D " + action + " /U " + action + " /PC " + action + " /PV " + action + " /PI " +
             action + " /WC " + action + " /WS " + action + " /DS " + action + " /WP " + action + " >>",
         "<< /X " + action + " /D " + action + " /U " + action + " /PC " + action + " /PV " + action + " /PI " + action +
             " /O " + action + " /C << /S /JavaScript /JS (calc\\(\\)) >> /K " + action + " /F " + action +
             " /V " + action + " /WC " + action + " /WS " + action + " /DS " + action + " /WP " + action + " >>",
         [](const AA& aa) {
             for (const Dictionary_ActionPtr* trigger : {&aa.x, &aa.d, &aa.u, &aa.pc, &aa.pv, &aa.pi, &aa.o, &aa.c, &aa.k,
                                                         &aa.f, &aa.v, &aa.wc, &aa.ws, &aa.ds, &aa.wp})
                 EXPECT_FALSE(trigger->IsEmpty());
             EXPECT_EQ(aa.c->s, Dictionary_Action::S::JavaScript);
         },
         0},
        // Values that are no action stay as read, each in its trigger's place; a
        // reference to something else is bound unread, as every reference.
        {"<< /Vendor (x) /E /GoTo /X 5 /D [" + action + "] /U << /Type /Annot >> /O " + page + " >>",
         "<< /E /GoTo /X 5 /D [" + action + "] /U << /Type /Annot >> /O " + page + " /Vendor (x) >>",
         [](const AA& aa) {
             EXPECT_TRUE(aa.e.IsEmpty() && aa.x.IsEmpty() && aa.d.IsEmpty() && aa.u.IsEmpty());
             EXPECT_FALSE(aa.o.IsEmpty());
         },
         0},
        // An action of a kind the model lacks is carried as it is; one that
        // cannot be read is kept as read, with a warning, and fails nothing.
        {"<< /PO << /S /GoToR /D /x >> /PC << /S /RichMediaExecute /TA 1 0 R >> >>",
         "<< /PO << /S /GoToR /D /x >> /PC << /S /RichMediaExecute /TA 1 0 R >> >>",
         [](const AA& aa) {
             EXPECT_TRUE(aa.po.IsEmpty());
             ASSERT_FALSE(aa.pc.IsEmpty());
             EXPECT_TRUE(aa.pc->unknownKind);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        COS::Testing::WarningCollector warnings;
        const Memory::SwapablePtr<AA> read = AA::Create(*document, Parse(c.input), false);
        ASSERT_FALSE(read.IsEmpty());
        EXPECT_EQ(warnings.received.size(), c.warnings);
        c.members(*read);
        EXPECT_EQ(Text(*read->SaveSerialize()), Text(*Parse(c.written)));
        EXPECT_EQ(Text(*AA(*document, read->SaveSerialize()).SaveSerialize()), Text(*Parse(c.written)));
    }

    EXPECT_EQ(Code(ExpectErrors([&] { AA(*document, Parse("[]")); })), CodeText(ERR_PDF_SYNTAX));
    EXPECT_TRUE(AA::Create(*document, Parse("(x)"), true).IsEmpty());
    EXPECT_FALSE(AA::Create(*document, actionRef, true).IsEmpty());
    EXPECT_TRUE(AA::Create(*document, Parse("[" + action + "]"), true).IsEmpty());

    // A trigger by reference to an action of a kind the model lacks, or
    // without /S, reads as a generic action that writes itself as it was.
    const COS::ObjectPtr unknown = Put("<< /S /GoToDp /Dp 3 0 R >>");
    const COS::ObjectPtr kindless = Put("<< /Type /Action /Vendor 1 >>");
    const AA holder(*document, Parse("<< /O " + Ref(unknown) + " /C " + Ref(kindless) + " >>"));
    ASSERT_TRUE(holder.o->unknownKind && holder.c->unknownKind);
    EXPECT_EQ(Text(*holder.o->SaveSerialize()), Text(*Parse("<< /S /GoToDp /Dp 3 0 R >>")));
    EXPECT_EQ(Text(*holder.c->SaveSerialize()), Text(*Parse("<< /Type /Action /Vendor 1 >>")));

    AA made;
    EXPECT_EQ(Text(*made.SaveSerialize()), Text(*Parse("<< >>")));
    made.ws = Dictionary_Action::Create(*document, actionRef, false);
    made.e.Reset(new Dictionary_Action());
    EXPECT_EQ(Text(*made.SaveSerialize()), Text(*Parse("<< /E << /Type /Action /S /GoTo >> /WS " + action + " >>")));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
