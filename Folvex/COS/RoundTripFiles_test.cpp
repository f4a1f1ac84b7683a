// Whole PDF files against outside tools: files made by Ghostscript and qpdf
// are parsed object by object, written back and parsed again; files written
// by our writer must pass qpdf's check, read in pdfinfo and render in
// pdftoppm. Tests skip when a tool is missing.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Initialization.h"
#include "Bastra/Files.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/Writer.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using Vantrelle::Folvex::COS::Testing::HaveTool;

namespace {

// Runs a test body and reports an error list it throws with its text.
template <typename Body>
void Reporting(Body body)
{
    Bastra::Errors errors = Bastra::CaughtErrors(body);
    EXPECT_TRUE(errors.empty()) << Bastra::ToU8Sys(errors.Print(false));
}

// Runs a shell command and returns its exit status (-1 when it did not exit).
int RunTool(const std::string& command, std::string* output = nullptr)
{
    std::string text;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char block[4096];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof(block), pipe)) > 0)
        text.append(block, n);
    int status = ::pclose(pipe);
    if (output)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quote(const boost::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

// A fresh private folder in the system's temporary folder, removed at the end.
class ScratchFolder
{
public:
    ScratchFolder()
        : path(boost::filesystem::temp_directory_path() /
               boost::filesystem::unique_path("cos-files-%%%%-%%%%-%%%%"))
    {
        boost::filesystem::create_directories(path);
    }
    ~ScratchFolder()
    {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(path, ignored);
    }
    boost::filesystem::path operator/(const std::string& name) const { return path / name; }

    boost::filesystem::path path;
};

std::string ReadWhole(const boost::filesystem::path& path)
{
    return Bastra::FileReadContent(path.wstring());
}

void WriteWhole(const boost::filesystem::path& path, const std::string& bytes)
{
    Bastra::FileWriteContent(path.wstring(), bytes);
}

ObjectPtr Number(long long value)
{
    return boost::make_shared<Object>(value);
}

ObjectPtr Name(const std::string& name)
{
    return boost::make_shared<Object>(name, true);
}

ObjectPtr Text(const std::string& bytes)
{
    return boost::make_shared<Object>(bytes, false);
}

ObjectPtr Ref(ObjNo number)
{
    return boost::make_shared<Object>(ObjID(number, 0));
}

ObjectPtr Dict(std::vector<std::pair<std::string, ObjectPtr>> entries)
{
    ObjectPtr o = boost::make_shared<Object>();
    o->MakeDictionary();
    for (auto& entry : entries)
        o->dictItems.Set(entry.first, entry.second);
    return o;
}

ObjectPtr Arr(std::vector<ObjectPtr> elements)
{
    ObjectPtr o = boost::make_shared<Object>();
    o->MakeArray();
    for (auto& element : elements)
        o->arrayItems.PushBack(element);
    return o;
}

// A file's bytes with the document over them that resolves the indirect
// /Length values the parser meets. Files of outside tools are read
// leniently: qpdf, for one, leaves a '#' unescaped in a name when no two
// hexadecimal digits follow it.
struct ClassicFile
{
    explicit ClassicFile(std::string content)
        : bytes(std::move(content)),
          document(boost::make_shared<IO::ConstStringBuffer>(bytes), false)
    {
    }

    std::string bytes;
    Testing::XrefTableDocument document;
};

// Writes a whole file with our writer: header, the objects in number order,
// a classic cross-reference table computed here, the trailer.
std::string WriteFile(const std::map<ObjID, ObjectPtr>& objects, const Object& trailer)
{
    std::string out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    Writer writer(boost::make_shared<IO::StringBuffer>(out), PDF_1_7);
    std::map<ObjNo, std::pair<std::int64_t, std::uint16_t>> entries;
    for (const auto& object : objects) {
        entries[object.first.number] = {static_cast<std::int64_t>(out.size()), object.first.generation};
        out += std::to_string(object.first.number) + " " + std::to_string(object.first.generation) + " obj\n";
        writer.SetStreamPos(static_cast<std::int64_t>(out.size()));
        writer.Write(*object.second, nullptr);
        out += "\nendobj\n";
    }
    const ObjNo size = entries.empty() ? 1 : entries.rbegin()->first + 1;
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(size) + "\n";
    char line[32];
    for (ObjNo number = 0; number < size; ++number) {
        auto found = entries.find(number);
        if (found == entries.end())
            std::snprintf(line, sizeof(line), "%010d %05d f \n", 0, number == 0 ? 65535 : 0);
        else
            std::snprintf(line, sizeof(line), "%010lld %05u n \n", static_cast<long long>(found->second.first),
                          static_cast<unsigned>(found->second.second));
        out += line;
    }
    Object tail(trailer);
    tail.dictItems.Erase("Prev");
    tail.dictItems.Erase("XRefStm");
    tail.dictItems.Set("Size", Number(static_cast<long long>(size)));
    out += "trailer\n";
    writer.SetStreamPos(static_cast<std::int64_t>(out.size()));
    writer.Write(tail, nullptr);
    out += "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// Every in-use object of the file, parsed, written and parsed again, must
// equal its first parse. The writer replaces /Length by the data size, so
// the first parse's /Length is set to it before comparing.
std::map<ObjID, ObjectPtr> ExpectObjectsRoundTrip(const ClassicFile& file, int& streams)
{
    std::map<ObjID, ObjectPtr> objects;
    streams = 0;
    for (const auto& entry : file.document.offsets) {
        ObjectPtr first = file.document.ReadIndirectObject(entry.first);
        std::string bytes;
        Writer writer(boost::make_shared<IO::StringBuffer>(bytes), PDF_1_7);
        writer.Write(*first, nullptr);
        Reader reader(boost::make_shared<IO::ConstStringBuffer>(bytes), &file.document, PDF_1_7, true);
        ObjectPtr again = reader.Read(false, true);
        if (first->kind == Object::Type::Stream) {
            ++streams;
            first->dictItems.Set("Length", Number(static_cast<long long>(first->valueText.size())));
        }
        EXPECT_TRUE(again->IsEqual(*first)) << "object " << entry.first.number << " written as " << bytes.substr(0, 200);
        objects[entry.first] = first;
    }
    return objects;
}

// The pixel bytes of a binary PPM or PGM file made by pdftoppm.
std::string PixelBytes(const std::string& ppm)
{
    // Header: magic, width, height, maximum, each followed by white space.
    std::size_t pos = 0;
    for (int field = 0; field < 4; ++field) {
        pos = ppm.find_first_of(" \t\r\n", pos);
        if (pos == std::string::npos)
            return std::string();
        ++pos;
    }
    return ppm.substr(pos);
}

std::string Render(const ScratchFolder& folder, const boost::filesystem::path& pdf, const std::string& name)
{
    std::string log;
    EXPECT_EQ(RunTool("pdftoppm -r 24 -singlefile " + Quote(pdf) + " " + Quote(folder / name), &log), 0) << log;
    return ReadWhole(folder / (name + ".ppm"));
}

const char* const l_PostScript = R"PS(%!PS
/Helvetica findfont 24 scalefont setfont
72 700 moveto (Round \(trip\) test \\ ok) show
0.2 0.4 0.8 setrgbcolor 72 400 300 200 rectfill
1 0 0 setrgbcolor 10 setlinewidth 72 300 moveto 400 350 lineto stroke
gsave 72 100 translate 128 128 scale
/s 64 string def 0 1 63 { s exch dup 4 mul put } for
8 8 8 [8 0 0 -8 0 8] { s } image grestore
showpage
)PS";

} // namespace

