// The document core over real files: the page list against qpdf's view,
// damaged page trees, saving in place and into another stream, the
// modification test, the page-list history in step with the typed store,
// and the document lock.
#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Progress.h"
#include "Folvex/ADP/Document/Dictionary_DocumentInformation.h"
#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Core/CoreTesting.h"
#include "Folvex/DAL/Core/FailureTesting.h"
#include "Folvex/DAL/Core/InheritedAttributes.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::Json;
using COS::Testing::JsonParser;
using COS::Testing::PdfBuilder;
using COS::Testing::RunCommand;

using Testing::CodeOf;
using Testing::Failure;

// "n g R" of every page, in the order qpdf gives them.
std::vector<std::string> QpdfPageOrder(const std::string& path)
{
    const std::string text = CommandOutput("qpdf --json --json-key=pages '" + path + "' 2>/dev/null");
    const Json json = JsonParser(text).Parse();
    std::vector<std::string> order;
    if (const Json* pages = json.Get("pages"))
        for (const Json& page : pages->items)
            if (const Json* object = page.Get("object"))
                order.push_back(object->text);
    return order;
}

std::vector<std::string> OurPageOrder(const Core& core)
{
    std::vector<std::string> order;
    for (const ADP::Dictionary_PagePtr& page : core.m_Pages) {
        const COS::ObjID id = page.GetObjID();
        order.push_back(std::to_string(id.number) + " " + std::to_string(id.generation) + " R");
    }
    return order;
}

// The objects the handles refer to, compared by identity.
std::vector<const ADP::Memory::SwapableRef*> Refs(const Core::PagesADP& pages)
{
    std::vector<const ADP::Memory::SwapableRef*> refs;
    for (const ADP::Dictionary_PagePtr& page : pages)
        refs.push_back(page.GetRef());
    return refs;
}

// The pages of a walk and the first record of the failure that ended it
// (empty when the tree ended).
struct Walked
{
    Core::PagesADP pages;
    std::pair<std::string, std::vector<std::wstring>> failure;
};

std::pair<std::string, std::vector<std::wstring>> FirstRecord(const Bastra::Errors& errors)
{
    if (errors.empty())
        return {};
    return {errors.front().code, std::vector<std::wstring>(errors.front().data.begin(), errors.front().data.end())};
}

// The walk of the whole tree in one go.
Walked WholeWalk(const Core& core)
{
    Walked walked;
    Bastra::ProgressReporter reporter(nullptr, 0, 0);
    walked.failure =
        FirstRecord(Bastra::CaughtErrors([&] { CollectPages(core.m_Catalog->pages, walked.pages, reporter); }));
    return walked;
}

// The list asked for one more page at a time, until it has no more.
Walked OneByOne(const PageList& list)
{
    Walked walked;
    for (std::size_t at = 0;; ++at) {
        bool has = false;
        walked.failure = FirstRecord(Bastra::CaughtErrors([&] { has = list.Has(at); }));
        if (!walked.failure.first.empty() || !has)
            return walked;
        walked.pages.push_back(list[at]);
    }
}

class DocumentCoreTest : public Testing::CoreTest
{
protected:
    // A three-page file from Ghostscript, rewritten by qpdf with the given
    // object-stream mode; empty when a tool fails.
    std::string MakeFile(const std::string& name, const std::string& objectStreams = "preserve")
    {
        const std::string made = MakeGhostscriptFile(name + ".gs.pdf");
        if (made.empty())
            return made;
        const std::string path = Path(name);
        if (!RunCommand("qpdf --object-streams=" + objectStreams + " '" + made + "' '" + path + "' 2>/dev/null"))
            return std::string();
        return path;
    }

