// Finalizing: the cross-reference section, the trailer and the end of the
// file, checked byte for byte and by the outside tools.
#include "Folvex/COS/Store/DocumentWriteTesting.h"

#include <cctype>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

class DocumentFinalize : public DocumentWriteTest
{
protected:
    std::string bytes;
};

// The value on the file's last "startxref" line.
std::int64_t StartXRef(const std::string& bytes)
{
    const std::size_t at = bytes.rfind("startxref ");
    return at == std::string::npos ? -1 : std::stoll(bytes.substr(at + 10));
}

TEST_F(DocumentFinalize, NewDocumentTableLayout)
{
    Document::Ptr document = NewDocument(bytes, Format(PDF_1_4));
    const ObjID third = document->CreateIndirectObject();
    document->WriteIndirectObject(document->GetCatalogObjID(), Dict({{"Pages", Ref(third)}}));
    document->WriteIndirectObject(document->GetDocInfoObjID(), Dict({}));
    document->WriteIndirectObject(third, Dict({{"Type", Name("Pages")}, {"Kids", IntArray({})}, {"Count", Int(0)}}));
    const std::string objects = bytes;
    ASSERT_TRUE(document->Finalize(nullptr));
    EXPECT_FALSE(document->IsModified());

    const std::string tail = bytes.substr(objects.size());
    std::string id0, id1;
    document->GetID(id0, id1);
    const auto line = [&](ObjNo n) {
        char text[32];
        std::snprintf(text, sizeof text, "%010lld 00000 n\r\n",
                      static_cast<long long>(document->CRTGetEntry(n).pos));
        return std::string(text);
    };
    const std::string expected = "xref\r\n0 4\r\n0000000000 65535 f\r\n" + line(1) + line(2) + line(3) +
                                 "trailer\r\n<< /Size 4 /Root 1 0 R /Info 2 0 R /ID [ (" + id0 + ") (" + id1 +
                                 ") ] >> \r\nstartxref " + std::to_string(objects.size()) + "\r\n%%EOF\r\n";
    // The identifiers may hold bytes the writer escapes; compare up to them.
    EXPECT_EQ(tail.substr(0, tail.find("/ID")), expected.substr(0, expected.find("/ID")));
    EXPECT_EQ(tail.substr(tail.find(" ] >> ")), expected.substr(expected.find(" ] >> ")));
    EXPECT_EQ(document->startXRef, static_cast<std::int64_t>(objects.size()));

    // Nothing changed since: nothing written.
    const std::string saved = bytes;
    EXPECT_FALSE(document->Finalize(nullptr));
    EXPECT_EQ(bytes, saved);
}

TEST_F(DocumentFinalize, RefusalsBeforeWriting)
{
    Document::Ptr document = NewDocument(bytes, Format(PDF_1_7));
    const std::string before = bytes;
    EXPECT_EQ(FirstCode([&] { document->Finalize(nullptr); }), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_EQ(bytes, before);

    WritePage(*document);
    document->sigObjID = document->CreateIndirectObject();
    const std::string written = bytes;
    EXPECT_EQ(FirstCode([&] { document->Finalize(nullptr); }), Code(ERR_INCONSISTENCY));
    EXPECT_EQ(bytes, written);
    EXPECT_TRUE(document->IsModified());
}

// A new document with one page written by us, in each structure form:
// qpdf finds nothing to complain about and the pages render alike.
TEST_F(DocumentFinalize, NewDocumentsPassQpdfAndRender)
{
    if (!HaveTool("qpdf") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "qpdf or pdftoppm missing";
    const std::pair<const char*, PDFFormat> forms[] = {
        {"table-1.4", Format(PDF_1_4)},
        {"stream-1.7", Format(PDF_1_7, true, false)},
        {"stream-flate-1.5", Format(PDF_1_5, true, true)},
    };
    std::string reference;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.first);
        std::string file;
        Document::Ptr document = NewDocument(file, form.second);
        WritePage(*document);
        // An id allocated and never written becomes a free entry.
        const ObjID unused = document->CreateIndirectObject();
        ASSERT_TRUE(document->Finalize(nullptr));
        EXPECT_TRUE(document->CRTGetEntry(unused.number).NotInUse());
        EXPECT_EQ(document->CRTGetEntry(unused.number).id.generation, 1);

        const std::string path = PathOf(std::string(form.first) + ".pdf");
        WriteBytes(path, file);
        std::string output;
        EXPECT_TRUE(QpdfCheckClean(path, &output)) << output;
        const std::string image = Render(path, PathOf(form.first));
        ASSERT_FALSE(image.empty());
        if (reference.empty())
            reference = image;
        EXPECT_TRUE(image == reference);
        // Ghostscript and MuPDF read it without repairing anything.
        if (HaveTool("gs")) {
            const std::string gs = CommandOutput("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage '" + path +
                                                 "' 2>&1; echo \"exit=$?\"");
            EXPECT_EQ(gs, "exit=0\n");
        }
        if (HaveTool("mutool")) {
            const std::string mutool = CommandOutput("mutool info '" + path + "' 2>&1 >/dev/null; echo \"exit=$?\"");
            EXPECT_EQ(mutool, "exit=0\n");
        }
        const std::string version = CommandOutput("pdfinfo '" + path + "' | grep 'PDF version'");
        EXPECT_NE(version.find(Document::GetVersionStr(form.second.version)), std::string::npos) << version;
    }
}

