// The action kinds one by one over hand-built files: what each reads, what
// a new one writes, its refusals, and the sound behaviour on hostile or
// unusual input (target chains, page numbers, inherited field values).
#include <functional>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Actions/ActionsTesting.h"
#include "Folvex/DAL/Actions/EmbeddedGoToAction.h"
#include "Folvex/DAL/Actions/HideAction.h"
#include "Folvex/DAL/Actions/LaunchAction.h"
#include "Folvex/DAL/Actions/NamedAction.h"
#include "Folvex/DAL/Actions/OtherAction.h"
#include "Folvex/DAL/Actions/RemoteGoToAction.h"
#include "Folvex/DAL/Actions/RenditionAction.h"
#include "Folvex/DAL/Actions/ResetFormAction.h"
#include "Folvex/DAL/Actions/URIAction.h"
#include "Folvex/DAL/Annotations/Annotation.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/TextField.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::Failure;
using Testing::PdfBuilder;
typedef ADP::Dictionary_Action::S S;
// In the tables: the row is read without failure.
const ErrorCode Accepted = ERR_UNKNOWN;

// Objects 1 to 5 are the catalog, the page tree and three pages, so a test's first object is
// number 6, which Action6 fetches. The tests write references such as 8 0 R into their strings by
// these numbers: an object inserted in a list shifts every later one and breaks the references to
// them.
class DalActionKindsTest : public Testing::ActionsTest
{
protected:
    // A core over three pages and the objects given from 6 on; the pages'
    // extra entries in page order.
    Core::Ptr Build(const std::vector<std::string>& objects, const std::string& catalogExtra = std::string(),
                    const std::string& page3Extra = std::string(),
                    const std::vector<std::string>& laterPagesExtra = {"", ""})
    {
        PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + ">>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + page3Extra + ">>");
        // Object 4 takes laterPagesExtra[0] and object 5 takes laterPagesExtra[1]. A list with
        // fewer than two strings makes at() throw, so a test that needs only one entry still
        // passes an empty string for the other page.
        for (COS::ObjNo page = 4; page <= 5; ++page)
            pdf.Add(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + laterPagesExtra.at(page - 4) + ">>");
        // The number follows from the position: objects[0] becomes object 6 and objects[8] object
        // 14.
        for (std::size_t i = 0; i < objects.size(); ++i)
            pdf.Add(static_cast<COS::ObjNo>(6 + i), objects[i]);
        return CoreOf(pdf);
    }
    static ADP::Dictionary_ActionPtr Action6(const Core::Ptr& core) { return Handle<ADP::Dictionary_Action>(core, 6); }
};

TEST_F(DalActionKindsTest, TheFactoryGivesEveryKindItsClass)
{
    // Each check turns a dynamic_cast into a bool, so a wrong class gives null and fails. For the
    // kinds with a class of their own this also proves that the class accepted the dictionary,
    // since Create would otherwise have carried the action as an OtherAction. The last two rows
    // reach OtherAction by different ways: Sound is a case of OfKind, while a name outside the
    // table makes Create return before OfKind is asked.
    const std::vector<std::pair<std::string, std::function<bool(Action*)>>> rows{
        {"<< /S /GoToR /F (a.pdf) /D /x >>", [](Action* a) { return dynamic_cast<RemoteGoToAction*>(a); }},
        {"<< /S /GoToE /F << /F (a.pdf) >> /D /x >>", [](Action* a) { return dynamic_cast<EmbeddedGoToAction*>(a); }},
        {"<< /S /Launch /F (a.sh) >>", [](Action* a) { return dynamic_cast<LaunchAction*>(a); }},
        {"<< /S /URI /URI (x) >>", [](Action* a) { return dynamic_cast<URIAction*>(a); }},
        {"<< /S /Hide /T (f) >>", [](Action* a) { return dynamic_cast<HideAction*>(a); }},
        {"<< /S /Named /N /NextPage >>", [](Action* a) { return dynamic_cast<NamedAction*>(a); }},
        {"<< /S /ResetForm >>", [](Action* a) { return dynamic_cast<ResetFormAction*>(a); }},
        {"<< /S /Rendition /JS (x) >>", [](Action* a) { return dynamic_cast<RenditionAction*>(a); }},
        {"<< /S /Sound /Sound 7 0 R >>", [](Action* a) { return dynamic_cast<OtherAction*>(a); }},
        {"<< /S /Whatever >>", [](Action* a) { return dynamic_cast<OtherAction*>(a); }},
    };
    for (const auto& row : rows) {
        // The second object, number 7, is the stream that the Sound row refers to; the other rows
        // make no use of it.
        const Core::Ptr core = Build({row.first, "<< /Type /Sound /R 8000 /Length 0 >>\nstream\n\nendstream"});
        const Action::Ptr action = Action::Create(Action6(core), core);
        EXPECT_TRUE(row.second(action.get())) << row.first;
    }
}

