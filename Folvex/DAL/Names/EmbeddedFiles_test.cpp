#include "Folvex/DAL/Names/EmbeddedFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Folvex/DAL/Names/NamesTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using ADP::Testing::Code;
using ADP::Testing::CodeText;
typedef EmbeddedFilesNode Node;

class EmbeddedFilesTest : public Testing::NamesTest
{
protected:
    // Opens a one-page file whose catalog holds the entries. Objects 4 to 6
    // are file specifications of a.txt, b.txt and c.txt with their
    // embedded streams 7 to 9; further objects follow from 10 on.
    void OpenWith(const std::string& catalogEntries, const std::vector<std::string>& more = {})
    {
        std::vector<std::string> objects;
        for (const char* name : {"a", "b", "c"})
            objects.push_back(std::string("<< /Type /Filespec /F (") + name + ".txt) /UF (" + name +
                              ".txt) /EF << /F " + std::to_string(7 + objects.size()) + " 0 R >> >>");
        for (const char* text : {"alpha", "bravo", "charlie"})
            objects.push_back("<< /Type /EmbeddedFile /Length " + std::to_string(std::strlen(text)) +
                              " >>\nstream\n" + text + "\nendstream");
        objects.insert(objects.end(), more.begin(), more.end());
        opened = OpenFile(WriteFile("source.pdf", catalogEntries, objects));
        catalog = opened->catalog;
    }

    // The file specification object n (4, 5 or 6).
    ADP::Dictionary_FileSpecificationPtr Spec(COS::ObjNo n)
    {
        return ADP::Dictionary_FileSpecification::Create(*opened, boost::make_shared<COS::Object>(COS::ObjID(n, 0)),
                                                         true);
    }

    void Add(const std::string& name, COS::ObjNo spec = 4)
    {
        NameTreeAddEmbeddedFileADP(*opened, catalog, name, Spec(spec));
    }
    void Remove(const std::string& name) { NameTreeRemoveEmbeddedFile(*opened, catalog, name); }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        std::vector<ADP::Dictionary_FileSpecificationPtr> specifications;
        NameTreeGetEmbeddedFilesADP(catalog, names, specifications);
        EXPECT_EQ(names.size(), specifications.size());
        return names;
    }

    // The keys qpdf lists in the saved file, one per line, in its order.
    std::vector<std::string> QpdfKeys(const std::string& path)
    {
        std::vector<std::string> keys;
        std::istringstream in(Output("qpdf --list-attachments '" + path + "' 2>/dev/null"));
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line[0] != ' ' && line.find(" -> ") != std::string::npos)
                keys.push_back(line.substr(0, line.find(" -> ")));
        return keys;
    }
    // The number of files pdfdetach lists.
    std::string DetachCount(const std::string& path)
    {
        const std::string text = Output("pdfdetach -list '" + path + "'");
        return text.substr(0, text.find(' '));
    }

    Node::Ptr Root() { return catalog->names->embeddedFiles; }

    std::unique_ptr<ADP::Document> opened;
    ADP::Dictionary_CatalogPtr catalog;
};

