/*
 * Checks how named destinations are read, added, changed, removed and replaced when they may sit
 * in either of two stores: the catalog's /Dests dictionary or the name tree under /Names. A test
 * first writes and opens a small PDF through OpenWith, since the other helpers use the document
 * and catalog it leaves behind. Changes then go through NamesDestsSet, for one name or for the
 * whole map. Results are checked on the catalog in memory, on error codes and their data, and on
 * saved files as pdfinfo and qpdf print them, so a wrong write cannot hide behind a matching wrong
 * read.
 */
#include "Folvex/DAL/Names/NamedDestinations.h"

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Folvex/DAL/Names/NameTrees3.h"
#include "Folvex/DAL/Names/NamesTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using ADP::Testing::Code;
using ADP::Testing::CodeText;

class NamedDestinationsTest : public Testing::NamesTest
{
protected:
    // Opens a one-page file whose catalog holds the entries; objects are
    // numbered from 4 on.
    void OpenWith(const std::string& catalogEntries, const std::vector<std::string>& objects = {})
    {
        source = WriteFile("source.pdf", catalogEntries, objects);
        opened = OpenFile(source);
        catalog = opened->catalog;
    }

    // A value is a pair: an explicit destination first, an action second. One half is filled and
    // the other empty; both empty stands for no value, which removes a name, and both filled is
    // refused.
    NamedDestination Destination(ADP::Destination::Type type)
    {
        ADP::DestinationPtr destination(new ADP::Destination());
        // Object 3 is the file's one page, the same object that the test sources write as 3 0 R.
        // It is looked up in the opened document, so OpenWith must have run.
        destination->page = ADP::Dictionary_PagePtr(opened->GetObjectPtr(COS::ObjID(3, 0)));
        destination->type = type;
        return NamedDestination(destination, ADP::Dictionary_ActionPtr());
    }
    static NamedDestination Action(const ADP::DestinationPtr& target)
    {
        ADP::Dictionary_ActionPtr action(new ADP::Dictionary_Action());
        action->goTo.d = target;
        return NamedDestination(ADP::DestinationPtr(), action);
    }

    void Set(const std::string& name, const NamedDestination& value)
    {
        NamesDestsSet(*opened, catalog, name, value);
    }

    // The lines of pdfinfo -dests for the saved document: view, then name.
    std::vector<std::string> Dests(const std::string& path)
    {
        // Names come back in the order pdfinfo prints them, and the tests compare whole vectors,
        // so that order is part of what they expect.
        std::vector<std::string> lines;
        std::istringstream in(Output("pdfinfo -dests '" + path + "'"));
        std::string line;
        // The first line is a heading, not a destination.
        std::getline(in, line);
        while (std::getline(in, line)) {
            // For a line such as 1 [ FitH 500 ] "Jump", page takes 1, word takes the bracket and
            // view takes FitH. The loop then runs to the last word, so the result is FitH "Jump"
            // with the quotes kept. A name with a space in it would be cut to its last word.
            std::istringstream words(line);
            std::string page, view, word, name;
            words >> page >> word >> view;
            while (words >> word)
                name = word;
            lines.push_back(view + " " + name);
        }
        return lines;
    }

    // The catalog as qpdf shows it in the saved file.
    std::string CatalogText(const std::string& path)
    {
        // The first command's output is thrown away, so only the catalog object is returned. Its
        // number comes from the document still open in memory, so this suits files saved from that
        // document.
        return Output("qpdf --show-object=trailer '" + path + "' >/dev/null; qpdf --show-object=" +
                      std::to_string(opened->catalog.GetObjID().number) + " '" + path + "'");
    }

    std::string source;
    std::unique_ptr<ADP::Document> opened;
    // Belongs to opened, so OpenWith replaces both together.
    ADP::Dictionary_CatalogPtr catalog;
};

// Takes the data of the last error. No error at all gives an empty vector, so a call that did not
// fail shows up as a mismatch instead of reading past an empty list.
std::vector<std::wstring> Data(const Bastra::Errors& errors)
{
    return errors.empty() ? std::vector<std::wstring>()
                          : std::vector<std::wstring>(errors.back().data.begin(), errors.back().data.end());
}

