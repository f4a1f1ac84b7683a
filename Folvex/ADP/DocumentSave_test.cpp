/*
 * Checks how a typed PDF document is saved: as an update appended to the old bytes, as a rewrite
 * of the whole file, with encryption added or removed, with a signature, and when the save fails.
 * A test obtains a file from Ghostscript and qpdf, from a hand-built byte string or from an empty
 * document, changes objects through typed handles, and calls Save or SaveTo. The result is then
 * read back by qpdf and by a freshly opened store, so that the writer is not judged by its own
 * state. Static flags that force failures are shared by the tests and reset in SetUp. A test skips
 * itself when a tool it needs is missing.
 */
#include "Folvex/ADP/TypedSuiteTesting.h"
#include "Folvex/ADP/Document.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/Document/Dictionary_BoxStyle.h"
#include "Folvex/ADP/Document/Dictionary_Catalog.h"
#include "Folvex/ADP/MemoryTesting.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/ADP/TypedSignatureTesting.h"
#include "Folvex/COS/Security/StandardSecurityHandler.h"
#include "Folvex/COS/Store/DamagedFileTesting.h"
#include "Folvex/IO/File.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using COS::Testing::CodeOf;
using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::LastCode;
using COS::Testing::QpdfCheckClean;
using COS::Testing::QpdfObjects;
using COS::Testing::RunCommand;
using COS::Testing::Wide;
using Testing::Probe;
using Testing::ProbePtr;

// The second argument tells a string from a name: false gives a PDF string here, while the tests
// below pass true for names such as /Pages or /Catalog.
COS::ObjectPtr Str(const std::string& text)
{
    return boost::make_shared<COS::Object>(text, false);
}

// A typed class whose serialisation fails on request, to make a save fail
// half-way.
class Failing : public Memory::Swapable
{
public:
    Failing() : Swapable(PriorityContainer) {}
    // The error is raised before any object is built, so it reaches the save while that is
    // collecting what to write. With the flag off the result is a small dictionary whose /Note
    // entry lets a test find the object in the finished file with qpdf.
    COS::ObjectPtr SaveSerialize() const override
    {
        if (fail)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        COS::ObjectPtr value = boost::make_shared<COS::Object>();
        value->MakeDictionary();
        value->dictItems.Set("Note", Str("written"));
        return value;
    }
    // Static because it is the save, not the test, that calls SaveSerialize: the test can only
    // steer the outcome from outside, and one switch covers each instance.
    static inline bool fail = false;
};
typedef Memory::SwapablePtr<Failing> FailingPtr;

// Makes the catalog refer to the object, so that a rewrite, which writes
// only what the document reaches, writes it too.
void UseFromCatalog(Document& document, const Memory::SwapablePtrBase& handle)
{
    // PrepareChange comes before the edit, as in the other changes made here to objects of an
    // opened document. The tests rely on it for IsModified to be true and for the object to be
    // written by the next save.
    document.catalog.PrepareChange();
    // The object number is part of the key, so several objects can be hooked in without one
    // replacing another: object 12 is entered as /Used12. The handle must have its number already,
    // which is why callers run AddNewObject first.
    document.catalog->keptEntries.Set("Used" + std::to_string(handle.GetObjID().number),
                                      boost::make_shared<COS::Object>(handle.GetObjID()));
}

// With create left false the file has to exist and its bytes survive the opening; the failure
// tests count on that when they open a target, let the save fail and expect the old content. With
// true a new, empty file is made.
IO::Stream::Ptr Writable(const std::string& path, bool create = false)
{
    return boost::make_shared<IO::File>(Wide(path), create, false);
}

std::unique_ptr<Document> OpenWritable(const std::string& path, const DocumentOptions& options = DocumentOptions(),
                                       COS::SecurityHandler::Ptr handler = COS::SecurityHandler::Ptr())
{
    // The document keeps this stream as its own file, so a later Save(nullptr) has somewhere to
    // write. A document opened over a read-only stream is refused there with ERR_FILE_READ_ONLY.
    return std::unique_ptr<Document>(new Document(Writable(path), handler, options, nullptr));
}

// Rewrites the file in place; the numbers of the objects the rewrite
// carried with a warning, as damaged. The save must succeed.
std::set<std::wstring> CarriedByARewrite(const std::string& path)
{
    std::unique_ptr<Document> document = OpenWritable(path);
    document->Rebuild();
    // Set up only after the open and the rebuild request, so that the warnings gathered are those
    // of the save and not those of parsing the damaged file.
    COS::Testing::WarningCollector warnings;
    EXPECT_TRUE(Bastra::CaughtErrors([&] { document->Save(nullptr); }).empty());
    std::set<std::wstring> carried;
    // A warning arrives as a list of errors, and its last entry describes the whole event: the
    // code says that an object is damaged, the first data item is the object number as text. The
    // test for empty data must come before front(), which has no meaning on an empty container.
    for (const Bastra::Errors& list : warnings.received)
        if (list.back().code == GetErrorCodeString(ERR_PDF_OBJECT_DAMAGED) && !list.back().data.empty())
            carried.insert(list.back().data.front());
    return carried;
}

// The order matters as well as the content: the rewrite test compares two of these lists with a
// plain equality.
std::vector<COS::ObjID> Ids(const COS::Document& document)
{
    std::vector<COS::ObjID> ids;
    document.GetExistingIndirectObjects(ids, 0, 0);
    return ids;
}

std::vector<COS::ObjID> StreamIds(const Document& document)
{
    std::vector<COS::ObjID> streams;
    // Only the kind is needed to pick out the streams, so the skeleton of each object is enough.
    for (const COS::ObjID& id : Ids(*document.GetCOSDocument()))
        if (document.GetCOSDocument()->ReadIndirectObjectSkeleton(id)->kind == COS::Object::Type::Stream)
            streams.push_back(id);
    return streams;
}

ProbePtr Load(Document& document, const COS::ObjID& id)
{
    ProbePtr handle(document.GetObjectPtr(id));
    // Making a handle does not load the object, the first dereference does. The call is made for
    // that effect alone and its result is dropped.
    handle.operator->();
    return handle;
}

// Sets the title in the information dictionary through its typed object.
ProbePtr SetTitle(Document& document, const std::string& title)
{
    // Callers use the returned handle for two things: its id tells them which object to look for
    // in the written file, and IsModified tells them after a save whether the change still counts
    // as pending.
    ProbePtr info(document.documentInfo);
    info.PrepareChange();
    info->value->dictItems.Set("Title", Str(title));
    return info;
}

