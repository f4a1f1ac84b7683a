/*
 * Tests copying objects from one typed document into another, from the id mapping on its own up to
 * a page that is saved and rendered. Sources are PDF files built inside each test, mostly by hand
 * with known object numbers, so the expected counts and warnings follow from the text. Results are
 * read in COS form, by following references from the returned handles through the target. Object
 * counts are compared with one taken before the transfer, so what a new document holds itself
 * drops out. The warning handler and the Probe counters are shared state: a test that installs a
 * handler has to remove it again, and SetUp resets the counters.
 */
#include "Folvex/ADP/TypedSuiteTesting.h"
#include "Folvex/ADP/Document.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/MemoryTesting.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using COS::Testing::CodeOf;
using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::LastCode;
using COS::Testing::RunCommand;
using Testing::Probe;
using Testing::ProbePtr;

// TransferObjs takes its exclude and copy lists as handles of this base type, so typed pointers
// such as ProbePtr are converted before they go into a list.
typedef Memory::SwapablePtr<Memory::Swapable> AnyPtr;
typedef std::vector<AnyPtr> Handles;

// Keeps every reported list whole, so a test can check both how often a warning came and what its
// last error says. It is registered by address and has to stay alive until the handler is set back
// to null.
class CollectingWarnings : public COS::WarningHandler
{
public:
    void ProcessWarning(const Bastra::Errors& warnings) override { lists.push_back(warnings); }
    std::vector<Bastra::Errors> lists;
};

COS::ObjectPtr Ref(const COS::ObjID& id)
{
    return boost::make_shared<COS::Object>(id);
}

class TypedTransferTest : public Testing::TypedSuite
{
protected:
    void SetUp() override
    {
        COS::Testing::DocumentTest::SetUp();
        // Both are static members that outlast a test. The count has to start from zero for the
        // check that a transfer builds no typed objects.
        Probe::built = 0;
        Probe::failParse = false;
    }

    std::unique_ptr<Document> OpenTyped(const std::string& path, std::uint64_t maxSteps = 0)
    {
        DocumentOptions options;
        // Only the undo test asks for steps, on its target; all other documents here keep the
        // default of 0.
        options.maxUndoSteps = maxSteps;
        return std::unique_ptr<Document>(new Document(OpenStream(path), COS::SecurityHandler::Ptr(), options, nullptr));
    }
    static std::unique_ptr<Document> NewTyped(std::uint64_t maxSteps = 0)
    {
        DocumentOptions options;
        options.maxUndoSteps = maxSteps;
        return std::unique_ptr<Document>(new Document(options));
    }

    // A page whose annotation refers back to it, resources shared between a
    // font and an image, a reference cycle, a dangling reference and one
    // object that cannot be read at all.
    std::string MakeGraph()
    {
        // Below page 3 the graph reaches 4, 5, 6, 7, 9, 10, 11 and 12, so copying the page without
        // its tree gives nine objects. The catalog 1 and the info dictionary 13 are not referred
        // to from there and stay behind. Changing a reference here changes the counts expected in
        // the tests below.
        COS::Testing::PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        // /Parent leads up to the whole page tree, which is why the tests exclude object 2.
        // /Missing names a number that no object has, and /Broken one that exists but cannot be
        // parsed; the two take different ways through the transfer.
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources 5 0 R"
                   " /Annots [9 0 R] /Missing 99 0 R /Loop 11 0 R /Broken 12 0 R >>");
        pdf.Add(4, "<< /Length 8 >>\nstream\n0 0 m S\n\nendstream");
        pdf.Add(5, "<< /Font << /F1 6 0 R >> /XObject << /Im 7 0 R >> >>");
        pdf.Add(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Shared 10 0 R >>");
        // The data are three stored bytes, "80>", which decode to the single byte 0x80, the one
        // grey pixel. Stored and decoded forms therefore differ in length and content, and a test
        // can tell which one it got.
        pdf.Add(7, "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray"
                   " /BitsPerComponent 8 /Filter /ASCIIHexDecode /Shared 10 0 R /Length 3 >>\nstream\n80>\nendstream");
        pdf.Add(9, "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /P 3 0 R >>");
        pdf.Add(10, "<< /Kind /Shared >>");
        // The reference to itself sits inside an array and a dictionary, so the walk has to go
        // down through direct nesting to find it.
        pdf.Add(11, "<< /Next [ << /Back 11 0 R >> ] >>");
        pdf.Add(13, "<< /Title (graph) >>");
        // Its header stands where the table says, but what follows is no
        // object.
        pdf.Add(12, "<< /Broken [ garbage that is no object");
        // /Size is one more than the highest number, 13, so the dangling 99 lies outside the
        // table.
        pdf.StartXRef(pdf.Table("/Size 14 /Root 1 0 R /Info 13 0 R"));
        const std::string path = Path("graph.pdf");
        WriteBytes(path, pdf.bytes);
        return path;
    }

