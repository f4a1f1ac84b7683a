// Files made by Ghostscript (outlines, named destinations and page labels
// through pdfmark) and by qpdf (a page-label tree and a JavaScript name tree
// with kids, added to such a file): every outline item, name-tree node,
// name-tree value and page label is read into its class, announced as
// changed and saved, incrementally and as a whole new file. qpdf, poppler
// and MuPDF must see the same outline, destinations, labels and objects
// afterwards. Files whose links meet themselves fail the walks cleanly.
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Dictionary_NumberTreeNode.h"
#include "Folvex/ADP/Document/Dictionary_Name.h"
#include "Folvex/ADP/Document/Dictionary_Outline.h"
#include "Folvex/ADP/Document/Dictionary_PageLabel.h"
#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/COS/Store/ReferredIdsTesting.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::Json;
using COS::Testing::JsonSame;
using COS::Testing::PdfBuilder;
using COS::Testing::QpdfCheckClean;
using COS::Testing::QpdfObjects;
using COS::Testing::RunCommand;
using COS::Testing::Wide;
using Testing::Code;
using Testing::CodeText;

typedef Dictionary_NumberTreeNode<Dictionary_PageLabelPtr> PageLabelTree;
typedef std::map<COS::ObjID, Json> Objects;

// The catalog's navigation entries in their classes; its other entries are
// kept as they are.
class CatalogView : public TypedDictionary<CatalogView>
{
public:
    CatalogView() = default;
    CatalogView(Document& document, const COS::ConstObjectPtr& object) : TypedDictionary(document, object)
    {
        ReadFields(*this, document, object);
    }
    static const FieldTable<CatalogView>& Fields()
    {
        static const FieldTable<CatalogView> table = {
            Field::Handle<&CatalogView::pageLabels>("PageLabels"),
            Field::Handle<&CatalogView::names>("Names"),
            Field::Handle<&CatalogView::outlines>("Outlines"),
        };
        return table;
    }

    PageLabelTree::NodePtr pageLabels;
    Dictionary_NamePtr names;
    Dictionary_OutlinePtr outlines;
};

// What one pass over the document read.
struct Seen
{
    std::size_t outlineItems = 0;
    std::size_t nameNodes = 0;
    std::size_t names = 0;
    std::size_t labels = 0;
};

// Whether a name-tree item holds one value rather than one per form.
template <class Item, class = void>
struct SingleValued : std::false_type
{
};
template <class Item>
struct SingleValued<Item, std::void_t<decltype(std::declval<Item>().value)>> : std::true_type
{
};

// Announces a change of every node of a name tree and of every value bound
// in it, each loaded into its class.
template <class Node>
void ChangeTree(const Memory::SwapablePtr<Node>& root, Seen& seen)
{
    Node::ForEachNode(root, [&](const typename Node::Ptr& node) {
        node.PrepareChange();
        ++seen.nameNodes;
    });
    Node::ForEachItem(root, [&](const typename Node::Item& item) {
        const auto change = [](const auto& value) {
            if (!value.IsEmpty()) {
                value.PrepareChange();
                EXPECT_NE(value.operator->(), nullptr);
            }
        };
        if constexpr (SingleValued<typename Node::Item>::value) {
            change(item.value);
        } else if (!item.valueA.IsEmpty()) {
            change(item.valueA);
        } else if (!item.valueB.IsEmpty()) {
            // A destination dictionary without /S is also bound as an action
            // to the same object, which loads as one class only.
            change(item.valueB);
        } else {
            change(item.valueC);
        }
        ++seen.names;
        return true;
    });
}