TEST_F(DocumentFinalize, SecondSaveIsAnIncrementalUpdate)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "qpdf missing";
    for (const PDFFormat& format : {Format(PDF_1_4), Format(PDF_1_6, true, true)}) {
        std::string file;
        Document::Ptr document = NewDocument(file, format);
        WritePage(*document);
        ASSERT_TRUE(document->Finalize(nullptr));
        const std::string first = file;
        const std::int64_t firstSection = document->startXRef;

        // Change the page tree's count in place of a real edit; add an object.
        const ObjID added = document->CreateIndirectObject();
        document->WriteIndirectObject(added, Dict({{"Marker", Name("Added")}}));
        document->DeleteIndirectObject(added);
        const ObjID kept = document->CreateIndirectObject();
        document->WriteIndirectObject(kept, Dict({{"Marker", Name("Kept")}}));
        ASSERT_TRUE(document->Finalize(nullptr));
        EXPECT_EQ(file.compare(0, first.size(), first), 0);
        EXPECT_EQ(StartXRef(file), document->startXRef);

        const std::string update = file.substr(first.size());
        EXPECT_NE(update.find("/Prev " + std::to_string(firstSection)), std::string::npos);
        const std::string path = PathOf("update.pdf");
        WriteBytes(path, file);
        std::string output;
        EXPECT_TRUE(QpdfCheckClean(path, &output)) << output;
        const std::string json = CommandOutput("qpdf --json --json-key=qpdf '" + path + "'");
        EXPECT_NE(json.find("\"/Marker\": \"/Kept\""), std::string::npos);
    }
}

TEST_F(DocumentFinalize, GapsAndTheFreeList)
{
    // Objects 1 to 8; 3 and 7 deleted, 5 and 6 never in the table.
    Document::Ptr document = NewDocument(bytes, Format(PDF_1_4));
    WritePage(*document); // 1 catalog, 2 information, 3 pages, 4 page, 5 contents
    for (ObjNo n : {6, 7, 8})
        document->CreateIndirectObject(ObjID(n, 0));
    for (ObjNo n : {6, 7, 8})
        document->WriteIndirectObject(ObjID(n, 0), *Int(static_cast<long long>(n)));
    document->DeleteIndirectObject(ObjID(6, 0));
    document->CreateIndirectObject(ObjID(12, 0));
    document->WriteIndirectObject(ObjID(12, 0), *Int(12));
    ASSERT_TRUE(document->Finalize(nullptr));
    // Entry 0 -> 6 -> 9 -> 10 -> 11 -> 0, one subsection from 0.
    const std::string section = bytes.substr(static_cast<std::size_t>(document->startXRef));
    EXPECT_EQ(section.substr(0, 12), "xref\r\n0 13\r\n");
    const std::size_t rows = 12;
    auto row = [&](int n) { return section.substr(rows + 20 * static_cast<std::size_t>(n), 20); };
    EXPECT_EQ(row(0), "0000000006 65535 f\r\n");
    EXPECT_EQ(row(6), "0000000009 00001 f\r\n");
    EXPECT_EQ(row(9), "0000000010 00000 f\r\n");
    EXPECT_EQ(row(11), "0000000000 00000 f\r\n");
    EXPECT_NE(section.find("/Size 13"), std::string::npos);
    if (HaveTool("qpdf")) {
        const std::string path = PathOf("gaps.pdf");
        WriteBytes(path, bytes);
        std::string output;
        EXPECT_TRUE(QpdfCheckClean(path, &output)) << output;
    }
}