    static std::size_t ObjectCount(const Document& document)
    {
        std::vector<COS::ObjID> ids;
        // Asks the COS document, so objects count whether or not they were ever loaded as typed
        // ones.
        document.GetCOSDocument()->GetExistingIndirectObjects(ids, 0, 0);
        return ids.size();
    }

    // A copy's current state, as the next save writes it.
    static COS::ObjectPtr Copied(const Document& document, const COS::ObjID& id)
    {
        // Does not go through a typed handle, so looking at a copy does not turn it into a typed
        // object.
        return document.GetCOSObject(id, false);
    }
    static COS::ObjID RefAt(const COS::ObjectPtr& dictionary, const std::string& key)
    {
        const COS::ConstObjectPtr value = dictionary->dictItems.Get(key);
        // An EXPECT, since ASSERT cannot be used in a function that returns a value. On a mismatch
        // the test goes on with a default id, and the key in the message tells which entry was
        // wrong.
        EXPECT_TRUE(value && value->kind == COS::Object::Type::Reference) << key;
        return value && value->kind == COS::Object::Type::Reference ? value->objID : COS::ObjID();
    }

    // Writes every copy, a page tree over the page and a catalog through
    // the COS document, and the finished file to path. Streams without a
    // filter are encoded as the document's settings say; streams copied
    // with their filter are written as they are.
    static void SaveWithPage(Document& document, const COS::ObjID& page, const std::string& path)
    {
        COS::Document& cos = *document.GetCOSDocument();
        std::vector<COS::ObjID> ids, changed;
        cos.GetExistingIndirectObjects(ids, 0, 0);
        // The transfer sets the modified flag on each copy it stores, so the flag picks out what
        // must be written. The list is complete before the new page tree gets its id, which keeps
        // the tree out of the loop below; it is written separately.
        for (const COS::ObjID& id : ids)
            if (document.GetObjectPtr(id).GetRef()->modified)
                changed.push_back(id);
        const COS::ObjID pages = cos.CreateIndirectObject();
        for (const COS::ObjID& id : changed)
        {
            COS::ObjectPtr object = document.GetCOSObject(id, false);
            // The source's tree was excluded from the copy, so the page arrived with its /Parent
            // nulled. Without this entry the page would not point back to the tree that lists it.
            if (id == page)
                object->dictItems.Set("Parent", Ref(pages));
            if (object->kind == COS::Object::Type::Stream)
                cos.EncodeIndirectObject(*object, &document, false);
            cos.WriteIndirectObject(id, *object);
        }
        COS::ObjectPtr kids = boost::make_shared<COS::Object>();
        kids->MakeArray();
        kids->arrayItems.PushBack(Ref(page));
        COS::Object tree;
        tree.MakeDictionary();
        tree.dictItems.Set("Type", boost::make_shared<COS::Object>("Pages", true));
        tree.dictItems.Set("Kids", kids);
        tree.dictItems.Set("Count", boost::make_shared<COS::Object>(1));
        cos.WriteIndirectObject(pages, tree);
        COS::Object catalog;
        catalog.MakeDictionary();
        // The catalog and the info dictionary are written under the ids the document already has
        // for them, so only the page tree needs a new one.
        catalog.dictItems.Set("Pages", Ref(pages));
        cos.WriteIndirectObject(cos.GetCatalogObjID(), catalog);
        COS::Object info;
        info.MakeDictionary();
        cos.WriteIndirectObject(cos.GetDocInfoObjID(), info);
        // A failed ASSERT leaves only this helper, not the calling test; the file is then not
        // written and the caller's checks on path fail in turn.
        ASSERT_TRUE(cos.Finalize(nullptr));
        std::string bytes;
        cos.stream->GetChars(0, static_cast<std::size_t>(cos.stream->GetLength()), bytes);
        WriteBytes(path, bytes);
    }
};