TEST_F(NamedDestinationsTest, ADocumentWithoutNamesGetsATreeForTheFirst)
{
    OpenWith("");
    EXPECT_TRUE(NamesDestsGetNames(catalog).empty());
    EXPECT_TRUE(NamesDestsGet(catalog).empty());
    struct Row
    {
        // True asks for the tree, false for the dictionary, and indeterminate for either.
        boost::tribool which;
        std::vector<std::wstring> data;
    };
    // The data is the name and then two flags, tree only and dictionary only: true gives 1, 0,
    // false gives 0, 1, and indeterminate gives 0, 0.
    const std::vector<Row> rows = {
        {true, {L"x", L"1", L"0"}}, {false, {L"x", L"0", L"1"}}, {boost::indeterminate, {L"x", L"0", L"0"}}};
    for (const Row& row : rows) {
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { NamesDestsGet(catalog, "x", row.which); });
        EXPECT_EQ(Code(errors), CodeText(ERR_OBJECT_NOT_FOUND));
        EXPECT_EQ(Data(errors), row.data);
    }
    // An empty name is a bad argument, not a name that was not found.
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { NamesDestsGet(catalog, "", true); })), CodeText(ERR_WRONG_PARAM));
    const NamedDestination fit = Destination(ADP::Destination::Fit);
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { Set("x", NamedDestination(fit.first, Action(fit.first).second)); })),
              CodeText(ERR_WRONG_PARAM));

    // Removing an absent name changes nothing.
    Set("x", NamedDestination());
    // Covers the failed reads and the refused value above as well: none of them may mark the
    // catalog.
    EXPECT_FALSE(catalog.IsModified());

    Set("x", fit);
    EXPECT_TRUE(catalog.IsModified());
    ASSERT_FALSE(catalog->names.IsEmpty());
    EXPECT_TRUE(catalog->names.IsDirect());
    const DestsTreeNode::Ptr root = catalog->names->dests;
    ASSERT_EQ(root->items.size(), 1u);
    // Limits are the first and last key of the node, so a single entry gives the same name twice.
    EXPECT_EQ(root->limits, (std::vector<std::string>{"x", "x"}));
    // The tree holds the very object that was passed in, not a copy of it.
    EXPECT_TRUE(NamesDestsGet(catalog, "x", true).first.IsSameObject(fit.first));
    const std::string saved = SaveAs(*opened, "saved.pdf");
    EXPECT_EQ(Dests(saved), (std::vector<std::string>{"Fit \"x\""}));
}