// An update lists what it wrote and every free entry that another one
// links to, so that the newest section holds the whole free list after the
// head.
TEST_F(DocumentFinalize, AnUpdateListsTheFreeEntriesLinkedTo)
{
    std::string file;
    {
        Document::Ptr document = NewDocument(file, Format(PDF_1_4));
        WritePage(*document); // 1 catalog, 2 information, 3 pages, 4 page, 5 contents
        for (ObjNo n : {6, 7, 8, 9})
            document->CreateIndirectObject(ObjID(n, 0));
        for (ObjNo n : {6, 7, 8, 9})
            document->WriteIndirectObject(ObjID(n, 0), *Int(static_cast<long long>(n)));
        ASSERT_TRUE(document->Finalize(nullptr));
        document->DeleteIndirectObject(ObjID(6, 0));
        document->DeleteIndirectObject(ObjID(8, 0));
        ASSERT_TRUE(document->Finalize(nullptr)); // free list 0 -> 6 -> 8 -> 0
    }
    Document document(boost::make_shared<IO::StringBuffer>(file), false, SecurityHandler::Ptr(), Options(), nullptr);
    const std::size_t end = file.size();
    document.WriteIndirectObject(ObjID(9, 0), *Int(99));
    ASSERT_TRUE(document.Finalize(nullptr));
    const std::string section = file.substr(static_cast<std::size_t>(document.startXRef));
    EXPECT_EQ(section.substr(0, section.find("trailer")), "xref\r\n0 1\r\n0000000006 65535 f\r\n6 1\r\n"
                                                           "0000000008 00001 f\r\n8 2\r\n0000000000 00001 f\r\n" +
                                                               std::string(10 - std::to_string(end).size(), '0') +
                                                               std::to_string(end) + " 00000 n\r\n");
}

// A document that names object 9,999,999,999 saves in a few hundred
// bytes: the table is never filled up to the highest number.
TEST_F(DocumentFinalize, HighestObjectNumberAllocatesNothing)
{
    for (const PDFFormat& format : {Format(PDF_1_4), Format(PDF_1_7, true, true)}) {
        std::string file;
        Document::Ptr document = NewDocument(file, format);
        WritePage(*document);
        const ObjID far(ObjID::MaxObjNo, 0);
        document->CreateIndirectObject(far);
        document->WriteIndirectObject(far, *Int(1));
        const std::size_t objects = file.size();
        ASSERT_TRUE(document->Finalize(nullptr));
        EXPECT_LT(file.size() - objects, 2000u);
        EXPECT_LT(document->crt.size(), 20u);
        EXPECT_NE(file.find("/Size 10000000000"), std::string::npos);
        if (!format.compressedStructures)
            EXPECT_NE(file.find("\r\n9999999999 1\r\n"), std::string::npos);

        // And a second save after a change lists only that change.
        const ObjID changed = document->CreateIndirectObject();
        document->WriteIndirectObject(changed, *Int(2));
        const std::size_t before = file.size();
        ASSERT_TRUE(document->Finalize(nullptr));
        EXPECT_LT(file.size() - before, 1000u);
    }
}