TEST_F(TypedTransferTest, CopiesAClosedGraphOnce)
{
    std::unique_ptr<Document> source = OpenTyped(MakeGraph());
    std::unique_ptr<Document> target = NewTyped();
    CollectingWarnings warnings;
    COS::SetWarningHandler(&warnings);

    const AnyPtr page(source->GetObjectPtr(COS::ObjID(3, 0)));
    const AnyPtr tree(source->GetObjectPtr(COS::ObjID(2, 0)));
    // Direct objects belong to no document. The numbers in their values, 3 and 2, are taken as ids
    // of the source passed to TransferObjs, so /Page has to end at the page copy and /Tree at
    // nothing.
    ProbePtr direct1(new Probe(Memory::Swapable::PriorityContainer)), direct2(new Probe(Memory::Swapable::PriorityContainer));
    direct1->value = COS::Testing::ParseObject("<< /Page 3 0 R /Tree 2 0 R >>");
    direct2->value = COS::Testing::ParseObject("<< /Page 3 0 R /Tree 2 0 R >>");
    const std::size_t before = ObjectCount(*target);
    std::vector<Memory::ObjRepPtr> copies;
    // The page is given twice. At index 0 it is fetched and stored; at index 2 its id is already
    // among those written, so only its mapped id is looked up and the same entry returned. The
    // result keeps the order and length of the copy list, here 4.
    target->TransferObjs(*source, Handles{tree}, Handles{page, AnyPtr(direct1), page, AnyPtr(direct2)}, copies, nullptr);
    // Removed before the first ASSERT, which could leave the test while the library still pointed
    // at a local object.
    COS::SetWarningHandler(nullptr);

    ASSERT_EQ(copies.size(), 4u);
    EXPECT_TRUE(copies[0].IsSameObject(copies[2])) << "one copy of one object";
    EXPECT_FALSE(copies[1].IsSameObject(copies[3])) << "each direct object becomes an object of its own";
    // The page, its contents, resources, font, image, annotation, the
    // shared dictionary, the cycle, the unreadable object, and the two
    // direct objects; nothing for the excluded tree or the missing object.
    EXPECT_EQ(ObjectCount(*target), before + 11);
    EXPECT_EQ(Probe::built, 0) << "copies are not built as typed objects";
    for (const Memory::ObjRepPtr& copy : copies)
    {
        EXPECT_TRUE(copy.GetRef()->modified);
        // The state lies in the swap store alone; a handle's object is null until something
        // accesses it.
        EXPECT_EQ(copy.GetRef()->object, nullptr);
        EXPECT_TRUE(target->IsInSwapStore(copy.GetRef()->objID));
    }

    const COS::ObjID pageID = copies[0].GetRef()->objID;
    const COS::ObjectPtr pageCopy = Copied(*target, pageID);
    // A null entry counts as absent, and the writer leaves it out.
    for (const char* key : {"Parent", "Missing"})
        EXPECT_FALSE(pageCopy->dictItems.Get(key)) << key;
    const COS::ObjectPtr annotation = Copied(*target, pageCopy->dictItems.Get("Annots")->arrayItems[0]->objID);
    // The page counts as done from the start because it was asked for, so the annotation's way
    // back to it is only rewritten and does not queue a second copy.
    EXPECT_EQ(RefAt(annotation, "P"), pageID);
    const COS::ObjectPtr resources = Copied(*target, RefAt(pageCopy, "Resources"));
    const COS::ObjectPtr font = Copied(*target, resources->dictItems.Get("Font")->dictItems.Get("F1")->objID);
    const COS::ObjectPtr image = Copied(*target, resources->dictItems.Get("XObject")->dictItems.Get("Im")->objID);
    // Whichever of font and image is walked first reserves the id for object 10; the other finds
    // it in the map. The order of the pending set does not matter.
    EXPECT_EQ(RefAt(font, "Shared"), RefAt(image, "Shared"));
    // Stream data arrive decoded, to be encoded when the target is saved.
    EXPECT_EQ(image->valueText, "\x80");
    EXPECT_FALSE(image->dictItems.Get("Filter"));
    // The cycle closes on the copy.
    const COS::ObjID loop = RefAt(pageCopy, "Loop");
    // While object 11 is walked it is still pending and not yet done, so its own reference inserts
    // it again without effect. It is erased from the set and marked done afterwards, which is what
    // ends the loop.
    EXPECT_EQ(Copied(*target, loop)->dictItems.Get("Next")->arrayItems[0]->dictItems.Get("Back")->objID, loop);
    // The direct objects refer to the page copy, and not to the tree.
    const COS::ObjectPtr directCopy = Copied(*target, copies[1].GetRef()->objID);
    EXPECT_EQ(RefAt(directCopy, "Page"), pageID);
    EXPECT_FALSE(directCopy->dictItems.Get("Tree"));

    // The unreadable object is null under its id, and said so.
    const COS::ObjID broken = RefAt(pageCopy, "Broken");
    // Unlike the missing object 99, whose reference itself turns null, object 12 exists: the
    // reference stays and leads to a copy that is null.
    EXPECT_EQ(Copied(*target, broken)->kind, COS::Object::Type::Null);
    // One list only: object 12 is fetched once, and nulling the excluded and missing references
    // gives no warning.
    ASSERT_EQ(warnings.lists.size(), 1u);
    const Bastra::Errors& warning = warnings.lists.front();
    EXPECT_EQ(LastCode(warning), CodeOf(ERR_PDF_OBJECT_DAMAGED));
    // The transfer adds its own error after those of the parser, so the last one carries the
    // source number and generation.
    EXPECT_EQ(warning.back().data, (std::list<std::wstring>{L"12", L"0"}));
}

