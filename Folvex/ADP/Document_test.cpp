#include "Folvex/ADP/TypedSuiteTesting.h"
#include "Folvex/ADP/Document.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/MemoryTesting.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using COS::Testing::CodeOf;
using COS::Testing::HaveTool;
using COS::Testing::LastCode;
using COS::Testing::RunCommand;
using Memory::AutoLockPtr;
using Testing::Probe;
using Testing::ProbePtr;

class TypedDocumentTest : public Testing::TypedSuite
{
protected:
    void SetUp() override
    {
        COS::Testing::DocumentTest::SetUp();
        Probe::built = 0;
        Probe::alive = 0;
        Probe::failParse = false;
    }

    // A Ghostscript file of many pages, each with its own content stream;
    // with objectStreams, rewritten by qpdf into object streams.
    std::string MakeFile(const std::string& name, int pages, bool objectStreams = false)
    {
        if (!HaveTool("gs") || !HaveTool("qpdf"))
            return std::string();
        const std::string ps = Path(name + ".ps");
        WriteBytes(ps, "%!PS\n/Helvetica findfont 18 scalefont setfont\n1 1 " + std::to_string(pages) +
                           " { /n exch def 72 700 moveto (Page ) show n 5 string cvs show\n"
                           "  n 10 mod 1 add { 100 100 n 7 mul 200 rectfill } repeat showpage } for\n");
        const std::string made = Path(name + ".gs.pdf");
        if (!RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + made + "' '" + ps +
                        "' >/dev/null 2>&1"))
            return std::string();
        const std::string pdf = Path(name);
        const std::string mode = objectStreams ? "--object-streams=generate" : "--object-streams=disable";
        if (!RunCommand("qpdf " + mode + " '" + made + "' '" + pdf + "' >/dev/null 2>&1"))
            return std::string();
        return pdf;
    }

    static std::unique_ptr<Document> OpenTyped(const std::string& path, const DocumentOptions& options = DocumentOptions())
    {
        return std::unique_ptr<Document>(new Document(OpenStream(path), COS::SecurityHandler::Ptr(), options, nullptr));
    }

    static std::vector<COS::ObjID> Ids(const Document& document)
    {
        std::vector<COS::ObjID> ids;
        document.GetCOSDocument()->GetExistingIndirectObjects(ids, 0, 0);
        return ids;
    }

    // Every object's current state, read through the typed test class.
    static std::map<COS::ObjID, COS::ObjectPtr> Walk(Document& document)
    {
        std::map<COS::ObjID, COS::ObjectPtr> values;
        for (const COS::ObjID& id : Ids(document))
        {
            ProbePtr handle(document.GetObjectPtr(id));
            values[id] = handle->SaveSerialize();
            EXPECT_LE(document.GetLoadedStreamCount(), document.GetOptions().maxLoadedStreams + 1);
        }
        return values;
    }

    // The ids of the streams, found without touching any handle.
    static std::vector<COS::ObjID> StreamIds(const Document& document)
    {
        std::vector<COS::ObjID> streams;
        for (const COS::ObjID& id : Ids(document))
            if (document.GetCOSDocument()->ReadIndirectObjectSkeleton(id)->kind == COS::Object::Type::Stream)
                streams.push_back(id);
        return streams;
    }

    // The handle of the id, dereferenced once.
    static ProbePtr Load(Document& document, const COS::ObjID& id)
    {
        ProbePtr handle(document.GetObjectPtr(id));
        handle.operator->();
        return handle;
    }
};

