// The core's named destinations and attachments over real files: the
// forwards reach the document's stores, new leaves of the attachments tree
// are references, and a dropped leaf leaves no object behind.
#include <cstdio>
#include <functional>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/CoreTesting.h"
#include "Folvex/DAL/Core/FailureTesting.h"
#include "Folvex/DAL/Names/EmbeddedFiles.h"
#include "Folvex/DAL/Names/NamedDestinations.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::PdfBuilder;
using Testing::CodeOf;
using Testing::Failure;

class CoreNamesTest : public Testing::CoreTest
{
protected:
    // One page; file specifications 4 and 5 of a.txt and m.txt with their
    // streams 6 and 7 in a tree whose two leaves 10 and 11 are indirect;
    // the named destination "x" in the catalog's /Dests.
    std::string MakeFile()
    {
        PdfBuilder pdf;
        // The extra text lands in the catalog. The tree's root node is written directly inside
        // /Names, so only the two leaves have object numbers.
        COS::Testing::AddMinimalPages(pdf, "/Dests << /x [3 0 R /Fit] >> "
                                           "/Names << /EmbeddedFiles << /Kids [10 0 R 11 0 R] >> >> ");
        pdf.Add(4, "<< /Type /Filespec /F (a.txt) /UF (a.txt) /EF << /F 6 0 R >> >>");
        pdf.Add(5, "<< /Type /Filespec /F (m.txt) /UF (m.txt) /EF << /F 7 0 R >> >>");
        pdf.Add(6, "<< /Type /EmbeddedFile /Length 5 >>\nstream\nalpha\nendstream");
        pdf.Add(7, "<< /Type /EmbeddedFile /Length 4 >>\nstream\nmike\nendstream");
        // /Limits holds the least and the greatest key of a leaf; with one entry both are that
        // key.
        pdf.Add(10, "<< /Names [(a.txt) 4 0 R] /Limits [(a.txt) (a.txt)] >>");
        pdf.Add(11, "<< /Names [(m.txt) 5 0 R] /Limits [(m.txt) (m.txt)] >>");
        // /Size is one more than the highest object number, here 11 + 1.
        pdf.StartXRef(pdf.Table("/Size 12 /Root 1 0 R"));
        const std::string path = Path("names.pdf");
        WriteBytes(path, pdf.bytes);
        return path;
    }
};

TEST_F(CoreNamesTest, AnEmptyCoreIsRefused)
{
    const Core::Ptr none;
    // Starts with an entry so that the last check can tell a cleared list from an untouched one.
    std::vector<std::string> names{"stale"};
    std::vector<ADP::Dictionary_FileSpecificationPtr> specifications;
    const std::vector<std::pair<const char*, std::function<void()>>> calls{
        {"get", [&] { NameTreeGetEmbeddedFileADP(none, "a"); }},
        {"list", [&] { NameTreeGetEmbeddedFilesADP(none, names, specifications); }},
        {"add", [&] { NameTreeAddEmbeddedFileADP(none, "a", ADP::Dictionary_FileSpecificationPtr()); }},
        {"remove", [&] { NameTreeRemoveEmbeddedFile(none, "a"); }},
        {"refresh", [&] { NameTreeRefreshEmbeddedFiles(none); }},
    };
    // Each forward must throw by itself; the label names the one that did not.
    for (const auto& call : calls)
        EXPECT_EQ(Failure(call.second).first, CodeOf(ERR_WRONG_PARAM)) << call.first;
    // The list call emptied its output although it failed.
    EXPECT_TRUE(names.empty());
}