TEST_F(TypedTransferTest, ChangedObjectsAreCopiedInTheirCurrentState)
{
    std::unique_ptr<Document> source = OpenTyped(MakeGraph());
    ProbePtr image(source->GetObjectPtr(COS::ObjID(7, 0)));
    image.PrepareChange();
    // The file has no /Changed entry, so finding it in the copy shows that the loaded object was
    // copied and not what the file holds.
    image->value->dictItems.Set("Changed", boost::make_shared<COS::Object>(true));
    std::unique_ptr<Document> target = NewTyped();
    std::vector<Memory::ObjRepPtr> copies;
    target->TransferObjs(*source, Handles{}, Handles{AnyPtr(image)}, copies, nullptr);
    const COS::ObjectPtr copy = Copied(*target, copies[0].GetRef()->objID);
    EXPECT_TRUE(copy->dictItems.Get("Changed"));
    // Held decoded, to be encoded when saved.
    EXPECT_FALSE(copy->dictItems.Get("Filter"));
    EXPECT_EQ(copy->valueText, "\x80");
    // The copy becomes a typed object on first access.
    ProbePtr typed(copies[0]);
    EXPECT_EQ(typed->value->valueText, "\x80");
}

// Every stream arrives decoded but a lossy image, which keeps its bytes;
// data that do not decode arrive as stored, with a warning. /Length is
// followed like any other entry.
TEST_F(TypedTransferTest, StreamsArriveDecodedButLossyImages)
{
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    pdf.Add(3, "<< /List [4 0 R 6 0 R 7 0 R 8 0 R] >>");
    // The seven hex digits give 30 20 53 and a lone 2, which the filter completes with a zero to
    // 20: "0 S " with a space at the end. The stored length is 8 with the end mark, the decoded
    // one 4.
    pdf.Add(4, "<< /Filter /AHx /Length 5 0 R >>\nstream\n3020532>\nendstream");
    pdf.Add(5, "8");
    // The lossy codec stands second in the filter array, so looking at the first name alone would
    // miss it. The outer hex layer has to stay as well, since the data are kept exactly as stored.
    pdf.Add(6, "<< /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray"
               " /Filter [/ASCIIHexDecode /DCTDecode] /Length 5 >>\nstream\nFFD8>\nendstream");
    // No image and no lossy codec, so decoding is tried and fails. The stream is then read from
    // the source again and keeps its nine bytes and its filter.
    pdf.Add(7, "<< /Filter /FlateDecode /Length 9 >>\nstream\nnot flate\nendstream");
    // Also an image, but with a lossless filter: being an image is not enough to stay encoded.
    pdf.Add(8, "<< /Subtype /Image /Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray"
               " /Filter /ASCIIHexDecode /Length 3 >>\nstream\n80>\nendstream");
    pdf.StartXRef(pdf.Table("/Size 9 /Root 1 0 R"));
    const std::string path = Path("streams.pdf");
    WriteBytes(path, pdf.bytes);

    std::unique_ptr<Document> source = OpenTyped(path);
    std::unique_ptr<Document> target = NewTyped();
    const std::size_t before = ObjectCount(*target);
    CollectingWarnings warnings;
    COS::SetWarningHandler(&warnings);
    std::vector<Memory::ObjRepPtr> copies;
    target->TransferObjs(*source, Handles{}, Handles{AnyPtr(source->GetObjectPtr(COS::ObjID(3, 0)))}, copies,
                         nullptr);
    COS::SetWarningHandler(nullptr);
    // The list, the four streams and the /Length object of the first.
    EXPECT_EQ(ObjectCount(*target), before + 6);
    const COS::ObjectPtr list = Copied(*target, copies[0].GetRef()->objID);
    // Follows the i-th reference of the copied list, so the order of items is that of /List:
    // objects 4, 6, 7 and 8.
    auto item = [&](std::size_t i) { return Copied(*target, list->dictItems.Get("List")->arrayItems[i]->objID); };

    const COS::ObjectPtr content = item(0);
    EXPECT_EQ(content->valueText, "0 S ");
    EXPECT_FALSE(content->dictItems.Get("Filter"));
    // The /Length object is an object of its own in the target (the writer
    // gives the stream its true length).
    std::vector<COS::ObjID> ids;
    target->GetCOSDocument()->GetExistingIndirectObjects(ids, 0, 0);
    std::size_t lengths = 0;
    for (const COS::ObjID& id : ids)
        if (target->GetObjectPtr(id).GetRef()->modified) {
            const COS::ObjectPtr copy = Copied(*target, id);
            // The only number among the copies is the former object 5. Its 8 is still the stored
            // length, although the stream that refers to it now holds four bytes.
            lengths += copy->kind == COS::Object::Type::Numeric && copy->valueText == "8";
        }
    EXPECT_EQ(lengths, 1u);

    const COS::ObjectPtr jpeg = item(1);
    EXPECT_EQ(jpeg->valueText, "FFD8>");
    ASSERT_TRUE(jpeg->dictItems.Get("Filter"));
    EXPECT_EQ(jpeg->dictItems.Get("Filter")->arrayItems.Size(), 2u);

    const COS::ObjectPtr damaged = item(2);
    EXPECT_EQ(damaged->valueText, "not flate");
    ASSERT_TRUE(damaged->dictItems.Get("Filter"));
    // Only the stream that does not decode is reported; leaving the JPEG encoded is no damage and
    // gives no warning.
    ASSERT_EQ(warnings.lists.size(), 1u);
    EXPECT_EQ(LastCode(warnings.lists[0]), CodeOf(ERR_PDF_STREAM_CORRUPTED));
    EXPECT_EQ(warnings.lists[0].back().data, (std::list<std::wstring>{L"7", L"0"}));

    const COS::ObjectPtr lossless = item(3);
    EXPECT_EQ(lossless->valueText, "\x80");
    EXPECT_FALSE(lossless->dictItems.Get("Filter"));
}