TEST_F(TypedDocumentTest, OpeningListsIdsAndTheFirstDereferenceParses)
{
    const std::string path = MakeFile("lazy.pdf", 4);
    if (path.empty())
        GTEST_SKIP() << "needs gs and qpdf";
    std::unique_ptr<Document> document = OpenTyped(path);
    const std::vector<COS::ObjID> ids = Ids(*document);
    EXPECT_EQ(Probe::built, 0);
    EXPECT_EQ(document->GetLoadedCount(), 0u);
    EXPECT_FALSE(document->IsModified());
    EXPECT_TRUE(document->catalog.IsIndirect());
    EXPECT_EQ(document->catalog.GetObjID(), document->GetCOSDocument()->GetCatalogObjID());
    EXPECT_EQ(document->documentInfo.GetObjID(), document->GetCOSDocument()->GetDocInfoObjID());

    // Every object qpdf lists has an entry, and reads as qpdf reads it.
    const std::map<COS::ObjID, COS::Testing::Json> expected = COS::Testing::QpdfObjects(path);
    ASSERT_FALSE(expected.empty());
    for (const auto& object : expected)
    {
        ProbePtr handle(document->GetObjectPtr(object.first));
        const int before = Probe::built;
        // Streams are held decoded; their dictionary as the file has it
        // comes from the skeleton.
        COS::ObjectPtr value = handle->value;
        if (value->kind == COS::Object::Type::Stream)
            EXPECT_TRUE(document->GetCOSObjectSkeleton(object.first, value).empty());
        const std::string difference = COS::Testing::Compare(*value, object.second, std::to_string(object.first.number));
        EXPECT_TRUE(difference.empty()) << difference;
        EXPECT_EQ(Probe::built, before + 1);
        handle.operator->();
        EXPECT_EQ(Probe::built, before + 1) << "a loaded object is not parsed again";
    }

    // The same reference gives the same block; another generation an entry
    // of its own that fails to load.
    COS::ConstObjectPtr reference = boost::make_shared<COS::Object>(ids.front());
    EXPECT_TRUE(document->GetObjectPtr(reference).IsSameObject(document->GetObjectPtr(reference)));
    COS::ConstObjectPtr otherGeneration = boost::make_shared<COS::Object>(COS::ObjID(ids.front().number, 7));
    ProbePtr stranger(document->GetObjectPtr(otherGeneration));
    EXPECT_FALSE(stranger.IsSameObject(document->GetObjectPtr(reference)));
    EXPECT_EQ(LastCode(ExpectErrors([&] { stranger.operator->(); })), CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_TRUE(document->GetObjectPtr(COS::ConstObjectPtr()).IsEmpty());
    EXPECT_TRUE(document->GetObjectPtr(boost::make_shared<COS::Object>(3)).IsEmpty());
    EXPECT_EQ(LastCode(ExpectErrors([&] { document->GetObjectPtr(COS::ObjID(999999, 0)); })),
              CodeOf(ERR_MM_INCONSISTENCY));
}

TEST_F(TypedDocumentTest, SwappingUnderATinyLimitGivesTheSameValues)
{
    for (bool objectStreams : {false, true})
    {
        const std::string path = MakeFile(objectStreams ? "walk-os.pdf" : "walk.pdf", 30, objectStreams);
        if (path.empty())
            GTEST_SKIP() << "needs gs and qpdf";
        const std::map<COS::ObjID, COS::ObjectPtr> plain = Walk(*OpenTyped(path));
        EXPECT_EQ(Probe::alive, 0);

        DocumentOptions tiny;
        tiny.maxLoadedStreams = 2;
        tiny.maxLoadedStreamBytes = 1;
        std::unique_ptr<Document> document = OpenTyped(path, tiny);
        const int before = Probe::built;
        std::map<COS::ObjID, COS::ObjectPtr> swapped = Walk(*document);
        // And once more, now that the early streams have been unloaded.
        std::map<COS::ObjID, COS::ObjectPtr> again = Walk(*document);
        EXPECT_GT(Probe::built - before, static_cast<int>(plain.size())) << "streams were loaded again";
        EXPECT_LE(document->GetLoadedStreamCount(), 1u);
        ASSERT_EQ(swapped.size(), plain.size());
        std::size_t streams = 0;
        for (const auto& entry : plain)
        {
            streams += entry.second->kind == COS::Object::Type::Stream;
            EXPECT_TRUE(entry.second->IsEqual(*swapped[entry.first])) << entry.first.number;
            EXPECT_TRUE(entry.second->IsEqual(*again[entry.first])) << entry.first.number;
        }
        EXPECT_GT(streams, 30u);
    }
}

TEST_F(TypedDocumentTest, ChangedObjectsKeepTheirChangesThroughSwappingAndAFailedLoad)
{
    const std::string path = MakeFile("changes.pdf", 6);
    if (path.empty())
        GTEST_SKIP() << "needs gs and qpdf";
    DocumentOptions options;
    options.maxLoadedStreams = 1;
    std::unique_ptr<Document> document = OpenTyped(path, options);
    const std::vector<COS::ObjID> streams = StreamIds(*document);
    ASSERT_GE(streams.size(), 6u);
    ProbePtr changed = Load(*document, streams[0]);
    ASSERT_FALSE(changed.IsEmpty());
    const COS::ObjID id = changed.GetObjID();
    changed.PrepareChange();
    changed->value->valueText = "changed data";
    EXPECT_TRUE(changed.IsModified());
    EXPECT_TRUE(document->IsModified());
    // The COS layer sees the change while the object is loaded ...
    EXPECT_EQ(document->GetCOSObject(id, true)->valueText, "changed data");

    // ... and after it has been written out.
    Load(*document, streams[1]);
    Load(*document, streams[2]);
    ASSERT_FALSE(changed.IsLoaded());
    EXPECT_TRUE(document->IsInSwapStore(id));
    COS::ObjectPtr served;
    EXPECT_TRUE(document->GetCOSObject(COS::Object(id), served).empty());
    EXPECT_EQ(served->valueText, "changed data");
    EXPECT_TRUE(document->GetCOSObjectSkeleton(id, served).empty());
    EXPECT_EQ(served->valueText, "changed data");

    // A load that fails keeps the record.
    Probe::failParse = true;
    EXPECT_EQ(LastCode(ExpectErrors([&] { changed.operator->(); })), CodeOf(ERR_PDF_SYNTAX));
    Probe::failParse = false;
    EXPECT_FALSE(changed.IsLoaded());
    EXPECT_TRUE(document->IsInSwapStore(id));

    EXPECT_EQ(changed->value->valueText, "changed data");
    EXPECT_FALSE(document->IsInSwapStore(id));
    EXPECT_TRUE(changed.IsModified());

    // A change made without announcing it is lost on unloading.
    ProbePtr unannounced = Load(*document, streams[3]);
    const std::string original = unannounced->value->valueText;
    unannounced->value->valueText = "lost";
    Load(*document, streams[4]);
    Load(*document, streams[5]);
    EXPECT_EQ(unannounced->value->valueText, original);
}

TEST_F(TypedDocumentTest, PinnedStreamsStayLoadedAndCannotBeDeleted)
{
    const std::string path = MakeFile("pins.pdf", 6);
    if (path.empty())
        GTEST_SKIP() << "needs gs and qpdf";
    DocumentOptions options;
    options.maxLoadedStreams = 0;
    std::unique_ptr<Document> document = OpenTyped(path, options);
    const std::vector<COS::ObjID> streams = StreamIds(*document);
    ASSERT_GE(streams.size(), 3u);
    ProbePtr first = Load(*document, streams[0]);
    AutoLockPtr firstPin(first);
    ProbePtr second = Load(*document, streams[1]);
    AutoLockPtr secondPin(second);
    // Every further load finds only pinned candidates and returns.
    ProbePtr third = Load(*document, streams[2]);
    EXPECT_TRUE(first.IsLoaded());
    EXPECT_TRUE(second.IsLoaded());
    EXPECT_EQ(document->GetLoadedStreamCount(), 3u);
    // Asked again, only the unpinned one can go.
    document->SwapOne();
    EXPECT_EQ(document->GetLoadedStreamCount(), 2u);
    EXPECT_FALSE(third.IsLoaded());
    EXPECT_TRUE(first.IsLoaded());
    EXPECT_EQ(LastCode(ExpectErrors([&] { document->DeleteObject(first); })), CodeOf(ERR_OBJECT_BUSY));
    EXPECT_TRUE(first.IsLoaded());
    EXPECT_TRUE(document->GetCOSDocument()->CheckIfIndirectObjectExists(first.GetObjID()));

    // Unpinned, it can go; its handles stay bound to the deleted id.
    document->DeleteObject(third);
    EXPECT_FALSE(third.IsLoaded());
    EXPECT_TRUE(third.IsIndirect());
    EXPECT_EQ(LastCode(ExpectErrors([&] { third.operator->(); })), CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_EQ(LastCode(ExpectErrors([&] { document->DeleteObject(ProbePtr(new Probe)); })), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(LastCode(ExpectErrors([&] { document->DeleteObject(ProbePtr()); })), CodeOf(ERR_MM_GENERAL_FAILURE));
}

TEST_F(TypedDocumentTest, ANewObjectNobodyUsedIsTheFirstToBeWrittenOut)
{
    const std::string path = MakeFile("new.pdf", 4);
    if (path.empty())
        GTEST_SKIP() << "needs gs and qpdf";
    DocumentOptions options;
    options.maxLoadedStreams = 2;
    std::unique_ptr<Document> document = OpenTyped(path, options);
    const std::vector<COS::ObjID> streams = StreamIds(*document);
    ASSERT_GE(streams.size(), 4u);
    ProbePtr older = Load(*document, streams[0]);
    ProbePtr added(new Probe(Memory::Swapable::PriorityStream));
    document->AddNewObject(added);
    ProbePtr newer = Load(*document, streams[1]);
    ASSERT_EQ(document->GetLoadedStreamCount(), 3u);
    Load(*document, streams[2]);
    // Never used since it was made, the new object goes before the stream
    // used earlier, and is kept in the swap store.
    EXPECT_FALSE(added.IsLoaded());
    EXPECT_TRUE(older.IsLoaded());
    EXPECT_TRUE(document->IsInSwapStore(added.GetObjID()));
    Load(*document, streams[3]);
    EXPECT_FALSE(older.IsLoaded());
    // Deleting a changed object that is written out drops its record.
    document->DeleteObject(added);
    EXPECT_FALSE(document->IsInSwapStore(added.GetObjID()));
    EXPECT_FALSE(added.IsModified());
}

TEST_F(TypedDocumentTest, ANewDocumentIsModifiedAndUnencrypted)
{
    Document document{DocumentOptions()};
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(document.catalog.IsIndirect());
    EXPECT_TRUE(document.documentInfo.IsIndirect());
    EXPECT_EQ(document.GetFormat().version, PDF_1_7);
    EXPECT_FALSE(document.IsEncrypted());
    EXPECT_EQ(LastCode(ExpectErrors([&] { document.GetPermissions(); })), CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_FALSE(document.EncryptDecrypt(COS::SecurityHandler::Ptr()));
    COS::ObjectPtr out;
    EXPECT_EQ(LastCode(document.GetCOSObject(COS::Object(3), out)), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(LastCode(document.GetCOSObjectSkeleton(COS::Object(3), out)), CodeOf(ERR_WRONG_PARAM));
    EXPECT_FALSE(out);
    EXPECT_EQ(LastCode(ExpectErrors([&] { document.GetCOSObject(COS::ObjID(), true); })), CodeOf(ERR_WRONG_PARAM));
    // The catalog and the information dictionary cannot be deleted.
    EXPECT_EQ(LastCode(ExpectErrors([&] { document.DeleteObject(document.catalog); })), CodeOf(ERR_WRONG_PARAM));
}

// A live typed document keeps the typed object model from shutting down.
TEST_F(TypedDocumentTest, DocumentsRegisterWhileTheyLive)
{
    const std::uint64_t before = GetDocumentCount();
    {
        Document document{DocumentOptions()};
        EXPECT_EQ(GetDocumentCount(), before + 1);
        ASSERT_TRUE(ADP::Initialize({}, L"", nullptr, nullptr).empty());
        ASSERT_TRUE(ADP::UnInitialize().empty()); // not the last shut-down
    }
    EXPECT_EQ(GetDocumentCount(), before);
}

TEST_F(TypedDocumentTest, AnOpenedFileIsModifiedOnceAChangeIsAnnounced)
{
    const std::string path = MakeFile("state.pdf", 2);
    if (path.empty())
        GTEST_SKIP() << "needs gs and qpdf";
    std::unique_ptr<Document> document = OpenTyped(path);
    EXPECT_FALSE(document->IsModified());
    ProbePtr catalog(document->catalog);
    catalog.PrepareChange();
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(catalog.IsLoaded());

    std::unique_ptr<Document> other = OpenTyped(path);
    other->Rebuild();
    EXPECT_TRUE(other->IsModified());
}

// A reader that loaded an object only to take what it needs from it lets it
// go again: only an object that is loaded, unchanged and unpinned goes, and
// it then reads, changes, undoes and saves as if it had stayed.
TEST_F(TypedDocumentTest, OnlyLoadedUnchangedUnpinnedObjectsAreUnloadedOnRequest)
{
    // The catalog refers to every object, so that a rewrite keeps them.
    COS::Testing::PdfBuilder pdf;
    COS::Testing::AddMinimalPages(pdf, "/Objects [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R] ");
    pdf.Add(4, "<< /N 4 >>");
    for (int n = 5; n <= 8; ++n)
        pdf.Add(n, "<< /N " + std::to_string(n) + " /Length 4 >>\nstream\ndata\nendstream");
    pdf.StartXRef(pdf.Table("/Size 9 /Root 1 0 R"));
    const std::string path = Path("unload.pdf");
    WriteBytes(path, pdf.bytes);
    DocumentOptions options;
    options.maxUndoSteps = 5;
    std::unique_ptr<Document> document = OpenTyped(path, options);
    const auto handle = [&](COS::ObjNo number) { return ProbePtr(document->GetObjectPtr(COS::ObjID(number, 0))); };
    const auto data = [&](COS::ObjNo number) { return handle(number)->value->valueText; };

    Load(*document, COS::ObjID(4, 0));
    Load(*document, COS::ObjID(5, 0));
    ProbePtr changed = Load(*document, COS::ObjID(6, 0));
    changed.PrepareChange();
    changed->value->valueText = "changed";
    ProbePtr pinned = Load(*document, COS::ObjID(7, 0));
    const AutoLockPtr pin(pinned);
    const struct
    {
        COS::ObjNo number;
        bool unloaded;
    } cases[] = {{4, true}, {5, true}, {6, false}, {7, false}, {8, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(handle(c.number).UnloadIfUnchanged(), c.unloaded) << c.number;
        EXPECT_EQ(handle(c.number).IsLoaded(), c.number != 8 && !c.unloaded) << c.number;
    }
    EXPECT_EQ(document->GetLoadedStreamCount(), 2u);
    EXPECT_FALSE(ProbePtr().UnloadIfUnchanged());
    ProbePtr direct(new Probe);
    EXPECT_FALSE(direct.UnloadIfUnchanged());
    EXPECT_TRUE(direct.IsLoaded());

    // Read again from the file, unchanged ones as the file has them.
    const int built = Probe::built;
    EXPECT_EQ(data(5), "data");
    EXPECT_EQ(handle(4)->value->dictItems.Get("N")->ToInt(), 4);
    EXPECT_EQ(Probe::built, built + 2);
    EXPECT_EQ(data(6), "changed");

    // A change after the unloading is undone to the file's state.
    ASSERT_TRUE(handle(5).UnloadIfUnchanged());
    EXPECT_EQ(document->TakeSnapshot(), 1u);
    handle(5).PrepareChange();
    handle(5)->value->valueText = "undone";
    document->Undo(true);
    EXPECT_EQ(data(5), "data");

    // A rewrite reads what is unloaded from the old file and writes the
    // change that stayed in memory.
    ASSERT_TRUE(handle(5).UnloadIfUnchanged());
    ASSERT_TRUE(handle(4).UnloadIfUnchanged());
    document->Rebuild();
    std::string saved;
    document->SaveTo(boost::make_shared<IO::StringBuffer>(saved), nullptr);
    const std::string copy = Path("unload-copy.pdf");
    WriteBytes(copy, saved);
    std::unique_ptr<Document> reopened = OpenTyped(copy);
    std::map<std::string, std::string> written;
    for (const COS::ObjID& id : Ids(*reopened))
    {
        ProbePtr read(reopened->GetObjectPtr(id));
        const COS::Object* n = read->value->dictItems.Get("N").get();
        if (n != nullptr)
            written[std::to_string(n->ToInt())] = read->value->valueText;
    }
    EXPECT_EQ(written, (std::map<std::string, std::string>{
                           {"4", ""}, {"5", "data"}, {"6", "changed"}, {"7", "data"}, {"8", "data"}}));

    // A scope lets go of what was loaded within it, not of what was loaded
    // before it began.
    handle(5).UnloadIfUnchanged();
    ASSERT_FALSE(handle(5).IsLoaded());
    {
        const Memory::AutoUnload unloadFive(handle(5));
        const Memory::AutoUnload unloadSix(handle(6));
        EXPECT_EQ(data(5), "data");
    }
    EXPECT_FALSE(handle(5).IsLoaded());
    EXPECT_TRUE(handle(6).IsLoaded());

    // A handle whose document is gone has nothing to unload.
    ProbePtr kept = handle(5);
    kept.operator->();
    document.reset();
    EXPECT_FALSE(kept.UnloadIfUnchanged());
}

TEST_F(TypedDocumentTest, HandlesOutlivingTheirDocumentAreCutLoose)
{
    const std::string path = MakeFile("outlive.pdf", 2);
    if (path.empty())
        GTEST_SKIP() << "needs gs and qpdf";
    ProbePtr kept;
    {
        std::unique_ptr<Document> document = OpenTyped(path);
        kept = document->catalog;
        kept.operator->();
        EXPECT_EQ(Probe::alive, 1);
    }
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_FALSE(kept.IsLoaded());
    EXPECT_EQ(LastCode(ExpectErrors([&] { kept.operator->(); })), CodeOf(ERR_MM_INCONSISTENCY));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

TEST_F(TypedDocumentTest, SwapOptimalUnloadsHalfAboveTheFloor)
{
    struct Case
    {
        std::size_t loaded, pinned, unloaded;
    };
    for (const Case& c : {Case{1000, 0, 250}, Case{1001, 0, 250}, Case{800, 600, 100}, Case{500, 0, 0}})
    {
        Document document{DocumentOptions()};
        std::vector<ProbePtr> handles;
        std::vector<std::unique_ptr<AutoLockPtr>> pins;
        for (std::size_t i = 0; i < c.loaded; ++i)
        {
            handles.emplace_back(new Probe(Memory::Swapable::PriorityStream));
            document.AddNewObject(handles.back());
            if (i >= c.loaded - c.pinned)
                pins.emplace_back(new AutoLockPtr(handles.back()));
        }
        const std::size_t before = document.GetLoadedCount();
        document.SwapOptimal();
        EXPECT_EQ(before - document.GetLoadedCount(), c.unloaded) << c.loaded << " " << c.pinned;
        // The least recently used go, and their changes are kept in the
        // swap store.
        if (c.unloaded > 0)
        {
            EXPECT_FALSE(handles[c.unloaded - 1].IsLoaded());
            EXPECT_TRUE(handles[c.unloaded].IsLoaded());
            EXPECT_TRUE(document.IsInSwapStore(handles[0].GetObjID()));
        }
        for (std::size_t i = c.loaded - c.pinned; i < c.loaded; ++i)
            EXPECT_TRUE(handles[i].IsLoaded());
    }
}

// The passes of SwapOptimal over the least recently used range: streams
// first, then unchanged objects, then any; each pass stops at the first
// entry that is no longer loaded, so what an earlier pass unloaded at the
// front ends the later ones.
TEST_F(TypedDocumentTest, SwapOptimalTakesStreamsThenUnchangedObjectsFromTheFront)
{
    enum Kind
    {
        ChangedDictionary,
        UnchangedDictionary,
        StreamObject
    };
    struct Case
    {
        std::vector<Kind> front;
        std::vector<bool> unloaded;
    };
    const std::vector<Case> cases = {
        {{ChangedDictionary, UnchangedDictionary, StreamObject}, {true, true, true}},
        {{StreamObject, ChangedDictionary, UnchangedDictionary}, {true, false, false}},
    };
    for (const Case& c : cases) {
        Document document{DocumentOptions()};
        // Three objects, then enough others that with the catalog and the
        // page tree three are to go: (506 - 500) / 2.
        std::vector<ProbePtr> handles;
        for (std::size_t i = 0; i < 504; ++i) {
            const bool stream = i < c.front.size() && c.front[i] == StreamObject;
            handles.emplace_back(new Probe(stream ? Memory::Swapable::PriorityStream : Memory::Swapable::PriorityContainer));
            document.AddNewObject(handles.back());
        }
        // Saved, so that all of them are loaded and unchanged; a file needs
        // a catalog with a page tree for that.
        ProbePtr pages(new Probe(Memory::Swapable::PriorityContainer));
        pages->value = COS::Testing::ParseObject("<< /Type /Pages /Kids [] /Count 0 >>");
        document.AddNewObject(pages);
        ProbePtr catalog(document.catalog);
        catalog.PrepareChange();
        catalog->value = COS::Testing::ParseObject("<< /Type /Catalog /Pages " + std::to_string(pages.GetObjID().number) +
                                                   " 0 R >>");
        std::string memory;
        document.SaveTo(boost::make_shared<IO::StringBuffer>(memory), nullptr);
        ASSERT_FALSE(document.IsModified());
        for (std::size_t i = 0; i < c.front.size(); ++i)
            if (c.front[i] == ChangedDictionary)
                handles[i].PrepareChange();
        // Used in order, so the first three are the least recently used.
        for (ProbePtr& handle : handles)
            handle.operator->();
        pages.operator->();
        catalog.operator->();
        document.SwapOptimal();
        EXPECT_EQ(document.GetLoadedCount(), 506u - static_cast<std::size_t>(std::count(
                                                     c.unloaded.begin(), c.unloaded.end(), true)));
        for (std::size_t i = 0; i < c.front.size(); ++i)
            EXPECT_EQ(!handles[i].IsLoaded(), c.unloaded[i]) << i;
        for (std::size_t i = 0; i < c.front.size(); ++i)
            if (c.front[i] == ChangedDictionary)
                EXPECT_EQ(document.IsInSwapStore(handles[i].GetObjID()), c.unloaded[i]);
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