// A file path as written by a new remote go-to: a relative path keeps its
// folders, an absolute one gives only its last component (no local folder
// goes into the file), and a path that names no file is refused.
TEST_F(DalActionKindsTest, ANewRemoteGoToWritesRelativePathsWhole)
{
    const Core::Ptr core = Build({});
    const Destination::Ptr named = boost::make_shared<Destination>(core, true, "chapter", true);
    // Both separators and both forms of a drive are covered: sub\x.pdf keeps its folder but is
    // written with a slash, and C:Report.pdf loses its drive although no separator follows it.
    const std::vector<std::pair<std::wstring, std::wstring>> rows{
        {L"../docs/other.pdf", L"../docs/other.pdf"},
        {L"sub\\x.pdf", L"sub/x.pdf"},
        {L"x.pdf", L"x.pdf"},
        {L"/home/me/secret/x.pdf", L"x.pdf"},
        {L"C:\\Users\\me\\x.pdf", L"x.pdf"},
        {L"C:Report.pdf", L"Report.pdf"},
    };
    for (const auto& row : rows) {
        const RemoteGoToAction action(core, row.first, named, RemoteGoToAction::Unspecified);
        const ADP::Dictionary_ActionPtr written = action.MakeADPObject();
        ASSERT_FALSE(written->remoteGoTo.f.IsEmpty());
        // The names are plain ASCII, so copying the UTF-16 units one by one into wide characters
        // gives the same text whatever the width of wchar_t.
        std::wstring uf(written->remoteGoTo.f->unicodeFileName.begin(), written->remoteGoTo.f->unicodeFileName.end());
        EXPECT_EQ(uf, row.second);
        EXPECT_EQ(written->remoteGoTo.f->fileName, std::string(row.second.begin(), row.second.end()));
        // Unspecified leaves /NewWindow out altogether, which is not the same as writing false.
        EXPECT_TRUE(written->remoteGoTo.newWindow.IsEmpty());
    }
    for (const std::wstring path : {L"", L"docs/", L"C:\\"})
        EXPECT_EQ(Failure([&] { RemoteGoToAction(core, path, named, RemoteGoToAction::NewWindow); }).first,
                  CodeOf(ERR_WRONG_PARAM));
}

// The class is constructed directly and not through Create, which would turn a refusal into an
// OtherAction with a warning and so hide the error code this test compares.
TEST_F(DalActionKindsTest, LaunchReadsItsPathInOrderAndNeverNeedsToRun)
{
    struct Row
    {
        const char* action;
        const wchar_t* path; // null: refused with ERR_PDF_STRUCTURE
        LaunchAction::DestinationWindow window;
        LaunchAction::WinOperation operation;
    };
    // In order: /UF wins over /F; a specification with /DOS alone has no path that is read;
    // without an /F of its own the action takes path and operation from /Win; an empty /F string
    // is accepted and gives an empty path; a /Win without /F is refused. An absent /NewWindow
    // reads as ViewerDefault, which keeps it apart from an explicit false, read as SameWindow.
    const Row rows[] = {
        {"/F << /UF (report.pdf) /F (old.pdf) >>", L"report.pdf", LaunchAction::ViewerDefault, LaunchAction::Open},
        {"/F << /DOS (A.EXE) >>", nullptr, LaunchAction::ViewerDefault, LaunchAction::Open},
        {"/Win << /F (tool.exe) /O (print) >> /NewWindow false", L"tool.exe", LaunchAction::SameWindow,
         LaunchAction::Print},
        {"/F () /NewWindow true", L"", LaunchAction::NewWindow, LaunchAction::Open},
        {"/Win << /D (x) >>", nullptr, LaunchAction::ViewerDefault, LaunchAction::Open},
    };
    for (const Row& row : rows) {
        const Core::Ptr core = Build({std::string("<< /S /Launch ") + row.action + " >>"});
        if (row.path == nullptr) {
            EXPECT_EQ(Failure([&] { LaunchAction(Action6(core), core); }).first, CodeOf(ERR_PDF_STRUCTURE)) << row.action;
            continue;
        }
        const LaunchAction action(Action6(core), core);
        EXPECT_EQ(action.GetFilePath(), row.path) << row.action;
        EXPECT_EQ(action.GetDestinationWindow(), row.window) << row.action;
        EXPECT_EQ(action.GetWinOperation(), row.operation) << row.action;
    }
    // A new action writes the last component and puts the full path only
    // into /Win, which is written only when a Windows value is set.
    const Core::Ptr core = Build({});
    const LaunchAction plain(core, L"/Users/me/docs/a.pdf", LaunchAction::SameWindow, L"", LaunchAction::Open, L"");
    const ADP::Dictionary_ActionPtr written = plain.MakeADPObject();
    EXPECT_EQ(written->launch.f->fileName, "a.pdf");
    // SameWindow is written as an explicit false, so it survives a round trip and does not turn
    // into ViewerDefault. The Windows arguments are two empty strings and Open, which count as
    // nothing set, hence no /Win.
    EXPECT_FALSE(written->launch.newWindow->value);
    EXPECT_TRUE(written->launch.win.IsEmpty());
    // Print alone is enough to have /Win written. Its /F then holds the full path, while /D stays
    // out because both string arguments are empty.
    const LaunchAction printing(core, L"/Users/me/docs/a.pdf", LaunchAction::ViewerDefault, L"", LaunchAction::Print, L"");
    const ADP::Dictionary_ActionPtr withWin = printing.MakeADPObject();
    ASSERT_FALSE(withWin->launch.win.IsEmpty());
    EXPECT_EQ(withWin->launch.win->F->value, "/Users/me/docs/a.pdf");
    EXPECT_TRUE(withWin->launch.win->D.IsEmpty());
    EXPECT_EQ(Failure([&] { LaunchAction(core, L"", LaunchAction::NewWindow, L"", LaunchAction::Open, L""); }).first,
              CodeOf(ERR_WRONG_PARAM));
}