TEST_F(TypedTransferTest, BadRequestsChangeNothing)
{
    std::unique_ptr<Document> source = OpenTyped(MakeGraph());
    std::unique_ptr<Document> other = OpenTyped(MakeGraph());
    std::unique_ptr<Document> target = NewTyped();
    const std::size_t before = ObjectCount(*target);
    const AnyPtr page(source->GetObjectPtr(COS::ObjID(3, 0)));
    std::vector<Memory::ObjRepPtr> copies;
    struct Case
    {
        const char* what;
        Handles exclude, copy;
        ErrorCode code;
    };
    // The first case has an excluded handle but nothing to copy. In the second a good handle comes
    // before the empty one, so checking each handle just before its copy would already have stored
    // the page by the time of the error.
    const Case cases[] = {
        {"nothing to copy", {page}, {}, ERR_WRONG_PARAM},
        {"an empty handle to copy", {}, {page, AnyPtr()}, ERR_MM_GENERAL_FAILURE},
        {"an empty handle to exclude", {AnyPtr()}, {page}, ERR_MM_GENERAL_FAILURE},
        {"a handle of another document", {}, {AnyPtr(other->GetObjectPtr(COS::ObjID(3, 0)))}, ERR_WRONG_PARAM},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(LastCode(ExpectErrors([&] { target->TransferObjs(*source, c.exclude, c.copy, copies, nullptr); })),
                  CodeOf(c.code))
            << c.what;
        // Mapping an id reserves an object in the target, so an unchanged count also shows that no
        // id was taken before the error.
        EXPECT_EQ(ObjectCount(*target), before) << c.what;
    }
}

