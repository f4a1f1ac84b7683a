// The open action and the named destinations through the facade, on
// Ghostscript's files: every view as open action, the other forms of the
// entry, names edited in the store that holds them, links that keep or
// lose their target, incremental and full saves as qpdf and pdfinfo read
// them, and refusals that leave the document as it was.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/GoToAction.h"
#include "Folvex/DAL/Document/CatalogTesting.h"
#include "Folvex/DAL/Document/Document.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::Json;
using COS::Testing::PdfBuilder;
using COS::Testing::Wide;
using Testing::CodeOf;
using Testing::Failure;
using Testing::QpdfCatalog;
using Testing::HaveTool;
using Testing::RunCommand;

// Marks a coordinate the view leaves open. The first row below passes it for the left edge and the
// zoom, and expects null in both places of the written array.
const double NOT_SET = ADP::Destination::NOT_SET;

// Supplies the source file, the opening and the saving that the tests share. Temporary paths and
// byte access come from the base class, and each test opens its own documents.
class DocumentOpenActionTest : public Testing::ActionsTest
{
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        // GTEST_SKIP returns from SetUp at the first tool that is missing, and the test body then
        // does not run. Used in a helper further down, it would leave only that helper.
        for (const char* tool : {"gs", "qpdf", "pdfinfo"})
            if (!HaveTool(tool))
                GTEST_SKIP() << "needs " << tool;
    }

    // The tests also save in place through the document returned here, so the file has to be
    // opened in a way that lets Save write back to it.
    static Document::Ptr Open(const std::string& path)
    {
        return boost::make_shared<Document>(boost::make_shared<IO::File>(Wide(path), false, false),
                                            COS::SecurityHandler::Ptr(), Testing::StandardOptions(), nullptr);
    }

    // Three US Letter pages from Ghostscript; empty when gs fails.
    std::string MakeThreePages(const std::string& name)
    {
        const std::string ps = Path(name + ".ps");
        // The loop pushes 1, 2 and 3 in turn, binds each to n and ends every round with showpage,
        // so the pages read "Page 1" to "Page 3". The tests rely on there being exactly three.
        WriteBytes(ps, "%!PS\n/Helvetica findfont 24 scalefont setfont\n"
                       "1 1 3 { /n exch def 72 700 moveto (Page ) show n 3 string cvs show showpage } for\n");
        const std::string pdf = Path(name);
        // Failure is reported as an empty string because ASSERT macros work only in functions
        // returning void. Each caller asserts on the result before opening the file.
        if (!RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + pdf + "' '" + ps +
                        "' >/dev/null 2>&1"))
            return std::string();
        return pdf;
    }

    // Saves in place (an appended update) and in full into another file;
    // both files.
    std::vector<std::string> SaveBoth(Document& document, const std::string& path, const std::string& full)
    {
        // Read before Save, which changes this same file. The old bytes must then be a prefix of
        // the new file, so a rewrite or a shorter file fails the comparison.
        const std::string before = ReadBytes(path);
        document.Save(nullptr);
        EXPECT_EQ(ReadBytes(path).compare(0, before.size(), before), 0) << "an update is appended";
        // Written after the update from the same open document, so the full copy must hold the
        // edits even though they have already been saved once.
        document.SaveTo(Wide(Path(full)), nullptr);
        // The order matters to callers that index the result: element 0 is the updated file,
        // element 1 the full copy.
        return {path, Path(full)};
    }
};

