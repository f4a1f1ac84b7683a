// The action factory and the /Next chain over hand-built files: kinds, the
// order and form of the chain when written back, and chains that loop,
// join or nest without end.
#include <functional>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Actions/ActionsTesting.h"
#include "Folvex/DAL/Actions/GoToAction.h"
#include "Folvex/DAL/Actions/OtherAction.h"
#include "Folvex/DAL/Annotations/Link.h"
#include "Folvex/DAL/Forms/PushButton.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::Failure;
using Testing::PdfBuilder;

class DalActionTest : public Testing::ActionsTest
{
protected:
    ADP::Dictionary_ActionPtr Action6(PdfBuilder& pdf)
    {
        core = CoreOf(pdf);
        return Handle<ADP::Dictionary_Action>(core, 6);
    }
    Core::Ptr core;
};

TEST_F(DalActionTest, TheNextChainKeepsItsOrderAndItsForm)
{
    PdfBuilder pdf;
    AddThreePages(pdf, "/OpenAction 6 0 R ");
    pdf.Add(6, "<< /S /GoTo /D [3 0 R /Fit] /Next [7 0 R 8 0 R 9 0 R] >>");
    for (COS::ObjNo n = 7; n <= 9; ++n)
        pdf.Add(n, "<< /S /JavaScript /JS (" + std::to_string(n) + ") >>");
    const ADP::Dictionary_ActionPtr read = Action6(pdf);
    const Action::Ptr action = Action::Create(read, core);
    ASSERT_TRUE(dynamic_cast<GoToAction*>(action.get()) != nullptr);
    EXPECT_EQ(action->GetType(), ADP::Dictionary_Action::S::GoTo);

    const ADP::Dictionary_ActionPtr written = action->MakeADPObject();
    EXPECT_FALSE(written.IsSameObject(read));
    EXPECT_TRUE(written->next.IsEmpty());
    ASSERT_FALSE(written->nextArray.IsEmpty());
    ASSERT_EQ(written->nextArray->size(), 3u);
    // The kinds the library reads no further come back as the very
    // dictionaries they were read from.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE((*written->nextArray)[i].IsSameObject(Handle<ADP::Dictionary_Action>(core, 7 + i))) << i;

    // Stored as the open action, the file stays clean and qpdf sees the
    // chain in order.
    MarkModified(core->m_Catalog);
    core->m_Catalog->openAction.action = written;
    const std::string path = SaveCopy(core, "chain.pdf");
    const std::string shown = COS::Testing::CommandOutput("qpdf --show-object=1 '" + path + "'");
    EXPECT_NE(shown.find("/Next [ 7 0 R 8 0 R 9 0 R ]"), std::string::npos) << shown;
}

TEST_F(DalActionTest, EachFormOfNextIsWrittenInTheFormOfItsLength)
{
    struct Row
    {
        const char* next;       // the /Next of action 6, which is a GoTo
        bool single;            // written back as one dictionary
        bool same;              // that dictionary is action 7 itself
    };
    const Row rows[] = {
        {"", false, false},
        {"/Next []", false, false},
        {"/Next [7 0 R]", true, true},
        {"/Next 7 0 R", true, true},
        {"/Next << /S /GoTo /D [4 0 R /FitB] >>", true, false},
    };
    for (const Row& row : rows) {
        PdfBuilder pdf;
        AddThreePages(pdf);
        pdf.Add(6, std::string("<< /S /GoTo /D [3 0 R /Fit] ") + row.next + " >>");
        pdf.Add(7, "<< /S /JavaScript /JS (app.alert\\(1\\)) >>");
        const ADP::Dictionary_ActionPtr written = Action::Create(Action6(pdf), core)->MakeADPObject();
        EXPECT_TRUE(written->nextArray.IsEmpty()) << row.next;
        EXPECT_EQ(!written->next.IsEmpty(), row.single) << row.next;
        if (row.single)
            EXPECT_EQ(written->next.IsSameObject(Handle<ADP::Dictionary_Action>(core, 7)), row.same) << row.next;
    }
}