Seen ChangeEverything(Document& document)
{
    Seen seen;
    const Memory::SwapablePtr<CatalogView> catalog(document.GetObjectPtr(document.GetCOSDocument()->GetCatalogObjID()));
    catalog.PrepareChange();

    const Dictionary_OutlinePtr outlines = catalog->outlines;
    EXPECT_FALSE(outlines.IsEmpty());
    outlines.PrepareChange();
    Dictionary_Outline::ForEachDescendant(outlines, [&](const Dictionary_OutlinePtr& item, std::size_t) {
        item.PrepareChange();
        EXPECT_FALSE(item->title.IsEmpty());
        EXPECT_TRUE(!item->destination.IsEmpty() || !item->destinationName.IsEmpty() ||
                    !item->destinationString.IsEmpty() || !item->action.IsEmpty());
        ++seen.outlineItems;
        return true;
    });

    const Dictionary_NamePtr names = catalog->names;
    EXPECT_FALSE(names.IsEmpty());
    names.PrepareChange();
    ChangeTree(names->dests, seen);
    ChangeTree(names->appearances, seen);
    ChangeTree(names->javaScript, seen);
    ChangeTree(names->pages, seen);
    ChangeTree(names->templates, seen);
    ChangeTree(names->ids, seen);
    ChangeTree(names->urls, seen);
    ChangeTree(names->embeddedFiles, seen);
    ChangeTree(names->alternatePresentations, seen);
    ChangeTree(names->renditions, seen);

    PageLabelTree::ForEachNode(catalog->pageLabels, [](const PageLabelTree::NodePtr& node) { node.PrepareChange(); });
    PageLabelTree::ForEachItem(catalog->pageLabels, [&](const PageLabelTree::Item& item) {
        EXPECT_FALSE(item.value.IsEmpty());
        item.value.PrepareChange();
        ++seen.labels;
        return true;
    });
    return seen;
}

// "N G R" as an id.
bool ReferenceId(const Json& value, COS::ObjID& id)
{
    unsigned long long number = 0;
    unsigned generation = 0;
    char end = 0;
    if (value.kind != Json::String || std::sscanf(value.text.c_str(), "%llu %u R%c", &number, &generation, &end) != 2)
        return false;
    id = COS::ObjID(number, static_cast<std::uint16_t>(generation));
    return true;
}

// The text of a string as qpdf shows it: "u:" and the text, or "b:" and
// hex digits of bytes that are not plain text to qpdf (PDFDocEncoding
// beyond ASCII), decoded here.
std::string Text(const std::string& shown)
{
    if (shown.compare(0, 2, "b:") != 0)
        return shown.substr(2);
    std::string bytes;
    for (std::size_t i = 2; i + 1 < shown.size(); i += 2)
        bytes += static_cast<char>(std::stoi(shown.substr(i, 2), nullptr, 16));
    std::u16string decoded;
    COS::TextStringDecode(bytes, decoded, false);
    return COS::Testing::ToUtf8(decoded);
}

// A value qpdf read, in the form in which values before and after a save
// must be equal: an array the file holds by reference is put inline (a node
// writes its /Kids, /Nums and /Names inline), a text is given as text
// whether it is encoded in UTF-16 or PDFDocEncoding (a text string is
// written in PDFDocEncoding where it can be), and the /Type of a page label,
// which is always written, is left out.
Json Normal(const Json& value, const Objects& objects, int depth = 0)
{
    COS::ObjID id;
    if (depth < 64 && ReferenceId(value, id) && objects.count(id) && objects.at(id).kind == Json::Array)
        return Normal(objects.at(id), objects, depth + 1);
    Json normal = value;
    if (value.kind == Json::String && value.text.compare(0, 2, "b:") == 0)
        normal.text = "u:" + Text(value.text);
    for (Json& item : normal.items)
        item = Normal(item, objects, depth + 1);
    normal.members.clear();
    for (const auto& member : value.members)
        if (!(member.first == "/Type" && member.second.text == "/PageLabel"))
            normal.members.emplace_back(member.first, Normal(member.second, objects, depth + 1));
    return normal;
}

// The object a reference of the file's trailer names.
COS::ObjID TrailerEntry(const std::string& path, const std::string& key)
{
    const std::string trailer = CommandOutput("qpdf --show-object=trailer '" + path + "' 2>/dev/null");
    std::smatch found;
    if (!std::regex_search(trailer, found, std::regex("/" + key + " ([0-9]+) ([0-9]+) R")))
        return COS::ObjID();
    return COS::ObjID(std::stoull(found[1].str()), static_cast<std::uint16_t>(std::stoul(found[2].str())));
}