TEST_F(DocumentFinalize, SectionAfterAFileWithoutALineEnd)
{
    // A file whose last byte is no line end, with only a deletion to save: a
    // table starts right after that byte, and the file reads clean; a
    // cross-reference stream's object line comes after a line end.
    for (const PDFFormat& format : {Format(PDF_1_4), Format(PDF_1_7, true)}) {
        SCOPED_TRACE(format.compressedStructures);
        std::string file;
        Document::Ptr document = NewDocument(file, format);
        WritePage(*document);
        const ObjID extra = document->CreateIndirectObject();
        document->WriteIndirectObject(extra, *Int(1));
        ASSERT_TRUE(document->Finalize(nullptr));
        file.resize(file.size() - 2); // "%%EOF" without its line end
        document->DeleteIndirectObject(extra);
        const std::size_t end = file.size();
        ASSERT_TRUE(document->Finalize(nullptr));
        if (format.compressedStructures) {
            EXPECT_EQ(file.substr(end, 2), "\r\n");
            EXPECT_EQ(document->startXRef, static_cast<std::int64_t>(end + 2));
            const ObjNo xref = *document->internalObjNums.rbegin();
            EXPECT_EQ(document->CRTGetEntry(xref).pos, static_cast<std::int64_t>(end + 2));
            EXPECT_EQ(file.substr(end + 2, std::to_string(xref).size()), std::to_string(xref));
        } else {
            EXPECT_EQ(document->startXRef, static_cast<std::int64_t>(end));
            EXPECT_EQ(file.substr(end, 4), "xref");
        }
        if (!format.compressedStructures && HaveTool("qpdf")) {
            const std::string path = PathOf("no-line-end.pdf");
            WriteBytes(path, file);
            std::string output;
            EXPECT_TRUE(QpdfCheckClean(path, &output)) << output;
        }
    }
}

// Files opened with bytes before their header, or with none at all, saved
// twice with "%PDF-" in the text of the update: the header goes only over a
// prefix that holds it whole, every object stays readable, and a small file
// that gets no header has its update start past the first kilobyte, where
// other readers look for the header.
TEST_F(DocumentFinalize, HeaderRewrittenOnlyOverRoom)
{
    enum Check
    {
        Clean,
        HeaderMissing, // qpdf warns of the missing header, and of nothing else
        Repaired       // qpdf reads it with warnings; pdftoppm and mutool draw it
    };
    struct Case
    {
        const char* name;
        std::string prefix;
        bool header; // the prefix is followed by a header
        bool rewritten;
        Check qpdf;
    };
    // A header may stand anywhere in the file, far beyond its first
    // kilobyte too. (qpdf counts offsets from a header it finds after bytes
    // too short for a new one, and rebuilds such a file's table.)
    const Case cases[] = {{"40 bytes", std::string(40, '\x01'), true, true, Clean},
                          {"short junk", "short junk", true, false, Repaired},
                          {"2,000 bytes", std::string(2000, 'x'), true, true, Clean},
                          {"70,000 line ends", std::string(70000, '\n'), true, true, Clean},
                          {"no header, an object at 5", std::string(5, '\n'), false, false, Repaired},
                          {"no header, 70,000 line ends", std::string(70000, '\n'), false, false, HeaderMissing}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file;
        {
            Document::Ptr document = NewDocument(file, Format(PDF_1_7));
            const std::string lead = c.prefix + (c.header ? file.substr(0, 17) : std::string());
            file.replace(0, 17, lead);
            // Offsets count from the start of the file, as a reader finds
            // them without repair.
            for (CRTEntry& entry : document->crt)
                if (entry.IsInUse() && entry.pos > 0)
                    entry.pos += static_cast<std::int64_t>(lead.size()) - 17;
            WritePage(*document);
            ASSERT_TRUE(document->Finalize(nullptr));
        }

        std::string before = file;
        ObjID pageID;
        for (const char* title : {"About %PDF-1.4 files", "%PDF-1.7 again"}) {
            SCOPED_TRACE(title);
            Document::Ptr document = boost::make_shared<Document>(boost::make_shared<IO::StringBuffer>(file), false,
                                                                  SecurityHandler::Ptr(), Options(), nullptr);
            const ObjectPtr pages = document->ReadIndirectObject(
                document->ReadIndirectObject(document->GetCatalogObjID())->dictItems.Get("Pages")->objID);
            pageID = pages->dictItems.Get("Kids")->arrayItems[0]->objID;
            EXPECT_EQ(document->ReadIndirectObject(pageID)->dictItems.Get("Type")->valueText, "Page");
            Object info = Dict({});
            info.dictItems.Set("Title", boost::make_shared<Object>(std::string(title), false));
            document->WriteIndirectObject(document->GetDocInfoObjID(), info);
            ASSERT_TRUE(document->Finalize(nullptr));
            EXPECT_FALSE(document->rewriteHeader);
            if (c.header)
                EXPECT_EQ(file.compare(c.prefix.size(), 5, "%PDF-"), 0);
            if (c.rewritten && before.compare(0, 5, "%PDF-") != 0) {
                EXPECT_EQ(file.substr(0, 17), std::string("%PDF-1.7\r\n%\xE2\xE3\xCF\xD3\r\n"));
                // Only the header's 17 bytes are written; the rest of the
                // file stays as it was.
                EXPECT_EQ(file.compare(17, before.size() - 17, before, 17, std::string::npos), 0);
            } else {
                EXPECT_EQ(file.compare(0, before.size(), before), 0);
                if (before.size() < 1024)
                    EXPECT_GE(file.find("%PDF-", before.size()), 1024u);
            }
            before = file;
        }

        // Our reader and qpdf find every object, the page among them.
        Document reopened(boost::make_shared<IO::StringBuffer>(file), false, SecurityHandler::Ptr(), Options(),
                          nullptr);
        EXPECT_EQ(reopened.ReadIndirectObject(pageID)->dictItems.Get("Type")->valueText, "Page");
        if (HaveTool("qpdf")) {
            const std::string path = PathOf("prefixed.pdf");
            WriteBytes(path, file);
            EXPECT_NE(CommandOutput("qpdf --show-object=" + std::to_string(pageID.number) + " '" + path +
                                    "' 2>/dev/null")
                          .find("/Type /Page "),
                      std::string::npos);
            std::string output;
            if (c.qpdf == Clean) {
                EXPECT_TRUE(QpdfCheckClean(path, &output)) << output;
            } else if (c.qpdf == Repaired) {
                // Exit 3: warnings only.
                const int status = std::system(("qpdf --check '" + path + "' >/dev/null 2>&1").c_str());
                EXPECT_EQ(WEXITSTATUS(status), 3);
                if (HaveTool("pdftoppm"))
                    EXPECT_TRUE(RunCommand("pdftoppm -r 10 '" + path + "' '" + PathOf("drawn") + "' 2>/dev/null"));
                if (HaveTool("mutool"))
                    EXPECT_TRUE(RunCommand("mutool draw -q -o '" + PathOf("drawn.png") + "' '" + path + "' 2>/dev/null"));
            } else
                EXPECT_EQ(CommandOutput("qpdf --check '" + path + "' 2>&1 | grep WARNING | grep -v \"can't find PDF header\""),
                          "");
        }
    }
}