TEST_F(DalActionTest, KindsWithoutAClassAreCarriedWhole)
{
    PdfBuilder pdf;
    AddThreePages(pdf);
    pdf.Add(6, "<< /S /JavaScript /JS (1) /Next 7 0 R >>");
    pdf.Add(7, "<< /S /NoSuchKind /Custom 5 /Next 8 0 R >>");
    pdf.Add(8, "<< /S /GoTo /D [3 0 R /Fit] >>");
    const ADP::Dictionary_ActionPtr read = Action6(pdf);
    const Action::Ptr script = Action::Create(read, core);
    EXPECT_EQ(script->GetType(), ADP::Dictionary_Action::S::JavaScript);
    EXPECT_TRUE(script->MakeADPObject().IsSameObject(read));

    const Action::Ptr unknown = Action::Create(Handle<ADP::Dictionary_Action>(core, 7), core);
    ASSERT_TRUE(dynamic_cast<OtherAction*>(unknown.get()) != nullptr);
    // Never taken for a go-to, although the typed dictionary's kind is 0.
    EXPECT_EQ(unknown->GetType(), Action::Unknown);

    // OtherAction itself takes only its own kinds.
    EXPECT_EQ(Failure([&] { OtherAction(Handle<ADP::Dictionary_Action>(core, 8), core); }).first,
              CodeOf(ERR_INCONSISTENCY));
    EXPECT_NO_THROW(OtherAction(Handle<ADP::Dictionary_Action>(core, 7), core));
}

TEST_F(DalActionTest, RefusalsOfTheFactory)
{
    PdfBuilder pdf;
    AddThreePages(pdf);
    pdf.Add(6, "<< /S /GoTo >>");
    const ADP::Dictionary_ActionPtr noDestination = Action6(pdf);
    ADP::Dictionary_ActionPtr beyond(new ADP::Dictionary_Action());
    beyond->s = static_cast<ADP::Dictionary_Action::S>(18);

    struct Row
    {
        const char* what;
        std::function<void()> call;
        ErrorCode code;
        std::vector<std::wstring> data;
    };
    const std::vector<Row> rows{
        {"empty handle", [&] { Action::Create(ADP::Dictionary_ActionPtr(), core); }, ERR_WRONG_PARAM, {}},
        {"null core", [&] { Action::Create(noDestination, Core::Ptr()); }, ERR_WRONG_PARAM, {}},
        {"kind 18", [&] { Action::Create(beyond, core); }, ERR_INCONSISTENCY, {L"18"}},
        {"go-to without /D, its own class", [&] { GoToAction(noDestination, core); }, ERR_PDF_STRUCTURE, {}},
        {"new go-to, null core",
         [&] { GoToAction(Core::Ptr(), boost::make_shared<Destination>(core, false, 1u, false)); },
         ERR_WRONG_PARAM,
         {}},
        {"new go-to, null destination", [&] { GoToAction(core, Destination::Ptr()); }, ERR_WRONG_PARAM, {}},
    };
    for (const Row& row : rows) {
        const auto failure = Failure(row.call);
        EXPECT_EQ(failure.first, CodeOf(row.code)) << row.what;
        EXPECT_EQ(failure.second, row.data) << row.what;
    }
}