// The copy's two steps on their own: an id is mapped once, and the walk
// rewrites references to the ids mapped, nulls the excluded and the missing
// ones, and lists those not done yet.
TEST_F(TypedTransferTest, TheIdMappingAndTheWalkAreTheDocumentsOwn)
{
    std::unique_ptr<Document> source = OpenTyped(MakeGraph());
    std::unique_ptr<Document> target = NewTyped();
    Document::ObjIDMap map;
    COS::ObjID first(6, 0), again(6, 0);
    target->MapObjID(map, first);
    // Found in the map, so no second object is reserved and both variables end with the same
    // target id.
    target->MapObjID(map, again);
    EXPECT_EQ(again, first);
    EXPECT_FALSE(first == COS::ObjID(6, 0));
    COS::ObjID invalid(0, 0);
    EXPECT_EQ(LastCode(ExpectErrors([&] { target->MapObjID(map, invalid); })), CodeOf(ERR_WRONG_PARAM));

    Document::ObjIDSet excluded{COS::ObjID(2, 0)}, pending, done{COS::ObjID(5, 0)};
    // One value for each way through the walk: 6 is already mapped but not done, 2 is excluded, 5
    // is done, 99 does not exist and 7 is a plain number. The inner array shows that the walk goes
    // into direct values.
    const COS::ObjectPtr object = COS::Testing::ParseObject("[6 0 R << /A [2 0 R 5 0 R] >> 99 0 R 7]");
    target->EnumAndMapObjIDs(*source, excluded, pending, done, map, *object);
    // References are nulled in place, so an array keeps its length and the positions of what
    // follows.
    ASSERT_EQ(object->arrayItems.Size(), 4u);
    EXPECT_EQ(object->arrayItems[0]->objID, first);
    const COS::ObjectPtr inner = object->arrayItems[1]->dictItems.Get("A");
    EXPECT_EQ(inner->arrayItems[0]->kind, COS::Object::Type::Null);
    // Done only means that the object need not be queued; its reference still needs a target id,
    // and at() throws if the walk did not map one.
    EXPECT_EQ(inner->arrayItems[1]->objID, map.at(COS::ObjID(5, 0)));
    EXPECT_EQ(object->arrayItems[2]->kind, COS::Object::Type::Null);
    EXPECT_EQ(pending, (Document::ObjIDSet{COS::ObjID(6, 0)}));
    // The walk rewrites references held inside an object; one given as the object itself is
    // refused.
    COS::Object reference(COS::ObjID(6, 0));
    EXPECT_EQ(LastCode(ExpectErrors([&] {
                  target->EnumAndMapObjIDs(*source, excluded, pending, done, map, reference);
              })),
              CodeOf(ERR_WRONG_PARAM));
}