// Numbers are compared through the Foundation library's "C" locale.
class COSWriterFiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Bastra::Initialize().empty()); }
    static void TearDownTestSuite() { Bastra::UnInitialize(); }
};

TEST_F(COSWriterFiles, WrittenFilePassesCheckAndRenders)
{
    Reporting([&] {
        if (!HaveTool("qpdf") || !HaveTool("pdftoppm") || !HaveTool("pdfinfo"))
            GTEST_SKIP() << "qpdf or poppler-utils missing";
        ScratchFolder folder;

        ObjectPtr content = boost::make_shared<Object>();
        content->MakeStream("q 0.1 0.6 0.2 rg 20 20 160 100 re f Q\n");
        content->dictItems.Set("Length", Number(999)); // wrong on purpose: the writer fixes it
        ObjectPtr binary = boost::make_shared<Object>();
        std::string noise;
        for (int i = 0; i < 1024; ++i)
            noise.push_back(static_cast<char>((i * 73) & 0xFF));
        noise += "\nendstream\nendobj\n";
        binary->MakeStream(noise);

        std::map<ObjID, ObjectPtr> objects;
        objects[ObjID(1, 0)] = Dict({{"Type", Name("Catalog")}, {"Pages", Ref(2)}});
        objects[ObjID(2, 0)] = Dict({{"Type", Name("Pages")}, {"Kids", Arr({Ref(3)})}, {"Count", Number(1)}});
        objects[ObjID(3, 0)] = Dict({{"Type", Name("Page")},
                                     {"Parent", Ref(2)},
                                     {"MediaBox", Arr({Number(0), Number(0), Number(200), Number(140)})},
                                     {"Resources", Dict({})},
                                     {"Contents", Ref(4)},
                                     {"PieceInfo", Dict({{"Odd Key/(x)", Name("Value With#Hash")},
                                                         {"Data", Ref(6)}})}});
        objects[ObjID(4, 0)] = content;
        objects[ObjID(5, 0)] = Dict({{"Title", Text("Round (trip) \\ test")},
                                     {"Subject", Text("unbalanced ) and ( and \r\n line")}});
        objects[ObjID(6, 0)] = binary;
        ObjectPtr trailer = Dict({{"Root", Ref(1)}, {"Info", Ref(5)}});
        const std::string pdf = WriteFile(objects, *trailer);
        WriteWhole(folder / "ours.pdf", pdf);

        std::string log;
        EXPECT_EQ(RunTool("qpdf --check " + Quote(folder / "ours.pdf"), &log), 0) << log;
        EXPECT_NE(log.find("No syntax or stream encoding errors"), std::string::npos) << log;
        EXPECT_EQ(RunTool("pdfinfo " + Quote(folder / "ours.pdf"), &log), 0) << log;
        EXPECT_NE(log.find("Round (trip) \\ test"), std::string::npos) << log;

        const std::string pixels = PixelBytes(Render(folder, folder / "ours.pdf", "ours"));
        ASSERT_FALSE(pixels.empty());
        std::size_t dark = 0;
        for (char c : pixels)
            dark += static_cast<unsigned char>(c) < 200 ? 1 : 0;
        EXPECT_GT(dark, pixels.size() / 10) << "the filled rectangle is missing";

        // qpdf reads the hostile key, name and strings back as we meant them.
        EXPECT_EQ(RunTool("qpdf --qdf --object-streams=disable " + Quote(folder / "ours.pdf") + " " +
                          Quote(folder / "ours-qdf.pdf"),
                      &log),
                  0)
            << log;
        ClassicFile normalised(ReadWhole(folder / "ours-qdf.pdf"));
        int streams = 0;
        std::map<ObjID, ObjectPtr> reread = ExpectObjectsRoundTrip(normalised, streams);
        bool foundInfo = false, foundPiece = false, foundNoise = false;
        for (const auto& object : reread) {
            ConstObjectPtr title = object.second->dictItems.Get("Title");
            if (title && title->IsEqual(*objects[ObjID(5, 0)]->dictItems.Get("Title"))) {
                foundInfo = object.second->dictItems.Get("Subject")->IsEqual(
                    *objects[ObjID(5, 0)]->dictItems.Get("Subject"));
            }
            ConstObjectPtr piece = object.second->dictItems.Get("PieceInfo");
            if (piece && piece->dictItems.Get("Odd Key/(x)"))
                foundPiece = piece->dictItems.Get("Odd Key/(x)")->IsEqual(*Name("Value With#Hash"));
            if (object.second->kind == Object::Type::Stream && object.second->valueText == noise)
                foundNoise = true;
        }
        EXPECT_TRUE(foundInfo);
        EXPECT_TRUE(foundPiece);
        EXPECT_TRUE(foundNoise);
    });
}