// Both stores, with a GoTo that names its destination by a name object:
// every change keeps the /Dests dictionary it resolves through.
TEST_F(NamedDestinationsTest, WritesKeepTheStoreThatHoldsAName)
{
    OpenWith("/Dests << /Old [3 0 R /Fit] /Jump << /S /GoTo /D [3 0 R /FitH 500] >> >> "
             "/Names << /Dests 4 0 R >> /OpenAction << /S /GoTo /D /Old >>",
             {"<< /Names [(tree1) [3 0 R /XYZ 0 700 0] (treeJump) 5 0 R] >>",
              "<< /S /GoTo /D [3 0 R /FitV 100] >>"});
    // The names of both stores come merged in one set, sorted with capitals before small letters.
    EXPECT_EQ(NamesDestsGetNames(catalog), (std::set<std::string>{"Jump", "Old", "tree1", "treeJump"}));
    const NamedDestinationMap all = NamesDestsGet(catalog);
    // A GoTo action is returned as an action in the second half, not reduced to the destination it
    // leads to.
    EXPECT_FALSE(all.at("Jump").second.IsEmpty());
    EXPECT_FALSE(all.at("treeJump").second.IsEmpty());
    EXPECT_FALSE(NamesDestsGet(catalog, "Old", false).first.IsEmpty());
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { NamesDestsGet(catalog, "Old", true); })),
              CodeText(ERR_OBJECT_NOT_FOUND));

    // A new name goes to the tree; the dictionary stays as it was.
    Set("new", Destination(ADP::Destination::FitB));
    std::string saved = SaveAs(*opened, "added.pdf");
    EXPECT_EQ(Dests(saved), (std::vector<std::string>{"FitH \"Jump\"", "Fit \"Old\"", "FitB \"new\"", "XYZ \"tree1\"",
                                                   "FitV \"treeJump\""}));
    EXPECT_NE(CatalogText(saved).find("/Old"), std::string::npos);

    // A name of the dictionary changes there; one of the tree in the tree.
    Set("Old", Destination(ADP::Destination::FitBH));
    Set("tree1", Destination(ADP::Destination::FitR));
    // The dictionary keeps its explicit destinations in first and its actions in third, so this
    // shows that Old stayed in its store after the change.
    EXPECT_EQ(catalog->dests->first.count("Old"), 1u);
    EXPECT_EQ(NamesDestsGet(catalog, "tree1", true).first->type, ADP::Destination::FitR);
    saved = SaveAs(*opened, "changed.pdf");
    EXPECT_EQ(Dests(saved), (std::vector<std::string>{"FitH \"Jump\"", "FitBH \"Old\"", "FitB \"new\"", "FitR \"tree1\"",
                                                   "FitV \"treeJump\""}));

    // Removing one name leaves every other one, the actions included.
    Set("tree1", NamedDestination());
    Set("Jump", NamedDestination());
    saved = SaveAs(*opened, "removed.pdf");
    EXPECT_EQ(Dests(saved), (std::vector<std::string>{"FitBH \"Old\"", "FitB \"new\"", "FitV \"treeJump\""}));
    const std::unique_ptr<ADP::Document> reopened = OpenFile(saved);
    EXPECT_EQ(NamesDestsGetNames(reopened->catalog), (std::set<std::string>{"Old", "new", "treeJump"}));
    const NamedDestination kept = NamesDestsGet(reopened->catalog, "treeJump", true);
    ASSERT_FALSE(kept.second.IsEmpty());
    EXPECT_EQ(kept.second->goTo.d->type, ADP::Destination::FitV);
    // The search text includes /Dests because /OpenAction also holds /Old and would match a search
    // for the name alone.
    EXPECT_NE(CatalogText(saved).find("/Dests << /Old"), std::string::npos);
}

TEST_F(NamedDestinationsTest, MalformedOldEntriesFailAndChangeNothing)
{
    // Str leads to another name instead of a page, and Run and launch hold actions that are not
    // GoTo, one in each store. Plain is the well-formed entry used at the end.
    OpenWith("/Dests << /Str << /D (elsewhere) >> /Run << /S /Launch /F (x) >> /Plain [3 0 R /Fit] >> "
             "/Names << /Dests << /Names [(launch) << /S /Launch /F (y) >>] >> >>");
    struct Row
    {
        const char* name;
        boost::tribool which;
    };
    for (const Row& row : std::vector<Row>{{"Str", false}, {"Run", false}, {"launch", true}}) {
        SCOPED_TRACE(row.name);
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { NamesDestsGet(catalog, row.name, row.which); });
        EXPECT_EQ(Code(errors), CodeText(ERR_PDF_STRUCTURE));
        EXPECT_EQ(Data(errors).size(), 3u);
        if (std::string(row.name) != "Str") {
            const Bastra::Errors set =
                Bastra::ExpectErrors([&] { Set(row.name, Destination(ADP::Destination::Fit)); });
            EXPECT_EQ(Code(set), CodeText(ERR_PDF_STRUCTURE));
            // The write reports just the name, without the two store flags. The iterator range
            // widens it character by character, which is enough for these ASCII names.
            EXPECT_EQ(Data(set), (std::vector<std::wstring>{std::wstring(row.name, row.name + std::strlen(row.name))}));
        }
    }
    // A tree entry without a value fails a removal from the tree and a new
    // name, which rebuild the tree from all its entries, as reading all does:
    // ERR_INCONSISTENCY with the entry's name, before anything changes.
    {
        // Reading refuses such an entry; a caller can leave one behind.
        OpenWith("/Names << /Dests << /Names [(good) [3 0 R /Fit] (late) [3 0 R /Fit]] >> >>");
        DestsTreeNode::Item valueless;
        valueless.key = "empty";
        // Placed between two entries that have values, so the rebuild meets a usable entry before
        // the one that must stop it.
        catalog->names->dests->items.insert(catalog->names->dests->items.begin() + 1, valueless);
        // Both changes run on the same catalog, so the second also relies on the first failure
        // having left the tree alone.
        for (const std::function<void()>& rebuild : std::vector<std::function<void()>>{
                 [&] { Set("good", NamedDestination()); }, [&] { Set("new", Destination(ADP::Destination::Fit)); }}) {
            const Bastra::Errors errors = Bastra::ExpectErrors(rebuild);
            EXPECT_EQ(Code(errors), CodeText(ERR_INCONSISTENCY));
            EXPECT_EQ(Data(errors), (std::vector<std::wstring>{L"empty"}));
            // Inserting straight into the items does not mark the catalog, so a mark here could
            // come only from the failed change.
            EXPECT_FALSE(catalog.IsModified());
        }
        // Opens the malformed file again, which drops the planted entry and gives the checks below
        // an unmodified catalog.
        OpenWith("/Dests << /Str << /D (elsewhere) >> /Run << /S /Launch /F (x) >> /Plain [3 0 R /Fit] >> "
                 "/Names << /Dests << /Names [(launch) << /S /Launch /F (y) >>] >> >>");
    }
    // A destination dictionary that names another destination fails every read of all.
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { NamesDestsGetNames(catalog); })), CodeText(ERR_PDF_STRUCTURE));
    EXPECT_FALSE(catalog.IsModified());

    // An explicit destination may become any action.
    ADP::Dictionary_ActionPtr launch(new ADP::Dictionary_Action());
    launch->s = ADP::Dictionary_Action::S::Launch;
    Set("Plain", NamedDestination(ADP::DestinationPtr(), launch));
    // The entry has moved from the explicit destinations to the actions of the same dictionary.
    EXPECT_TRUE(catalog->dests->third.at("Plain").IsSameObject(launch));
}

