// File specifications: reading and writing one dictionary, the kinds its
// factory takes, an embedded file that cannot be decoded, and files with
// attachments made by qpdf and pdfattach read and written back through the
// typed document.
#include "Folvex/ADP/Document/Dictionary_FileSpecification.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/FileClassTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::CaughtErrors;
using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::StreamOf;
using Testing::Changed;
using Testing::Text;

typedef Dictionary_FileSpecification Spec;

class Dictionary_FileSpecificationTest : public Testing::FileClassTest
{
};

TEST_F(Dictionary_FileSpecificationTest, IsWrittenInKeyOrderWithTheEntriesItDoesNotModel)
{
    // A PDF stream has to be an indirect object, so it is stored first and its reference is
    // spliced into the dictionary texts below.
    const std::string stream = Ref(Put(StreamOf("<< /Type /EmbeddedFile >>", "data")));
    // Each pair is the text read and the text expected after writing. The long case lists its keys
    // in exactly the reverse of the table's order, so it cannot pass by merely keeping the order
    // of the input.
    ExpectWrittenBack<Spec>({
        {"<< >>", "<< /Type /Filespec >>"},
        {"<< /F (a.txt) >>", "<< /Type /Filespec /F (a.txt) >>"},
        {"<< /Type /F /F (a) >>", "<< /Type /Filespec /F (a) >>"},
        {"<< /Type /FileSpec /F (a) >>", "<< /Type /Filespec /F (a) >>"},
        {"<< /Desc (d) /RF << /F [(r)] >> /EF << /F " + stream + " >> /V true /ID [<01> <02>] /Unix (u) /Mac (m) "
         "/DOS (D) /UF (U) /F (f) /FS /URL /Type /Filespec >>",
         "<< /Type /Filespec /FS /URL /F (f) /UF (U) /DOS (D) /Mac (m) /Unix (u) /ID [<01> <02>] /V true "
         "/EF << /F " + stream + " >> /RF << /F [(r)] >> /Desc (d) >>"},
        // Not an identifier of two strings: kept as found, but no part is set.
        {"<< /ID [(a)] >>", "<< /Type /Filespec /ID [(a)] >>"},
        {"<< /ID [(a) (b) (c)] >>", "<< /Type /Filespec /ID [(a) (b) (c)] >>"},
        {"<< /ID [(a) 5] >>", "<< /Type /Filespec /ID [(a) 5] >>"},
        {"<< /ID [() (b)] >>", "<< /Type /Filespec /ID [() (b)] >>"},
        // A default the file spells out is written back as read.
        {"<< /V false /F (a) >>", "<< /Type /Filespec /F (a) /V false >>"},
        // Empty or undecodable text is no value, and stays as it was.
        {"<< /UF () /Desc <FEFF00> >>", "<< /Type /Filespec /UF () /Desc <FEFF00> >>"},
        // Text read in another form than the one written for it stays so.
        {"<< /UF <FEFF0041> /Desc <FEFF001B656E001B0064> >>",
         "<< /Type /Filespec /UF <FEFF0041> /Desc <FEFF001B656E001B0064> >>"},
        {"<< /F 5 /FS (url) /Unix /name >>", "<< /Type /Filespec /FS (url) /F 5 /Unix /name >>"},
        // Collection items and everything else not modelled come after.
        {"<< /CI 7 0 R /F (a) /Vendor [1] >>", "<< /Type /Filespec /F (a) /CI 7 0 R /Vendor [1] >>"},
        // An EF or RF that is no dictionary is kept as well.
        {"<< /EF (x) /RF 3 >>", "<< /Type /Filespec /EF (x) /RF 3 >>"},
    });
    // A specification built from nothing still writes its /Type, while the default of isVolatile
    // is left out because no file spelled it out.
    EXPECT_EQ(Text(*Spec().SaveSerialize()), Text("<< /Type /Filespec >>"));
}