// Runs one row for each way of showing a page, and checks the result twice for both kinds of save:
// as qpdf prints the array, and as the facade reads it back.
TEST_F(DocumentOpenActionTest, EveryViewOfAPageIsWrittenAsTheOpenAction)
{
    const std::string source = MakeThreePages("source.pdf");
    ASSERT_FALSE(source.empty());
    // A function and not a finished destination, because a destination is made from a page and
    // each row opens a document of its own.
    typedef std::function<Destination::Ptr(const Page::Ptr&)> Make;
    struct Row
    {
        // The type expected when the saved file is read back.
        ADP::Destination::Type type;
        Make make;
        // The expected array as text, without its first element, the page reference, which is
        // compared separately.
        const char* written;
    };
    const std::vector<Row> rows{
        {ADP::Destination::XYZ,
         [](const Page::Ptr& p) {
             return boost::make_shared<Destination>(p, NOT_SET, 700, NOT_SET);
         },
         "/XYZ null 700 null"},
        {ADP::Destination::XYZ,
         [](const Page::Ptr& p) {
             return boost::make_shared<Destination>(p, 10, 20, 1.5);
         },
         "/XYZ 10 20 1.5"},
        {ADP::Destination::Fit,
         [](const Page::Ptr& p) { return boost::make_shared<Destination>(p, false); },
         "/Fit"},
        {ADP::Destination::FitB,
         [](const Page::Ptr& p) { return boost::make_shared<Destination>(p, true); },
         "/FitB"},
        {ADP::Destination::FitH,
         [](const Page::Ptr& p) {
             // With one coordinate, the first flag chooses between a horizontal and a vertical fit
             // and the second chooses the bounding box variant: true, false gives /FitH, false,
             // false gives /FitV, true, true gives /FitBH and false, true gives /FitBV.
             return boost::make_shared<Destination>(p, 500.0, true, false);
         },
         "/FitH 500"},
        {ADP::Destination::FitV,
         [](const Page::Ptr& p) {
             return boost::make_shared<Destination>(p, 72.0, false, false);
         },
         "/FitV 72"},
        {ADP::Destination::FitBH,
         [](const Page::Ptr& p) {
             return boost::make_shared<Destination>(p, 400.0, true, true);
         },
         "/FitBH 400"},
        {ADP::Destination::FitBV,
         [](const Page::Ptr& p) {
             return boost::make_shared<Destination>(p, 36.0, false, true);
         },
         "/FitBV 36"},
        {ADP::Destination::FitR,
         [](const Page::Ptr& p) {
             // Four numbers are the left, bottom, right and top edges in the order they are
             // written, not a corner with a width and height.
             return boost::make_shared<Destination>(p, 10.0, 20.0, 300.0, 400.0);
         },
         "/FitR 10 20 300 400"},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.written);
        const std::string path = Path("open" + std::to_string(++index) + ".pdf");
        // A fresh copy for each row, since SaveBoth changes the file in place. On a shared file
        // the second row would already find an open action and fail the check that there is none.
        boost::filesystem::copy_file(source, path);
        // Declared outside the block so that the paths outlive the document, which is released
        // before the saved files are read.
        std::vector<std::string> saved;
        {
            const Document::Ptr document = Open(path);
            EXPECT_FALSE(document->GetOpenAction().first || document->GetOpenAction().second);
            document->SetOpenAction(row.make(document->GetPage(3)));
            EXPECT_TRUE(document->IsModified());
            saved = SaveBoth(*document, path, "open" + std::to_string(index) + "-full.pdf");
        }
        for (const std::string& file : saved) {
            Testing::ExpectQpdfClean(file);
            const QpdfCatalog qpdf(file);
            const Json open = qpdf.Get(qpdf.catalog, "/OpenAction");
            // Asserted, not just expected, because the next line reads the first item and would
            // have none to read if the entry were missing or of another kind.
            ASSERT_EQ(open.kind, Json::Array) << file;
            EXPECT_EQ(open.items[0].text, qpdf.PageReference(3)) << file;
            EXPECT_EQ(Testing::ViewText(open), row.written) << file;

            const Document::Ptr reopened = Open(file);
            const Document::DestinationOrAction read = reopened->GetOpenAction();
            ASSERT_TRUE(read.first);
            EXPECT_FALSE(read.second);
            EXPECT_TRUE(read.first->IsExplicit());
            EXPECT_FALSE(read.first->IsRemote());
            EXPECT_EQ(read.first->GetType(), row.type);
            EXPECT_EQ(read.first->GetPageNo(), 3u);
        }
    }
}