TEST_F(EmbeddedFilesTest, AttachmentsAreAddedInKeyOrderAndRemoved)
{
    OpenWith("");
    std::vector<std::string> names{"stale"};
    std::vector<ADP::Dictionary_FileSpecificationPtr> specifications;
    NameTreeGetEmbeddedFilesADP(catalog, names, specifications);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { NameTreeGetEmbeddedFileADP(catalog, "a"); })),
              CodeText(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { Remove("a"); })), CodeText(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { Add(""); })), CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] {
                  NameTreeAddEmbeddedFileADP(*opened, catalog, "a", ADP::Dictionary_FileSpecificationPtr());
              })),
              CodeText(ERR_WRONG_PARAM));
    NameTreeRefreshEmbeddedFiles(catalog);
    EXPECT_FALSE(catalog.IsModified());

    Add("b.txt", 5);
    Add("a.txt", 4);
    Add("c.txt", 6);
    EXPECT_TRUE(catalog.IsModified());
    EXPECT_TRUE(catalog->names.IsDirect());
    EXPECT_TRUE(Root()->limits.empty());
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { Add("b.txt", 6); })), CodeText(ERR_OBJECT_ALREADY_EXISTS));
    EXPECT_TRUE(NameTreeGetEmbeddedFileADP(catalog, "b.txt").IsSameObject(Spec(5)));
    EXPECT_TRUE(NameTreeGetEmbeddedFileADP(catalog, "d.txt").IsEmpty());
    std::string saved = SaveAs(*opened, "added.pdf");
    EXPECT_EQ(QpdfKeys(saved), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(DetachCount(saved), "3");

    Remove("b.txt");
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { Remove("b.txt"); })), CodeText(ERR_OBJECT_NOT_FOUND));
    saved = SaveAs(*opened, "removed.pdf");
    EXPECT_EQ(QpdfKeys(saved), (std::vector<std::string>{"a.txt", "c.txt"}));
    EXPECT_EQ(DetachCount(saved), "2");

    // The last one out leaves an empty root.
    Remove("a.txt");
    Remove("c.txt");
    EXPECT_TRUE(Names().empty());
    saved = SaveAs(*opened, "emptied.pdf");
    EXPECT_TRUE(QpdfKeys(saved).empty());
    EXPECT_EQ(DetachCount(saved), "0");
}

TEST_F(EmbeddedFilesTest, KeysAreOrderedBytewise)
{
    OpenWith("");
    for (const char* key : {"abc", "\x80", "ab", "B", "a"})
        Add(key);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "a", "ab", "abc", "\x80"}));
}

// A tree read from a file: an indirect first kid A..F, a direct kid M..Z,
// and root limits the file never kept up to date.
TEST_F(EmbeddedFilesTest, KeysBetweenTheKidsGetLeavesOfTheirOwnAndEmptiedLeavesGo)
{
    // Inside the limits of an intermediate kid but before its first kid's
    // range: a first kid of its own there, and the range follows.
    OpenWith("/Names << /EmbeddedFiles << /Kids [10 0 R] >> >>",
             {"<< /Kids [11 0 R] /Limits [(a) (z)] >>", "<< /Names [(m) 4 0 R] /Limits [(m) (m)] >>"});
    Add("b");
    ASSERT_EQ(Root()->kids[0]->kids.size(), 2u);
    EXPECT_EQ(Root()->kids[0]->kids[0]->items.size(), 1u);
    EXPECT_EQ(Root()->kids[0]->limits, (std::vector<std::string>{"b", "m"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "m"}));

    OpenWith("/Names << /EmbeddedFiles << /Limits [(A) (Z)] /Kids [10 0 R "
             "<< /Names [(M) 5 0 R (Z) 6 0 R] /Limits [(M) (Z)] >>] >> >>",
             {"<< /Names [(A) 4 0 R (F) 4 0 R] /Limits [(A) (F)] >>"});
    const Node::Ptr first = Root()->kids[0];

    // Into the indirect kid whose range holds the key: only that kid
    // changes, and its range stays.
    Add("B");
    EXPECT_TRUE(first.IsModified());
    EXPECT_FALSE(catalog.IsModified());
    EXPECT_EQ(first->limits, (std::vector<std::string>{"A", "F"}));

    // A key between the kids' ranges, or before them, gets a one-entry leaf
    // of its own at that level; the tree is never split.
    Add("H");
    Add("0");
    ASSERT_EQ(Root()->kids.size(), 4u);
    EXPECT_EQ(Root()->kids[0]->limits, (std::vector<std::string>{"0", "0"}));
    EXPECT_TRUE(Root()->kids[0].IsIndirect());
    EXPECT_EQ(Root()->kids[1]->limits, (std::vector<std::string>{"A", "F"}));
    EXPECT_EQ(Root()->kids[2]->limits, (std::vector<std::string>{"H", "H"}));
    EXPECT_EQ(Root()->kids[3]->limits, (std::vector<std::string>{"M", "Z"}));
    // The root's own limits, which the file gave it, are kept right.
    EXPECT_EQ(Root()->limits, (std::vector<std::string>{"0", "Z"}));
    const std::vector<std::string> all{"0", "A", "B", "F", "H", "M", "Z"};
    EXPECT_EQ(Names(), all);
    EXPECT_TRUE(NameTreeGetEmbeddedFileADP(catalog, "H").IsSameObject(Spec(4)));
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { Add("H"); })), CodeText(ERR_OBJECT_ALREADY_EXISTS));
    std::string saved = SaveAs(*opened, "grown.pdf");
    EXPECT_EQ(QpdfKeys(saved), all);

    // Emptied leaves leave the tree, and the ranges follow.
    for (const char* key : {"0", "H", "M", "Z"})
        Remove(key);
    ASSERT_EQ(Root()->kids.size(), 1u);
    EXPECT_EQ(Root()->limits, (std::vector<std::string>{"A", "F"}));
    Remove("A");
    EXPECT_EQ(first->limits, (std::vector<std::string>{"B", "F"}));
    saved = SaveAs(*opened, "shrunk.pdf");
    EXPECT_EQ(QpdfKeys(saved), (std::vector<std::string>{"B", "F"}));
    EXPECT_EQ(DetachCount(saved), "2");
}