// A new launch or embedded go-to action names a file its reader can read
// back: a path that ends with a folder or drive separator, or none at
// all, leaves no file name to write and is refused when the action is
// made.
TEST_F(DalActionKindsTest, NewActionsNeverWriteAFileTheirReaderRefuses)
{
    const Core::Ptr core = Build({});
    // The new dictionary joins the document before it is read through the factory. A class that
    // refused it would not make this throw: Create would give an OtherAction, the casts below
    // would give null, and the ASSERT_TRUE after each would report it.
    const auto readBack = [&](const Action& made) {
        const ADP::Dictionary_ActionPtr written = made.MakeADPObject();
        core->m_Document.AddNewObject(written);
        return Action::Create(written, core);
    };
    // The drive alone, C:, is refused like a path that ends with a folder separator: nothing is
    // left once the drive is taken off.
    for (const wchar_t* refused : {L"/Users/me/docs/", L"C:\\docs\\", L"C:", L""})
        EXPECT_EQ(
            Failure([&] { LaunchAction(core, refused, LaunchAction::NewWindow, L"", LaunchAction::Open, L""); }).first,
            CodeOf(ERR_WRONG_PARAM))
            << refused;
    const auto launch = boost::dynamic_pointer_cast<LaunchAction>(
        readBack(LaunchAction(core, L"C:\\docs\\a.pdf", LaunchAction::NewWindow, L"", LaunchAction::Open, L"")));
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->GetFilePath(), L"a.pdf");

    const Destination::Ptr chapter = boost::make_shared<Destination>(core, true, "chapter", true);
    // Relation 1 is a child. Its name is enough to identify it, so the page and annotation members
    // keep their initial values.
    EmbeddedGoToAction::Target child;
    child.relation = 1;
    child.name = "inner.pdf";
    for (const wchar_t* refused : {L"", L"/docs/", L"D:"})
        EXPECT_EQ(Failure([&] { EmbeddedGoToAction(core, refused, chapter, EmbeddedGoToAction::ViewerDefault, {child}); })
                      .first,
                  CodeOf(ERR_WRONG_PARAM))
            << refused;
    // The chain of one target is written and read along with the path, so the checks below cover
    // both: the path comes back as its last component, outer.pdf, while the target's name is
    // unchanged.
    const auto embedded = boost::dynamic_pointer_cast<EmbeddedGoToAction>(
        readBack(EmbeddedGoToAction(core, L"/docs/outer.pdf", chapter, EmbeddedGoToAction::ViewerDefault, {child})));
    ASSERT_TRUE(embedded);
    EXPECT_EQ(embedded->GetFilePath(), L"outer.pdf");
    ASSERT_EQ(embedded->GetTargets().size(), 1u);
    EXPECT_EQ(embedded->GetTargets()[0].name, "inner.pdf");
}