// The title as qpdf reads it from the file.
std::string QpdfTitle(const std::string& path, const COS::ObjID& info, const std::string& options = std::string())
{
    // The options go to qpdf as they are, for example a password for an encrypted file. A missing
    // object or entry gives a text in parentheses instead of a title, so a failed comparison shows
    // which of the two was absent. In qpdf's JSON a text string carries the prefix u:, hence
    // expectations such as "u:Saved title".
    const std::map<COS::ObjID, COS::Testing::Json> objects = QpdfObjects(path, options);
    const auto found = objects.find(info);
    if (found == objects.end())
        return "(no information dictionary)";
    const COS::Testing::Json* title = found->second.Get("/Title");
    return title != nullptr ? title->text : "(no title)";
}

std::string QpdfStreamData(const std::string& path, const COS::ObjID& id)
{
    // Asks for the decoded data, so a test can compare plain content whichever filter the writer
    // chose. The error output is discarded to keep messages out of the compared bytes.
    return CommandOutput("qpdf --show-object=" + std::to_string(id.number) + " --filtered-stream-data '" + path +
                         "' 2>/dev/null");
}

bool IsPrefix(const std::string& prefix, const std::string& bytes)
{
    // A string is a prefix of itself, so this also holds when nothing was appended. A test that
    // needs proof of growth compares the sizes or the new content too.
    return bytes.size() >= prefix.size() && bytes.compare(0, prefix.size(), prefix) == 0;
}

class DocumentSaveTest : public Testing::TypedSuite
{
protected:
    void SetUp() override
    {
        COS::Testing::DocumentTest::SetUp();
        // The flags outlive a test. Without the reset, a test that stopped at a failed assertion
        // while one was set would make the following tests fail as well.
        Failing::fail = false;
        Probe::failParse = false;
    }

    // A Ghostscript file with a classic cross-reference table, or with
    // object streams; empty when a tool is missing.
    std::string MakeInput(const std::string& name, bool objectStreams = false)
    {
        // An empty result makes the caller skip, and that covers more than a missing tool: a
        // Ghostscript or qpdf run that fails ends the same way.
        if (!HaveTool("gs") || !HaveTool("qpdf"))
            return std::string();
        // The intermediate file stays in the test folder: for "update.pdf" it is
        // "update.pdf.gs.pdf". Tests therefore compare Names() with an earlier result of Names()
        // and not with a fixed list.
        const std::string made = MakeGhostscriptFile(name + ".gs.pdf");
        if (made.empty())
            return std::string();
        const std::string pdf = Path(name);
        // qpdf's "generate" packs objects into object streams, which calls for a cross-reference
        // stream; "disable" unpacks them, and every object is then found by a byte offset in a
        // classic table.
        const std::string mode = objectStreams ? "generate" : "disable";
        if (!RunCommand("qpdf --object-streams=" + mode + " '" + made + "' '" + pdf + "' >/dev/null 2>&1"))
            return std::string();
        return pdf;
    }

    // The names in the test folder, to see that no sibling file is left.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& item : boost::filesystem::directory_iterator(folder))
            names.insert(item.path().filename().string());
        return names;
    }
};