// A tree made here is one leaf root that takes every entry in key order:
// added in scrambled order (250) and in ascending order (6000).
TEST_F(EmbeddedFilesTest, ManyAttachmentsGoIntoTheRootLeafInKeyOrder)
{
    struct Row
    {
        int count;
        int stride; // the n-th key added is key (n * stride) % count
        bool save;
    };
    for (const Row& row : {Row{250, 7, true}, Row{6000, 1, false}}) {
        SCOPED_TRACE(row.count);
        OpenWith("");
        std::vector<std::string> keys;
        for (int n = 0; n < row.count; ++n) {
            char key[16];
            std::snprintf(key, sizeof key, "k%05d", (n * row.stride) % row.count);
            keys.push_back(key);
            Add(key, static_cast<COS::ObjNo>(4 + n % 3));
        }
        const std::vector<std::string> added = keys;
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(Names(), keys);
        EXPECT_TRUE(Root()->kids.empty());
        EXPECT_TRUE(Root()->limits.empty());
        for (const int n : {0, row.count / 2, row.count - 1})
            EXPECT_TRUE(NameTreeGetEmbeddedFileADP(catalog, added[n]).IsSameObject(Spec(4 + n % 3))) << n;
        if (row.save) {
            const std::string saved = SaveAs(*opened, "many.pdf");
            EXPECT_EQ(QpdfKeys(saved), keys);
            EXPECT_EQ(DetachCount(saved), std::to_string(row.count));
        }
    }
}

// A node below the root given to the walker takes a key like any other,
// however many it holds: nothing is split off it, and nothing is lost.
TEST_F(EmbeddedFilesTest, ANodeBelowTheRootTakesAKeyWhateverItHolds)
{
    OpenWith("");
    const Node::Ptr leaf(new Node());
    for (int n = 0; n < 150; ++n) {
        Node::Item item;
        item.key = "k" + std::to_string(1000 + 2 * n);
        item.value = Spec(4);
        leaf->items.push_back(item);
    }
    leaf->limits = {leaf->items.front().key, leaf->items.back().key};
    TreeLastIndirectObject<Node::Ptr> holder;
    TreeAddRecursive<std::string, Node>("k1001", holder, leaf, Spec(5), false);
    ASSERT_EQ(leaf->items.size(), 151u);
    EXPECT_EQ(leaf->items[1].key, "k1001");
    EXPECT_EQ(leaf->items.back().key, "k1298");
    EXPECT_TRUE(leaf->kids.empty());
}

// A key put outside the root's stale limits can be taken out again.
TEST_F(EmbeddedFilesTest, RemovalIgnoresStaleRootLimits)
{
    OpenWith("/Names << /EmbeddedFiles 10 0 R >>",
             {"<< /Limits [(M) (N)] /Kids [<< /Names [(M) 4 0 R (N) 5 0 R] /Limits [(M) (N)] >>] >>"});
    Add("Q", 6);
    EXPECT_EQ(Root()->limits, (std::vector<std::string>{"M", "Q"}));
    // The file's limits again, as a damaged writer would leave them.
    Root()->limits = {"M", "N"};
    Remove("Q");
    EXPECT_EQ(Names(), (std::vector<std::string>{"M", "N"}));
    EXPECT_EQ(Root()->limits, (std::vector<std::string>{"M", "N"}));
}