// An action its own class refuses is carried whole, with the class's
// failure as a warning: at the top (a go-to without /D), inside a chain (a
// rendition with an /OP beyond the table behind a link's URI action) and
// held by a push button (a reset naming a field that is gone). Each comes
// back as the very dictionary it was read from.
TEST_F(DalActionTest, ActionsTheirClassRefusesAreCarriedWhole)
{
    PdfBuilder pdf;
    AddThreePages(pdf, "/AcroForm << /Fields [10 0 R] >> ");
    pdf.Add(6, "<< /S /GoTo >>");
    pdf.Add(7, "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /P 3 0 R /A << /S /URI /URI (http://x/) "
               "/Next 8 0 R >> >>");
    pdf.Add(8, "<< /S /Rendition /OP 5 >>");
    pdf.Add(9, "<< /S /ResetForm /Fields [(gone)] >>");
    pdf.Add(10, "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (press) /Rect [0 0 10 10] /P 3 0 R "
                "/A 9 0 R >>");
    const ADP::Dictionary_ActionPtr goTo = Action6(pdf);
    typedef ADP::Dictionary_Action::S S;
    COS::Testing::WarningCollector warnings;
    const Action::Ptr carried = Action::Create(goTo, core);
    ASSERT_TRUE(dynamic_cast<OtherAction*>(carried.get()) != nullptr);
    EXPECT_EQ(carried->GetType(), S::GoTo);
    EXPECT_TRUE(carried->MakeADPObject().IsSameObject(goTo));
    EXPECT_EQ(warnings.Codes(), std::vector<std::string>{CodeOf(ERR_PDF_STRUCTURE)});

    const ADP::Dictionary_PagePtr page = Handle<ADP::Dictionary_Page>(core, 3);
    const Link::Ptr link =
        boost::dynamic_pointer_cast<Link>(Annotation::Create(core, page, Handle<ADP::Dictionary_Annotation>(core, 7)));
    ASSERT_TRUE(link);
    Action::Ptr uri;
    EXPECT_NO_THROW(uri = link->GetAction());
    ASSERT_TRUE(uri);
    EXPECT_EQ(uri->GetType(), S::URI);
    EXPECT_TRUE(uri->MakeADPObject()->next.IsSameObject(Handle<ADP::Dictionary_Action>(core, 8)));

    const ADP::Dictionary_InteractiveForm_FieldPtr button = Handle<ADP::Dictionary_InteractiveForm_Field>(core, 10);
    const PushButton::Ptr press = boost::dynamic_pointer_cast<PushButton>(FormField::Create(core, page, button, button));
    ASSERT_TRUE(press);
    Action::Ptr reset;
    EXPECT_NO_THROW(reset = press->GetAction());
    ASSERT_TRUE(dynamic_cast<OtherAction*>(reset.get()) != nullptr);
    EXPECT_EQ(reset->GetType(), S::ResetForm);
    EXPECT_TRUE(reset->MakeADPObject().IsSameObject(Handle<ADP::Dictionary_Action>(core, 9)));
    EXPECT_EQ(warnings.Codes().size(), 3u);
}

// A chain of actions their classes refuse reads each link once: one
// warning per link, where reading the rest of the chain again for every
// carried link would double the work with each link and never end here.
TEST_F(DalActionTest, ALongChainOfRefusedActionsIsReadOnce)
{
    const COS::ObjNo links = 200;
    const char* const kinds[] = {"<< /S /GoTo", "<< /S /Launch"};
    PdfBuilder pdf;
    AddThreePages(pdf, "/OpenAction 6 0 R ");
    pdf.Add(6, "<< /S /GoTo /D [3 0 R /Fit] /Next 7 0 R >>");
    for (COS::ObjNo n = 7; n < 7 + links; ++n)
        pdf.Add(n, std::string(kinds[n % 2]) + (n + 1 < 7 + links ? " /Next " + std::to_string(n + 1) + " 0 R" : "") +
                       " >>");
    const ADP::Dictionary_ActionPtr head = Action6(pdf);
    typedef ADP::Dictionary_Action::S S;

    COS::Testing::WarningCollector warnings;
    const Action::Ptr action = Action::Create(head, core);
    ASSERT_TRUE(dynamic_cast<GoToAction*>(action.get()) != nullptr);
    EXPECT_EQ(warnings.Codes().size(), static_cast<std::size_t>(links));
    // The carried links keep their dictionaries, and so their chain.
    const ADP::Dictionary_ActionPtr written = action->MakeADPObject();
    EXPECT_TRUE(written->next.IsSameObject(Handle<ADP::Dictionary_Action>(core, 7)));

    // Entered in the middle, the rest is read once as well.
    COS::Testing::WarningCollector middle;
    const Action::Ptr carried = Action::Create(Handle<ADP::Dictionary_Action>(core, 107), core);
    ASSERT_TRUE(dynamic_cast<OtherAction*>(carried.get()) != nullptr);
    EXPECT_EQ(carried->GetType(), S::Launch);
    EXPECT_EQ(middle.Codes().size(), static_cast<std::size_t>(links - 100));

    // A refused chain that loops back still fails, and at once.
    PdfBuilder looping;
    AddThreePages(looping);
    for (COS::ObjNo n = 6; n < 6 + links; ++n)
        looping.Add(n, "<< /S /GoTo /Next " + std::to_string(n + 1 < 6 + links ? n + 1 : 6) + " 0 R >>");
    const ADP::Dictionary_ActionPtr start = Action6(looping);
    EXPECT_EQ(Failure([&] { Action::Create(start, core); }).first, CodeOf(ERR_PDF_STRUCTURE));
}