TEST_F(Dictionary_FileSpecificationTest, MembersHoldTheValuesDecoded)
{
    // /F stays raw: c3 a9 remains two bytes. /UF starts with the mark FEFF and is decoded as
    // UTF-16, so 00e9 004e becomes an accented e and N. In /Desc, octal 351 is 0xE9, the same
    // accented e in PDFDocEncoding.
    const Spec spec(*document, Parse("<< /FS /URL /F <c3a9> /UF <FEFF00e9004e> /ID [() <0102>] /V true "
                                     "/Desc (Caf\\351) /EF << >> /RF << >> >>"));
    EXPECT_EQ(COS::NameConvert(spec.fileSystem), "URL");
    EXPECT_EQ(spec.fileName, "\xc3\xa9");
    EXPECT_EQ(spec.unicodeFileName, u"\u00e9N");
    EXPECT_EQ(spec.fileIdentifier[0], "");
    EXPECT_EQ(spec.fileIdentifier[1], "\x01\x02");
    EXPECT_TRUE(spec.isVolatile);
    EXPECT_EQ(spec.description, u"Caf\u00e9");
    // Both dictionaries stand inline in the parsed text, not behind a reference, so their handles
    // are direct.
    EXPECT_TRUE(spec.embeddedFiles.IsDirect());
    EXPECT_TRUE(spec.relatedFiles.IsDirect());

    // Text outside PDFDocEncoding is written as UTF-16, and read back alike.
    Spec edited;
    edited.unicodeFileName = u"\u4e2d.txt";
    // Setting one part by index is enough to have /ID written. Both strings go out, the unset one
    // as an empty string, because an array of any other length would not be read back as an
    // identifier.
    edited.fileIdentifier[1] = "x";
    const COS::ObjectPtr written = edited.SaveSerialize();
    // One character outside PDFDocEncoding turns the whole string into UTF-16: the mark FEFF, then
    // 4E2D, then two bytes each for the dot and txt (002E 0074 0078 0074).
    EXPECT_EQ(Text(*written), Text("<< /Type /Filespec /UF <FEFF4E2D002E007400780074> /ID [() (x)] >>"));
    EXPECT_EQ(Spec(*document, written).unicodeFileName, edited.unicodeFileName);
}

TEST_F(Dictionary_FileSpecificationTest, TheFactoryTakesOnlyDictionariesOfAnAcceptedType)
{
    // These three are stored in the document and reach the factory as references, in contrast to
    // the direct values that Parse gives.
    const COS::ObjectPtr toString = Put("(plain.txt)");
    const COS::ObjectPtr toSpec = Put("<< /Type /F /F (a) >>");
    const COS::ObjectPtr toOther = Put("<< /Type /EmbeddedFile >>");
    // The columns are a label, the object, the check flag and whether a bound handle is expected.
    // Direct values are judged even when the flag is false; a reference is judged by its target
    // when the flag is true, and is otherwise bound without a look at what it names.
    ExpectFactory<Spec>({
        {"a string", Parse("(plain.txt)"), false, false},
        {"a number", Parse("5"), true, false},
        {"an array", Parse("[(a)]"), true, false},
        {"a dictionary without /Type", Parse("<< /F (a) >>"), true, true},
        {"another /Type", Parse("<< /Type /EmbeddedFile >>"), false, false},
        {"/Type not a name", Parse("<< /Type (Filespec) >>"), false, false},
        {"a reference to a string, checked", toString, true, false},
        {"a reference to a string, unchecked", toString, false, true},
        {"a reference to a file specification, checked", toSpec, true, true},
        {"a reference to another /Type, checked", toOther, true, false},
        {"a reference to nothing, checked", Missing(), true, false},
    });
    // Bound unchecked, the string fails when first used, as the wrong /Type
    // fails the parse constructor.
    const Dictionary_FileSpecificationPtr lazy = Spec::Create(*document, toString, false);
    // The arrow loads the target, so the type error surfaces here and not in Create. Callers that
    // pass check as false must expect this at the first use of the handle.
    EXPECT_EQ(Code(ExpectErrors([&] { lazy->fileName.size(); })), CodeText(ERR_PDF_SYNTAX));
    EXPECT_FALSE(lazy.IsEmpty()) << "the handle stays bound";
    EXPECT_EQ(Code(ExpectErrors([&] { Spec(*document, Parse("<< /Type /EmbeddedFile >>")); })),
              CodeText(ERR_PDF_SYNTAX));
    // The stored object has /Type /F, the short accepted name, so a checked handle binds and loads
    // normally.
    EXPECT_EQ(Spec::Create(*document, toSpec, true)->fileName, "a");
}