// A headerless file just short of a kilobyte whose last line has no end:
// the padding before the update ends that line, or the update's first object
// would stand on the file's last comment line, lost to a reader that scans
// the file for its objects.
TEST_F(DocumentFinalize, PaddingBeforeAnUpdateEndsTheFilesLastLine)
{
    for (const std::size_t size : {std::size_t(1022), std::size_t(1023)}) {
        SCOPED_TRACE(size);
        std::string file;
        {
            Document::Ptr document = NewDocument(file, Format(PDF_1_7));
            file.replace(0, 17, std::string(5, '\n'));
            for (CRTEntry& entry : document->crt)
                if (entry.IsInUse() && entry.pos > 0)
                    entry.pos += 5 - 17;
            WritePage(*document);
            ASSERT_TRUE(document->Finalize(nullptr));
        }
        while (!file.empty() && std::isspace(static_cast<unsigned char>(file.back())))
            file.pop_back();
        ASSERT_LT(file.size() + 8, size);
        file += "\n%" + std::string(size - file.size() - 7, 'x') + "%%EOF";
        ASSERT_EQ(file.size(), size);

        ObjID infoID;
        {
            Document::Ptr document = boost::make_shared<Document>(boost::make_shared<IO::StringBuffer>(file), false,
                                                                  SecurityHandler::Ptr(), Options(), nullptr);
            infoID = document->GetDocInfoObjID();
            Object info = Dict({});
            info.dictItems.Set("Title", boost::make_shared<Object>(std::string("Kept"), false));
            document->WriteIndirectObject(infoID, info);
            ASSERT_TRUE(document->Finalize(nullptr));
        }
        ASSERT_GT(file.size(), 1024u);
        EXPECT_EQ(file[1023], '\n');
        if (HaveTool("qpdf")) {
            // With the tables' offsets spoilt, qpdf finds the objects by
            // scanning the file.
            std::string spoilt = file;
            for (std::size_t at = spoilt.find("startxref"); at != std::string::npos; at = spoilt.find("startxref", at))
                spoilt.replace(at, 9, "startxrex");
            const std::string path = PathOf("spoilt.pdf");
            WriteBytes(path, spoilt);
            const std::string shown =
                CommandOutput("qpdf --show-object=" + std::to_string(infoID.number) + " '" + path + "' 2>&1");
            EXPECT_NE(shown.find("/Title (Kept)"), std::string::npos) << shown;
        }
    }
}