    // A hand-made file: catalog 1, root node 2 with the given body, and
    // the extra objects.
    std::string MakeTree(const std::string& name, const std::string& root,
                         const std::vector<std::pair<COS::ObjNo, std::string>>& objects)
    {
        PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, root);
        for (const auto& object : objects)
            pdf.Add(object.first, object.second);
        pdf.StartXRef(pdf.Table("/Size " + std::to_string(objects.size() + 3) + " /Root 1 0 R"));
        const std::string path = Path(name);
        WriteBytes(path, pdf.bytes);
        return path;
    }

    static std::string Page(COS::ObjNo parent)
    {
        return "<< /Type /Page /Parent " + std::to_string(parent) + " 0 R /MediaBox [0 0 200 200] >>";
    }
};

TEST_F(DocumentCoreTest, PagesAreListedInTheOrderQpdfShows)
{
    if (!HaveTool("gs") || !HaveTool("qpdf"))
        GTEST_SKIP() << "needs gs and qpdf";
    // Flat trees from Ghostscript with and without object streams, a tree
    // qpdf reorders, and a nested tree whose first kid is a node.
    std::vector<std::string> files;
    for (const char* streams : {"disable", "generate"})
        files.push_back(MakeFile(std::string("flat-") + streams + ".pdf", streams));
    const std::string reordered = Path("reordered.pdf");
    ASSERT_TRUE(RunCommand("qpdf --empty --pages '" + files[0] + "' 3,1,2 -- '" + reordered + "' 2>/dev/null"));
    files.push_back(reordered);
    files.push_back(MakeTree("nested.pdf", "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 3 >>",
                             {{3, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 4 0 R] /Count 2 >>"},
                              {4, Page(3)},
                              {5, Page(3)},
                              {6, Page(2)}}));
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        ASSERT_FALSE(path.empty());
        const std::vector<std::string> expected = QpdfPageOrder(path);
        ASSERT_EQ(expected.size(), 3u);
        const Core::Ptr core = OpenCore(path);
        // Opening reads no page, not even the root of the tree; the first
        // access walks it whole.
        EXPECT_FALSE(core->m_Pages.IsCollected());
        EXPECT_FALSE(core->m_Catalog->pages.IsLoaded());
        EXPECT_EQ(OurPageOrder(*core), expected);
        EXPECT_TRUE(core->m_Pages.IsCollected());
        EXPECT_FALSE(core->m_Catalog.IsEmpty());
    }
}