TEST_F(Dictionary_FileSpecificationTest, AnEmbeddedFileThatCannotBeDecodedLeavesItsSpecificationReadable)
{
    // Flate data starts with a zlib header whose low four bits must be 8. The first byte here is
    // the letter n, 0x6E, whose low four bits are 14, so decoding fails at once.
    const COS::ObjectPtr broken =
        Put(StreamOf("<< /Type /EmbeddedFile /Filter /FlateDecode /Params << /Size 5 >> >>", "not flate"));
    const std::string text = "<< /Type /Filespec /F (x.bin) /EF << /F " + Ref(broken) + " /UF " + Ref(broken) +
                             " >> /RF << /F [(y.bin) " + Ref(broken) + "] >> >>";
    const COS::ObjectPtr reference = Put(text);
    const Dictionary_FileSpecificationPtr spec = Spec::Create(*document, reference, true);
    ASSERT_FALSE(spec.IsEmpty());
    EXPECT_EQ(spec->fileName, "x.bin");
    // Getting this far loads the specification and its /EF dictionary, but the stream behind the
    // handle is still unread, as the check on IsLoaded confirms. An eager load would bring the
    // decoding failure into reading the specification.
    const Stream_FilePtr file = spec->embeddedFiles->fileName;
    ASSERT_FALSE(file.IsEmpty());
    EXPECT_FALSE(file.IsLoaded());
    // The related files are told apart by their kind alone.
    const RelatedFilesArray& related = *spec->relatedFiles->fileName;
    // Each array item gets a pair of its own: the string (y.bin) fills first of item 0, the stream
    // reference fills second of item 1.
    ASSERT_EQ(related.size(), 2u);
    EXPECT_FALSE(related[0].first.IsEmpty());
    EXPECT_FALSE(related[1].second.IsEmpty());
    // A checked Create accepts the stream by its kind and /Type; it does not need the data to
    // decode.
    EXPECT_FALSE(Stream_File::Create(*document, broken, true).IsEmpty());

    // Loading the broken stream keeps its data as stored.
    EXPECT_EQ(std::string(file->data.begin(), file->data.end()), "not flate");
    // The failed decoding does not unbind the handle, so owners can go on using it and write the
    // reference back.
    EXPECT_FALSE(file.IsEmpty());
    EXPECT_EQ(Text(*spec->SaveSerialize()), Text(text));
}

TEST_F(Dictionary_FileSpecificationTest, ObjectsThatNameThemselvesAreBoundNotFollowed)
{
    // A specification whose /EF and /RF name the specification itself, and
    // an embedded file whose /Params names the stream itself.
    COS::Document& cos = *document->GetCOSDocument();
    // The object number is reserved before the body exists, so that the text below can contain a
    // reference to the very object it is about to be written as.
    const COS::ObjectPtr self = boost::make_shared<COS::Object>(cos.CreateIndirectObject());
    const std::string text = "<< /F (loop) /EF " + Ref(self) + " /RF " + Ref(self) + " >>";
    cos.WriteIndirectObject(self->objID, *Parse(text));
    const COS::ObjectPtr stream = boost::make_shared<COS::Object>(cos.CreateIndirectObject());
    cos.WriteIndirectObject(stream->objID, *StreamOf("<< /Params " + Ref(stream) + " >>", "data"));

    // The check looks at the object's own kind and /Type, and a missing /Type is accepted. The
    // entries /EF and /RF are bound, not loaded; loading them here would lead back to this same
    // object.
    const Dictionary_FileSpecificationPtr spec = Spec::Create(*document, self, true);
    ASSERT_FALSE(spec.IsEmpty());
    EXPECT_EQ(spec->fileName, "loop");
    // The same object as another class: refused, and the handles stay bound.
    EXPECT_THROW(spec->embeddedFiles->fileName.IsEmpty(), std::bad_cast);
    EXPECT_THROW(spec->relatedFiles->fileName.IsEmpty(), std::bad_cast);
    // Handles that refused to load are still written as the references they were read from, so a
    // failed access costs the file nothing.
    EXPECT_EQ(Text(*spec->SaveSerialize()), Text("<< /Type /Filespec /F (loop) /EF " + Ref(self) + " /RF " +
                                                 Ref(self) + " >>"));

    const Stream_FilePtr file = Stream_File::Create(*document, stream, true);
    ASSERT_FALSE(file.IsEmpty());
    EXPECT_EQ(file->data, "data");
    EXPECT_THROW(file->Params->size.IsEmpty(), std::bad_cast);
    // The stream had no /Type and gains /EmbeddedFile on writing, while /Params stays the
    // reference to itself.
    EXPECT_EQ(Text(*file->SaveSerialize()),
              Text(*StreamOf("<< /Type /EmbeddedFile /Params " + Ref(stream) + " >>", "data")));
}

// ---- Attachments made by outside tools, read and written back ----