// A stream's dictionary without the entries of its encoding, which a whole
// new file may choose anew.
Json StreamDictionary(const Json& stream)
{
    Json dictionary = *stream.Get("stream")->Get("dict");
    std::vector<std::pair<std::string, Json>> kept;
    for (const auto& member : dictionary.members)
        if (member.first != "/Length" && member.first != "/Filter" && member.first != "/DecodeParms")
            kept.push_back(member);
    dictionary.members = kept;
    return dictionary;
}

class NavigationFilesTest : public Testing::TypedSuite
{
protected:
    // A three-page file with nested outlines (open and closed items, a
    // UTF-16 title, colour and style, a web link), 40 named destinations,
    // and, unless qpdfAdds, page labels with a prefix. With qpdfAdds qpdf
    // adds a page-label tree and a JavaScript name tree, both with kids by
    // reference and limits, and an entry unknown to the name dictionary.
    // Empty when a tool is missing or fails.
    std::string MakeInput(const std::string& name, bool qpdfAdds)
    {
        if (!HaveTool("gs") || !HaveTool("qpdf"))
            return std::string();
        std::string ps = "%!PS\n"
                         "[/Title (Chapter 1) /Count 2 /Page 1 /OUT pdfmark\n"
                         "[/Title (Section 1.1) /Page 1 /View [/XYZ 0 700 1.5] /OUT pdfmark\n"
                         "[/Title (Section 1.2) /Count -1 /Page 2 /OUT pdfmark\n"
                         "[/Title (Deep) /Dest /d1 /OUT pdfmark\n"
                         "[/Title <FEFF00C400DF00200032> /Dest /d2 /C [1 0 0] /F 2 /OUT pdfmark\n"
                         "[/Title (Web) /Action << /Subtype /URI /URI (http://example.com/) >> /OUT pdfmark\n";
        if (!qpdfAdds)
            ps += "[/Label (A-) /PAGE 1 /PAGELABEL pdfmark\n";
        for (int i = 1; i <= 40; ++i)
            ps += "[/Dest /d" + std::to_string(i) + " /Page " + std::to_string(i % 3 + 1) + " /View [/XYZ 0 " +
                  std::to_string(i) + " null] /DEST pdfmark\n";
        ps += "1 1 3 { /n exch def /Helvetica findfont 24 scalefont setfont 72 700 moveto (Page ) show\n"
              "  n 3 string cvs show showpage } for\n";
        WriteBytes(Path(name + ".ps"), ps);
        const std::string made = Path(name + ".gs.pdf");
        if (!RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + made + "' '" + Path(name + ".ps") +
                        "' >/dev/null 2>&1"))
            return std::string();
        if (!qpdfAdds)
            return made;