TEST_F(DocumentSaveTest, AnUpdateAppendsOnlyTheChangedObjects)
{
    const std::string path = MakeInput("update.pdf");
    if (path.empty())
        GTEST_SKIP() << "needs gs and qpdf";
    const std::string before = ReadBytes(path);
    DocumentOptions options;
    // Room for a single loaded stream forces the case under test: as soon as another stream is
    // loaded, the changed streams[0] has to leave memory. Its new content is not in the file yet,
    // so it must go to the swap store and come back from there when the save writes it.
    options.maxLoadedStreams = 1;
    std::unique_ptr<Document> document = OpenWritable(path, options);
    const std::vector<COS::ObjID> ids = Ids(*document->GetCOSDocument());
    const std::vector<COS::ObjID> streams = StreamIds(*document);
    ASSERT_GE(streams.size(), 3u);

    const ProbePtr info = SetTitle(*document, "Saved title");
    const COS::ObjID infoID = info.GetObjID();
    ProbePtr changed = Load(*document, streams[0]);
    changed.PrepareChange();
    // The content is set in plain form. The check further down compares decoded data, so it holds
    // whether or not the writer compresses the stream.
    changed->value->valueText = "0 0 1 rg 10 10 100 100 re f\n";
    // Loaded but unchanged objects, one of them pushing the changed
    // stream out into the swap store.
    std::vector<ProbePtr> untouched;
    // The two changed objects are left out. Loading streams[0] again here would bring it back into
    // memory and undo the state that the next two assertions require.
    for (const COS::ObjID& id : ids)
        if (id != infoID && id != streams[0])
            untouched.push_back(Load(*document, id));
    ASSERT_FALSE(changed.IsLoaded());
    ASSERT_TRUE(document->IsInSwapStore(streams[0]));

    // The update is completed beside the file and renamed over it: the
    // file as it was (here a second name of it, as a reader of the old
    // revision or a save killed midway would see it) is never written into.
    const std::string oldName = Path("update-old-name.pdf");
    // A hard link gives the same inode a second name. Had the save written into the file in place,
    // the bytes under this name would change too; a rename over the first name leaves them alone.
    ASSERT_EQ(::link(path.c_str(), oldName.c_str()), 0);
    struct stat status = {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    const ino_t oldInode = status.st_ino;
    // Only the nine permission bits are kept. The replacement is a newly made file, so the old
    // permissions have to be carried over to it on purpose, and the check after the save would
    // notice if they were not.
    const mode_t oldMode = status.st_mode & 0777;

    document->Save(nullptr);
    EXPECT_EQ(ReadBytes(oldName), before);
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // A different inode number is real proof here: the old inode is still held by the second name,
    // so the system cannot have given its number to the new file.
    EXPECT_NE(status.st_ino, oldInode);
    EXPECT_EQ(status.st_mode & 0777, oldMode);
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(info.IsModified());
    EXPECT_FALSE(changed.IsModified());
    // Once the new content is in the file the swapped copy has no use, and the object can be
    // loaded from the file again.
    EXPECT_FALSE(document->IsInSwapStore(streams[0]));
    EXPECT_TRUE(info.IsLoaded()) << "a written object stays loaded";

    const std::string after = ReadBytes(path);
    EXPECT_GT(after.size(), before.size());
    // Cross-reference offsets count from the start of the file. Keeping the old bytes unmoved at
    // the front is what leaves the entries of all unchanged objects valid.
    EXPECT_TRUE(IsPrefix(before, after)) << "the old file is a prefix of the new one";
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
    EXPECT_EQ(QpdfTitle(path, infoID), "u:Saved title");
    EXPECT_EQ(QpdfStreamData(path, streams[0]), "0 0 1 rg 10 10 100 100 re f\n");

    // Only the two changed objects moved; every other one is where the old
    // file has it, byte for byte.
    const std::string copy = Path("before.pdf");
    // The path now holds the new revision, so the old bytes are written out under another name to
    // open both revisions side by side.
    WriteBytes(copy, before);
    const COS::Document::Ptr oldFile = Open(copy);
    const COS::Document::Ptr newFile = Open(path);
    for (const COS::ObjID& id : ids)
    {
        // If the old file had 5000 bytes, a changed object has to begin at offset 5000 or later.
        // For the others the whole entry is compared, which would show an object that was written
        // again without need, such as one that was merely loaded.
        const COS::CRTEntry& now = newFile->CRTGetObjEntry(id);
        if (id == infoID || id == streams[0])
            EXPECT_GE(now.pos, static_cast<std::int64_t>(before.size())) << id.number;
        else
            EXPECT_TRUE(now == oldFile->CRTGetObjEntry(id)) << id.number;
    }

    // Nothing changed since: the file stays as it is.
    document->Save(nullptr);
    // A save without changes must not append even an empty revision, so the bytes are compared and
    // not just the size.
    EXPECT_EQ(ReadBytes(path), after);
}

TEST_F(DocumentSaveTest, ATypedDictionaryIsWrittenWithTheEntriesItDoesNotModel)
{
    const std::string path = MakeInput("typed.pdf");
    if (path.empty())
        GTEST_SKIP() << "needs gs and qpdf";
    const std::string before = ReadBytes(path);
    std::unique_ptr<Document> document = OpenWritable(path);
    // The information dictionary read as a box style: W is modelled, the
    // information entries are not and must survive the change.
    Dictionary_BoxStylePtr style(document->documentInfo);
    const COS::ObjID infoID = style.GetObjID();
    style.PrepareChange();
    // Of the entries checked below, only /W comes from a typed member. A writer that built the
    // dictionary from typed members alone would drop /CreationDate.
    style->width = NumberPtr(new Number(3));
    document->Save(nullptr);
    EXPECT_TRUE(IsPrefix(before, ReadBytes(path)));
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
    const auto objects = QpdfObjects(path);
    // Asserted before at() is called, which would throw if the object were missing.
    ASSERT_EQ(objects.count(infoID), 1u);
    const COS::Testing::Json& info = objects.at(infoID);
    ASSERT_NE(info.Get("/W"), nullptr);
    EXPECT_EQ(info.Get("/W")->number, 3);
    EXPECT_NE(info.Get("/CreationDate"), nullptr) << "an unmodelled entry is kept";
}

TEST_F(DocumentSaveTest, SavingIntoAnotherStreamNeverTruncatesTheSource)
{
    const std::string path = MakeInput("source.pdf");
    if (path.empty())
        GTEST_SKIP() << "needs gs and qpdf";
    const std::string original = ReadBytes(path);
    const std::string other = Path("other.pdf");
    // Old content of the targets that must be gone after the save: the result has to begin with
    // the bytes of the source and pass qpdf's check as a whole.
    const std::string junk(20000, 'x');
    std::string memory;

    struct Case
    {
        const char* name;
        // A function and not a ready stream, because the target must be prepared and opened inside
        // the loop, after the source has been put back. A stream opened while the table is built
        // would be too early.
        std::function<IO::Stream::Ptr()> target;
        std::function<std::string()> bytes;
    };
    const std::vector<Case> cases = {
        {"the source file through a second stream", [&] { return Writable(path); },
         [&] { return ReadBytes(path); }},
        {"an existing other file", [&] {
             WriteBytes(other, junk);
             return Writable(other);
         },
         [&] { return ReadBytes(other); }},
        {"a memory stream", [&] {
             memory = junk;
             // The buffer works on the string itself, which is how the bytes function can read the
             // result from it. The string is declared outside the loop and so outlives each
             // document that holds the stream.
             return boost::make_shared<IO::StringBuffer>(memory);
         },
         [&] { return memory; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first case saves over the source, so the original bytes are restored before each
        // round. Otherwise the later cases would start from a file that already has an update.
        WriteBytes(path, original);
        std::unique_ptr<Document> document = OpenWritable(path);
        const COS::ObjID infoID = SetTitle(*document, "Copied").GetObjID();
        // Even for another target the save is an update: the source bytes are copied first and the
        // changed objects follow, which is why the original must be a prefix of the result.
        document->SaveTo(c.target(), nullptr);
        const std::string saved = c.bytes();
        EXPECT_TRUE(IsPrefix(original, saved));
        EXPECT_GT(saved.size(), original.size());
        const std::string written = Path("written.pdf");
        WriteBytes(written, saved);
        std::string check;
        EXPECT_TRUE(QpdfCheckClean(written, &check)) << check;
        EXPECT_EQ(QpdfTitle(written, infoID), "u:Copied");
        // This compares pointers, not text. It works because c is a reference into cases, and it
        // singles out the one case in which the source is also the target.
        if (c.name != cases[0].name)
            EXPECT_EQ(ReadBytes(path), original) << "the source is never written";

        // The target is the document's file now: the next save appends to it.
        SetTitle(*document, "Again");
        document->Save(nullptr);
        const std::string again = c.bytes();
        EXPECT_TRUE(IsPrefix(saved, again));
        WriteBytes(written, again);
        EXPECT_TRUE(QpdfCheckClean(written, &check)) << check;
        EXPECT_EQ(QpdfTitle(written, infoID), "u:Again");
    }
    EXPECT_EQ(Names().count("other.pdf"), 1u);
    for (const std::string& name : Names())
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(DocumentSaveTest, ARewriteKeepsIdsAndTheFileIdentifier)
{
    for (bool objectStreams : {false, true})
    {
        SCOPED_TRACE(objectStreams ? "object streams" : "table");
        const std::string path = MakeInput(objectStreams ? "rebuild-os.pdf" : "rebuild.pdf", objectStreams);
        if (path.empty())
            GTEST_SKIP() << "needs gs and qpdf";
        const std::string copy = Path("before.pdf");
        // The rewrite replaces the file, so the old revision is copied first to have something to
        // compare each object with.
        WriteBytes(copy, ReadBytes(path));
        std::unique_ptr<Document> document = OpenWritable(path);
        std::string id0, id1;
        document->GetID(id0, id1);
        ASSERT_FALSE(id0.empty());
        const std::vector<COS::ObjID> ids = Ids(*document->GetCOSDocument());
        const COS::ObjID infoID = SetTitle(*document, "Rebuilt").GetObjID();
        const COS::ObjID catalogID = document->catalog.GetObjID();
        // Loaded and unchanged: written from the old file.
        ProbePtr catalog = Load(*document, catalogID);
        document->Rebuild();
        ASSERT_TRUE(document->IsModified());
        document->Save(nullptr);
        EXPECT_FALSE(document->IsModified()) << "the rebuild request is done";
        EXPECT_EQ(document->GetFormat().version, PDF_1_7);

        std::string check;
        EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
        // The header is exactly eight characters, "%PDF-1.7", and is rewritten too. An update
        // could not do this, since it leaves the old first bytes where they are.
        EXPECT_EQ(ReadBytes(path).compare(0, 8, "%PDF-1.7"), 0);
        const std::string xref = CommandOutput("qpdf --show-xref '" + path + "' 2>&1");
        // qpdf calls an entry compressed when the object lies in an object stream. It is expected
        // in both rounds: the rewrite packs objects even if the input had a plain table.
        EXPECT_NE(xref.find("compressed"), std::string::npos) << xref;
        EXPECT_EQ(QpdfTitle(path, infoID), "u:Rebuilt");

        // Every object under its old id, with its old value.
        const COS::Document::Ptr before = Open(copy);
        const COS::Document::Ptr after = Open(path);
        // Equal lists mean that no object was lost or renumbered, so references inside the
        // untouched objects stay right. The object streams that the rewrite adds must not appear
        // in the list either.
        EXPECT_EQ(Ids(*after), ids);
        std::string newID0, newID1;
        after->GetID(newID0, newID1);
        EXPECT_EQ(newID0, id0);
        // The second part stays the same too, although the whole file was written anew.
        EXPECT_EQ(newID1, id1);
        for (const COS::ObjID& id : ids)
        {
            // These two are meant to differ: the information dictionary has the new title, and the
            // catalog gets a version entry, which is compared separately after the loop.
            if (id == infoID || id == catalogID)
                continue;
            COS::ObjectPtr old = before->ReadIndirectObject(id);
            COS::ObjectPtr now = after->ReadIndirectObject(id);
            // Streams are compared decoded: the rewrite compresses the
            // ones that had no filter.
            if (old->kind == COS::Object::Type::Stream)
            {
                before->DecodeIndirectObject(*old);
                after->DecodeIndirectObject(*now);
                // Length counts the stored bytes, so it changes with the compression even when the
                // decoded content is equal. It is removed from both sides, and the remaining
                // entries must match.
                old->dictItems.Erase("Length");
                now->dictItems.Erase("Length");
            }
            EXPECT_TRUE(old->IsEqual(*now)) << id.number;
        }
        // The catalog as the old file has it, with the new version.
        COS::ObjectPtr oldCatalog = before->ReadIndirectObject(catalogID);
        // The second argument makes this the name /1.7 and not a string; the version entry of a
        // catalog is a name in PDF, and the comparison below depends on the kind.
        oldCatalog->dictItems.Set("Version", boost::make_shared<COS::Object>("1.7", true));
        EXPECT_TRUE(oldCatalog->IsEqual(*after->ReadIndirectObject(catalogID)));

        // The document goes on in the new file: the next change is an update.
        const std::string rewritten = ReadBytes(path);
        // The ids survived the rewrite, so infoID still names the right object for the check that
        // follows.
        SetTitle(*document, "Updated");
        document->Save(nullptr);
        EXPECT_TRUE(IsPrefix(rewritten, ReadBytes(path)));
        EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
        EXPECT_EQ(QpdfTitle(path, infoID), "u:Updated");
    }
}

// A catalog that the trailer held as a dictionary got a number of its own
// at open; a rewrite writes it under that number like any other object.
TEST_F(DocumentSaveTest, ARewriteWritesACatalogTheTrailerHeldDirectly)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    COS::Testing::PdfBuilder pdf;
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
    // The trailer holds the catalog itself where a reference usually stands. No object 1 is
    // defined; /Size 4 covers the numbers 0 to 3.
    pdf.StartXRef(pdf.Table("/Size 4 /Root << /Type /Catalog /Pages 2 0 R >>"));
    const std::string path = Path("direct.pdf");
    COS::Testing::WriteBytes(path, pdf.bytes);
    std::unique_ptr<Document> document = OpenWritable(path);
    // The number is chosen when the file is opened, so the test asks the store for it and later
    // expects the trailer to refer to it, with generation 0.
    const COS::ObjID catalogID = document->GetCOSDocument()->GetCatalogObjID();
    document->Rebuild();
    document->Save(nullptr);

    std::string check;
    EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
    EXPECT_NE(CommandOutput("qpdf --show-object=trailer '" + path + "'")
                  .find("/Root " + std::to_string(catalogID.number) + " 0 R"),
              std::string::npos);
    EXPECT_EQ(CommandOutput("qpdf --show-npages '" + path + "'"), "1\n");
}

TEST_F(DocumentSaveTest, EncryptingAndDecryptingRewriteTheFile)
{
    const std::string path = MakeInput("plain.pdf");
    if (path.empty())
        GTEST_SKIP() << "needs gs and qpdf";
    const std::string original = ReadBytes(path);
    const std::string encrypted = Path("encrypted.pdf");
    COS::ObjID infoID;
    {
        // A handler given for a file that is not encrypted is not kept.
        std::unique_ptr<Document> document =
            OpenWritable(path, DocumentOptions(), boost::make_shared<COS::StandardSecurityHandler>("user"));
        EXPECT_FALSE(document->IsEncrypted());
        EXPECT_FALSE(document->GetSecurityHandler());
        // Permissions belong to a security handler. With none in place the question itself is an
        // error, not an answer that everything is allowed.
        EXPECT_EQ(LastCode(ExpectErrors([&] { document->GetPermissions(); })),
                  CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
        EXPECT_FALSE(document->IsModified());
    }
    {
        std::unique_ptr<Document> document = OpenWritable(path);
        infoID = SetTitle(*document, "Secret title").GetObjID();
        // Printing is the only permission granted. The qpdf output below has to agree in both
        // directions: low-resolution printing allowed, modifying not allowed.
        auto handler = boost::make_shared<COS::StandardSecurityHandler>(
            "user", "owner", COS::PermissionPrint, true, true, true, COS::SecurityHandler::KeyLength128);
        // Nothing is written yet; the change is carried out by the save. Rebuild need not be
        // called: encryption covers the strings and streams of the whole file, so appending to
        // plain old bytes would not do and the file is written anew.
        EXPECT_TRUE(document->EncryptDecrypt(handler));
        document->SaveTo(Writable(encrypted, true), nullptr);
        // The same handler object has to be in force afterwards, because the document now works on
        // the encrypted file and must decipher what it reads from it.
        EXPECT_EQ(document->GetSecurityHandler(), handler);
        EXPECT_FALSE(document->IsModified());
        EXPECT_EQ(ReadBytes(path), original) << "the source is never written";
    }
    const std::string asUser = CommandOutput("qpdf --show-encryption --password=user '" + encrypted + "' 2>&1");
    EXPECT_NE(asUser.find("Supplied password is user password"), std::string::npos) << asUser;
    EXPECT_NE(asUser.find("print low resolution: allowed"), std::string::npos) << asUser;
    EXPECT_NE(asUser.find("modify anything: not allowed"), std::string::npos) << asUser;
    // The helper returns only the output, so the shell appends the exit status as text. The run
    // must end with 0, and the word WARNING is looked for separately.
    const std::string check = CommandOutput("qpdf --check --password=user '" + encrypted + "' 2>&1; echo exit=$?");
    EXPECT_NE(check.find("exit=0"), std::string::npos) << check;
    EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
    EXPECT_EQ(QpdfTitle(encrypted, infoID, "--password=user"), "u:Secret title");
    EXPECT_EQ(ReadBytes(encrypted).find("Secret title"), std::string::npos) << "strings are enciphered";

    // Opened with its password and saved without encryption, in place.
    {
        std::unique_ptr<Document> document =
            OpenWritable(encrypted, DocumentOptions(), boost::make_shared<COS::StandardSecurityHandler>("user"));
        EXPECT_TRUE(document->IsEncrypted());
        // An empty handler asks for the encryption to be removed. The objects are still read with
        // the old handler while they are written in plain form, so the password given at open is
        // needed until the save is done.
        EXPECT_TRUE(document->EncryptDecrypt(COS::SecurityHandler::Ptr()));
        document->Save(nullptr);
        EXPECT_FALSE(document->IsEncrypted());
        // The typed document and the store below it each answer for themselves, and both must have
        // moved to the plain file.
        EXPECT_FALSE(document->GetCOSDocument()->IsEncrypted());
    }
    const std::string shown = CommandOutput("qpdf --show-encryption '" + encrypted + "' 2>&1");
    EXPECT_NE(shown.find("File is not encrypted"), std::string::npos) << shown;
    std::string clean;
    EXPECT_TRUE(QpdfCheckClean(encrypted, &clean)) << clean;
    EXPECT_EQ(QpdfTitle(encrypted, infoID), "u:Secret title");
    EXPECT_EQ(CommandOutput("qpdf --json=2 --json-key=encrypt '" + encrypted + "' 2>/dev/null").find("\"encrypted\": true"),
              std::string::npos);
}

TEST_F(DocumentSaveTest, AFailedSaveLeavesTheFilesAndTheChanges)
{
    const std::string path = MakeInput("fail.pdf");
    if (path.empty())
        GTEST_SKIP() << "needs gs and qpdf";
    const std::string original = ReadBytes(path);
    const std::string other = Path("other.pdf");
    WriteBytes(other, "an existing output");
    // Taken after both files exist, so that any further name found later must come from a save.
    const std::set<std::string> names = Names();

    std::unique_ptr<Document> document = OpenWritable(path);
    const ProbePtr info = SetTitle(*document, "Kept");
    FailingPtr failing(new Failing);
    document->AddNewObject(failing);
    // Needed for the rewrite attempt below. If nothing referred to the object, the rewrite would
    // leave it out, SaveSerialize would not be called and no error would occur.
    UseFromCatalog(*document, failing);
    Failing::fail = true;

    // Run after each of the three failures. It checks both sides of a failed save: the files and
    // the folder are as before, and the changes are still marked, so a later save writes them. The
    // captures are by reference, so each run sees the current state.
    auto expectUntouched = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(ReadBytes(path), original);
        EXPECT_EQ(ReadBytes(other), "an existing output");
        EXPECT_EQ(Names(), names) << "no sibling file is left";
        EXPECT_TRUE(info.IsModified());
        EXPECT_TRUE(failing.IsModified());
        EXPECT_TRUE(document->IsModified());
    };
    EXPECT_EQ(LastCode(ExpectErrors([&] { document->Save(nullptr); })), CodeOf(ERR_INCONSISTENCY));
    expectUntouched("update in place");
    // The failed attempt must not move the document over to the other file. The last save of this
    // test shows that it did not, since its result is found under the first path.
    EXPECT_EQ(LastCode(ExpectErrors([&] { document->SaveTo(Writable(other), nullptr); })),
              CodeOf(ERR_INCONSISTENCY));
    expectUntouched("update into another file");
    document->Rebuild();
    EXPECT_EQ(LastCode(ExpectErrors([&] { document->Save(nullptr); })), CodeOf(ERR_INCONSISTENCY));
    expectUntouched("rewrite in place");

    // Mended, the same save goes through with every change.
    Failing::fail = false;
    document->Save(nullptr);
    EXPECT_FALSE(document->IsModified());
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
    EXPECT_EQ(QpdfTitle(path, info.GetObjID()), "u:Kept");
    const auto objects = QpdfObjects(path);
    ASSERT_EQ(objects.count(failing.GetObjID()), 1u);
    EXPECT_EQ(objects.at(failing.GetObjID()).Get("/Note")->text, "u:written");
}

// A file that holds nothing yet is written directly, once, by an update and
// by a rewrite alike: it stays the same file (no sibling renamed over it),
// and a failed save leaves it empty, as it was.
TEST_F(DocumentSaveTest, ASaveIntoAnEmptyFileWritesItDirectly)
{
    const std::string path = MakeInput("direct.pdf");
    if (path.empty())
        GTEST_SKIP() << "needs gs and qpdf";
    const std::string original = ReadBytes(path);
    // A failed stat is reported with EXPECT and not ASSERT, because ASSERT needs a function that
    // returns nothing. The zeroed structure then gives inode 0.
    auto inode = [](const std::string& file) {
        struct stat status = {};
        EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
        return status.st_ino;
    };
    for (const bool rewrite : {false, true}) {
        SCOPED_TRACE(rewrite ? "rewrite" : "update");
        const std::string target = Path(rewrite ? "rewritten.pdf" : "updated.pdf");
        std::unique_ptr<Document> document = OpenWritable(path);
        const ProbePtr info = SetTitle(*document, "Direct");
        FailingPtr failing(new Failing);
        document->AddNewObject(failing);
        UseFromCatalog(*document, failing);
        if (rewrite)
            document->Rebuild();
        const IO::Stream::Ptr stream = Writable(target, true);
        // Read before the first save. The number must be the same at the end; a sibling renamed
        // over the target would bring its own inode.
        const ino_t made = inode(target);
        const std::set<std::string> names = Names();

        // The failing attempt comes first and uses the same stream as the good one after it. So
        // the failed save must not only leave the file empty but also leave the stream fit for
        // writing from the beginning.
        Failing::fail = true;
        EXPECT_EQ(LastCode(ExpectErrors([&] { document->SaveTo(stream, nullptr); })), CodeOf(ERR_INCONSISTENCY));
        // An empty target has no old content to protect, which is why it can be written without a
        // sibling. What was written before the error still has to be taken back.
        EXPECT_EQ(ReadBytes(target), "");
        EXPECT_EQ(Names(), names) << "no sibling file is made or left";
        EXPECT_TRUE(info.IsModified());

        Failing::fail = false;
        document->SaveTo(stream, nullptr);
        EXPECT_EQ(inode(target), made) << "written in place, not replaced";
        EXPECT_EQ(Names(), names);
        EXPECT_EQ(ReadBytes(path), original) << "the source is never written";
        std::string check;
        EXPECT_TRUE(QpdfCheckClean(target, &check)) << check;
        EXPECT_EQ(QpdfTitle(target, info.GetObjID()), "u:Direct");
    }
}

// An object a rewrite cannot read or encode does not fail the save: it is
// carried through as the file stores it (an image whose attributes are
// damaged keeps its dictionary and bytes), or, where nothing of it can be
// read, as the null object it reads as elsewhere, each with a warning.
TEST_F(DocumentSaveTest, ARewriteCarriesWhatItCannotReadOrEncode)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /Im1 4 0 R >> >> "
               "/Contents 5 0 R /Annots 6 0 R >>");
    // Twelve bytes are 2 x 2 pixels with three components of one byte each. None of them is zero,
    // so making the string from the literal does not cut it short.
    const std::string samples = "\x10\x20\x30\x40\x50\x60\x70\x80\x90\xA0\xB0\xC0";
    // The dictionary is well formed and can be read, but 7 is not among the component depths PDF
    // knows (1, 2, 4, 8 and 16). Object 4 therefore fails when it is encoded, unlike object 6,
    // which fails when it is read.
    const std::string image = "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                              "/BitsPerComponent 7 /Length 12 >>";
    pdf.Add(4, image + "\nstream\n" + samples + "\nendstream");
    // The length of 33 is the 32 characters of the operators plus the line end before endstream.
    pdf.Add(5, "<< /Length 33 >>\nstream\nq 100 0 0 100 50 50 cm /Im1 Do Q\nendstream");
    pdf.Add(6, "[ 1 2"); // never closed: 6 cannot be read
    pdf.StartXRef(pdf.Table("/Size 7 /Root 1 0 R"));
    const std::string path = Path("carried.pdf");
    COS::Testing::WriteBytes(path, pdf.bytes);

    // The set must match exactly: the page that refers to both damaged objects, and its content
    // stream, are written without a warning.
    EXPECT_EQ(CarriedByARewrite(path), (std::set<std::wstring>{L"4", L"6"}));

    std::string check;
    EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
    const COS::Document::Ptr after = Open(path);
    const COS::ObjectPtr stored = after->ReadIndirectObject(COS::ObjID(4, 0));
    // The object is read without decoding, so equality means that the stored bytes went through
    // untouched. The missing Filter entry below confirms that the rewrite did not compress them.
    EXPECT_EQ(stored->valueText, samples);
    COS::ObjectPtr expected = COS::Testing::ParseObject(image);
    EXPECT_TRUE(stored->dictItems.Get("BitsPerComponent")->IsEqual(*expected->dictItems.Get("BitsPerComponent")));
    EXPECT_FALSE(stored->dictItems.Get("Filter"));
    EXPECT_EQ(after->ReadIndirectObject(COS::ObjID(6, 0))->kind, COS::Object::Type::Null);
    EXPECT_EQ(CommandOutput("qpdf --show-npages '" + path + "'"), "1\n");
}

// An object that cannot be read is carried as null with a warning, whatever
// error its reading raises; the other objects are written as they are.
TEST_F(DocumentSaveTest, ARewriteCarriesObjectsThatCannotBeReadWhateverTheError)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    // These become objects 5, 6 and 7. The last is whole and serves as a control: a rewrite that
    // dropped sound annotations along with the damaged ones would fail on it.
    const char* const damaged[] = {
        // An array cut short (a damaged hex string, once unreadable, is now
        // read leniently).
        "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /Contents [ (a) >>",
        "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /Contents (unclosed >>",
        "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /Contents (whole) >>",
    };
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [5 0 R 6 0 R 7 0 R] >>");
    pdf.Add(4, "<< /Title (Kept title) >>");
    for (COS::ObjNo i = 0; i < 3; ++i)
        pdf.Add(5 + i, damaged[i]);
    pdf.StartXRef(pdf.Table("/Size 8 /Root 1 0 R /Info 4 0 R"));
    const std::string path = Path("unreadable.pdf");
    WriteBytes(path, pdf.bytes);
    // Which objects cannot be read is measured on the source and not fixed in the test. The reader
    // may accept the unclosed string of object 6; only object 5 is required to fail, and the
    // rewrite has to agree with the reader either way.
    std::map<COS::ObjNo, std::string> unreadable;
    {
        const COS::Document::Ptr source = Open(path);
        for (COS::ObjNo number = 5; number < 8; ++number) {
            COS::ObjectPtr object;
            // Returns the errors instead of throwing them, so one loop can test sound and damaged
            // objects alike. The last code is kept for the message of a later failure.
            const Bastra::Errors errors = source->TryReadIndirectObject(COS::ObjID(number, 0), object);
            if (!errors.empty())
                unreadable[number] = errors.back().code;
        }
    }
    // The array cut short cannot be read at all.
    ASSERT_EQ(unreadable.count(5), 1u);

    const std::set<std::wstring> carried = CarriedByARewrite(path);
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
    const COS::Document::Ptr after = Open(path);
    for (COS::ObjNo number = 5; number < 8; ++number) {
        SCOPED_TRACE(number);
        const bool wasUnreadable = unreadable.count(number) != 0;
        // Checked in both directions: an unreadable object must have its warning and become null,
        // a readable one must have no warning and stay a dictionary.
        EXPECT_EQ(carried.count(std::to_wstring(number)), wasUnreadable ? 1u : 0u)
            << (wasUnreadable ? unreadable[number] : "");
        EXPECT_EQ(after->ReadIndirectObject(COS::ObjID(number, 0))->kind,
                  wasUnreadable ? COS::Object::Type::Null : COS::Object::Type::Dictionary);
    }
    EXPECT_NE(CommandOutput("qpdf --show-object=4 '" + path + "' 2>/dev/null").find("(Kept title)"),
              std::string::npos);
}