// The file specifications of the EmbeddedFiles name tree, as the file holds
// them (references), in tree order. Each node is visited once.
std::vector<COS::ObjectPtr> AttachedFiles(const COS::Document& cos)
{
    // One set serves the whole walk. A reference to an object already seen resolves to null and is
    // dropped, so a tree whose /Kids lead back to a parent still ends. Direct values pass through
    // resolve unchanged.
    std::set<COS::ObjID> visited;
    auto resolve = [&](COS::ObjectPtr value) {
        if (value && value->kind == COS::Object::Type::Reference)
            value = visited.insert(value->objID).second ? cos.ReadIndirectObject(value->objID) : COS::ObjectPtr();
        return value;
    };
    std::vector<COS::ObjectPtr> found;
    const COS::ObjectPtr catalog = cos.ReadIndirectObject(cos.GetCatalogObjID());
    // A catalog without /Names has no attachments and gives an empty list.
    const COS::ObjectPtr names = resolve(catalog->dictItems.Get("Names"));
    if (!names)
        return found;
    // Used as a stack: the node taken next is the one pushed last, so a subtree is finished before
    // its next sibling starts.
    std::vector<COS::ObjectPtr> pending = {resolve(names->dictItems.Get("EmbeddedFiles"))};
    while (!pending.empty()) {
        const COS::ObjectPtr node = pending.back();
        pending.pop_back();
        if (!node || node->kind != COS::Object::Type::Dictionary)
            continue;
        // A name tree leaf alternates key and value, so the values sit at 1, 3, 5 and so on; a
        // last key without a value is passed over. The values are collected unresolved, because
        // the typed factory takes the reference itself.
        const COS::ObjectPtr pairs = node->dictItems.Get("Names");
        if (pairs && pairs->kind == COS::Object::Type::Array)
            for (std::size_t i = 1; i < pairs->arrayItems.Size(); i += 2)
                found.push_back(pairs->arrayItems[i]);
        const COS::ObjectPtr kids = node->dictItems.Get("Kids");
        // Pushed from last to first, so that kids A, B, C leave the stack as A, B, C. The test i--
        // > 0 compares before it decrements, which lets the unsigned index reach 0 and stop there:
        // a size of 3 gives 2, 1, 0.
        if (kids && kids->kind == COS::Object::Type::Array)
            for (std::size_t i = kids->arrayItems.Size(); i-- > 0;)
                pending.push_back(resolve(kids->arrayItems[i]));
    }
    return found;
}

// What one attachment holds, as read through the typed classes.
struct Attachment
{
    std::u16string name;
    std::u16string description;
    std::string mimeType;
    std::string data;
    // The value -1 marks a missing /Size and keeps it apart from a file of zero bytes.
    long long size = -1;
    // Set when the creation and the modification date are both present; one alone does not count.
    bool hasDates = false;
};

// Walks from the specification through /EF and each stream to its /Params, copying out what it
// finds. Each level passes through Changed, so that the next Save writes these objects again
// although no value is edited.
Attachment ReadAndChange(Document& document, const COS::ObjectPtr& reference)
{
    Attachment read;
    const Dictionary_FileSpecificationPtr handle = Spec::Create(document, reference, true);
    // EXPECT is used with an explicit return because the ASSERT macros return without a value,
    // which a function returning Attachment does not allow.
    EXPECT_FALSE(handle.IsEmpty());
    if (handle.IsEmpty())
        return read;
    const Spec& spec = Changed(handle);
    read.name = spec.unicodeFileName;
    read.description = spec.description;
    const Dictionary_EmbeddedFileStreams& streams = Changed(spec.embeddedFiles);
    // Visits the streams through pointers to their handles. If several platform keys are set, a
    // later one overwrites the data read from an earlier one, whereas a stream without /Subtype or
    // /Params leaves those earlier values in place.
    for (const Stream_FilePtr* file : {&streams.fileName, &streams.unicodeFileName, &streams.dosFileName,
                                       &streams.macFileName, &streams.unixFileName}) {
        if (file->IsEmpty())
            continue;
        const Stream_File& stream = Changed(*file);
        // Holds the swapable handle locked until the end of this pass, as stream and params are
        // plain references used throughout it.
        const Memory::AutoLockPtr pin(*file);
        read.data = stream.data;
        if (!stream.Subtype.IsEmpty())
            read.mimeType = stream.Subtype->value;
        if (stream.Params.IsEmpty())
            continue;
        const Dictionary_EmbeddedFileParameter& params = Changed(stream.Params);
        if (!params.size.IsEmpty())
            read.size = params.size->value;
        read.hasDates = !params.creationDate.IsEmpty() && !params.modificationDate.IsEmpty();
        if (read.hasDates)
            EXPECT_TRUE(IsValidDate(*params.creationDate) && IsValidDate(*params.modificationDate));
    }
    return read;
}