TEST_F(CoreNamesTest, NewLeavesAreReferencesAndDroppedLeavesAreDeleted)
{
    if (!HaveTool("qpdf") || !HaveTool("pdfdetach"))
        GTEST_SKIP() << "needs qpdf and pdfdetach";
    const Core::Ptr core = OpenCore(MakeFile());
    std::vector<std::string> names;
    std::vector<ADP::Dictionary_FileSpecificationPtr> specifications;
    NameTreeGetEmbeddedFilesADP(core, names, specifications);
    ASSERT_EQ(names, (std::vector<std::string>{"a.txt", "m.txt"}));

    // Keys between the leaves' ranges get one-entry leaves of their own, as
    // does a key after every range: nothing is split.
    std::vector<std::string> keys{"a.txt"};
    // The keys h000.txt to h099.txt sort after a.txt and before m.txt, so they lie outside the
    // range of both leaves. The loop adds them in ascending order, all with the specification of
    // a.txt.
    for (int n = 0; n < 100; ++n) {
        char key[16];
        std::snprintf(key, sizeof key, "h%03d.txt", n);
        keys.push_back(key);
        NameTreeAddEmbeddedFileADP(core, key, specifications[0]);
    }
    NameTreeAddEmbeddedFileADP(core, "z.txt", specifications[1]);
    const EmbeddedFilesNode::Ptr root = core->m_Catalog->names->embeddedFiles;
    // 2 leaves from the file, 100 for the h keys and 1 for z.txt make 103.
    ASSERT_EQ(root->kids.size(), 103u);
    // The kids are in key order: a.txt is at 0, so h000.txt is at 1 and z.txt at 102.
    const EmbeddedFilesNode::Ptr added = root->kids[1];
    EXPECT_TRUE(added.IsIndirect());
    ASSERT_EQ(added->items.size(), 1u);
    EXPECT_EQ(added->limits, (std::vector<std::string>{"h000.txt", "h000.txt"}));
    EXPECT_EQ(root->kids[102]->limits, (std::vector<std::string>{"z.txt", "z.txt"}));
    // The lookup gives back the very object that was added, not an equal copy.
    EXPECT_TRUE(NameTreeGetEmbeddedFileADP(core, "h070.txt").IsSameObject(specifications[0]));

    std::string saved = SaveCopy(core, "added.pdf");
    const std::string listed = CommandOutput("qpdf --list-attachments '" + saved + "' 2>&1");
    // qpdf's own messages are captured through 2>&1, so a complaint about a direct leaf would show
    // up in this text.
    EXPECT_EQ(listed.find("WARNING"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("indirect"), std::string::npos) << listed;
    for (const char* key : {"a.txt ->", "h000.txt ->", "h099.txt ->", "m.txt ->", "z.txt ->"})
        EXPECT_NE(listed.find(key), std::string::npos) << key << "\n" << listed;
    // The blank after the number is compared too, so a longer number such as 1030 would not pass.
    EXPECT_EQ(CommandOutput("pdfdetach -list '" + saved + "' 2>&1").substr(0, 4), "103 ");

    // Emptying a leaf drops it and deletes its object.
    const COS::ObjID leaf = added.GetObjID();
    // keys[0] is a.txt, so the indexes 1 to 50 remove h000.txt to h049.txt, each the only entry of
    // its leaf.
    for (int n = 0; n < 50; ++n)
        NameTreeRemoveEmbeddedFile(core, keys[1 + n]);
    // A second removal of the same key is an error, not a silent success.
    EXPECT_EQ(Failure([&] { NameTreeRemoveEmbeddedFile(core, "h000.txt"); }).first, CodeOf(ERR_OBJECT_NOT_FOUND));
    // 103 leaves less the 50 emptied ones.
    ASSERT_EQ(root->kids.size(), 53u);
    NameTreeRefreshEmbeddedFiles(core);
    saved = SaveCopy(core, "removed.pdf");
    const std::string object =
        CommandOutput("qpdf --show-object=" + std::to_string(leaf.number) + " '" + saved + "' 2>&1");
    // Checks what the object holds rather than that it is missing: neither the old key nor a
    // /Names entry may be found under that number.
    EXPECT_EQ(object.find("h000.txt"), std::string::npos) << object;
    EXPECT_EQ(object.find("Names"), std::string::npos) << object;
    EXPECT_EQ(CommandOutput("pdfdetach -list '" + saved + "' 2>&1").substr(0, 3), "53 ");

    const Core::Ptr reopened = OpenCore(saved);
    // The two vectors still hold the first listing; the call clears them before it fills them.
    NameTreeGetEmbeddedFilesADP(reopened, names, specifications);
    // Drops the indexes 1 to 50, the same keys as were removed above. What stays is a.txt,
    // h050.txt to h099.txt, m.txt and z.txt, 53 keys already in the order of the tree.
    keys.erase(keys.begin() + 1, keys.begin() + 51);
    keys.push_back("m.txt");
    keys.push_back("z.txt");
    EXPECT_EQ(names, keys);
}

TEST_F(CoreNamesTest, NamedDestinationsReachTheCatalogsStores)
{
    const Core::Ptr core = OpenCore(MakeFile());
    EXPECT_EQ(core->NamesDestsGetNames(), (std::set<std::string>{"x"}));
    // The file has "x" in the catalog's /Dests only: asking with false finds it, and asking with
    // true fails below.
    const NamedDestination x = core->NamesDestsGet("x", false);
    EXPECT_FALSE(x.first.IsEmpty());
    EXPECT_EQ(core->NamesDestsGet().size(), 1u);
    EXPECT_EQ(Failure([&] { core->NamesDestsGet("x", true); }).first, CodeOf(ERR_OBJECT_NOT_FOUND));

    core->NamesDestsSet("y", x);
    EXPECT_EQ(core->NamesDestsGetNames(), (std::set<std::string>{"x", "y"}));
    // "y" was new, and it is found with true: it went to the other store than the one that holds
    // "x".
    EXPECT_FALSE(core->NamesDestsGet("y", true).first.IsEmpty());
    // An empty destination removes the name, and it reaches "x" in /Dests as well.
    core->NamesDestsSet("x", NamedDestination());
    EXPECT_EQ(core->NamesDestsGetNames(), (std::set<std::string>{"y"}));
    // The map replaces the whole set, so an empty one removes "y" too.
    core->NamesDestsSet(NamedDestinationMap());
    EXPECT_TRUE(core->NamesDestsGet().empty());
    SaveCopy(core, "dests.pdf");

    // The tree algorithms take the core as well as its typed document.
    Map3<std::string, DestsTreeNode> map;
    map["k"] = Values3<DestsTreeNode>(x.first, {}, {});
    // One entry fits into the root itself, so the item is read from the built node and not from a
    // kid.
    const DestsTreeNode::Ptr built = MapToTree3<std::string, DestsTreeNode>(*core, map);
    ASSERT_EQ(built->items.size(), 1u);
    EXPECT_EQ(built->items[0].key, "k");
    // The tree was never hung into the catalog, so the test deletes it itself.
    DeepDeleteTree<std::string, DestsTreeNode>(*core, built);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