TEST_F(TypedTransferTest, ACopyIsOneUndoStep)
{
    std::unique_ptr<Document> source = OpenTyped(MakeGraph());
    std::unique_ptr<Document> target = NewTyped(3);
    const std::size_t before = ObjectCount(*target);
    // Marks the state before the copy, to which the single Undo below has to return.
    target->TakeSnapshot();
    std::vector<Memory::ObjRepPtr> copies;
    target->TransferObjs(*source, Handles{AnyPtr(source->GetObjectPtr(COS::ObjID(2, 0)))},
                         Handles{AnyPtr(source->GetObjectPtr(COS::ObjID(3, 0)))}, copies, nullptr);
    const COS::ObjID pageID = copies[0].GetRef()->objID;
    ASSERT_GT(ObjectCount(*target), before);
    target->Undo(true);
    EXPECT_EQ(ObjectCount(*target), before);
    // Undo has to take back the stored state along with the entry, or the swap store would keep a
    // page the document no longer has.
    EXPECT_FALSE(target->IsInSwapStore(pageID));
    target->Redo();
    // The nine objects of the page's closure; there are no direct handles here to add more.
    EXPECT_EQ(ObjectCount(*target), before + 9);
    EXPECT_EQ(Copied(*target, pageID)->dictItems.Get("Type")->valueText, "Page");
}