// Target chains: read in order, refused clearly when they loop, run without
// end or hold numbers that do not fit.
TEST_F(DalActionKindsTest, TargetChainsAreReadAndHostileOnesRefused)
{
    struct Row
    {
        const char* t;
        std::size_t targets; // read
        ErrorCode code;
        // The data strings the failure must carry. An empty list means that they are not compared,
        // not that the failure must have none.
        std::vector<std::wstring> data;
    };
    // Objects 8 to 78: a chain longer than any real one.
    std::vector<std::string> longChain;
    // n runs from 8 to 77, which gives 70 child targets, each pointing at the next number; object
    // 78 then ends the chain as the 71st record. No record points back, so the length alone is
    // what gets the row 8 0 R refused.
    for (COS::ObjNo n = 8; n < 78; ++n)
        longChain.push_back("<< /R /C /N (s) /T " + std::to_string(n + 1) + " 0 R >>");
    longChain.push_back("<< /R /P >>");
    // A child names its file either by /N or by /P with /A, and each of these two may be a number
    // or a string. -1 and 4294967295, the largest unsigned 32-bit value, are both refused as page
    // numbers, and the failure carries the number as text. An empty /N does not count as a name,
    // and /P without /A is incomplete. Object 7 is a target whose /T is itself, the shortest loop.
    const std::vector<Row> rows{
        {"<< /R /C /N (Sub) /T << /R /P >> >>", 2, Accepted, {}},
        {"<< /R /C /P 0 /A 2 >>", 1, Accepted, {}},
        {"<< /R /C /P (dest) /A (note) >>", 1, Accepted, {}},
        {"<< /R /C /P -1 /A 0 >>", 0, ERR_PDF_SYNTAX, {L"-1"}},
        {"<< /R /C /P 4294967295 /A 0 >>", 0, ERR_PDF_SYNTAX, {L"4294967295"}},
        {"<< /R /C /N () >>", 0, ERR_PDF_SYNTAX, {}},
        {"<< /R /C /P 1 >>", 0, ERR_PDF_SYNTAX, {}},
        {"7 0 R", 0, ERR_PDF_STRUCTURE, {}},
        {"8 0 R", 0, ERR_PDF_STRUCTURE, {}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> objects{std::string("<< /S /GoToE /F << /F (a.pdf) >> /D [0 /Fit] /T ") + row.t + " >>",
                                         "<< /R /C /N (loop) /T 7 0 R >>"};
        // The order matters: the action is object 6 and the loop object 7, so that the long chain
        // starts at 8 as its references assume.
        objects.insert(objects.end(), longChain.begin(), longChain.end());
        const Core::Ptr core = Build(objects);
        if (row.code != Accepted) {
            // Constructed directly for the same reason as in the launch test: Create would carry
            // the refused action and no error would reach Failure.
            const auto failure = Failure([&] { EmbeddedGoToAction(Action6(core), core); });
            EXPECT_EQ(failure.first, CodeOf(row.code)) << row.t;
            if (!row.data.empty())
                EXPECT_EQ(failure.second, row.data) << row.t;
            continue;
        }
        const EmbeddedGoToAction action(Action6(core), core);
        ASSERT_EQ(action.GetTargets().size(), row.targets) << row.t;
        // Written back, the chain has the same records.
        const ADP::Dictionary_ActionPtr written = action.MakeADPObject();
        // The same index walks the written chain and the targets read from the file, so the order
        // is compared along with the values. A chain written too short passes every comparison
        // inside the loop and shows only in the count check after it.
        std::size_t count = 0;
        for (ADP::Dictionary_TargetPtr t = written->embeddedGoTo.t; !t.IsEmpty(); t = t->T, ++count) {
            // The written record goes through the class's own reader, so the comparison is between
            // values and does not depend on which keys hold them.
            const EmbeddedGoToAction::Target back(t);
            const EmbeddedGoToAction::Target read = action.GetTargets()[count];
            EXPECT_EQ(back.relation, read.relation);
            EXPECT_EQ(back.name, read.name);
            EXPECT_EQ(back.pageNumber, read.pageNumber);
            EXPECT_EQ(back.pageDestination, read.pageDestination);
            EXPECT_EQ(back.annotationIndex, read.annotationIndex);
            EXPECT_EQ(back.annotationName, read.annotationName);
        }
        EXPECT_EQ(count, row.targets) << row.t;
    }
    // A child with no page to name is refused rather than written as /P -1.
    EmbeddedGoToAction::Target child;
    // Neither a name nor a page is set, and the failure comes when the dictionary is made, not
    // when the members are filled.
    child.relation = 1;
    EXPECT_EQ(Failure([&] { child.MakeADPObject(); }).first, CodeOf(ERR_WRONG_PARAM));
}

// The /Fields of a form action: references and dotted names to one entry
// per widget, written back by reference.
TEST_F(DalActionKindsTest, FieldListsResolveNamesAndWidgets)
{
    // The field tree has two roots. Object 8 (name) is field and widget in one. Object 9 (address)
    // only groups its kids: zip, object 10, is again both in one, while city, object 11, is a
    // terminal field with two separate widgets, 12 and 13, which have no /T of their own.
    const std::vector<std::string> objects{
        "<< /S /ResetForm /Fields [9 0 R] >>", // 6, rewritten per row
        "<< /Fields [8 0 R 9 0 R] >>",         // 7, the form
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [0 0 1 1] >>", // 8
        "<< /T (address) /Kids [10 0 R 11 0 R] >>",                             // 9
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (zip) /Parent 9 0 R /Rect [0 0 1 1] >>", // 10
        "<< /FT /Tx /T (city) /Parent 9 0 R /Kids [12 0 R 13 0 R] >>",          // 11
        "<< /Type /Annot /Subtype /Widget /Parent 11 0 R /Rect [0 0 1 1] >>",    // 12
        "<< /Type /Annot /Subtype /Widget /Parent 11 0 R /Rect [0 0 1 1] >>",    // 13
    };
    struct Row
    {
        const char* fields;
        std::vector<std::pair<COS::ObjNo, COS::ObjNo>> got; // (field, widget)
        ErrorCode code;
    };
    // The reference to 9 expands depth first: zip gives (10, 10), then city gives (11, 12) and
    // (11, 13), one entry per widget. By name, address.city gives the last two only. A capital
    // letter or a trailing dot matches no field, and an empty name is refused. An empty array is
    // accepted and gives nothing, while 42 is neither a reference nor a name.
    const std::vector<Row> rows{
        {"[8 0 R]", {{8, 8}}, Accepted},
        {"[9 0 R]", {{10, 10}, {11, 12}, {11, 13}}, Accepted},
        {"[(address.city)]", {{11, 12}, {11, 13}}, Accepted},
        {"[(Address.city)]", {}, ERR_PDF_STRUCTURE},
        {"[(address.city.)]", {}, ERR_PDF_STRUCTURE},
        {"[()]", {}, ERR_PDF_STRUCTURE},
        {"[]", {}, Accepted},
        {"[42]", {}, ERR_PDF_STRUCTURE},
    };
    for (const Row& row : rows) {
        std::vector<std::string> file = objects;
        file[0] = std::string("<< /S /ResetForm /Fields ") + row.fields + " >>";
        // The page lists the widgets only; 9 and 11 are fields without a rectangle. Each of the
        // four has to be there, since a widget that no page lists makes the action fail.
        const Core::Ptr core = Build(file, "/AcroForm 7 0 R ", "/Annots [8 0 R 10 0 R 12 0 R 13 0 R] ");
        if (row.code != Accepted) {
            EXPECT_EQ(Failure([&] { ResetFormAction(Action6(core), core); }).first, CodeOf(row.code)) << row.fields;
            continue;
        }
        const ResetFormAction action(Action6(core), core);
        const std::vector<FormField::Ptr> fields = action.GetFields();
        ASSERT_EQ(fields.size(), row.got.size()) << row.fields;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i]->GetFieldADP().GetObjID().number, row.got[i].first) << row.fields << i;
            EXPECT_EQ(fields[i]->GetWidgetADP().GetObjID().number, row.got[i].second) << row.fields << i;
            // None of the widgets has a /P, so the page can only come from the search through the
            // pages' /Annots.
            EXPECT_TRUE(fields[i]->GetPage()->GetPageADP().IsSameObject(core->m_Pages[0])) << row.fields << i;
        }
        // The dictionary has no /Flags, which means that the listed fields are the ones to reset.
        EXPECT_TRUE(action.GetInclude());
        const ADP::Dictionary_ActionPtr written = action.MakeADPObject();
        // An empty list is written as no /Fields at all, so the [] row does not come back as an
        // empty array. Otherwise each item is a reference, held in the first alternative of the
        // array's item type, even where the file named the field by a string.
        EXPECT_EQ(written->resetForm.fields.IsEmpty(), fields.empty()) << row.fields;
        if (!fields.empty())
            for (std::size_t i = 0; i < fields.size(); ++i)
                EXPECT_TRUE((*written->resetForm.fields)[i].first.IsSameObject(fields[i]->GetFieldADP()));
    }

    // Pages are read only as far as the widgets need, and a page whose
    // /Annots is no array lists nothing: the actions over fields on other
    // pages still work.
    std::vector<std::string> damaged = objects;
    damaged.push_back("<< /Foo 1 >>");                                                            // 14
    damaged.push_back("<< /Type /Annot /Subtype /Widget /FT /Tx /T (later) /Rect [0 0 1 1] >>"); // 15
    // The number is the index into m_Pages where the field's widget is found. Object 15 sits on
    // the third page, index 2, so the search passes the second page, whose /Annots is the
    // dictionary 14, and leaves one warning. The first two rows end before that page and leave
    // none.
    for (const auto& row : std::vector<std::pair<const char*, std::size_t>>{{"[]", 0}, {"[8 0 R]", 0}, {"[15 0 R]", 2}}) {
        damaged[0] = std::string("<< /S /ResetForm /Fields ") + row.first + " >>";
        const Core::Ptr core = Build(damaged, "/AcroForm 7 0 R ", "/Annots [8 0 R 10 0 R 12 0 R 13 0 R] ",
                                     {"/Annots 14 0 R ", "/Annots [15 0 R] "});
        // Set up before Create, because the warnings come while the fields are read in the
        // action's constructor, not when GetFields is called.
        COS::Testing::WarningCollector warnings;
        const Action::Ptr action = Action::Create(Action6(core), core);
        // A reset action that failed over the damaged page would still come out of Create, but as
        // an OtherAction; the cast tells the two apart.
        const ResetFormAction* reset = dynamic_cast<const ResetFormAction*>(action.get());
        ASSERT_NE(reset, nullptr) << row.first;
        const std::vector<FormField::Ptr> fields = reset->GetFields();
        EXPECT_EQ(fields.size(), std::string(row.first) == "[]" ? 0u : 1u) << row.first;
        if (!fields.empty())
            EXPECT_TRUE(fields[0]->GetPage()->GetPageADP().IsSameObject(core->m_Pages[row.second])) << row.first;
        EXPECT_EQ(warnings.Codes().size(), row.second == 2 ? 1u : 0u) << row.first;
    }
}