// Every member of an object stream that does not decode is carried through
// a rewrite as null, each with the warning a failed read of it gives: the
// object stream's own error list, then the member's id.
TEST_F(DocumentSaveTest, ARewriteCarriesTheMembersOfAnUndecodableObjectStream)
{
    const COS::Testing::UnclosedFile file = COS::Testing::MakeUnclosedFile(2, 20, true, true);
    const std::string path = Path("undecodable.pdf");
    COS::Testing::WriteBytes(path, file.bytes);
    // The codes that a plain read of one member gives, here of object 102. They have to be
    // gathered before the save, because the rewrite replaces the file and the members read as null
    // afterwards.
    std::vector<std::string> failure;
    for (const Bastra::Error& error :
         Bastra::CaughtErrors([&] { Open(path)->ReadIndirectObject(COS::ObjID(102, 0)); }))
        failure.push_back(error.code);
    ASSERT_FALSE(failure.empty());

    std::unique_ptr<Document> document = OpenWritable(path);
    // The catalog uses the members, so that the rewrite carries them (what
    // nothing uses is left out of a rewrite).
    const COS::ObjectPtr members = boost::make_shared<COS::Object>();
    members->MakeArray();
    // The members are the twenty objects 102 to 121.
    for (COS::ObjNo number = 102; number < 122; ++number)
        members->arrayItems.PushBack(boost::make_shared<COS::Object>(COS::ObjID(number, 0)));
    document->catalog.PrepareChange();
    document->catalog->keptEntries.Set("Members", members);
    document->Rebuild();
    COS::Testing::WarningCollector warnings;
    EXPECT_TRUE(Bastra::CaughtErrors([&] { document->Save(nullptr); }).empty());
    std::set<std::wstring> carried;
    for (const Bastra::Errors& list : warnings.received) {
        // Other warnings are passed over. Those of interest have two data items, of which the
        // first is the number of the member.
        if (list.back().code != CodeOf(ERR_PDF_OBJECT_DAMAGED) || list.back().data.size() != 2)
            continue;
        const std::wstring number = list.back().data.front();
        // The numbers are compared as text, which agrees with their numeric order only while all
        // have three digits. Without the length test "1020" would sort between "102" and "121" and
        // be taken for a member.
        if (number.size() != 3 || number < L"102" || number > L"121")
            continue;
        carried.insert(number);
        std::vector<std::string> codes;
        // The last entry is left out, as it is the damage warning itself; the entries before it
        // must be the codes of the plain read. Writing i + 1 < size avoids a subtraction from an
        // unsigned size.
        for (std::size_t i = 0; i + 1 < list.size(); ++i)
            codes.push_back(list[i].code);
        EXPECT_EQ(codes, failure);
    }
    // A set counts each number once, so 20 means that each member had a warning, not that one
    // member had many.
    EXPECT_EQ(carried.size(), 20u);
    const COS::Document::Ptr after = Open(path);
    for (COS::ObjNo number = 102; number < 122; ++number)
        EXPECT_EQ(after->ReadIndirectObject(COS::ObjID(number, 0))->kind, COS::Object::Type::Null) << number;
}