// A Ghostscript page with text in a font, and a JPEG image.
TEST_F(TypedTransferTest, ACopiedPageRendersAsTheSourceAndKeepsItsJpeg)
{
    if (!HaveTool("gs") || !HaveTool("qpdf") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs gs, qpdf and pdftoppm";
    const std::string ps = Path("page.ps");
    // The image has 64 by 64 pixels of three bytes, 12288 in all. Red grows with the column and
    // green with the row, four per step, so the highest value is 252; blue stays at 128. Pixel 70
    // is column 6 of row 1 and gets 24, 4, 128.
    WriteBytes(ps, "%!PS\n"
                   "/Helvetica findfont 24 scalefont setfont 72 700 moveto (A copied page) show\n"
                   "/Times-Roman findfont 14 scalefont setfont 72 660 moveto (with an image below) show\n"
                   "/img 12288 string def\n"
                   "0 1 4095 { /i exch def img i 3 mul i 64 mod 4 mul put\n"
                   "  img i 3 mul 1 add i 64 idiv 4 mul put img i 3 mul 2 add 128 put } for\n"
                   "gsave 100 300 translate 300 300 scale\n"
                   "64 64 8 [64 0 0 -64 0 64] {img} false 3 colorimage grestore showpage\n");
    const std::string sourcePath = Path("source.pdf");
    // Automatic filter choice is turned off so that the image is surely written with DCT, and
    // downsampling is off so that its size is kept.
    ASSERT_TRUE(RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -dAutoFilterColorImages=false"
                           " -dColorImageFilter=/DCTEncode -dDownsampleColorImages=false -o '" +
                           sourcePath + "' '" + ps + "' >/dev/null 2>&1"));

    std::unique_ptr<Document> source = OpenTyped(sourcePath);
    COS::Document& sourceCOS = *source->GetCOSDocument();
    const COS::ObjectPtr catalog = sourceCOS.ReadIndirectObject(sourceCOS.GetCatalogObjID());
    const COS::ObjID treeID = RefAt(catalog, "Pages");
    // The document has a single page, so the first kid of the root node is taken to be the page
    // itself.
    const COS::ObjID pageID = sourceCOS.ReadIndirectObject(treeID)->dictItems.Get("Kids")->arrayItems[0]->objID;

    std::unique_ptr<Document> target = NewTyped();
    std::vector<Memory::ObjRepPtr> copies;
    target->TransferObjs(*source, Handles{AnyPtr(source->GetObjectPtr(treeID))},
                         Handles{AnyPtr(source->GetObjectPtr(pageID))}, copies, nullptr);
    const COS::ObjID copyID = copies[0].GetRef()->objID;
    const std::string copyPath = Path("copy.pdf");
    SaveWithPage(*target, copyID, copyPath);

    std::string output;
    EXPECT_TRUE(COS::Testing::QpdfCheckClean(copyPath, &output)) << output;
    const std::string sourceImage = COS::Testing::Render(sourcePath, Path("source-render"));
    // Two failed renderings would both be empty and compare as equal.
    ASSERT_FALSE(sourceImage.empty());
    EXPECT_TRUE(sourceImage == COS::Testing::Render(copyPath, Path("copy-render"))) << "the copy renders differently";

    // The image: found through the resources of both pages, one JPEG.
    auto imageOf = [](const COS::ObjectPtr& page, auto read) {
        // Resources and XObject may each be direct or a reference, and the two files need not
        // agree on it, so both levels are resolved. The caller passes the way to read an id, from
        // the file for the source and from the current state for the copy.
        auto resolve = [&](const COS::ConstObjectPtr& value) {
            return value->kind == COS::Object::Type::Reference ? read(value->objID)
                                                               : boost::make_shared<COS::Object>(*value);
        };
        const COS::ObjectPtr xobjects = resolve(resolve(page->dictItems.Get("Resources"))->dictItems.Get("XObject"));
        // With exactly one entry, index 0 below is the image and its name does not matter.
        EXPECT_EQ(xobjects->dictItems.Size(), 1u);
        return xobjects->dictItems[0].value->objID;
    };
    const COS::ObjID sourceImageID = imageOf(sourceCOS.ReadIndirectObject(pageID), [&](const COS::ObjID& id) {
        return sourceCOS.ReadIndirectObject(id);
    });
    const COS::ObjID copyImageID =
        imageOf(Copied(*target, copyID), [&](const COS::ObjID& id) { return Copied(*target, id); });
    EXPECT_EQ(sourceCOS.ReadIndirectObjectSkeleton(sourceImageID)->dictItems.Get("Filter")->valueText, "DCTDecode");
    // Gives the stream's bytes as they lie in the file, with no filter undone, so a JPEG encoded
    // again would show even if it looked the same.
    auto raw = [](const std::string& path, const COS::ObjID& id) {
        return CommandOutput("qpdf --show-object=" + std::to_string(id.number) + " --raw-stream-data '" + path +
                             "' 2>/dev/null");
    };
    const std::string sourceJpeg = raw(sourcePath, sourceImageID);
    // Guards the comparison below: if the tool gave nothing for either file, two empty strings
    // would pass as the same JPEG.
    EXPECT_GT(sourceJpeg.size(), 100u);
    EXPECT_TRUE(sourceJpeg == raw(copyPath, copyImageID)) << "the JPEG was encoded again";
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