TEST_F(COSWriterFiles, ObjectsOfToolMadeFilesRoundTrip)
{
    Reporting([&] {
        if (!HaveTool("gs") || !HaveTool("qpdf") || !HaveTool("pdftoppm"))
            GTEST_SKIP() << "Ghostscript, qpdf or pdftoppm missing";
        ScratchFolder folder;
        WriteWhole(folder / "page.ps", l_PostScript);
        std::string log;
        ASSERT_EQ(RunTool("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -dCompressPages=false -dPDFSETTINGS=/prepress "
                              "-sOutputFile=" +
                          Quote(folder / "gs.pdf") + " " + Quote(folder / "page.ps"),
                      &log),
                  0)
            << log;
        ASSERT_EQ(RunTool("qpdf --qdf --object-streams=disable " + Quote(folder / "gs.pdf") + " " +
                          Quote(folder / "qdf.pdf"),
                      &log),
                  0)
            << log;

        for (const char* name : {"gs.pdf", "qdf.pdf"}) {
            SCOPED_TRACE(name);
            ClassicFile file(ReadWhole(folder / name));
            ASSERT_GT(file.document.offsets.size(), 5u);
            int streams = 0;
            std::map<ObjID, ObjectPtr> objects = ExpectObjectsRoundTrip(file, streams);
            EXPECT_GE(streams, 3); // the page content, the image and the embedded font at least

            // The whole file rewritten by our writer checks clean and renders
            // the same pixels as the original.
            const std::string rewrittenName = std::string("ours-") + name;
            WriteWhole(folder / rewrittenName, WriteFile(objects, *file.document.trailer));
            EXPECT_EQ(RunTool("qpdf --check " + Quote(folder / rewrittenName), &log), 0) << log;
            const std::string original = Render(folder, folder / name, std::string("orig-") + name);
            const std::string rewritten = Render(folder, folder / rewrittenName, rewrittenName);
            EXPECT_FALSE(PixelBytes(original).empty());
            EXPECT_TRUE(original == rewritten) << "rendering differs after rewriting";
        }
    });
}