TEST_F(EmbeddedFilesTest, RefreshOfARightTreeFlagsNothing)
{
    OpenWith("/Names 10 0 R", {"<< /EmbeddedFiles << /Kids [11 0 R 12 0 R] >> >>",
                               "<< /Names [(a) 4 0 R] /Limits [(a) (a)] >>",
                               "<< /Names [(b) 5 0 R] /Limits [(b) (b)] >>"});
    NameTreeRefreshEmbeddedFiles(catalog);
    EXPECT_FALSE(catalog.IsModified() || catalog->names.IsModified() || Root()->kids[0].IsModified() ||
                 Root()->kids[1].IsModified());
    // A key after every range gets a leaf of its own after the last kid:
    // the root changes, so its holder (the indirect name dictionary) does,
    // and the leaves do not.
    Add("c", 6);
    ASSERT_EQ(Root()->kids.size(), 3u);
    EXPECT_TRUE(catalog->names.IsModified());
    EXPECT_FALSE(catalog.IsModified() || Root()->kids[0].IsModified() || Root()->kids[1].IsModified());
    EXPECT_EQ(QpdfKeys(SaveAs(*opened, "refreshed.pdf")), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(EmbeddedFilesTest, DamagedAndHostileTreesFail)
{
    struct Row
    {
        const char* name;
        std::string root;
        std::vector<std::string> more;
        std::string lookup;  // the code a lookup fails with; empty for none
        std::string listing; // the code a listing fails with; empty for none
    };
    const std::vector<Row> rows = {
        {"kid that is its own kid", "10 0 R", {"<< /Kids [10 0 R] /Limits [(a) (z)] >>"}, CodeText(ERR_PDF_STRUCTURE),
         CodeText(ERR_PDF_STRUCTURE)},
        {"kid without limits", "<< /Kids [<< /Names [(a) 4 0 R] >> << /Names [(m) 4 0 R] /Limits [(m) (m)] >>] >>",
         {}, CodeText(ERR_PDF_OBJECT_DAMAGED), ""},
        {"entry without a file specification", "<< /Names [(m) (plain)] >>", {}, "",
         CodeText(ERR_PDF_OBJECT_DAMAGED)},
        {"kid slot that holds no node", "<< /Kids [<< /Names [(a) 4 0 R] /Limits [(a) (a)] >> (slot)] >>", {},
         CodeText(ERR_MM_GENERAL_FAILURE), CodeText(ERR_WRONG_PARAM)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenWith("/Names << /EmbeddedFiles " + row.root + " >>", row.more);
        const Bastra::Errors lookup = Bastra::CaughtErrors([&] { NameTreeGetEmbeddedFileADP(catalog, "m"); });
        EXPECT_EQ(Code(lookup), row.lookup);
        const Bastra::Errors listing = Bastra::CaughtErrors([&] { Names(); });
        EXPECT_EQ(Code(listing), row.listing);
        if (!row.lookup.empty()) {
            EXPECT_EQ(Code(Bastra::ExpectErrors([&] { Add("m"); })), row.lookup);
            EXPECT_EQ(Code(Bastra::ExpectErrors([&] { Remove("m"); })), row.lookup);
        }
    }
    // A key the walk places before that slot is added: the refresh that
    // follows passes the slot over rather than report the add as failed.
    OpenWith("/Names << /EmbeddedFiles << /Kids [<< /Names [(a) 4 0 R] /Limits [(a) (a)] >> (slot)] >> >>");
    Add("0", 5);
    ASSERT_EQ(Root()->kids.size(), 3u);
    EXPECT_EQ(NameTreeGetEmbeddedFileADP(catalog, "0").GetObjID().number, 5u);
    EXPECT_EQ(Root()->kids[0]->limits, (std::vector<std::string>{"0", "0"}));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