// Page trees a damaged or hostile file may hold: each lists the pages it
// really has, walked by what its nodes hold as other readers walk it, and
// leaves out what is no part of it (a node met again, a kid that is no node
// or page) with a warning that names the node, at every walk alike. The
// document itself opens: opening reads no page.
TEST_F(DocumentCoreTest, DamagedPageTreesListTheirPagesWithWarnings)
{
    struct Row
    {
        const char* name;
        std::string root;
        std::vector<std::pair<COS::ObjNo, std::string>> objects;
        std::size_t pages;
        // The number of each node a warning names, in order.
        std::vector<std::wstring> leftOut;
    };
    const std::vector<Row> rows = {
        {"empty kids", "<< /Type /Pages /Kids [] /Count 0 >>", {}, 0, {}},
        {"huge count", "<< /Type /Pages /Kids [3 0 R] /Count 2147483647 >>", {{3, Page(2)}}, 1, {}},
        {"count too small", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 1 >>", {{3, Page(2)}, {4, Page(2)}}, 2, {}},
        {"cycle through a kid", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
         {{3, Page(2)}, {4, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 2 0 R] /Count 1 >>"}, {5, Page(4)}}, 2,
         {L"2"}},
        {"node that lists itself", "<< /Type /Pages /Kids [2 0 R] /Count 1 >>", {}, 0, {L"2"}},
        {"subtree listed twice", "<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 2 >>",
         {{3, "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Count 1 >>"}, {4, Page(3)}}, 1, {L"3"}},
        {"nested with an empty node", "<< /Type /Pages /Kids [3 0 R 4 0 R 7 0 R] /Count 3 >>",
         {{3, "<< /Type /Pages /Parent 2 0 R /Kids [] /Count 0 >>"},
          {4, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R] /Count 2 >>"},
          {5, Page(4)},
          {6, Page(4)},
          {7, Page(2)}},
         3, {}},
        {"kid that is no node or page", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
         {{3, Page(2)}, {4, "<< /Type /Pages /Parent 2 0 R /Kids [42 5 0 R] /Count 1 >>"},
          {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}},
         1, {L"4", L"4"}},
        {"node that cannot be read", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
         {{3, "<< /Type /Pages /Parent 2 0 R /Kids 7 /Count 1 >>"}, {4, Page(2)}}, 1, {L"3"}},
        // The tree is walked by /Kids whatever /Count holds.
        {"negative count at the root", "<< /Type /Pages /Kids [3 0 R] /Count -5 >>", {{3, Page(2)}}, 1, {}},
        {"nodes without a count or with a negative one", "<< /Type /Pages /Kids [3 0 R 4 0 R] >>",
         {{3, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R] >>"},
          {4, "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R] /Count -1 >>"},
          {5, Page(3)},
          {6, Page(4)}},
         2, {}},
        {"nodes and pages without a type", "<< /Kids [3 0 R 4 0 R] /Count 2 >>",
         {{3, "<< /Parent 2 0 R /Kids [5 0 R] /Count 1 >>"},
          {4, "<< /Parent 2 0 R /MediaBox [0 0 10 10] >>"},
          {5, "<< /Parent 3 0 R /Contents 6 0 R >>"},
          {6, "<< /Length 0 >>\nstream\n\nendstream"}},
         2, {}},
        // A /Type that names neither: told by what the dictionary holds, as
        // pdftoppm and mutool draw such pages.
        {"nodes and pages of another type", "<< /Type /Catalog /Kids [3 0 R 4 0 R] /Count 2 >>",
         {{3, "<< /Type /Foo /Parent 2 0 R /Kids [5 0 R] /Count 1 >>"},
          {4, "<< /Type /Bar /Parent 2 0 R /MediaBox [0 0 10 10] >>"},
          {5, "<< /Type /Pages /Parent 3 0 R /Contents 6 0 R >>"},
          {6, "<< /Length 0 >>\nstream\n\nendstream"}},
         2, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = MakeTree(std::string(row.name) + ".pdf", row.root, row.objects);
        // Asked for one page at a time, the list gives the pages the whole
        // walk gives, and warns alike.
        COS::Testing::WarningCollector warnings;
        const Core::Ptr stepwise = OpenCore(path);
        EXPECT_FALSE(stepwise->m_Pages.IsCollected());
        const Walked whole = WholeWalk(*stepwise);
        const std::size_t wholeWarnings = warnings.received.size();
        const Walked walked = OneByOne(stepwise->m_Pages);
        EXPECT_EQ(Refs(walked.pages), Refs(whole.pages));
        EXPECT_EQ(walked.failure, whole.failure);
        EXPECT_EQ(whole.failure.first, "");
        EXPECT_EQ(warnings.received.size(), 2 * wholeWarnings);
        warnings.Clear();
        const Core::Ptr core = OpenCore(path);
        EXPECT_EQ(core->m_Pages.size(), row.pages);
        EXPECT_TRUE(core->m_Pages.IsCollected());
        std::vector<std::wstring> leftOut;
        for (const Bastra::Errors& warning : warnings.received) {
            EXPECT_EQ(warning.back().code, CodeOf(ERR_PDF_STRUCTURE));
            leftOut.push_back(warning.back().data.empty() ? std::wstring() : warning.back().data.front());
        }
        EXPECT_EQ(leftOut, row.leftOut);
        if (row.leftOut.empty() && HaveTool("qpdf"))
            EXPECT_EQ(OurPageOrder(*core), QpdfPageOrder(path));
    }
    // A page below a node whose count was refused inherits through it.
    const std::string negative =
        MakeTree("negative.pdf", "<< /Type /Pages /Kids [3 0 R] /Count -5 /MediaBox [0 0 300 400] >>",
                 {{3, "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] >>"}, {4, "<< /Type /Page /Parent 3 0 R >>"}});
    const Core::Ptr core = OpenCore(negative);
    ASSERT_EQ(core->m_Pages.size(), 1u);
    const ADP::RectanglePtr box = DAL::GetInheritedElement_MediaBox(core->m_Pages[0]);
    ASSERT_FALSE(box.IsEmpty());
    EXPECT_EQ(box->ury.GetAsDouble(), 400);
}

// A catalog without a page tree fails the open: without /Pages (null, or a
// reference to nothing) the catalog cannot be read, and with a /Pages that
// is no node the open fails as an empty handle does.
TEST_F(DocumentCoreTest, ACatalogWithoutPagesFailsTheOpen)
{
    struct Row
    {
        const char* catalog;
        ErrorCode code;
    };
    for (const Row& row : {Row{"<< /Type /Catalog /Pages (none) >>", ERR_MM_GENERAL_FAILURE},
                           Row{"<< /Type /Catalog /Pages 5 >>", ERR_MM_GENERAL_FAILURE},
                           Row{"<< /Type /Catalog /Pages null >>", ERR_PDF_STRUCTURE},
                           Row{"<< /Type /Catalog /Pages 7 0 R >>", ERR_PDF_STRUCTURE},
                           Row{"<< /Type /Catalog >>", ERR_PDF_STRUCTURE}}) {
        SCOPED_TRACE(row.catalog);
        PdfBuilder pdf;
        pdf.Add(1, row.catalog);
        pdf.StartXRef(pdf.Table("/Size 2 /Root 1 0 R"));
        const std::string path = Path("no-pages.pdf");
        WriteBytes(path, pdf.bytes);
        EXPECT_EQ(Failure([&] { OpenCore(path); }).first, CodeOf(row.code));
    }
}

// A page asked for reads the nodes above the pages up to it and no other;
// the count reads them all.
TEST_F(DocumentCoreTest, APageAskedForReadsOnlyTheNodesUpToIt)
{
    // Three nodes of two pages each below the root.
    std::vector<std::pair<COS::ObjNo, std::string>> objects;
    for (COS::ObjNo node : {3, 6, 9}) {
        objects.push_back({node, "<< /Type /Pages /Parent 2 0 R /Kids [" + std::to_string(node + 1) + " 0 R " +
                                     std::to_string(node + 2) + " 0 R] /Count 2 >>"});
        objects.push_back({node + 1, Page(node)});
        objects.push_back({node + 2, Page(node)});
    }
    const std::string path = MakeTree("three-nodes.pdf", "<< /Type /Pages /Kids [3 0 R 6 0 R 9 0 R] /Count 6 >>",
                                      objects);
    struct Row
    {
        const char* name;
        std::function<void(const PageList&)> access;
        std::size_t nodes;     // read by the walk
        std::size_t collected; // pages in the list then
        bool whole;            // whether the walk knows it is over
    };
    const std::vector<Row> rows = {
        {"nothing", [](const PageList&) {}, 0, 0, false},
        {"first page", [](const PageList& list) { static_cast<void>(list.front()); }, 2, 1, false},
        {"any page at all", [](const PageList& list) { EXPECT_FALSE(list.empty()); }, 2, 1, false},
        {"second page", [](const PageList& list) { static_cast<void>(list[1]); }, 2, 2, false},
        {"third page", [](const PageList& list) { EXPECT_TRUE(list.Has(2)); }, 3, 3, false},
        {"sixth page", [](const PageList& list) { static_cast<void>(list.at(5)); }, 4, 6, false},
        {"the count", [](const PageList& list) { EXPECT_EQ(list.size(), 6u); }, 4, 6, true},
        {"a seventh page", [](const PageList& list) { EXPECT_FALSE(list.Has(6)); }, 4, 6, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Core::Ptr core = OpenCore(path);
        row.access(core->m_Pages);
        EXPECT_EQ(core->m_Pages.NodesRead(), row.nodes);
        EXPECT_EQ(core->m_Pages.CollectedSoFar(), row.collected);
        EXPECT_EQ(core->m_Pages.IsCollected(), row.whole);
        // Later pages come as the whole walk gives them.
        EXPECT_EQ(Refs(OneByOne(core->m_Pages).pages), Refs(WholeWalk(*core).pages));
    }
}

TEST_F(DocumentCoreTest, ATreeDeeperThanTheLimitIsWalkedToTheLimit)
{
    // A chain of nodes nested below the walk's depth limit, one page at
    // the bottom.
    const std::size_t depth = ADP::MaxPageTreeDepth + 5;
    std::vector<std::pair<COS::ObjNo, std::string>> objects;
    for (std::size_t i = 0; i < depth; ++i) {
        const COS::ObjNo self = 3 + i;
        objects.push_back({self, "<< /Type /Pages /Parent " + std::to_string(self - 1) + " 0 R /Kids [" +
                                     std::to_string(self + 1) + " 0 R] /Count 1 >>"});
    }
    objects.push_back({3 + depth, Page(2 + depth)});
    const std::string path = MakeTree("deep.pdf", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", objects);
    const Core::Ptr core = OpenCore(path);
    // The node beyond the limit is left out, with the page below it.
    COS::Testing::WarningCollector warnings;
    EXPECT_EQ(core->m_Pages.size(), 0u);
    EXPECT_EQ(warnings.Codes(), std::vector<std::string>{CodeOf(ERR_PDF_STRUCTURE)});
}

// A root whose /Kids names its page directly instead of through an array
// is no page tree any reader walks: qpdf lists no page, pdftoppm draws an
// empty page of no size and mutool refuses the tree. Its pages are
// refused with the reading's syntax error, while /Kids given as a
// reference to an array is an ordinary tree.
TEST_F(DocumentCoreTest, ARootWhoseKidsIsNoArrayHasNoPagesToList)
{
    struct Row
    {
        const char* name;
        std::string root;
        std::vector<std::pair<COS::ObjNo, std::string>> objects;
        bool listed; // one page, else every page access fails with the syntax error
    };
    const std::vector<Row> rows = {
        {"a reference to an array", "<< /Type /Pages /Kids 4 0 R /Count 1 >>", {{3, Page(2)}, {4, "[3 0 R]"}},
         true},
        {"a reference to the page", "<< /Type /Pages /Kids 3 0 R /Count 1 >>", {{3, Page(2)}}, false},
        {"the page itself", "<< /Type /Pages /Kids << /Type /Page /MediaBox [0 0 200 200] >> /Count 1 >>", {},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = MakeTree("kids.pdf", row.root, row.objects);
        const Core::Ptr core = OpenCore(path);
        if (row.listed) {
            EXPECT_EQ(core->m_Pages.size(), 1u);
            if (HaveTool("qpdf"))
                EXPECT_EQ(OurPageOrder(*core), QpdfPageOrder(path));
            continue;
        }
        EXPECT_EQ(Failure([&] { static_cast<void>(core->m_Pages.size()); }).first, CodeOf(ERR_PDF_SYNTAX));
        EXPECT_EQ(Failure([&] { static_cast<void>(core->m_Pages.empty()); }).first, CodeOf(ERR_PDF_SYNTAX));
        if (HaveTool("qpdf"))
            EXPECT_TRUE(QpdfPageOrder(path).empty());
    }
}

TEST_F(DocumentCoreTest, TheOpenCanBeAbortedAndCollectPagesRefusesAnEmptyNode)
{
    const std::string path =
        MakeTree("two.pdf", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", {{3, Page(2)}, {4, Page(2)}});
    Testing::AbortingMonitor monitor;
    EXPECT_EQ(Failure([&] { OpenCore(path, 0, &monitor); }).first,
              Bastra::GetErrorCodeString(Bastra::ErrorCode::aborted));
    Core::PagesADP pages;
    Bastra::ProgressReporter reporter(nullptr, 0, 0);
    EXPECT_EQ(Failure([&] { CollectPages(ADP::Dictionary_PageTreeNodePtr(), pages, reporter); }),
              std::make_pair(CodeOf(ERR_WRONG_PARAM), std::vector<std::wstring>()));
}

TEST_F(DocumentCoreTest, ANewDocumentHasNoPagesAndCountsAsModified)
{
    Core core(Testing::StandardOptions());
    EXPECT_TRUE(core.m_Pages.empty());
    EXPECT_FALSE(core.m_Catalog.IsEmpty());
    EXPECT_FALSE(core.m_Info.IsEmpty());
    EXPECT_TRUE(core.IsModified());
}

TEST_F(DocumentCoreTest, SavingInPlaceAndIntoAnotherStreamPassesQpdf)
{
    if (!HaveTool("gs") || !HaveTool("qpdf"))
        GTEST_SKIP() << "needs gs and qpdf";
    const std::string path = MakeFile("save.pdf");
    ASSERT_FALSE(path.empty());
    const std::vector<std::string> order = QpdfPageOrder(path);
    {
        const Core::Ptr core = OpenCore(path);
        EXPECT_FALSE(core->IsModified());
        ASSERT_FALSE(core->m_Info.IsEmpty());
        core->m_Info.PrepareChange();
        core->m_Info->title.value = u"Changed by the core";
        EXPECT_TRUE(core->IsModified());

        // Targets that are refused before anything changes.
        const std::string full = ReadBytes(path);
        EXPECT_EQ(Failure([&] { core->SaveTo(IO::Stream::Ptr(), nullptr); }).first, CodeOf(ERR_WRONG_PARAM));
        EXPECT_EQ(Failure([&] { core->SaveTo(OpenStream(path), nullptr); }).first, CodeOf(ERR_WRONG_PARAM));
        std::string notEmpty = "x";
        EXPECT_EQ(Failure([&] { core->SaveTo(boost::make_shared<IO::StringBuffer>(notEmpty), nullptr); }).first,
                  CodeOf(ERR_WRONG_PARAM));
        EXPECT_EQ(notEmpty, "x");
        EXPECT_TRUE(core->IsModified());

        core->Save(nullptr);
        EXPECT_FALSE(core->IsModified());
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        EXPECT_GT(ReadBytes(path).size(), full.size());
        EXPECT_EQ(QpdfPageOrder(path), order);

        core->m_Info.PrepareChange();
        core->m_Info->author.value = u"Written elsewhere";
        EXPECT_TRUE(core->IsModified());
        const std::string copy = Path("copy.pdf");
        core->SaveTo(boost::make_shared<IO::File>(COS::Testing::Wide(copy), true, false), nullptr);
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(copy, &check)) << check;
        EXPECT_EQ(QpdfPageOrder(copy).size(), order.size());
        if (HaveTool("pdfinfo")) {
            const std::string info = CommandOutput("pdfinfo '" + copy + "' 2>/dev/null");
            EXPECT_NE(info.find("Changed by the core"), std::string::npos) << info;
            EXPECT_NE(info.find("Written elsewhere"), std::string::npos) << info;
        }
    }
    const Core::Ptr reopened = OpenCore(path);
    EXPECT_FALSE(reopened->IsModified());
    EXPECT_EQ(OurPageOrder(*reopened), order);
    EXPECT_TRUE(reopened->m_Info->title.value == u"Changed by the core");
}

TEST_F(DocumentCoreTest, UndoAndRedoMoveThePageListWithTheStore)
{
    if (!HaveTool("gs") || !HaveTool("qpdf"))
        GTEST_SKIP() << "needs gs and qpdf";
    const std::string path = MakeFile("undo.pdf");
    ASSERT_FALSE(path.empty());
    const Core::Ptr core = OpenCore(path, 2);
    const Core::PagesADP all = core->m_Pages;
    ASSERT_EQ(all.size(), 3u);

    EXPECT_EQ(core->TakeSnapshot(), 1u);
    core->m_Pages.erase(core->m_Pages.begin() + 1);
    core->m_Pages[0].PrepareChange();
    const Core::PagesADP without = core->m_Pages;

    EXPECT_EQ(core->Undo(true), 0u);
    EXPECT_EQ(Refs(core->m_Pages), Refs(all));
    EXPECT_EQ(core->GetUndoSteps(), 0u);
    EXPECT_EQ(core->GetRedoSteps(), 1u);
    EXPECT_EQ(core->Redo(), 0u);
    EXPECT_EQ(Refs(core->m_Pages), Refs(without));
    EXPECT_EQ(core->GetUndoSteps(), 1u);
    EXPECT_EQ(core->GetRedoSteps(), 0u);

    // Undone for good: no redo step is left anywhere.
    EXPECT_EQ(core->Undo(false), 0u);
    EXPECT_EQ(Refs(core->m_Pages), Refs(all));
    EXPECT_EQ(core->GetRedoSteps(), 0u);
    EXPECT_EQ(Failure([&] { core->Redo(); }).first, CodeOf(ERR_INCONSISTENCY));
    EXPECT_EQ(Failure([&] { core->Undo(true); }).first, CodeOf(ERR_INCONSISTENCY));

    // The limit keeps the newest two steps.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(core->TakeSnapshot(), std::min<std::size_t>(i + 1, 2));
        core->m_Pages.erase(core->m_Pages.begin());
    }
    EXPECT_EQ(core->GetUndoSteps(), 2u);

    // A change recorded after an undo drops the redo steps of the store
    // and of the page list together.
    EXPECT_TRUE(core->m_Pages.empty());
    all[2].PrepareChange();
    EXPECT_EQ(core->Undo(true), 1u);
    EXPECT_EQ(core->m_Pages.size(), 1u);
    EXPECT_EQ(core->GetRedoSteps(), 1u);
    core->m_Info.PrepareChange();
    EXPECT_EQ(core->GetRedoSteps(), 0u);
    EXPECT_EQ(core->GetUndoSteps(), 1u);

    // Saving ends the history.
    core->SaveTo(boost::make_shared<IO::File>(COS::Testing::Wide(Path("history.pdf")), true, false), nullptr);
    EXPECT_EQ(core->GetUndoSteps(), 0u);
    EXPECT_EQ(core->GetRedoSteps(), 0u);
}

TEST_F(DocumentCoreTest, WithUndoOffNoStepIsTaken)
{
    Core core(Testing::StandardOptions());
    EXPECT_EQ(core.TakeSnapshot(), 0u);
    EXPECT_EQ(core.GetUndoSteps(), 0u);
    EXPECT_EQ(Failure([&] { core.Undo(true); }), std::make_pair(CodeOf(ERR_INCONSISTENCY), std::vector<std::wstring>()));
    EXPECT_EQ(Failure([&] { core.Redo(); }).first, CodeOf(ERR_INCONSISTENCY));
}

TEST_F(DocumentCoreTest, TheLockIsRecursiveAndExcludesOtherThreads)
{
    Core core(Testing::StandardOptions());
    core.Lock();
    EXPECT_TRUE(core.TryLock());
    std::atomic<int> other{-1};
    std::thread([&] { other = core.TryLock() ? 1 : 0; }).join();
    EXPECT_EQ(other, 0);
    core.Unlock();
    core.Unlock();
    std::thread([&] {
        other = core.TryLock() ? 1 : 0;
        if (other == 1)
            core.Unlock();
    }).join();
    EXPECT_EQ(other, 1);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