TEST_F(DocumentOpenActionTest, EachFormReplacesTheOtherAndRemovalLeavesNoEntry)
{
    const std::string path = MakeThreePages("forms.pdf");
    ASSERT_FALSE(path.empty());
    const Document::Ptr document = Open(path);
    const Core::Ptr core = document->GetCore();

    // Removing what is not there touches nothing.
    document->SetOpenAction(Destination::Ptr());
    // Both overloads take a null pointer as a request to remove, so the argument has to be typed
    // to choose one. With no form held, removal returns before the catalog is flagged.
    document->SetOpenAction(Action::Ptr());
    EXPECT_FALSE(document->IsModified());

    // The last flag chooses the form: true stores a name object, read back with GetName, and false
    // a byte string, read back with GetString.
    document->SetOpenAction(boost::make_shared<Destination>(core, false, "alpha", true));
    EXPECT_EQ(document->GetOpenAction().first->GetName(), "alpha");
    EXPECT_FALSE(core->m_Catalog->openAction.name.IsEmpty());
    document->SetOpenAction(boost::make_shared<Destination>(core, false, "beta", false));
    EXPECT_EQ(document->GetOpenAction().first->GetString(), "beta");
    // The five forms are separate members and a name is looked at before a string, so a leftover
    // "alpha" would hide "beta" from GetOpenAction.
    EXPECT_TRUE(core->m_Catalog->openAction.name.IsEmpty());

    // An action replaces the destination, and the reverse.
    const Destination::Ptr second = boost::make_shared<Destination>(document->GetPage(2), true);
    document->SetOpenAction(Action::Ptr(new GoToAction(core, second)));
    Document::DestinationOrAction read = document->GetOpenAction();
    ASSERT_TRUE(read.second);
    EXPECT_FALSE(read.first);
    EXPECT_EQ(read.second->GetType(), ADP::Dictionary_Action::S::GoTo);
    // GetOpenAction tries the destination forms before the action, so a string left behind here
    // would be returned in place of the new action.
    EXPECT_TRUE(core->m_Catalog->openAction.byteString.IsEmpty());
    document->Save(nullptr);
    Testing::ExpectQpdfClean(path);
    {
        const QpdfCatalog qpdf(path);
        const Json open = qpdf.Get(qpdf.catalog, "/OpenAction");
        ASSERT_EQ(open.kind, Json::Object);
        EXPECT_EQ(open.Get("/S")->text, "/GoTo");
        EXPECT_EQ(Testing::ViewText(*open.Get("/D")), "/FitB");
        EXPECT_EQ(open.Get("/D")->items[0].text, qpdf.PageReference(2));
    }
    const Document::Ptr reopened = Open(path);
    read = reopened->GetOpenAction();
    ASSERT_TRUE(read.second);
    // The cast is to a reference, so an action of another class throws and fails the test instead
    // of giving a null pointer to follow.
    EXPECT_EQ(dynamic_cast<const GoToAction&>(*read.second).GetDestination()->GetPageNo(), 2u);

    // Replaces an action that came from the file, not one set in memory, and the removal after it
    // then has to clear the string form.
    reopened->SetOpenAction(boost::make_shared<Destination>(reopened->GetCore(), false, "gamma", false));
    EXPECT_TRUE(reopened->GetCore()->m_Catalog->openAction.action.IsEmpty());
    reopened->SetOpenAction(Destination::Ptr());
    EXPECT_FALSE(reopened->GetOpenAction().first || reopened->GetOpenAction().second);
    reopened->Save(nullptr);
    Testing::ExpectQpdfClean(path);
    const QpdfCatalog qpdf(path);
    // An appended update leaves the older catalog in the file, so this shows that the newest one
    // carries no entry at all, not merely an empty one.
    EXPECT_EQ(qpdf.catalog.Get("/OpenAction"), nullptr);
}

TEST_F(DocumentOpenActionTest, ARefusedOpenActionChangesNothing)
{
    const std::string path = MakeThreePages("refused.pdf");
    ASSERT_FALSE(path.empty());
    {
        // Stored and saved through a separate document, so that the one under test starts
        // unmodified and has a value that a refused call could damage.
        const Document::Ptr document = Open(path);
        document->SetOpenAction(boost::make_shared<Destination>(document->GetCore(), false, "kept", true));
        document->Save(nullptr);
    }
    const Document::Ptr document = Open(path);
    const Core::Ptr core = document->GetCore();
    // One remote destination by page number and one by name. SetOpenAction refuses both on the
    // remote flag, before it looks at the form.
    const std::vector<Destination::Ptr> remote{
        boost::make_shared<Destination>(core, true, 2, false),
        boost::make_shared<Destination>(core, true, "elsewhere", true),
    };
    for (const Destination::Ptr& destination : remote) {
        EXPECT_EQ(Failure([&] { document->SetOpenAction(destination); }).first, CodeOf(ERR_WRONG_PARAM));
        EXPECT_FALSE(document->IsModified());
        // The catalog has its own flag beside the document's. Both stay clear because the refusal
        // is thrown before MarkModified is reached.
        EXPECT_FALSE(core->m_Catalog.IsModified());
        EXPECT_EQ(document->GetOpenAction().first->GetName(), "kept");
    }
    const std::string before = ReadBytes(path);
    // With nothing modified, Save must not even append an empty update, hence the comparison of
    // the whole file.
    document->Save(nullptr);
    EXPECT_EQ(ReadBytes(path), before);
}