TEST_F(DocumentFinalize, UndoEndsWithTheSave)
{
    Options options;
    options.maxUndoSteps = 5;
    Document::Ptr document = NewDocument(bytes, Format(PDF_1_7), options);
    document->TakeSnapshot();
    WritePage(*document);
    ASSERT_TRUE(document->Finalize(nullptr));
    EXPECT_EQ(document->GetUndoSteps(), 0u);
    EXPECT_EQ(FirstCode([&] { document->Undo(true); }), Code(ERR_OBJECT_NOT_FOUND));
}

TEST_F(DocumentFinalize, SaveInPlaceReplacesTheFileWhole)
{
    const std::string path = PathOf("in-place.pdf");
    std::string file;
    {
        Document::Ptr document = NewDocument(file, Format(PDF_1_4));
        WritePage(*document);
        ASSERT_TRUE(document->Finalize(nullptr));
    }
    WriteBytes(path, file);
    chmod(path.c_str(), 0640);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    // A document working on a copy of the file's bytes, as the caller keeps
    // it while reading from the file.
    std::string work;
    Document::Ptr document = NewDocument(work, Format(PDF_1_4));
    WritePage(*document);
    const ObjID extra = document->CreateIndirectObject();
    document->WriteIndirectObject(extra, Dict({{"Marker", Name("InPlace")}}));
    ASSERT_TRUE(document->SaveInPlace(Wide(path), nullptr));
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    const std::string saved = ReadBytes(path);
    EXPECT_EQ(saved.substr(saved.size() - 7), "%%EOF\r\n");
    EXPECT_NE(saved.find("/InPlace"), std::string::npos);
    EXPECT_EQ(work, saved.substr(0, work.size())); // the old stream is left as it was
    // No sibling is left behind.
    EXPECT_EQ(CommandOutput("ls -A '" + PathOf("") + "' | grep -c '\\.tmp$'"), "0\n");

    // Nothing changed: the file is not touched.
    EXPECT_FALSE(document->SaveInPlace(Wide(path), nullptr));
    // A failure (no such folder) leaves the document's stream as it was.
    document->CreateIndirectObject();
    const IO::Stream::Ptr current = document->stream;
    EXPECT_FALSE(FirstCode([&] { document->SaveInPlace(Wide(PathOf("missing/x.pdf")), nullptr); }).empty());
    EXPECT_EQ(document->stream, current);

    // A save that fails at its last step, the rename (over a folder here),
    // leaves the changes unsaved and the table on the bytes the document
    // reads: the next save writes them all into a sound file.
    const ObjID late = document->CreateIndirectObject();
    document->WriteIndirectObject(late, Dict({{"Marker", Name("Late")}}));
    const std::string folder = PathOf("a-folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    WriteBytes(folder + "/inside", "x");
    EXPECT_FALSE(FirstCode([&] { document->SaveInPlace(Wide(folder), nullptr); }).empty());
    EXPECT_EQ(document->stream, current);
    EXPECT_TRUE(document->modified);
    ASSERT_TRUE(document->SaveInPlace(Wide(path), nullptr));
    const std::string resaved = ReadBytes(path);
    EXPECT_NE(resaved.find("/Late"), std::string::npos);
    if (HaveTool("qpdf")) {
        std::string output;
        EXPECT_TRUE(QpdfCheckClean(path, &output)) << output;
    }
}

} // namespace