        // The catalog as qpdf's JSON has it, with the new entries put in
        // and the new objects beside it.
        const COS::ObjID root = TrailerEntry(made, "Root");
        const std::string number = std::to_string(root.number);
        const std::string catalog = "obj:" + number + " " + std::to_string(root.generation) + " R";
        std::string json = CommandOutput("qpdf --json=2 --json-key=qpdf --json-object=" + number + " '" + made + "'");
        const auto insert = [&](const std::string& after, const std::string& text) {
            const std::size_t at = json.find(after);
            if (at == std::string::npos)
                return false;
            json.insert(at + after.size(), text);
            return true;
        };
        if (json.find("\"" + catalog + "\": {") == std::string::npos || !insert("\"value\": {", "\"/PageLabels\": \"90 0 R\", ") ||
            !insert("\"/Names\": {", "\"/JavaScript\": \"93 0 R\", \"/VendorTree\": {\"/Names\": []}, "))
            return std::string();
        const std::string objects =
            "\"obj:90 0 R\": {\"value\": {\"/Kids\": [\"91 0 R\", \"92 0 R\"]}},\n"
            "\"obj:91 0 R\": {\"value\": {\"/Nums\": [0, {\"/S\": \"/r\"}, 1, {\"/S\": \"/D\", \"/St\": 5}], "
            "\"/Limits\": [0, 1]}},\n"
            "\"obj:92 0 R\": {\"value\": {\"/Nums\": [2, {\"/P\": \"u:A-\", \"/S\": \"/A\", \"/St\": 1, "
            "\"/Vendor\": \"/Kept\"}], \"/Limits\": [2, 2]}},\n"
            "\"obj:93 0 R\": {\"value\": {\"/Kids\": [\"94 0 R\", \"95 0 R\"], \"/Limits\": [\"u:a\", \"u:c\"]}},\n"
            "\"obj:94 0 R\": {\"value\": {\"/Names\": [\"u:a\", {\"/S\": \"/JavaScript\", \"/JS\": \"u:app.alert(1)\"}, "
            "\"u:b\", \"96 0 R\"], \"/Limits\": [\"u:a\", \"u:b\"]}},\n"
            "\"obj:95 0 R\": {\"value\": {\"/Names\": [\"u:c\", {\"/S\": \"/JavaScript\", \"/JS\": \"u:app.alert(3)\", "
            "\"/Next\": \"96 0 R\"}], \"/Limits\": [\"u:c\", \"u:c\"]}},\n"
            "\"obj:96 0 R\": {\"value\": {\"/S\": \"/JavaScript\", \"/JS\": \"u:app.alert(2)\"}},\n";
        json.insert(json.find("\"" + catalog + "\": {"), objects);
        WriteBytes(Path(name + ".json"), json);
        const std::string updated = Path(name + ".pdf");
        if (!RunCommand("qpdf '" + made + "' --update-from-json='" + Path(name + ".json") + "' '" + updated +
                        "' >/dev/null 2>&1"))
            return std::string();
        return updated;
    }

    // What the outside tools report of the navigation of a file.
    struct Views
    {
        std::string outlines, labels, dests, mutool;
    };
    static Views Look(const std::string& path)
    {
        Views views;
        views.outlines = CommandOutput("qpdf --json --json-key=outlines '" + path + "' 2>&1");
        views.labels = CommandOutput("qpdf --json --json-key=pagelabels '" + path + "' 2>&1");
        views.dests = CommandOutput("pdfinfo -dests '" + path + "' 2>&1");
        if (HaveTool("mutool"))
            views.mutool = CommandOutput("mutool show '" + path + "' outline 2>&1");
        return views;
    }

    // The saved file against the original: clean, with the same views, and
    // every object qpdf reads agreeing with the original's.
    void ExpectAsBefore(const std::string& original, const std::string& saved, bool rebuilt)
    {
        std::string check;
        EXPECT_TRUE(QpdfCheckClean(saved, &check)) << check;
        const Views before = Look(original);
        const Views after = Look(saved);
        EXPECT_EQ(after.outlines, before.outlines);
        EXPECT_EQ(after.labels, before.labels);
        EXPECT_EQ(after.dests, before.dests);
        EXPECT_EQ(after.mutool, before.mutool);

        const Objects old = QpdfObjects(original);
        const Objects now = QpdfObjects(saved);
        ASSERT_FALSE(old.empty());
        const COS::ObjID catalog = TrailerEntry(original, "Root");
        const COS::ObjID info = TrailerEntry(original, "Info");
        const std::set<COS::ObjID> referred = COS::Testing::ReferredIds(now);
        for (const auto& object : old) {
            SCOPED_TRACE(object.first.number);
            const auto found = now.find(object.first);
            // A rewrite writes only what the document reaches.
            if (found == now.end()) {
                EXPECT_TRUE(rebuilt && referred.count(object.first) == 0) << "gone";
                continue;
            }
            if (object.second.Get("stream")) {
                ASSERT_TRUE(found->second.Get("stream"));
                EXPECT_TRUE(JsonSame(StreamDictionary(object.second), StreamDictionary(found->second), {}));
                continue;
            }
            // The store states the version in every catalog it writes, and
            // its name in the information of a whole new file.
            std::set<std::string> stamped;
            if (object.first == catalog)
                stamped = {"/Version"};
            if (object.first == info && rebuilt)
                stamped = {"/Producer"};
            EXPECT_TRUE(JsonSame(Normal(object.second, old), Normal(found->second, now), stamped));
        }
        // Nothing new but object streams and cross-reference streams.
        for (const auto& object : now)
            if (!old.count(object.first)) {
                const Json* stream = object.second.Get("stream");
                const Json* type = stream ? stream->Get("dict")->Get("/Type") : nullptr;
                EXPECT_TRUE(type && (type->text == "/ObjStm" || type->text == "/XRef")) << object.first.number;
            }
    }
};