// An empty slot of a field's /Kids (null) is passed over by the walks of
// the form, as an empty slot of /Fields is: a reset of every field, and one
// that lists the field, reach its widget and empty its value.
TEST_F(DalActionKindsTest, ResetsPassOverEmptyKidSlots)
{
    // The first action has no /Fields and its flag makes the list one of exceptions: with no
    // exceptions, every field is reset. The second lists the field itself, so the walks from the
    // form's roots and from a listed field are both covered.
    for (const char* action : {"<< /S /ResetForm /Flags 1 >>", "<< /S /ResetForm /Fields [8 0 R] >>"}) {
        // The null stands once before the widget and once after it, so a walk that gives up at an
        // empty slot fails with the first array, and one that trips over the end of the list fails
        // with the second.
        for (const char* kids : {"[null 9 0 R]", "[9 0 R null]"}) {
            SCOPED_TRACE(std::string(action) + " " + kids);
            const Core::Ptr core =
                Build({action,                                                                     // 6
                       "<< /Fields [8 0 R] >>",                                                    // 7
                       std::string("<< /FT /Tx /T (p) /V (x) /Kids ") + kids + " >>",               // 8
                       "<< /Type /Annot /Subtype /Widget /Parent 8 0 R /Rect [0 0 10 10] >>"},     // 9
                      "/AcroForm 7 0 R ", "/Annots [9 0 R] ");
            // Construction and execution both run inside the lambda, so a failure in either is
            // caught and reported as a failed expectation.
            EXPECT_TRUE(Bastra::CaughtErrors([&] { ResetFormAction(Action6(core), core).Execute(); }).empty());
            // The value belongs to object 8, the parent; the widget 9 only inherits it.
            EXPECT_TRUE(Handle<ADP::Dictionary_InteractiveForm_Field>(core, 8)->valueText.IsEmpty());
        }
    }
}

// Resetting one kid of a parent that holds the value hands the value down
// to the other kids first: they keep it.
TEST_F(DalActionKindsTest, ResetNeverWipesWhatSiblingsInherit)
{
    // Both kids have a /T of their own, so they are separate fields, parent.a and parent.b, and
    // neither holds a /V. Only the value on object 8 makes them show anything.
    const Core::Ptr core = Build(
        {
            "<< /S /ResetForm /Fields [(parent.a)] >>",                                           // 6
            "<< /Fields [8 0 R] >>",                                                              // 7
            "<< /FT /Tx /T (parent) /V (shared) /Kids [9 0 R 10 0 R] >>",                         // 8
            "<< /Type /Annot /Subtype /Widget /T (a) /Parent 8 0 R /Rect [0 0 1 1] >>",           // 9
            "<< /Type /Annot /Subtype /Widget /T (b) /Parent 8 0 R /Rect [0 0 1 1] >>",           // 10
        },
        "/AcroForm 7 0 R ", "/Annots [9 0 R 10 0 R] ");
    ResetFormAction action(Action6(core), core);
    action.Execute();
    const auto value = [&](COS::ObjNo n) {
        const ADP::Dictionary_InteractiveForm_FieldPtr field = Handle<ADP::Dictionary_InteractiveForm_Field>(core, n);
        return field->valueText.IsEmpty() ? std::u16string(u"<none>") : field->valueText->value;
    };
    // The parent has to lose its value, or field a would go on inheriting it. Field b therefore
    // holds its own copy afterwards, which can only have been taken before the parent's entry was
    // removed.
    EXPECT_EQ(value(8), u"<none>");
    EXPECT_EQ(value(9), u"<none>");
    EXPECT_EQ(value(10), u"shared");
}