class Dictionary_FileSpecificationFilesTest : public Testing::FileClassTest
{
protected:
    // The attachment files, written by the test: text, binary, and a name
    // outside ASCII.
    std::vector<std::string> WriteAttachments()
    {
        // The binary content is given with its length because its first byte is zero, which would
        // end a C string. Three bytes, a space, six letters, a space and two bytes make 13.
        const std::vector<std::pair<std::string, std::string>> files = {
            {"notes.txt", "hello world\n"},
            {"data.bin", std::string("\x00\x01\x02 binary \xff\xfe", 13)},
            {"caf\xc3\xa9.txt", "caf\xc3\xa9 \xc3\xbc\n"},
        };
        // Paths keep the order of the list; the test picks its command line arguments by index,
        // with 0 for the text, 1 for the binary and 2 for the accented name.
        std::vector<std::string> paths;
        for (const auto& file : files) {
            paths.push_back(Path(file.first));
            WriteBytes(paths.back(), file.second);
        }
        return paths;
    }

    // Each tool's own output, in the order of the checks below.
    std::vector<std::string> ToolViews(const std::string& path, const std::string& stem)
    {
        using COS::Testing::CommandOutput;
        // The directory is made before pdfdetach saves into it. ExpectSameSavedFiles later reads
        // it by the same stem, so this method has to run first for both files.
        const std::string saved = Path(stem);
        boost::filesystem::create_directories(saved);
        // Standard error is joined to the output, so a warning about one of the files takes part
        // in the comparison too.
        return {CommandOutput("pdfdetach -list '" + path + "' 2>&1"),
                CommandOutput("qpdf --list-attachments --verbose '" + path + "' 2>&1"),
                CommandOutput("pdfdetach -saveall -o '" + saved + "' '" + path + "' 2>&1")};
    }

    // Every file pdfdetach saved from the two files is the same, byte for
    // byte (cmp).
    void ExpectSameSavedFiles(const std::string& before, const std::string& after)
    {
        // Counted because a loop over an empty directory would pass without comparing anything.
        std::size_t compared = 0;
        for (const auto& entry : boost::filesystem::directory_iterator(Path(before))) {
            const std::string other = Path(after) + "/" + entry.path().filename().string();
            // The command succeeds when both files exist and are equal, so an attachment missing
            // on the other side fails here as well.
            EXPECT_TRUE(COS::Testing::RunCommand("cmp -s '" + entry.path().string() + "' '" + other + "'"))
                << entry.path().filename();
            ++compared;
        }
        EXPECT_EQ(compared, 3u);
    }
};