TEST_F(DalActionTest, ChainsThatLoopJoinOrNestTooDeepAreRefused)
{
    struct Row
    {
        const char* what;
        std::vector<std::string> actions; // objects 6, 7, ...
        bool loopsThrough7 = false;
    };
    std::vector<std::string> deep;
    for (COS::ObjNo n = 6; n < 6 + 600; ++n)
        deep.push_back("<< /S /JavaScript /JS (1) /Next " + std::to_string(n + 1) + " 0 R >>");
    deep.push_back("<< /S /JavaScript /JS (1) >>");
    const std::vector<Row> rows{
        {"itself", {"<< /S /GoTo /D [3 0 R /Fit] /Next 6 0 R >>"}},
        {"two", {"<< /S /GoTo /D [3 0 R /Fit] /Next 7 0 R >>", "<< /S /URI /URI (x) /Next 6 0 R >>"}, true},
        {"through an array",
         {"<< /S /GoTo /D [3 0 R /Fit] /Next [7 0 R] >>", "<< /S /GoTo /D [4 0 R /Fit] /Next [8 0 R 6 0 R] >>",
          "<< /S /URI /URI (x) >>"},
         true},
        {"joined", {"<< /S /GoTo /D [3 0 R /Fit] /Next [7 0 R 7 0 R] >>", "<< /S /URI /URI (x) >>"}},
        {"too deep", deep},
    };
    for (const Row& row : rows) {
        PdfBuilder pdf;
        AddThreePages(pdf);
        for (std::size_t i = 0; i < row.actions.size(); ++i)
            pdf.Add(static_cast<COS::ObjNo>(6 + i), row.actions[i]);
        const ADP::Dictionary_ActionPtr start = Action6(pdf);
        EXPECT_EQ(Failure([&] { Action::Create(start, core); }).first, CodeOf(ERR_PDF_STRUCTURE)) << row.what;
        // Entering the loop elsewhere is refused the same way.
        if (row.loopsThrough7)
            EXPECT_EQ(Failure([&] { Action::Create(Handle<ADP::Dictionary_Action>(core, 7), core); }).first,
                      CodeOf(ERR_PDF_STRUCTURE))
                << row.what;
    }
}

TEST_F(DalActionTest, NextEntriesThatAreNoActionsAreLeftOut)
{
    PdfBuilder pdf;
    AddThreePages(pdf);
    pdf.Add(6, "<< /S /GoTo /D [3 0 R /Fit] /Next [4 0 R 7 0 R 99 0 R] >>");
    pdf.Add(7, "<< /S /JavaScript /JS (x) >>");
    const ADP::Dictionary_ActionPtr written = Action::Create(Action6(pdf), core)->MakeADPObject();
    // The page and the missing object go; the script stays, as a single
    // /Next.
    ASSERT_FALSE(written->next.IsEmpty());
    EXPECT_TRUE(written->next.IsSameObject(Handle<ADP::Dictionary_Action>(core, 7)));
}

TEST_F(DalActionTest, ActionsAreNeverEqual)
{
    PdfBuilder pdf;
    AddThreePages(pdf);
    pdf.Add(6, "<< /S /GoTo /D [3 0 R /Fit] >>");
    const Action::Ptr action = Action::Create(Action6(pdf), core);
    EXPECT_FALSE(*action == *action);
    EXPECT_TRUE(*action != *action);
    // A new action has no /Next.
    const GoToAction made(core, boost::make_shared<Destination>(core, false, 2u, true));
    const ADP::Dictionary_ActionPtr written = made.MakeADPObject();
    EXPECT_TRUE(written->next.IsEmpty());
    EXPECT_TRUE(written->nextArray.IsEmpty());
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