// Reset through the fields' own resets, in both modes: a text field
// filled and a check box checked go back to their defaults and look it
// (the box unchecked, /AS Off, the text gone), the field left alone keeps
// its value and look. Poppler draws the reset fields as it drew them
// before they were filled.
TEST_F(DalActionKindsTest, ResetReturnsFieldsToHowTheyLookedBeforeTheyWereFilled)
{
    if (!Testing::HaveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm is missing";
    // In points, in the order of the fields: name, agree, kept. The same rectangles place the
    // fields and later select the pixels to compare.
    const RectAltUS boxes[] = {RectAltUS(50, 700, 250, 730), RectAltUS(50, 650, 70, 670), RectAltUS(50, 600, 250, 630)};
    const std::string blank = Path("blank.pdf");
    const std::string filled = Path("filled.pdf");
    {
        // Saved before anything is filled in: this file gives the look that the reset fields must
        // return to.
        const Core::Ptr core = Build({});
        Page page(core, core->m_Pages[0]);
        page.AddText(u"name", boxes[0]);
        page.AddCheckBox(u"agree", boxes[1]);
        page.AddText(u"kept", boxes[2]);
        core->SaveTo(boost::make_shared<IO::File>(COS::Testing::Wide(blank), true, false), nullptr);
    }
    {
        const Core::Ptr core = OpenCore(blank);
        const auto fields = Page(core, core->m_Pages[0]).GetFormFields();
        ASSERT_EQ(fields.size(), 3u);
        // The fields come back in the order in which they were added, and the indices 0 to 2 used
        // from here on rely on that.
        boost::dynamic_pointer_cast<Text>(fields[0])->SetText(u"Ada Lovelace");
        boost::dynamic_pointer_cast<CheckBox>(fields[1])->SetChecked(true);
        boost::dynamic_pointer_cast<Text>(fields[2])->SetText(u"Charles Babbage");
        core->SaveTo(boost::make_shared<IO::File>(COS::Testing::Wide(filled), true, false), nullptr);
    }
    // At 72 dots per inch one point is one pixel, so the page is drawn as 612 by 792 pixels and a
    // box in points can be used as pixel bounds without scaling.
    const auto drawn = [&](const std::string& path) {
        const std::string prefix = path + "-drawn";
        EXPECT_TRUE(Testing::RunCommand("pdftoppm -r 72 -singlefile '" + path + "' '" + prefix + "'"));
        return Rendering::Testing::ReadPNM(prefix + ".ppm");
    };
    const auto same = [](const Rendering::Testing::RenderedPage& a, const Rendering::Testing::RenderedPage& b,
                         const RectAltUS& box) {
        for (std::uint32_t y = static_cast<std::uint32_t>(box.GetY0()); y < box.GetY1(); ++y)
            for (std::uint32_t x = static_cast<std::uint32_t>(box.GetX0()); x < box.GetX1(); ++x)
                for (std::uint32_t c = 0; c < 3; ++c) {
                    // PDF counts y from the bottom and the picture stores its top row first, so
                    // the row is flipped. For x 50 and y 700 on a picture of 612 by 792 the row is
                    // 792 - 1 - 700 = 91, and the first byte is (91 * 612 + 50) * 3 = 167226.
                    const std::size_t at = (std::size_t(a.height - 1 - y) * a.width + x) * 3 + c;
                    if (a.pixels[at] != b.pixels[at])
                        return false;
                }
        return true;
    };
    const Rendering::Testing::RenderedPage before = drawn(blank);
    const Rendering::Testing::RenderedPage full = drawn(filled);
    // Filling must have changed every box; otherwise the comparisons after the reset would hold
    // without a reset having done anything.
    for (const RectAltUS& box : boxes)
        ASSERT_FALSE(same(before, full, box));

    for (const bool include : {true, false}) {
        SCOPED_TRACE(include ? "include" : "exclude");
        const Core::Ptr core = OpenCore(filled);
        const ADP::Dictionary_PagePtr pageADP = core->m_Pages[0];
        const auto fields = Page(core, pageADP).GetFormFields();
        std::vector<FormField::Ptr> listed;
        // Including lists fields 0 and 1, excluding lists field 2 alone. Both describe the same
        // reset, so one set of expectations serves the two modes.
        for (std::size_t i = include ? 0 : 2; i < (include ? 2u : 3u); ++i)
            listed.push_back(fields[i]);
        ResetFormAction(core, listed, include).Execute();
        // The state is read from the widget and the values from the fields: a check box shows its
        // state through /AS, which the reset has to change along with the value.
        EXPECT_EQ(fields[1]->GetWidgetADP()->appearanceState->value, "Off");
        EXPECT_TRUE(fields[0]->GetFieldADP()->valueText.IsEmpty());
        EXPECT_FALSE(fields[2]->GetFieldADP()->valueText.IsEmpty());
        const std::string reset = Path(include ? "include.pdf" : "exclude.pdf");
        core->SaveTo(boost::make_shared<IO::File>(COS::Testing::Wide(reset), true, false), nullptr);
        const Rendering::Testing::RenderedPage after = drawn(reset);
        // The two reset boxes are compared with the blank file and the third with the filled one,
        // so a reset that touched the kept field would show here.
        EXPECT_TRUE(same(before, after, boxes[0]));
        EXPECT_TRUE(same(before, after, boxes[1]));
        EXPECT_TRUE(same(full, after, boxes[2]));
    }
}

// A text field with two widgets, both showing its value: the reset blanks
// both, not only the widget it meets first (the second one then finds no
// value left).
TEST_F(DalActionKindsTest, ResetBlanksEveryWidgetOfAField)
{
    if (!Testing::HaveTool("pdftoppm"))
        GTEST_SKIP() << "pdftoppm is missing";
    // The appearance that both widgets start with: the text Ada in black, 20 points high, well
    // inside the box of 200 by 30. The test needs it to leave dark pixels in each rectangle before
    // the reset.
    const std::string shown = "/Tx BMC BT /Helv 20 Tf 0 g 5 8 Td (Ada) Tj ET EMC";
    // The length is computed from the content, so the stream stays well formed when the text above
    // is changed. The same string becomes two objects, 10 and 12, one for each widget: with a
    // shared stream, emptying one appearance could blank both and the test would prove nothing.
    const std::string form = "<< /Type /XObject /Subtype /Form /BBox [0 0 200 30] /Resources << /Font << /Helv 11 0 R "
                             ">> >> /Length " + std::to_string(shown.size()) + " >>\nstream\n" + shown + "\nendstream";
    // These must stay equal to the /Rect entries of objects 8 and 9 below, since the pixels are
    // counted in these boxes.
    const RectAltUS boxes[] = {RectAltUS(50, 700, 250, 730), RectAltUS(50, 600, 250, 630)};
    const Core::Ptr core = Build(
        {
            "<< /S /ResetForm /Fields [(name)] >>",                                                      // 6
            "<< /FT /Tx /T (name) /V (Ada) /DA (/Helv 12 Tf 0 g) /Kids [8 0 R 9 0 R] >>",                // 7
            "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /Rect [50 700 250 730] /P 3 0 R /F 4 "
            "/AP << /N 10 0 R >> >>",                                                                     // 8
            "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /Rect [50 600 250 630] /P 3 0 R /F 4 "
            "/AP << /N 12 0 R >> >>",                                                                     // 9
            form,                                                                                         // 10
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",          // 11
            form,                                                                                         // 12
        },
        "/AcroForm << /Fields [7 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 11 0 R >> >> >> ",
        "/Annots [8 0 R 9 0 R] ");
    // Counts the pixels whose first colour component is below 128, half of the range. The text is
    // black on a white page, so 0 means that nothing is drawn in the box. The file has three
    // pages; -f 1 -l 1 draws only the first, which holds the widgets.
    const auto darkIn = [&](const std::string& path, const RectAltUS& box) {
        const std::string prefix = path + "-drawn";
        EXPECT_TRUE(Testing::RunCommand("pdftoppm -r 72 -singlefile -f 1 -l 1 '" + path + "' '" + prefix + "'"));
        const Rendering::Testing::RenderedPage page = Rendering::Testing::ReadPNM(prefix + ".ppm");
        std::size_t dark = 0;
        for (std::uint32_t y = static_cast<std::uint32_t>(box.GetY0()); y < box.GetY1(); ++y)
            for (std::uint32_t x = static_cast<std::uint32_t>(box.GetX0()); x < box.GetX1(); ++x)
                dark += page.pixels[(std::size_t(page.height - 1 - y) * page.width + x) * 3] < 128;
        return dark;
    };
    const std::string before = Path("two-widgets.pdf");
    core->SaveTo(boost::make_shared<IO::File>(COS::Testing::Wide(before), true, false), nullptr);
    // Both widgets must show their text at first, or the zero counts at the end would hold from
    // the start.
    for (const RectAltUS& box : boxes)
        ASSERT_GT(darkIn(before, box), 0u);

    ResetFormAction(Action6(core), core).Execute();
    const std::string after = Path("two-widgets-reset.pdf");
    core->SaveTo(boost::make_shared<IO::File>(COS::Testing::Wide(after), true, false), nullptr);
    // The picture shows only what a viewer draws; qpdf looks at the structure of the saved file as
    // well.
    EXPECT_TRUE(Testing::RunCommand("qpdf --check '" + after + "' > /dev/null"));
    for (const RectAltUS& box : boxes)
        EXPECT_EQ(darkIn(after, box), 0u) << box.GetY0();
}

TEST_F(DalActionKindsTest, HideReadsItsTargetsAndWritesThemByKind)
{
    // Object 9 names page 3 in its /P, but the page's /Annots lists only 7 and 8. The claim of the
    // annotation is not enough: a target counts as found only when a page lists it, so the action
    // in object 10 is refused.
    const Core::Ptr core = Build(
        {
            "<< /S /Hide /T [(f.g) 7 0 R 8 0 R] >>",                                        // 6
            "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] >>",                           // 7
            "<< /Type /Annot /Subtype /Widget /FT /Tx /T (w) /Rect [0 0 1 1] >>",          // 8
            "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /P 3 0 R >>",                  // 9, on no page
            "<< /S /Hide /T 9 0 R >>",                                                     // 10
        },
        "", "/Annots [7 0 R 8 0 R] ");
    const HideAction action(Action6(core), core);
    // The array mixes three sorts of target and each goes to a list of its own: the string to the
    // field names, the text annotation 7 to the annotations and the widget 8 to the fields. The
    // dictionary has no /H, and the action then hides.
    ASSERT_EQ(action.GetAnnots().size(), 1u);
    ASSERT_EQ(action.GetFields().size(), 1u);
    EXPECT_EQ(action.GetFieldNames(), std::vector<std::wstring>{L"f.g"});
    EXPECT_TRUE(action.IsHide());
    const ADP::Dictionary_ActionPtr written = action.MakeADPObject();
    ASSERT_FALSE(written->hide.tArray.IsEmpty());
    const auto& targets = *written->hide.tArray;
    // Written in the order annotations, fields, names, whatever the order in the file: the name
    // stood first there and is now last. The members first, second and third are the alternatives
    // of an item, in the same order.
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].first.GetObjID().number, 7u);
    EXPECT_EQ(targets[1].second.GetObjID().number, 8u);
    EXPECT_EQ(targets[2].third->value, u"f.g");
    EXPECT_EQ(Failure([&] { HideAction(Handle<ADP::Dictionary_Action>(core, 10), core); }).first,
              CodeOf(ERR_OBJECT_NOT_FOUND));
    // One target is written as itself; a direct one cannot be named.
    const HideAction one(core, {}, {}, {L"x"}, false);
    EXPECT_FALSE(one.MakeADPObject()->hide.tName.IsEmpty());
    EXPECT_FALSE(one.MakeADPObject()->hide.h);
    // The annotation is made here and never added to the document, so it has no object number to
    // refer to. The constructor takes it all the same; the failure comes only when the action is
    // written.
    const HideAction direct(
        core, {Annotation::Create(core, core->m_Pages[0], ADP::Dictionary_AnnotationPtr(new ADP::Dictionary_Annotation()))},
        {}, {}, true);
    EXPECT_EQ(Failure([&] { direct.MakeADPObject(); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_EQ(Failure([&] { HideAction(core, {}, {}, {L""}, true); }).first, CodeOf(ERR_WRONG_PARAM));

    // The form's fields are walked for a merged widget too: a damaged tree
    // fails the target whatever its kind.
    const Core::Ptr damaged = Build(
        {
            "<< /S /Hide /T 8 0 R >>",                                                  // 6
            "<< /T (a) /Kids [9 0 R] >>",                                               // 7
            "<< /Type /Annot /Subtype /Widget /FT /Tx /T (w) /Rect [0 0 1 1] >>",       // 8
            "<< /T (b) /Parent 7 0 R /Kids [7 0 R] >>",                                 // 9
        },
        "/AcroForm << /Fields [7 0 R 8 0 R] >> ", "/Annots [8 0 R] ");
    // Object 9 lists its own ancestor 7 as a kid, so the walk 7, 9, 7 would never end. The target,
    // object 8, is an intact root of its own, yet the loop beside it fails the action.
    EXPECT_EQ(Failure([&] { HideAction(Action6(damaged), damaged); }).first, CodeOf(ERR_PDF_STRUCTURE));
}

TEST_F(DalActionKindsTest, NamedURIAndRenditionValues)
{
    const Core::Ptr core = Build({
        "<< /S /Named >>",                                                                     // 6
        "<< /S /URI /URI (http://example.org/\xc3\xa9) >>",                                    // 7
        "<< /S /Rendition /OP 5 >>",                                                           // 8
        "<< /S /Rendition /OP 4 /R << /S /MR /SP << /MH << /W 1 >> >> >> >>",                  // 9
        "<< /S /JavaScript /JS (1) >>",                                                        // 10
    });
    const NamedAction named(Action6(core), core);
    // Reading is more lenient than making: an action from a file without /N has an empty name,
    // while a new action with an empty name is refused.
    EXPECT_EQ(named.GetName(), "");
    EXPECT_EQ(Failure([&] { NamedAction(core, ""); }).first, CodeOf(ERR_WRONG_PARAM));
    // The name need not be one of the standard ones and is written unchanged.
    EXPECT_EQ(NamedAction(core, "Custom").MakeADPObject()->named.n, "Custom");

    // Bytes above 127 stay the URI and are written back.
    const URIAction uri(Handle<ADP::Dictionary_Action>(core, 7), core);
    EXPECT_EQ(ADP::ASCIIConvert(uri.GetURI()), "http://example.org/\xc3\xa9");
    EXPECT_EQ(ADP::ASCIIConvert(uri.MakeADPObject()->uri.uri), "http://example.org/\xc3\xa9");

    const auto failure = Failure([&] { RenditionAction(Handle<ADP::Dictionary_Action>(core, 8), core); });
    EXPECT_EQ(failure.first, CodeOf(ERR_PDF_STRUCTURE));
    // The failure carries the operation number as text, so a message can say which value the file
    // held.
    EXPECT_EQ(failure.second, std::vector<std::wstring>{L"5"});
    const RenditionAction rendition(Handle<ADP::Dictionary_Action>(core, 9), core);
    // Operation 4 is accepted and 5, in the object before it, is not, so the pair marks the upper
    // end of the range.
    EXPECT_EQ(rendition.GetOperation(), RenditionAction::PlayOrResume);
    const auto media = boost::dynamic_pointer_cast<MediaRendition>(rendition.GetRendition());
    ASSERT_TRUE(media);
    EXPECT_EQ(media->GetBestEffortWindowType(), MediaRendition::Floating);

    const ADP::Dictionary_ActionPtr script = Handle<ADP::Dictionary_Action>(core, 10);
    // OtherAction has its own comparison, under which two carriers of the same dictionary are
    // equal. The operator of Action is not virtual, so the type of the reference decides: seen as
    // an Action below, the carrier differs even from itself.
    EXPECT_TRUE(OtherAction(script, core) == OtherAction(script, core));
    const OtherAction carried(script, core);
    const Action& asAction = carried;
    EXPECT_FALSE(asAction == asAction);
    // Without the Carry tag an OtherAction refuses a kind that has a class of its own, here Named.
    // Create passes the tag when it has to carry such an action after its class refused it.
    EXPECT_EQ(Failure([&] { OtherAction(Action6(core), core); }).first, CodeOf(ERR_INCONSISTENCY));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