TEST_F(NavigationFilesTest, EveryItemWrittenBackThroughItsClassLeavesTheFileAsItWas)
{
    for (bool qpdfAdds : {false, true}) {
        SCOPED_TRACE(qpdfAdds ? "page labels and JavaScript added by qpdf" : "Ghostscript's file");
        const std::string name = qpdfAdds ? "added" : "made";
        const std::string original = MakeInput(name, qpdfAdds);
        if (original.empty())
            GTEST_SKIP() << "needs gs and qpdf";
        const std::string path = Path(name + ".saved.pdf");
        WriteBytes(path, ReadBytes(original));
        const std::string bytes = ReadBytes(original);

        std::unique_ptr<Document> document(
            new Document(boost::make_shared<IO::File>(Wide(path), false, false), COS::SecurityHandler::Ptr(),
                         DocumentOptions(), nullptr));
        const Seen seen = ChangeEverything(*document);
        // As many items, destinations and labels as the tools list.
        const std::string outlines = CommandOutput("qpdf --json --json-key=outlines '" + original + "'");
        std::size_t titles = 0;
        for (std::size_t at = 0; (at = outlines.find("\"title\":", at)) != std::string::npos; ++at)
            ++titles;
        EXPECT_EQ(seen.outlineItems, titles);
        EXPECT_EQ(titles, 6u);
        EXPECT_EQ(seen.names, qpdfAdds ? 43u : 40u);
        EXPECT_EQ(seen.labels, qpdfAdds ? 3u : 2u);
        EXPECT_GE(seen.nameNodes, qpdfAdds ? 5u : 2u);
        ASSERT_TRUE(document->IsModified());

        document->Save(nullptr);
        EXPECT_EQ(ReadBytes(path).compare(0, bytes.size(), bytes), 0) << "an update appends";
        EXPECT_GT(ReadBytes(path).size(), bytes.size() + 2000) << "the update holds the rewritten objects";
        ExpectAsBefore(original, path, false);

        ChangeEverything(*document);
        document->Rebuild();
        document->Save(nullptr);
        ExpectAsBefore(original, path, true);
    }
}

// Lookups in the files' trees agree with what poppler lists.
TEST_F(NavigationFilesTest, NamedDestinationsAreFoundByTheirLimits)
{
    const std::string original = MakeInput("lookup", true);
    if (original.empty() || !HaveTool("pdfinfo"))
        GTEST_SKIP() << "needs gs, qpdf and pdfinfo";
    Document document(boost::make_shared<IO::File>(Wide(original), false, true), COS::SecurityHandler::Ptr(),
                      DocumentOptions(), nullptr);
    const Memory::SwapablePtr<CatalogView> catalog(document.GetObjectPtr(document.GetCOSDocument()->GetCatalogObjID()));
    typedef std::decay_t<decltype(catalog->names->dests)>::element_type Dests;
    const std::string listed = CommandOutput("pdfinfo -dests '" + original + "'");
    std::size_t found = 0;
    for (int i = 1; i <= 40; ++i) {
        const std::string key = "d" + std::to_string(i);
        EXPECT_NE(listed.find("\"" + key + "\""), std::string::npos);
        Dests::Item item;
        found += Dests::Find(catalog->names->dests, key, item) ? 1 : 0;
    }
    EXPECT_EQ(found, 40u);
    Dests::Item item;
    EXPECT_FALSE(Dests::Find(catalog->names->dests, "d41", item));
    typedef std::decay_t<decltype(catalog->names->javaScript)>::element_type Scripts;
    Dictionary_ActionPtr script;
    ASSERT_TRUE(Scripts::Find(catalog->names->javaScript, "b", script));
    EXPECT_EQ(script->s, Dictionary_Action::S::JavaScript);
    EXPECT_FALSE(script->javaScript.js.IsEmpty());
    Dictionary_PageLabelPtr label;
    ASSERT_TRUE(PageLabelTree::Find(catalog->pageLabels, 1, label));
    EXPECT_EQ(label->start, 5u);
}