TEST_F(Dictionary_FileSpecificationFilesTest, AttachmentsSurviveBeingReadAndWrittenBack)
{
    using COS::Testing::HaveTool;
    using COS::Testing::RunCommand;
    // GTEST_SKIP returns from the function it stands in, so these checks are in the test body,
    // where they end the whole test.
    for (const char* tool : {"qpdf", "pdfdetach", "pdfattach"})
        if (!HaveTool(tool))
            GTEST_SKIP() << tool << " is not installed";
    const std::string base = MakeGhostscriptFile("base.pdf");
    if (base.empty())
        GTEST_SKIP() << "gs is not installed";
    const std::vector<std::string> files = WriteAttachments();

    // qpdf with MIME type, dates and descriptions; pdfattach one file at a
    // time, with UTF-16 names and no parameters of its own choosing.
    const std::string byQpdf = Path("qpdf.pdf");
    // The key bee differs from the file name data.bin, so the lookups further down work by the
    // name in the specification and not by the tree key. The two dates cover both zone forms, an
    // offset and Z.
    ASSERT_TRUE(RunCommand("qpdf '" + base + "' --add-attachment '" + files[0] +
                           "' --mimetype=text/plain --creationdate=\"D:20240102030405+01'00'\" "
                           "--moddate=D:20240506070809Z --description='First file' -- --add-attachment '" +
                           files[1] + "' --key=bee --mimetype=application/octet-stream -- --add-attachment '" +
                           files[2] + "' --description='Caf\xc3\xa9 notes' -- '" + byQpdf + "'"));
    const std::string byPdfattach = Path("pdfattach.pdf");
    // Three runs are chained through one.pdf and two.pdf, each adding one file to the result of
    // the run before; the first failure stops the chain.
    ASSERT_TRUE(RunCommand("pdfattach '" + base + "' '" + files[0] + "' '" + Path("one.pdf") + "' && pdfattach '" +
                           Path("one.pdf") + "' '" + files[1] + "' '" + Path("two.pdf") + "' && pdfattach '" +
                           Path("two.pdf") + "' '" + files[2] + "' '" + byPdfattach + "'"));

    struct Case
    {
        std::string source;
        // True calls Rebuild before Save and writes the file in full; false appends an update to
        // the existing bytes.
        bool rewrite;
    };
    const std::vector<Case> cases = {{byQpdf, false}, {byQpdf, true}, {byPdfattach, false}, {byPdfattach, true}};
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.source + (c.rewrite ? ", written in full" : ", updated"));
        const std::string target = Path("target" + std::to_string(n) + ".pdf");
        // Works on a copy, since Save changes the file it was opened from and the source is needed
        // later for comparison.
        WriteBytes(target, ReadBytes(c.source));
        // By name: the name tree is in the order of its keys.
        std::map<std::u16string, Attachment> read;
        {
            // The inner scope closes the document after Save and before the target is read again.
            // What was read survives it, because Attachment holds plain strings and numbers.
            std::unique_ptr<Document> typed = Testing::OpenForSaving(target);
            // The list of references is complete before the first object is changed, so the walk
            // over the tree is not affected by the changes.
            for (const COS::ObjectPtr& reference : AttachedFiles(*typed->GetCOSDocument())) {
                const Attachment attachment = ReadAndChange(*typed, reference);
                read[attachment.name] = attachment;
            }
            if (c.rewrite)
                typed->Rebuild();
            typed->Save(nullptr);
        }
        // Checked before the lookups, because operator[] on a map would insert a blank Attachment
        // for a missing name.
        ASSERT_EQ(read.size(), 3u);
        // The reference stays valid through the later lookups: a std::map does not move its
        // elements when others are inserted.
        const Attachment& notes = read[u"notes.txt"];
        EXPECT_EQ(notes.data, "hello world\n");
        EXPECT_EQ(read[u"data.bin"].data.size(), 13u);
        const Attachment& accented = read[u"caf\u00e9.txt"];
        EXPECT_EQ(accented.data, "caf\xc3\xa9 \xc3\xbc\n");
        // Sizes count bytes, not characters: the accented file has 7 characters but 9 bytes. An
        // attachment without /Size still holds -1 and fails here.
        for (const auto& attachment : read)
            EXPECT_EQ(attachment.second.size, static_cast<long long>(attachment.second.data.size()));
        // These values were given on the qpdf command line; pdfattach was given none, so its files
        // are not asked for them.
        if (c.source == byQpdf) {
            EXPECT_EQ(notes.mimeType, "text/plain");
            EXPECT_EQ(notes.description, u"First file");
            EXPECT_EQ(accented.description, u"Caf\u00e9 notes");
            EXPECT_TRUE(notes.hasDates);
        }

        const std::string source = ReadBytes(c.source);
        const std::string written = ReadBytes(target);
        EXPECT_NE(written, source) << "the objects were written again";
        // An update must leave the original file as an untouched prefix. Together with the
        // inequality above, this shows that new objects were written after it.
        if (!c.rewrite)
            EXPECT_EQ(written.compare(0, source.size(), source), 0) << "an update appends";
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(target, &check)) << check;
        // pdfattach leaves out the optional /Type of its streams, which the
        // class always writes.
        std::set<std::string> stamped = c.rewrite ? Testing::RewriteStamps() : std::set<std::string>();
        if (c.source == byPdfattach)
            stamped.insert("/Type");
        // The keys in stamped may differ between the two files; any other difference in content
        // counts as a failure.
        Testing::ExpectSameContent(c.source, target, stamped);
        // The case number in each stem gives every case its own directories, so files saved by an
        // earlier case cannot be mistaken for this one's.
        const std::vector<std::string> before = ToolViews(c.source, "before" + std::to_string(n));
        const std::vector<std::string> after = ToolViews(target, "after" + std::to_string(n));
        EXPECT_EQ(after[0], before[0]) << "pdfdetach -list";
        EXPECT_EQ(after[1], before[1]) << "qpdf --list-attachments";
        ExpectSameSavedFiles("before" + std::to_string(n), "after" + std::to_string(n));
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