// Without a catalog, the open action and every named-destination member
// fail alike, before looking at their arguments.
TEST_F(DocumentOpenActionTest, WithoutACatalogEveryMemberIsInconsistent)
{
    Document document(Testing::StandardOptions());
    const Core::Ptr core = document.GetCore();
    const Destination::Ptr destination = boost::make_shared<Destination>(document.GetPage(1), true);
    // Has to be a copy of the handle. A reference would be emptied with the member on the next
    // line, and there would be nothing to put back at the end.
    const ADP::Dictionary_CatalogPtr catalog = core->m_Catalog;
    core->m_Catalog = ADP::Dictionary_CatalogPtr();
    // The empty name is the telling case: GetNamedDest would answer it with ERR_WRONG_PARAM, but
    // the catalog is checked first, so it fails like the rest.
    const std::vector<std::function<void()>> calls{
        [&] { document.GetOpenAction(); },
        [&] { document.GetNamedDestsNames(); },
        [&] { document.GetNamedDest("a"); },
        [&] { document.GetNamedDest(""); },
        [&] { document.SetNamedDest("a", destination); },
        [&] { document.SetNamedDest("a", Action::Ptr()); },
        [&] { document.GetNamedDests(); },
        [&] { document.SetNamedDests(Document::NamedDestinations()); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(Failure(calls[i]), std::make_pair(CodeOf(ERR_INCONSISTENCY), std::vector<std::wstring>())) << i;
    core->m_Catalog = catalog;
}

// Edits names held in both stores, then compares the saved files in three ways: the list pdfinfo
// gives, the raw dictionary and links from qpdf, and the facade on a reopened document.
TEST_F(DocumentOpenActionTest, NamedDestinationsAreEditedWhereTheyLiveAndLinksFollow)
{
    const std::string path = MakeNavigationFile();
    if (path.empty())
        GTEST_SKIP() << "needs gs, qpdf and fix-qdf";
    std::vector<std::string> saved;
    {
        const Document::Ptr document = Open(path);
        const Core::Ptr core = document->GetCore();
        // The set merges the names of both stores. The extra parentheses keep the commas inside
        // the braces from splitting the macro's arguments.
        EXPECT_EQ(document->GetNamedDestsNames(), (std::set<std::string>{"alpha", "beta", "gamma", "viaAction"}));
        // A name of the tree is found as well as one of the dictionary.
        const Document::DestinationOrAction alpha = document->GetNamedDest("alpha");
        ASSERT_TRUE(alpha.first);
        EXPECT_EQ(alpha.first->GetPageNo(), 2u);
        EXPECT_EQ(alpha.first->GetType(), ADP::Destination::XYZ);
        const Document::DestinationOrAction via = document->GetNamedDest("viaAction");
        ASSERT_TRUE(via.second);
        EXPECT_EQ(via.second->GetType(), ADP::Dictionary_Action::S::GoTo);

        // Covers each kind of edit: a replaced entry, one removed by a null pointer, a new
        // destination and a new go-to action. The action's target is explicit, as Storable
        // requires.
        document->SetNamedDest("gamma", boost::make_shared<Destination>(document->GetPage(1), false));
        document->SetNamedDest("beta", Destination::Ptr());
        document->SetNamedDest("epsilon", boost::make_shared<Destination>(document->GetPage(2),
                                                                           10.0, 20.0, 300.0, 400.0));
        const Destination::Ptr third = boost::make_shared<Destination>(document->GetPage(3), 500.0,
                                                                       true, false);
        document->SetNamedDest("delta", Action::Ptr(new GoToAction(core, third)));
        // Names just written are found again.
        EXPECT_EQ(document->GetNamedDest("epsilon").first->GetType(), ADP::Destination::FitR);
        // An action stays an action in the store. It is not reduced to the destination it leads
        // to, so it comes back in the second half of the pair.
        EXPECT_EQ(document->GetNamedDest("delta").second->GetType(), ADP::Dictionary_Action::S::GoTo);
        // The lookup misses in the dictionary, is repeated in the tree and misses there as well.
        // The error of that second lookup is the one that reaches the caller.
        EXPECT_EQ(Failure([&] { document->GetNamedDest("beta"); }).first, CodeOf(ERR_OBJECT_NOT_FOUND));
        saved = SaveBoth(*document, path, "nav-full.pdf");
    }
    for (const std::string& file : saved) {
        SCOPED_TRACE(file);
        Testing::ExpectQpdfClean(file);
        // pdfinfo follows the go-to actions too.
        const std::map<std::string, std::pair<unsigned, std::string>> expected{
            {"alpha", {2, "XYZ"}},   {"delta", {3, "FitH"}},     {"epsilon", {2, "FitR"}},
            {"gamma", {1, "Fit"}}, {"viaAction", {1, "FitB"}}};
        const auto listed = Testing::PdfinfoDests(file);
        EXPECT_EQ(listed, expected);

        // The name object's entry stays in the dictionary that holds it.
        const QpdfCatalog qpdf(file);
        const Json dests = qpdf.Get(qpdf.catalog, "/Dests");
        EXPECT_NE(dests.Get("/gamma"), nullptr);
        EXPECT_EQ(dests.Get("/beta"), nullptr);

        // The link to gamma follows it to page 1; the one to beta has lost
        // its target.
        EXPECT_EQ(qpdf.LinkTargets(), (std::multiset<std::string>{"/gamma", "u:beta"}));
        const Document::Ptr reopened = Open(file);
        const Core::Ptr core = reopened->GetCore();
        EXPECT_EQ(Destination(core, false, "gamma", true).GetPageNo(), 1u);
        EXPECT_EQ(Failure([&] { Destination(core, false, "beta", false).GetNamedDestination(); }).first,
                  CodeOf(ERR_OBJECT_NOT_FOUND));

        const Document::NamedDestinations all = reopened->GetNamedDests();
        std::set<std::string> names;
        for (const auto& entry : all) {
            names.insert(entry.first);
            // Negation turns each pointer into a bool, so the two differ only if exactly one half
            // of the pair is set.
            EXPECT_NE(!entry.second.first, !entry.second.second) << entry.first;
        }
        EXPECT_EQ(names, (std::set<std::string>{"alpha", "delta", "epsilon", "gamma", "viaAction"}));
        ASSERT_TRUE(all.at("delta").second);
        EXPECT_EQ(dynamic_cast<const GoToAction&>(*all.at("delta").second).GetDestination()->GetPageNo(), 3u);
    }

    // Replacing all of them.
    const Document::Ptr document = Open(saved[1]);
    // The map replaces the whole collection instead of being merged into it, so the five names
    // saved before must be gone and one remains.
    Document::NamedDestinations all;
    all["only"].first = boost::make_shared<Destination>(document->GetPage(3), true);
    document->SetNamedDests(all);
    EXPECT_EQ(document->GetNamedDestsNames(), std::set<std::string>{"only"});
    document->Save(nullptr);
    Testing::ExpectQpdfClean(saved[1]);
    const std::map<std::string, std::pair<unsigned, std::string>> only{{"only", {3, "FitB"}}};
    EXPECT_EQ(Testing::PdfinfoDests(saved[1]), only);
}

TEST_F(DocumentOpenActionTest, RefusedNamedDestinationsLeaveTheStoresAlone)
{
    const std::string path = MakeThreePages("names.pdf");
    ASSERT_FALSE(path.empty());
    const Document::Ptr document = Open(path);
    const Core::Ptr core = document->GetCore();
    const Destination::Ptr first = boost::make_shared<Destination>(document->GetPage(1), false);
    // Stored and saved first, so that the rows below start from an unmodified document and from a
    // known list of one name.
    document->SetNamedDest("first", first);
    document->Save(nullptr);
    ASSERT_FALSE(document->IsModified());

    // Built directly as a typed object to get a valid action that is not a go-to, which Storable
    // must turn down.
    ADP::Dictionary_ActionPtr uri(new ADP::Dictionary_Action());
    uri->s = ADP::Dictionary_Action::S::URI;
    uri->uri.uri = ADP::ASCIIConvert("http://example.org/");
    const Action::Ptr web = Action::Create(uri, core);
    const Destination::Ptr named = boost::make_shared<Destination>(core, false, "first", true);
    const Destination::Ptr remote = boost::make_shared<Destination>(core, true, 1, false);

    struct Row
    {
        const char* what;
        std::function<void()> call;
        ErrorCode code;
        // The strings carried by the error. They hold the refused name, so that a caller who
        // passes a whole map learns which entry was at fault.
        std::vector<std::wstring> data;
    };
    Document::NamedDestinations withEmpty;
    withEmpty["fine"].first = first;
    // Indexing alone inserts the entry with both halves null. The map is sorted, so "fine" is
    // converted before "hollow" fails, yet it is not stored, because the core is called only after
    // the whole loop.
    withEmpty["hollow"];
    Document::NamedDestinations withoutName;
    withoutName[""].first = first;
    // The rows with an empty name expect no data, since the name is checked before the value: the
    // second one also passes an unusable action, but is refused for its name. The go-to by name is
    // refused because its target is not explicit.
    const std::vector<Row> rows{
        {"empty name", [&] { document->SetNamedDest("", first); }, ERR_WRONG_PARAM, {}},
        {"empty name, action", [&] { document->SetNamedDest("", web); }, ERR_WRONG_PARAM, {}},
        {"named", [&] { document->SetNamedDest("x", named); }, ERR_WRONG_PARAM, {L"x"}},
        {"remote", [&] { document->SetNamedDest("x", remote); }, ERR_WRONG_PARAM, {L"x"}},
        {"not a go-to", [&] { document->SetNamedDest("x", web); }, ERR_WRONG_PARAM, {L"x"}},
        {"go-to by name",
         [&] { document->SetNamedDest("x", Action::Ptr(new GoToAction(core, named))); },
         ERR_WRONG_PARAM,
         {L"x"}},
        {"entry of neither", [&] { document->SetNamedDests(withEmpty); }, ERR_WRONG_PARAM, {L"hollow"}},
        {"map without name", [&] { document->SetNamedDests(withoutName); }, ERR_WRONG_PARAM, {}},
        {"lookup without name", [&] { document->GetNamedDest(""); }, ERR_WRONG_PARAM, {}},
    };
    // All rows run on the same document, so a change let through by one of them would also show in
    // the checks of those after it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto failure = Failure(row.call);
        EXPECT_EQ(failure.first, CodeOf(row.code));
        EXPECT_EQ(failure.second, row.data);
        EXPECT_FALSE(document->IsModified());
        EXPECT_EQ(document->GetNamedDestsNames(), std::set<std::string>{"first"});
    }
}

TEST_F(DocumentOpenActionTest, ANamedDestinationThatIsNoGoToIsRefusedWhenRead)
{
    PdfBuilder pdf;
    // The file is written by hand because the facade itself refuses to store such an entry. Object
    // 3 is the first page, so "page" resolves to page 1.
    AddThreePages(pdf, "/Dests << /web << /S /URI /URI (http://example.org/) >> /page [3 0 R /Fit] >> ");
    const std::string path = Path("web.pdf");
    pdf.StartXRef(pdf.Table("/Size 6 /Root 1 0 R"));
    WriteBytes(path, pdf.bytes);
    const Document::Ptr document = Open(path);
    // Listing names does not convert the entries, so "web" is listed although reading it fails.
    EXPECT_EQ(document->GetNamedDestsNames(), (std::set<std::string>{"page", "web"}));
    EXPECT_EQ(document->GetNamedDest("page").first->GetPageNo(), 1u);
    EXPECT_EQ(Failure([&] { document->GetNamedDest("web"); }).first, CodeOf(ERR_PDF_STRUCTURE));
    // Every entry is converted on the way out, so a single unusable one makes the whole call
    // throw, and the valid "page" is not returned either.
    EXPECT_EQ(Failure([&] { document->GetNamedDests(); }).first, CodeOf(ERR_PDF_STRUCTURE));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