// Files made by the test whose outline or name tree links meet themselves:
// an error list, no crash and no endless loop, and the rest of the file
// still reads.
TEST_F(NavigationFilesTest, CyclicOutlinesAndNameTreesFailWithAnErrorList)
{
    PdfBuilder pdf;
    COS::Testing::AddMinimalPages(pdf, "/Outlines 4 0 R /Names << /Dests 8 0 R /EmbeddedFiles 10 0 R >> ");
    pdf.Add(4, "<< /Type /Outlines /First 5 0 R /Last 7 0 R /Count 3 >>");
    pdf.Add(5, "<< /Title (a) /Parent 4 0 R /Next 6 0 R /First 7 0 R /Count 1 >>");
    pdf.Add(6, "<< /Title (b) /Parent 4 0 R /Prev 5 0 R /Next 5 0 R >>");
    pdf.Add(7, "<< /Title (c) /Parent 7 0 R /Prev 6 0 R >>");
    pdf.Add(8, "<< /Kids [9 0 R] >>");
    pdf.Add(9, "<< /Kids [8 0 R] /Names [(x) [3 0 R /Fit]] /Limits [(a) (z)] >>");
    pdf.Add(10, "<< /Kids [10 0 R] /Limits [(a) (z)] >>");
    pdf.StartXRef(pdf.Table("/Size 11 /Root 1 0 R"));
    const std::string path = Path("cycles.pdf");
    WriteBytes(path, pdf.bytes);

    Document document(boost::make_shared<IO::File>(Wide(path), false, true), COS::SecurityHandler::Ptr(),
                      DocumentOptions(), nullptr);
    const Memory::SwapablePtr<CatalogView> catalog(document.GetObjectPtr(document.GetCOSDocument()->GetCatalogObjID()));
    const Dictionary_OutlinePtr outlines = catalog->outlines;
    const auto any = [](const Dictionary_OutlinePtr&) { return true; };
    EXPECT_EQ(Code(ExpectErrors([&] {
                  Dictionary_Outline::ForEachDescendant(outlines, [](const Dictionary_OutlinePtr&, std::size_t) { return true; });
              })),
              CodeText(ERR_PDF_STRUCTURE));
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Outline::ForEachKid(outlines, any); })), CodeText(ERR_PDF_STRUCTURE));
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Outline::ForEachAncestor(outlines->last, any); })),
              CodeText(ERR_PDF_STRUCTURE));
    std::size_t backwards = 0;
    Dictionary_Outline::ForEachKidBackwards(outlines, [&](const Dictionary_OutlinePtr&) { return ++backwards > 0; });
    EXPECT_EQ(backwards, 3u);

    const Dictionary_NamePtr names = catalog->names;
    typedef std::decay_t<decltype(names->dests)>::element_type Dests;
    Dests::Item item;
    EXPECT_EQ(Code(ExpectErrors([&] { Dests::Find(names->dests, "q", item); })), CodeText(ERR_PDF_STRUCTURE));
    // A key met before the cycle is found.
    EXPECT_TRUE(Dests::Find(names->dests, "x", item));
    EXPECT_EQ(Code(ExpectErrors([&] { Dests::ForEachItem(names->dests, [](const Dests::Item&) { return true; }); })),
              CodeText(ERR_PDF_STRUCTURE));
    typedef std::decay_t<decltype(names->embeddedFiles)>::element_type Files;
    Dictionary_FileSpecificationPtr file;
    EXPECT_EQ(Code(ExpectErrors([&] { Files::Find(names->embeddedFiles, "q", file); })), CodeText(ERR_PDF_STRUCTURE));
    // Each item and node reads on its own.
    EXPECT_EQ(outlines->first->title->SaveSerialize()->valueText, "a");
    EXPECT_EQ(names->dests->kids.size(), 1u);
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