TEST_F(DocumentSaveTest, PreconditionsAreCheckedBeforeAnythingChanges)
{
    const std::string path = MakeInput("pre.pdf");
    if (path.empty())
        GTEST_SKIP() << "needs gs and qpdf";
    const std::string original = ReadBytes(path);
    // Braces are needed: with parentheses this line would declare a function. A document made this
    // way has no file behind it, so Save without a target has nowhere to write and is refused.
    Document created{DocumentOptions()};
    EXPECT_EQ(LastCode(ExpectErrors([&] { created.Save(nullptr); })), CodeOf(ERR_NOT_INITIALIZED));

    std::unique_ptr<Document> readOnly(
        new Document(OpenStream(path), COS::SecurityHandler::Ptr(), DocumentOptions(), nullptr));
    // Changing an object is allowed although the stream is read-only; only the save is refused.
    // The change must still be pending after all three refusals.
    const ProbePtr info = SetTitle(*readOnly, "Never");
    EXPECT_EQ(LastCode(ExpectErrors([&] { readOnly->Save(nullptr); })), CodeOf(ERR_FILE_READ_ONLY));
    // A missing target is a wrong parameter, while a target that cannot be written is reported as
    // read-only, the same code that Save gives for the document's own file.
    EXPECT_EQ(LastCode(ExpectErrors([&] { readOnly->SaveTo(IO::Stream::Ptr(), nullptr); })),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(LastCode(ExpectErrors([&] { readOnly->SaveTo(OpenStream(path), nullptr); })),
              CodeOf(ERR_FILE_READ_ONLY));
    EXPECT_TRUE(info.IsModified());
    EXPECT_EQ(ReadBytes(path), original);
}

TEST_F(DocumentSaveTest, ANewDocumentIsSavedIntoAFileAndThenUpdated)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    Document document{DocumentOptions()};
    // Builds a dictionary in a handle that belongs to no document yet. It gets an id only through
    // AddNewObject, so nothing can refer to it before that.
    auto dictionary = [](std::initializer_list<std::pair<const char*, COS::ObjectPtr>> entries) {
        ProbePtr handle(new Probe(Memory::Swapable::PriorityContainer));
        handle->value->MakeDictionary();
        for (const auto& entry : entries)
            handle->value->dictItems.Set(entry.first, entry.second);
        return handle;
    };
    auto name = [](const char* text) { return boost::make_shared<COS::Object>(text, true); };
    auto ref = [](const COS::ObjID& id) { return boost::make_shared<COS::Object>(id); };
    ProbePtr pages = dictionary({{"Type", name("Pages")}, {"Count", boost::make_shared<COS::Object>(0)}});
    pages->value->dictItems.Set("Kids", boost::make_shared<COS::Object>());
    pages->value->dictItems.Get("Kids")->MakeArray();
    // Must come before the catalog is built, since the reference to the page tree needs the id
    // that is given here.
    document.AddNewObject(pages);
    ProbePtr catalog = dictionary({{"Type", name("Catalog")}, {"Pages", ref(pages.GetObjID())}});
    // The catalog's id is given at creation; its typed object is the new one.
    ProbePtr bound(document.catalog);
    bound.PrepareChange();
    // The separate catalog handle only served to build the value and is not added to the document.
    // Adding it would create a second catalog under another id, while the document goes on using
    // the one it was created with.
    bound->value = catalog->value;

    const std::string path = Path("new.pdf");
    document.SaveTo(Writable(path, true), nullptr);
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
    const std::string first = ReadBytes(path);
    EXPECT_EQ(first.compare(0, 8, "%PDF-1.7"), 0);

    const COS::ObjID infoID = SetTitle(document, "Later").GetObjID();
    // No target is needed any more: SaveTo made the new file the document's own, so this save
    // appends to it.
    document.Save(nullptr);
    EXPECT_TRUE(IsPrefix(first, ReadBytes(path)));
    EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
    EXPECT_EQ(QpdfTitle(path, infoID), "u:Later");
}

