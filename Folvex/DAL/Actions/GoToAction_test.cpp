// The go-to action over hand-built files: each form of /D read and written
// back in the same form, and a written action that qpdf reads as we meant.
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/ActionsTesting.h"
#include "Folvex/DAL/Actions/GoToAction.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::Failure;
using Testing::HaveTool;
using Testing::PdfBuilder;

// Adds nothing to the shared fixture; it only gives these tests a suite of their own.
class DalGoToActionTest : public Testing::ActionsTest
{
};

TEST_F(DalGoToActionTest, EachFormOfTheDestinationComesBackInItsForm)
{
    PdfBuilder pdf;
    AddThreePages(pdf);
    // Objects 6 to 8 hold /D as an array, a name and a string, one for each branch of the
    // constructor; object 9 is an action of another kind.
    pdf.Add(6, "<< /S /GoTo /D [4 0 R /XYZ null 300 0] >>");
    pdf.Add(7, "<< /S /GoTo /D /chapter >>");
    pdf.Add(8, "<< /S /GoTo /D (section) >>");
    pdf.Add(9, "<< /S /URI /URI (x) >>");
    const Core::Ptr core = CoreOf(pdf);

    const GoToAction explicitForm(Handle<ADP::Dictionary_Action>(core, 6), core);
    const Destination::Ptr d = explicitForm.GetDestination();
    ASSERT_TRUE(d->IsExplicit());
    EXPECT_FALSE(d->IsRemote());
    // Object 4 is the second page, so its number counted from 1 is 2; m_Pages[1] below is the same
    // page counted from 0.
    EXPECT_EQ(d->GetPageNo(), 2u);
    // The null in the array is read as NaN, which compares unequal even to itself, so an equality
    // check could not find it.
    EXPECT_TRUE(std::isnan(d->GetLeft()));
    EXPECT_EQ(d->GetTop(), 300);
    const ADP::Dictionary_ActionPtr written = explicitForm.MakeADPObject();
    EXPECT_EQ(written->s, ADP::Dictionary_Action::S::GoTo);
    ASSERT_FALSE(written->goTo.d.IsEmpty());
    // Compares identity, not content: the written destination must point at the document's own
    // page object.
    EXPECT_TRUE(written->goTo.d->page.IsSameObject(core->m_Pages[1]));

    const GoToAction nameForm(Handle<ADP::Dictionary_Action>(core, 7), core);
    EXPECT_EQ(nameForm.GetDestination()->GetName(), "chapter");
    const ADP::Dictionary_ActionPtr writtenName = nameForm.MakeADPObject();
    // An assertion that ends the test, because the next line reads through the handle.
    ASSERT_FALSE(writtenName->goTo.dName.IsEmpty());
    EXPECT_EQ(writtenName->goTo.dName->value, "chapter");
    EXPECT_TRUE(writtenName->goTo.d.IsEmpty());

    const GoToAction stringForm(Handle<ADP::Dictionary_Action>(core, 8), core);
    EXPECT_EQ(stringForm.GetDestination()->GetString(), "section");
    const ADP::Dictionary_ActionPtr writtenString = stringForm.MakeADPObject();
    ASSERT_FALSE(writtenString->goTo.dString.IsEmpty());
    EXPECT_EQ(writtenString->goTo.dString->value, "section");
    EXPECT_TRUE(writtenString->goTo.dName.IsEmpty());

    EXPECT_EQ(Failure([&] { GoToAction(Handle<ADP::Dictionary_Action>(core, 9), core); }).first,
              CodeOf(ERR_INCONSISTENCY));
}

TEST_F(DalGoToActionTest, ANewActionSharesItsDestinationAndWritesNullForWhatIsNotSet)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    PdfBuilder pdf;
    AddThreePages(pdf);
    const Core::Ptr core = CoreOf(pdf);
    // Passed for left, top and zoom alike, which is why three nulls are expected after /XYZ below.
    const double notSet = ADP::Destination::NOT_SET;
    const Destination::Ptr destination = boost::make_shared<Destination>(boost::make_shared<Page>(core, core->m_Pages[2]), notSet,
                                                                           notSet, notSet);
    const GoToAction action(core, destination);
    // Compares the pointers, so an equal copy of the destination would fail.
    EXPECT_EQ(action.GetDestination(), destination);

    // The catalog is marked before it is changed, the order FormWriteFields also keeps for its
    // array.
    MarkModified(core->m_Catalog);
    core->m_Catalog->openAction.action = action.MakeADPObject();
    const std::string path = SaveCopy(core, "open.pdf");
    // The checks below need object 1 of the saved copy to be the catalog, with the action written
    // directly inside it.
    const std::string shown = COS::Testing::CommandOutput("qpdf --show-object=1 '" + path + "'");
    // The number comes from the loaded document, so the check also relies on saving to keep object
    // numbers.
    const std::string page = std::to_string(core->m_Pages[2].GetObjID().number);
    EXPECT_NE(shown.find("/D [ " + page + " 0 R /XYZ null null null ]"), std::string::npos) << shown;
    EXPECT_NE(shown.find("/S /GoTo"), std::string::npos) << shown;
}

// Destinations a hostile file gives a go-to: every one is refused with a
// clear error or read as far as it is sound; none crashes.
TEST_F(DalGoToActionTest, DamagedDestinationsAreRefusedClearly)
{
    struct Row
    {
        const char* d;
        std::vector<ErrorCode> codes; // empty: accepted
    };
    // The first five rows are arrays with a bad operand, an unknown fit type, too many operands, a
    // negative page or no entries. Then come a number and a dictionary, which are none of the
    // three forms of /D. The last row is a sound /FitR with its four numbers and must be accepted.
    const std::vector<Row> rows{
        {"[3 0 R /XYZ (a) 1 2]", {ERR_PDF_SYNTAX, ERR_PDF_STRUCTURE}},
        {"[3 0 R /Nowhere]", {ERR_PDF_SYNTAX, ERR_PDF_STRUCTURE}},
        {"[3 0 R /Fit 1 2 3]", {ERR_PDF_SYNTAX, ERR_PDF_STRUCTURE}},
        {"[-1 /Fit]", {ERR_OUT_OF_RANGE, ERR_PDF_SYNTAX, ERR_PDF_STRUCTURE}},
        {"[]", {ERR_PDF_SYNTAX, ERR_PDF_STRUCTURE}},
        {"42", {ERR_PDF_STRUCTURE}},
        {"<< /D [3 0 R /Fit] >>", {ERR_PDF_STRUCTURE}},
        {"[3 0 R /FitR 1 2 3 4]", {}},
    };
    // Each row gets a document of its own, so no row can affect the next.
    for (const Row& row : rows) {
        PdfBuilder pdf;
        AddThreePages(pdf);
        pdf.Add(6, std::string("<< /S /GoTo /D ") + row.d + " >>");
        const Core::Ptr core = CoreOf(pdf);
        const ADP::Dictionary_ActionPtr action = Handle<ADP::Dictionary_Action>(core, 6);
        if (row.codes.empty()) {
            // The accepted row goes through Action::Create, while the refused rows call the
            // GoToAction constructor directly.
            EXPECT_NO_THROW(Action::Create(action, core)) << row.d;
            continue;
        }
        const auto failure = Failure([&] { GoToAction(action, core); });
        EXPECT_TRUE(Testing::OneOf(failure.first, row.codes)) << row.d << ": " << failure.first;
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