TEST_F(NamedDestinationsTest, ReplacingAllRebuildsTheTreeAndKeepsTheDictionary)
{
    std::string names;
    // Starting at 1000 keeps four digits in each name, so n1000 to n1149 are already in the sorted
    // order a name tree needs.
    for (int i = 0; i < 150; ++i)
        names += "(n" + std::to_string(1000 + i) + ") [3 0 R /Fit] ";
    OpenWith("/Dests << /Old [3 0 R /Fit] >> /Names << /Dests << /Names [" + names + "] >> /Extra 1 >>");
    Set("n9999", Destination(ADP::Destination::FitH));
    const DestsTreeNode::Ptr root = catalog->names->dests;
    // The source has one flat array of 150 names. With n9999 there are 151, and the rebuilt tree
    // splits them evenly over two leaves, 76 and 75.
    ASSERT_EQ(root->kids.size(), 2u);
    EXPECT_EQ(root->kids[0]->items.size(), 76u);
    EXPECT_EQ(root->kids[1]->items.size(), 75u);
    std::string saved = SaveAs(*opened, "rebuilt.pdf");
    // The 151 names of the tree and Old from the dictionary.
    EXPECT_EQ(Dests(saved).size(), 152u);

    // A map entry without a value fails before anything changes.
    NamedDestinationMap all = NamesDestsGet(catalog);
    all["broken"] = NamedDestination();
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { NamesDestsSet(*opened, catalog, all); });
    EXPECT_EQ(Code(errors), CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(Data(errors), (std::vector<std::wstring>{L"broken"}));
    EXPECT_EQ(NamesDestsGet(catalog).size(), 152u);

    // Writing back what was read changes no name.
    all.erase("broken");
    // The map does not say which store a name came from, so writing it back has to find Old in the
    // dictionary again and leave it there.
    NamesDestsSet(*opened, catalog, all);
    EXPECT_EQ(NamesDestsGetNames(catalog).size(), 152u);
    EXPECT_EQ(catalog->dests->first.count("Old"), 1u);

    // Replacing all by nothing removes both stores and keeps the other entries.
    NamesDestsSet(*opened, catalog, NamedDestinationMap());
    EXPECT_TRUE(NamesDestsGet(catalog).empty());
    EXPECT_TRUE(catalog->dests.IsEmpty());
    saved = SaveAs(*opened, "emptied.pdf");
    EXPECT_TRUE(Dests(saved).empty());
    // The file is rewritten uncompressed to standard output so that a plain text search can find
    // /Extra, the entry beside /Dests in the /Names dictionary, which must outlive the tree.
    EXPECT_NE(Output("qpdf --qdf --stream-data=uncompress '" + saved + "' -").find("/Extra 1"), std::string::npos);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