// An update whose output fails only when it is flushed (a full disk) counts
// as unsaved: the changes stay modified and the store keeps pointing at the
// file it reads, so the next update, in place, is whole.
TEST_F(DocumentSaveTest, AnUpdateThatFailsAtTheFlushKeepsTheChanges)
{
    // /dev/full is a Linux device on which every write fails as if the disk were full.
    if (!HaveTool("qpdf") || ::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "needs qpdf and /dev/full";
    Document document{DocumentOptions()};
    ProbePtr pages(new Probe(Memory::Swapable::PriorityContainer));
    pages->value->MakeDictionary();
    pages->value->dictItems.Set("Type", boost::make_shared<COS::Object>("Pages", true));
    pages->value->dictItems.Set("Count", boost::make_shared<COS::Object>(0));
    pages->value->dictItems.Set("Kids", boost::make_shared<COS::Object>());
    pages->value->dictItems.Get("Kids")->MakeArray();
    document.AddNewObject(pages);
    ProbePtr catalog(document.catalog);
    catalog.PrepareChange();
    catalog->value->MakeDictionary();
    catalog->value->dictItems.Set("Type", boost::make_shared<COS::Object>("Catalog", true));
    catalog->value->dictItems.Set("Pages", boost::make_shared<COS::Object>(pages.GetObjID()));
    const std::string path = Path("small.pdf");
    document.SaveTo(Writable(path, true), nullptr);

    const ProbePtr info = SetTitle(document, "Kept");
    // The small file and its update stay in the write buffer until the
    // flush, which the full device refuses.
    const IO::Stream::Ptr full = boost::make_shared<IO::File>(L"/dev/full", false, false);
    // The kind of error is left open; what counts is that the failure of the flush is reported at
    // all and not taken for a finished save.
    EXPECT_FALSE(ExpectErrors([&] { document.SaveTo(full, nullptr); }).empty());
    EXPECT_TRUE(info.IsModified());
    EXPECT_TRUE(document.IsModified());

    // This goes to small.pdf and not to the device, because a failed SaveTo leaves the document
    // with the file it had. Had the store taken over the positions of the failed output, the
    // update would refer to places that do not exist in this file.
    document.Save(nullptr);
    EXPECT_FALSE(document.IsModified());
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
    EXPECT_EQ(QpdfTitle(path, info.GetObjID()), "u:Kept");
}

// A rewrite with a pending signature signs the new file once.
class DocumentSaveSignatureTest : public Testing::TypedSignatureTest
{
};

TEST_F(DocumentSaveSignatureTest, ARewriteSignsOnce)
{
    if (!HaveTool("qpdf") || !HaveTool("pdfsig"))
        GTEST_SKIP() << "needs qpdf and pdfsig";
    using COS::Object;
    using COS::ObjectPtr;
    auto name = [](const char* text) { return boost::make_shared<Object>(text, true); };
    auto ref = [](const COS::ObjID& id) { return boost::make_shared<Object>(id); };
    auto integer = [](long long value) { return boost::make_shared<Object>(value); };
    // Returns the object itself, as WriteIndirectObject takes it. A dictionary inside another one
    // has to be wrapped in a shared pointer, as is done for the form entry below.
    auto dict = [](std::initializer_list<std::pair<const char*, ObjectPtr>> entries) {
        Object dictionary;
        dictionary.MakeDictionary();
        for (const auto& entry : entries)
            dictionary.dictItems.Set(entry.first, entry.second);
        return dictionary;
    };
    auto array = [](std::initializer_list<ObjectPtr> items) {
        ObjectPtr value = boost::make_shared<Object>();
        value->MakeArray();
        for (const ObjectPtr& item : items)
            value->arrayItems.PushBack(item);
        return value;
    };

    // A one-page file with an empty signature field, written by the store.
    const std::string path = Path("to-sign.pdf");
    COS::ObjID signature;
    {
        COS::PDFFormat format;
        // Lower than the 1.7 expected after signing, so the header check shows that the file was
        // really written anew.
        format.version = PDF_1_4;
        COS::Document document(Writable(path, true), false, format, COS::SecurityHandler::Ptr(), COS::ObjID(),
                               COS::ObjID(), std::string(), std::string(), COS::Options());
        // All ids are reserved before anything is written, because the objects refer to each other
        // in circles: the page names the field and the field names the page.
        const COS::ObjID pages = document.CreateIndirectObject();
        const COS::ObjID page = document.CreateIndirectObject();
        const COS::ObjID field = document.CreateIndirectObject();
        signature = document.CreateIndirectObject();
        document.WriteIndirectObject(
            document.GetCatalogObjID(),
            dict({{"Pages", ref(pages)},
                  {"AcroForm", boost::make_shared<Object>(dict({{"Fields", array({ref(field)})},
                                                                 {"SigFlags", integer(3)}}))}}));
        document.WriteIndirectObject(pages,
                                     dict({{"Type", name("Pages")}, {"Kids", array({ref(page)})}, {"Count", integer(1)}}));
        document.WriteIndirectObject(page, dict({{"Type", name("Page")},
                                                 {"Parent", ref(pages)},
                                                 {"MediaBox", array({integer(0), integer(0), integer(200), integer(200)})},
                                                 {"Annots", array({ref(field)})}}));
        document.WriteIndirectObject(field, dict({{"FT", name("Sig")},
                                                  {"T", boost::make_shared<Object>("Signature1", false)},
                                                  {"V", ref(signature)},
                                                  {"Type", name("Annot")},
                                                  {"Subtype", name("Widget")},
                                                  {"Rect", array({integer(0), integer(0), integer(0), integer(0)})},
                                                  {"F", integer(132)},
                                                  {"P", ref(page)}}));
        // Only the type is written. The signed bytes and the signature itself are filled in by the
        // signing.
        document.WriteIndirectObject(signature, dict({{"Type", name("Sig")}}));
        // The store must finish the file and, with the end of this block, let go of it before the
        // same path is opened again.
        ASSERT_TRUE(document.Finalize(nullptr));
    }

    std::unique_ptr<Document> document = OpenWritable(path);
    // Loaded before the save on purpose. Signing changes this dictionary in the file, so the copy
    // in memory becomes stale and has to be dropped, which the end of the test checks.
    ProbePtr loaded = Load(*document, signature);
    // This only names the signature object and the certificate; the signing happens during the
    // save, once the bytes it covers are in place.
    document->SetSignParams(signature, COS::SigCertSel(COS::SigCertID(), Signer("rsa")));
    document->Rebuild();
    document->Save(nullptr);

    const std::string bytes = Vantrelle::SignatureTesting::ReadBytes(path);
    EXPECT_EQ(bytes.compare(0, 8, "%PDF-1.7"), 0);
    std::size_t ranges = 0;
    // Each signature dictionary has one /ByteRange, so a second hit would mean that the rewrite
    // was followed by another signed revision. The search resumes one character after the last hit
    // so as not to find it again.
    for (std::size_t at = bytes.find("/ByteRange"); at != std::string::npos; at = bytes.find("/ByteRange", at + 1))
        ++ranges;
    EXPECT_EQ(ranges, 1u) << "one signature dictionary, signed once";
    const std::string sig = CommandOutput("pdfsig '" + path + "' 2>&1");
    EXPECT_NE(sig.find("Signature #1"), std::string::npos) << sig;
    EXPECT_EQ(sig.find("Signature #2"), std::string::npos) << sig;
    EXPECT_NE(sig.find("Signature is Valid"), std::string::npos) << sig;
    // pdfsig says this when the signed range takes in the whole file, so nothing was appended
    // after the signature was made.
    EXPECT_NE(sig.find("Total document signed"), std::string::npos) << sig;
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;

    // The typed signature dictionary is read again, with what signing wrote.
    EXPECT_FALSE(loaded.IsLoaded());
    // The handle is still valid although its object was dropped: the dereference loads it again,
    // now from the signed file.
    EXPECT_TRUE(loaded->value->dictItems.Get("ByteRange") != nullptr);
    EXPECT_TRUE(loaded->value->dictItems.Get("Contents") != nullptr);
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
