// Files with fonts of every kind, made by Ghostscript (Type 1 fonts left
// out, embedded as Type 1 and as CFF, re-encoded with a Differences array, a
// Type 3 font, CFF and TrueType CIDFonts under a CMap of their own and under
// Identity-H and -V, a TrueType font) and by hand (the catalog's own font
// tables, CMaps and ToUnicode CMaps that build on others): every font object
// is read into its class, marked changed and saved. The outside tools must
// then see the same file: qpdf finds nothing wrong and the same objects,
// pdffonts the same fonts, pdftotext the same words in the same places, and
// pdftoppm renders the same pixels.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Fonts/Array_VorixSysFonts.h"
#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/ADP/Fonts/Dictionary_VorixStdFonts.h"
#include "Folvex/ADP/Fonts/FontTesting.h"
#include "Folvex/ADP/TypedSuiteTesting.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::Json;
using COS::Testing::PdfBuilder;
using COS::Testing::QpdfCheckClean;
using COS::Testing::QpdfObjects;
using COS::Testing::RunCommand;
using COS::Testing::Wide;

// Embedded whole in the PDFs built by hand and named in the cidfmap for Ghostscript. The two tests
// whose fonts come from it skip themselves if it is not installed.
const char* const c_TrueTypeFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Reaches every font object of a document through the typed classes, from
// the fonts (found by their /Type) and the catalog's own tables, marking
// each changed or only loading it. Remembers how to write each one again.
class FontWalk
{
public:
    // Keeps only a reference to the document, and the writers hold handles into it, so both the
    // walk and its writers must be used while the document is alive.
    FontWalk(Document& document, bool mark) : document(document), mark(mark) {}

    void Run()
    {
        const COS::Document& cos = *document.GetCOSDocument();
        // Fonts found by /Type come first. A table entry that names one of them is then turned
        // away by Visit, so the counts are of objects, not of references to them.
        for (const COS::ObjID& id : Testing::FontObjectIDs(cos)) {
            const Dictionary_FontPtr font =
                Dictionary_Font::Create(document, boost::make_shared<COS::Object>(id), true);
            EXPECT_FALSE(font.IsEmpty()) << id.number;
            Font(font);
        }
        const COS::ObjectPtr catalog = cos.ReadIndirectObject(cos.GetCatalogObjID());
        const Dictionary_VorixStdFontsPtr standard =
            Dictionary_VorixStdFonts::Create(document, catalog->dictItems.Get("VorixStdFonts"), true);
        // The table is dereferenced only when Visit has reached it, so an empty handle is never
        // followed. Only the two entries that MakeTablesFile fills are walked.
        if (Visit(standard, "VorixStdFonts"))
            for (const Dictionary_FontPtr& font : {standard->Helvetica, standard->Courier})
                Font(font);
        const Array_VorixSysFontsPtr system =
            Array_VorixSysFonts::Create(document, catalog->dictItems.Get("VorixSysFonts"), true);
        if (Visit(system, "VorixSysFonts"))
            for (const Array_VorixSysFonts::Item& item : system->Items)
                Font(item.Font);
    }

    // Objects reached, by class.
    std::map<std::string, std::size_t> counts;
    // How to write each object reached again, by id.
    std::map<COS::ObjID, std::function<COS::ObjectPtr()>> writers;

private:
    // False for an empty handle, a direct object or one met before.
    template <class T>
    bool Visit(const Memory::SwapablePtr<T>& handle, const std::string& kind)
    {
        // The writers double as the set of objects already met. That counts a shared object once,
        // under the kind it was first reached by, and ends the recursion where CMaps or
        // descriptors lead back to one another.
        if (handle.IsEmpty() || !handle.IsIndirect() || writers.count(handle.GetObjID()))
            return false;
        // PrepareChange makes Save write the object again even though no value was altered. The
        // other branch calls operator-> just to load the object and drops the result.
        if (mark)
            handle.PrepareChange();
        else
            handle.operator->();
        ++counts[kind];
        // The lambda holds its own copy of the handle and serializes when it is called, not now.
        // RoundTrip can thus run it after Save and get the object as it stands then.
        writers[handle.GetObjID()] = [handle] { return handle->SaveSerialize(); };
        return true;
    }

    void Font(const Dictionary_FontPtr& font)
    {
        // A font met before has had its parts walked already, so stopping here loses nothing.
        if (!Visit(font, "Font"))
            return;
        // The links behind the first CMap are counted too. In MakeTablesFile object 10 builds on
        // 11, and another font uses 11 directly; whichever font comes first, the two streams give
        // a count of 2.
        if (Visit(font->ToUnicode, "ToUnicode"))
            for (const Stream_Font_ToUnicodePtr& link : Stream_Font_ToUnicode::GetUseCMapChain(font->ToUnicode))
                Visit(link, "ToUnicode");
        Descriptor(font->FontDescriptor);
        // An encoding dictionary written directly inside the font, as in object 6 of
        // MakeTablesFile, is not indirect. Visit returns false for it, so neither it nor its
        // Differences is counted.
        if (Visit(font->Encoding_Dictionary, "Encoding"))
            Visit(font->Encoding_Dictionary->Differences, "Differences");
        CMap(font->Encoding_CMap);
        // Two Type 0 fonts may share one descendant. The second meeting skips only that descendant
        // and goes on with the rest of the list.
        for (const Dictionary_CID_FontPtr& descendant : font->DescendantFonts) {
            if (!Visit(descendant, "CIDFont"))
                continue;
            Visit(descendant->CIDSystemInfo, "CIDSystemInfo");
            Descriptor(descendant->FontDescriptor);
            Visit(descendant->CIDToGIDMap_Stream, "Stream");
        }
        // Copies the map of handles, so that the loop does not hang on the font's own member while
        // the glyph streams are being loaded.
        const std::map<std::string, StreamPtr> procedures = font->CharProcs;
        for (const auto& procedure : procedures)
            Visit(procedure.second, "Stream");
    }

    void CMap(const Stream_CMapPtr& cmap)
    {
        // Needed to end the recursion: the loop below calls CMap for each link, and each link asks
        // for its own chain in turn.
        if (!Visit(cmap, "CMap"))
            return;
        Visit(cmap->CIDSystemInfo, "CIDSystemInfo");
        for (const Stream_CMapPtr& link : Stream_CMap::GetUseCMapChain(cmap))
            CMap(link);
    }

    void Descriptor(const Dictionary_FontDescriptorPtr& descriptor)
    {
        if (!Visit(descriptor, "FontDescriptor"))
            return;
        // A descriptor normally fills at most one of the three, depending on the kind of font
        // program. Visit passes over the empty ones, so they need no test here.
        for (const Stream_FontFilePtr& file : {descriptor->FontFile, descriptor->FontFile2, descriptor->FontFile3})
            Visit(file, "FontFile");
        Visit(descriptor->CIDSet, "Stream");
        Visit(descriptor->Style, "Style");
        // The values of FD are font descriptors themselves, so they go through the same method,
        // files and styles included.
        if (!descriptor->FD.IsEmpty())
            for (const auto& entry : descriptor->FD->values)
                Descriptor(entry.second);
    }

    Document& document;
    bool mark;
};

// ---- qpdf's view of the objects, with the differences the classes make on
// purpose taken out ----

// The widths of a CIDFont's W (n = 1) or W2 (n = 3) array, one entry per
// CID; "?" where the array is malformed.
std::string ExpandWidths(const Json& array, std::size_t n)
{
    // Sorted by CID, so the order of the groups in the array does not matter. With n = 1, [43 [722
    // 556] 79 79 222 3 [278]] becomes "3:278, 43:722, 44:556, 79:222, ". As emplace does not
    // overwrite, the first width given for a CID counts.
    std::map<double, std::string> perCID;
    // Joins the n numbers that start at the given index. It does not check the range, so both
    // callers make sure that n items are there.
    auto numbers = [&](const std::vector<Json>& items, std::size_t at) {
        std::string text;
        for (std::size_t k = 0; k < n; ++k) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.10g,", items[at + k].number);
            text += buffer;
        }
        return text;
    };
    std::size_t j = 0;
    // A group needs a first CID and at least one more item; a single item left at the end is
    // ignored.
    while (j + 1 < array.items.size()) {
        const double first = array.items[j].number;
        const Json& next = array.items[j + 1];
        if (next.kind == Json::Array) {
            // Each n numbers belong to the next CID: with n = 3, items 0 to 2 go to first and
            // items 3 to 5 to first + 1. An incomplete group at the end is dropped.
            for (std::size_t i = 0; i + n <= next.items.size(); i += n)
                perCID.emplace(first + static_cast<double>(i / n), numbers(next.items, i));
            j += 2;
            continue;
        }
        // The form "first last values" takes 2 + n items, the last of them at j + 1 + n, which
        // must lie inside the array. The limit on the span keeps a huge last CID from filling the
        // map with millions of entries.
        if (j + 1 + n >= array.items.size() || next.number - first > 1e6)
            return "?";
        for (double cid = first; cid <= next.number; ++cid)
            perCID.emplace(cid, numbers(array.items, j + 2));
        j += 2 + n;
    }
    std::string text;
    for (const auto& entry : perCID) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f:", entry.first);
        text += buffer + entry.second + " ";
    }
    return text;
}

// A text of the value that does not depend on the order of dictionary
// entries. A CIDFont's widths are compared per CID, as the class writes
// them in a form of its own; a ToUnicode stream (no CMapName) gains a /Type.
std::string Canonical(const Json& value)
{
    char buffer[32];
    switch (value.kind) {
    case Json::Null:
        return "null";
    case Json::Bool:
        return value.boolean ? "true" : "false";
    case Json::Number:
        // Ten significant digits make 12 and 12.0 the same text, so a number may be written in
        // another form without counting as a change.
        std::snprintf(buffer, sizeof buffer, "%.10g", value.number);
        return buffer;
    case Json::String:
        return "\"" + value.text + "\"";
    case Json::Array: {
        std::string text = "[";
        for (const Json& item : value.items)
            text += Canonical(item) + " ";
        return text + "]";
    }
    case Json::Object: {
        const Json* subtype = value.Get("/Subtype");
        // rfind with position 0 tests for a prefix, so both /CIDFontType0 and /CIDFontType2 match.
        const bool cidFont = subtype && subtype->text.rfind("/CIDFontType", 0) == 0;
        // Having neither /CMapName nor /CIDSystemInfo tells a ToUnicode stream from a CMap used as
        // an encoding. For the latter, /Type stays in the comparison.
        const bool toUnicode = value.Get("/Type") && value.Get("/Type")->text == "/CMap" && !value.Get("/CMapName") &&
                               !value.Get("/CIDSystemInfo");
        // The map sorts the entries by key, which is what makes two dictionaries with a different
        // order of entries give the same text.
        std::map<std::string, std::string> members;
        for (const auto& member : value.members) {
            // /Length counts the stored bytes, which can change when a stream is encoded anew; the
            // data itself is compared, as Look asks qpdf for it inline. Leaving /Type out on both
            // sides lets a ToUnicode stream that had none equal its rewritten form.
            if (member.first == "/Length" || (toUnicode && member.first == "/Type"))
                continue;
            // W gives one number per CID and W2 three, hence the two values of n.
            if (cidFont && (member.first == "/W" || member.first == "/W2"))
                members[member.first] = ExpandWidths(member.second, member.first == "/W" ? 1 : 3);
            else
                members[member.first] = Canonical(member.second);
        }
        std::string text = "{";
        for (const auto& member : members)
            text += member.first + ":" + member.second + " ";
        return text + "}";
    }
    }
    return std::string();
}

// ---- What the outside tools see ----

struct Views
{
    // Keyed by id, so RoundTrip can compare each object with its own earlier form and notice one
    // that is gone.
    std::map<COS::ObjID, std::string> objects;
    std::string fonts;
    std::string text;
    // The bytes of one PPM image per page, in page order.
    std::vector<std::string> pages;
};

// Each test makes a PDF in the suite's folder with one of the Make methods and hands its path to
// RoundTrip, which rewrites the file in place and compares what Look sees before and after. The
// Make methods return an empty path if a tool fails, so the tests assert on the path first.
class FontRoundTripTest : public Testing::TypedSuite
{
protected:
    static bool HaveTools()
    {
        for (const char* tool : {"gs", "qpdf", "pdffonts", "pdftotext", "pdftoppm"})
            if (!HaveTool(tool))
                return false;
        return true;
    }

    // The name becomes the prefix of the page images. It must differ between two calls in one
    // folder, or the second call would mix its pages with those of the first.
    Views Look(const std::string& path, const std::string& name)
    {
        Views views;
        // With generalized decoding qpdf gives stream data after undoing filters such as Flate, so
        // a stream compressed in another way still compares equal.
        for (const auto& object : QpdfObjects(path, "--json-stream-data=inline --decode-level=generalized"))
            views.objects[object.first] = Canonical(object.second);
        // The error output is part of the text, so a new warning from the tool counts as a
        // difference too.
        views.fonts = CommandOutput("pdffonts '" + path + "' 2>&1");
        views.text = CommandOutput("pdftotext -bbox '" + path + "' - 2>&1");
        const std::string stem = Path(name);
        EXPECT_TRUE(RunCommand("pdftoppm -r 72 '" + path + "' '" + stem + "' 2>/dev/null"));
        std::vector<std::string> files;
        // pdftoppm names its files after the stem with a hyphen and the page number, as in
        // "before-1.ppm". The prefix with its hyphen picks this call's pages out of the shared
        // folder.
        for (const auto& item : boost::filesystem::directory_iterator(folder)) {
            const std::string file = item.path().filename().string();
            if (file.rfind(name + "-", 0) == 0 && item.path().extension() == ".ppm")
                files.push_back(item.path().string());
        }
        // The directory is listed in no fixed order. pdftoppm pads page numbers to equal width, so
        // sorting by name gives the order of the pages.
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
            views.pages.push_back(ReadBytes(file));
        return views;
    }

    // Reads every font object of the file into its class, marks it changed
    // and saves (while at most maxStreams stream objects stay loaded, so that
    // changed streams are written out and read back in between); then reads
    // the saved file again. Returns the objects reached, by class.
    std::map<std::string, std::size_t> RoundTrip(const std::string& path, std::size_t maxStreams)
    {
        // Saving changes the file at path itself, so a copy is set aside first to be looked at and
        // to compare sizes with.
        const std::string original = Path("original-" + boost::filesystem::path(path).filename().string());
        WriteBytes(original, ReadBytes(path));
        const Views before = Look(original, "before");
        // The comparisons below loop over what was seen before; without these two checks an empty
        // view would let them pass without comparing anything.
        EXPECT_GT(before.objects.size(), 10u);
        EXPECT_FALSE(before.pages.empty());

        DocumentOptions options;
        options.maxLoadedStreams = maxStreams;
        // Declared outside the block because they are needed after the document, and with it the
        // walk, is gone.
        std::map<COS::ObjID, COS::ObjectPtr> written;
        std::map<std::string, std::size_t> counts;
        {
            Document document(boost::make_shared<IO::File>(Wide(path), false, false), COS::SecurityHandler::Ptr(),
                              options, nullptr);
            FontWalk walk(document, true);
            walk.Run();
            counts = walk.counts;
            // The order matters: the walk has marked the objects, Save writes them, and only then
            // are the writers run, while their handles still have a document. The block then ends,
            // so the document is closed before the tools open the file.
            document.Save(nullptr);
            for (const auto& writer : walk.writers)
                written[writer.first] = writer.second();
        }

        // The update holds new copies of the objects.
        EXPECT_GT(ReadBytes(path).size(), ReadBytes(original).size());
        std::string check;
        EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
        const Views after = Look(path, "after");
        // Goes by the ids seen before: each must still be there with the same canonical text. An
        // object that is new in the saved file is not looked for.
        for (const auto& object : before.objects) {
            SCOPED_TRACE(object.first.number);
            const auto found = after.objects.find(object.first);
            if (found == after.objects.end())
                ADD_FAILURE() << "object gone";
            else
                EXPECT_EQ(found->second, object.second);
        }
        EXPECT_EQ(after.fonts, before.fonts);
        EXPECT_EQ(after.text, before.text);
        EXPECT_EQ(after.pages.size(), before.pages.size());
        // The smaller count keeps the index inside both lists when the numbers of pages differ.
        // Comparing with == inside EXPECT_TRUE keeps the image bytes out of the failure message.
        for (std::size_t i = 0; i < std::min(before.pages.size(), after.pages.size()); ++i)
            EXPECT_TRUE(after.pages[i] == before.pages[i]) << "page " << i + 1 << " renders differently";

        // What the classes wrote reads back, from the saved file, to the same.
        Document reopened(boost::make_shared<IO::File>(Wide(path), false, true), COS::SecurityHandler::Ptr(),
                          DocumentOptions(), nullptr);
        // This walk only loads, so its writers show how the saved bytes are read, with no change
        // marked.
        FontWalk again(reopened, false);
        again.Run();
        EXPECT_EQ(again.counts, counts);
        // Equal counts per class and each id found in the first walk together show that both walks
        // reached the same objects. IsEqual then compares the values themselves.
        for (const auto& writer : again.writers) {
            SCOPED_TRACE(writer.first.number);
            const auto found = written.find(writer.first);
            if (found == written.end())
                ADD_FAILURE() << "object not reached before";
            else
                EXPECT_TRUE(writer.second()->IsEqual(*found->second));
        }
        return counts;
    }

    // Fonts of every kind from PostScript, and a TrueType font from a file
    // that embeds the whole font program, which Ghostscript subsets.
    std::string MakeGhostscriptFonts(const std::string& compatibility)
    {
        // Ghostscript looks up the CIDFont name LiberationCID in this file and builds the font
        // from the TrueType file. It finds the cidfmap through the -I option below, which names
        // the suite's folder.
        WriteBytes(Path("cidfmap"), std::string("/LiberationCID << /FileType /TrueType /Path (") + c_TrueTypeFile +
                                        ") /SubfontID 0 /CSI [(Identity) 0] >> ;\n");
        WriteBytes(Path("fonts.ps"), FontsProgram(compatibility.empty()));
        std::string inputs = "'" + Path("fonts.ps") + "'";
        // Only the run with default compatibility gets the composite fonts and the TrueType page.
        // With an option such as -dCompatibilityLevel=1.1 the PostScript page with its four simple
        // fonts is the sole input.
        if (compatibility.empty()) {
            WriteBytes(Path("truetype.pdf"), TrueTypeFile());
            inputs += " '" + Path("truetype.pdf") + "'";
        }
        // The option becomes part of the name, so the outputs of different settings do not
        // overwrite each other.
        const std::string pdf = Path("gs" + compatibility + ".pdf");
        const bool made = RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER " + compatibility + " -I'" + folder.string() +
                                     "' -sDEVICE=pdfwrite -o '" + pdf + "' " + inputs + " >/dev/null 2>&1");
        return made ? pdf : std::string();
    }

    static std::string FontsProgram(bool composite)
    {
        // Sets four fonts on one page: Times, a re-encoded Bookman, Century Schoolbook and a Type
        // 3 font. The Bookman copy leaves out FID, as definefont requires, and gets a new Encoding
        // in which A shows fi, B shows fl and C the Euro sign. In the Type 3 font, "abcba" draws
        // square, triangle, disc, triangle, square.
        std::string program =
            "%!PS\n"
            "/Times-Roman findfont 18 scalefont setfont 72 760 moveto (Times, not embedded) show\n"
            "/URWBookman-Light findfont dup length dict begin {1 index /FID ne {def} {pop pop} ifelse} forall\n"
            "/Encoding 256 array def 0 1 255 {Encoding exch /.notdef put} for\n"
            "Encoding 32 /space put Encoding 65 /fi put Encoding 66 /fl put Encoding 67 /Euro put\n"
            "Encoding 68 /germandbls put Encoding 69 /A put Encoding 70 /Oslash put Encoding 71 /ccedilla put\n"
            "currentdict end /BookmanCustom exch definefont 18 scalefont setfont 72 730 moveto (ABCD EFG) show\n"
            "/C059-Roman findfont 18 scalefont setfont 72 700 moveto (Century Schoolbook, embedded) show\n"
            "8 dict begin /FontType 3 def /FontMatrix [0.001 0 0 0.001 0 0] def /FontBBox [0 0 1000 1000] def\n"
            "/Encoding 256 array def 0 1 255 {Encoding exch /.notdef put} for\n"
            "Encoding 97 /square put Encoding 98 /triangle put Encoding 99 /disc put\n"
            "/CharProcs 4 dict def CharProcs begin /.notdef {} def\n"
            "/square {0 0 moveto 800 0 lineto 800 800 lineto 0 800 lineto closepath fill} def\n"
            "/triangle {0 0 moveto 800 0 lineto 400 800 lineto closepath fill} def\n"
            "/disc {400 400 350 0 360 arc fill} def end\n"
            "/BuildGlyph {1000 0 0 0 1000 1000 setcachedevice exch /CharProcs get exch 2 copy known not "
            "{pop /.notdef} if get exec} bind def\n"
            "/BuildChar {1 index /Encoding get exch get 1 index /BuildGlyph get exec} bind def\n"
            "currentdict end /Shapes exch definefont pop\n"
            "/Shapes findfont 24 scalefont setfont 72 660 moveto (abcba) show\n";
        // Adds three Type 0 fonts. The first has a CMap of its own that sends the one-byte codes
        // 41, 42 and 43 all to CID 0, so ABC shows one glyph three times. The other two use one
        // CIDFont with two-byte codes that are the CIDs themselves: <002B> is CID 43.
        if (composite)
            program +=
                "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                "/CIDSystemInfo 3 dict dup begin /Registry (Adobe) def /Ordering (Identity) def /Supplement 0 def "
                "end def\n"
                "/CMapName /Vorix-Test-H def /CMapType 1 def /WMode 0 def\n"
                "1 begincodespacerange <00> <FF> endcodespacerange\n"
                "3 begincidchar <41> 0 <42> 0 <43> 0 endcidchar\n"
                "endcmap CMapName currentdict /CMap defineresource pop end end\n"
                "/BulletCustom /Vorix-Test-H [/ArtifexBullet /CIDFont findresource] composefont 18 scalefont "
                "setfont 72 620 moveto (ABC) show\n"
                "/LiberationH /Identity-H [/LiberationCID /CIDFont findresource] composefont 18 scalefont setfont\n"
                "72 580 moveto <002B00480052004F004F0052000300440051004700030057004B0048004C0055> show\n"
                "/LiberationV /Identity-V [/LiberationCID /CIDFont findresource] composefont 18 scalefont setfont\n"
                "400 560 moveto <002B0048004F004F0052> show\n";
        return program + "showpage\n";
    }

    // One page in LiberationSans as a simple TrueType font, the whole
    // program embedded.
    std::string TrueTypeFile()
    {
        const std::string program = ReadBytes(c_TrueTypeFile);
        // The doubled backslash leaves \351 in the PDF string, an octal escape for the byte E9,
        // which is é in WinAnsiEncoding. That puts a character outside ASCII into the compared
        // text.
        const std::string content = "BT /F1 24 Tf 72 700 Td (TrueType text \\351) Tj ET";
        PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                   "/Resources << /Font << /F1 5 0 R >> >> >>");
        pdf.Add(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
        std::string widths;
        // Gives 224 widths, one for each code from /FirstChar 32 to /LastChar 255; the two bounds
        // and this loop must be changed together.
        for (int i = 32; i <= 255; ++i)
            widths += " 556";
        pdf.Add(5, "<< /Type /Font /Subtype /TrueType /BaseFont /LiberationSans /FirstChar 32 /LastChar 255 "
                   "/Widths [" + widths + "] /Encoding /WinAnsiEncoding /FontDescriptor 6 0 R >>");
        pdf.Add(6, "<< /Type /FontDescriptor /FontName /LiberationSans /Flags 32 /FontBBox [-544 -303 1302 980] "
                   "/ItalicAngle 0 /Ascent 905 /Descent -212 /CapHeight 729 /StemV 80 /FontFile2 7 0 R >>");
        // The program is stored without a filter, so its stored length and its decoded length,
        // /Length1, are the same.
        pdf.Add(7, "<< /Length " + std::to_string(program.size()) + " /Length1 " + std::to_string(program.size()) +
                       " >>\nstream\n" + program + "\nendstream");
        // /Size is the highest object number plus one, here 7 + 1.
        pdf.StartXRef(pdf.Table("/Size 8 /Root 1 0 R"));
        return pdf.bytes;
    }

    // The catalog's font tables, a Type 0 font whose CMap builds on another
    // one, ToUnicode CMaps likewise, and values the classes keep as read
    // (defaults spelled out, W in list form with a range out of order).
    std::string MakeTablesFile()
    {
        const std::string program = ReadBytes(c_TrueTypeFile);
        // The three fonts test different paths: Helvetica with a chained ToUnicode CMap, Courier
        // whose code 67 (C) is changed to the Euro sign, and a Type 0 font that reads Hello
        // through a CMap of its own.
        const std::string content = "BT /F1 18 Tf 20 250 Td (Helvetica) Tj ET BT /F2 18 Tf 20 200 Td (Courier C) Tj "
                                    "ET BT /F3 24 Tf 20 120 Td (Hello) Tj ET";
        const std::string info = "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>";
        // Codes 20 to 7E go to CIDs from 3 on, so H (48 hex) is 72 - 32 + 3 = CID 43. Objects 8
        // and 9 share this program and differ in their dictionaries.
        const std::string cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                 "1 begincodespacerange <00> <FF> endcodespacerange\n"
                                 "1 begincidrange <20> <7E> 3 endcidrange\n"
                                 "endcmap CMapName currentdict /CMap defineresource pop end end\n";
        const std::string toUnicode = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                      "1 begincodespacerange <00> <FF> endcodespacerange\n"
                                      "1 beginbfrange <20> <7E> <0020> endbfrange\n"
                                      "endcmap CMapName currentdict /CMap defineresource pop end end\n";
        // The length counts the data alone, without the line break before endstream.
        auto stream = [](const std::string& entries, const std::string& data) {
            return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
                   "\nendstream";
        };
        PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /VorixStdFonts 20 0 R /VorixSysFonts 21 0 R >>");
        pdf.Add(30, "<< /Producer (by hand) >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Contents 4 0 R "
                   "/Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R >> >> >>");
        pdf.Add(4, stream("", content));
        pdf.Add(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 10 0 R >>");
        pdf.Add(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding << /Type /Encoding "
                   "/BaseEncoding /WinAnsiEncoding /Differences [67 /Euro] >> >>");
        pdf.Add(7, "<< /Type /Font /Subtype /Type0 /BaseFont /LiberationSans /Encoding 8 0 R "
                   "/DescendantFonts [12 0 R] /ToUnicode 11 0 R >>");
        // Object 8 builds on 9, and 9 on the predefined Identity-H, which is a name and no object.
        // The walk therefore counts two CMaps.
        pdf.Add(8, stream("/Type /CMap /CMapName /Vorix-Top " + info + " /WMode 0 /UseCMap 9 0 R", cmap));
        pdf.Add(9, stream("/Type /CMap /CMapName /Vorix-Base " + info + " /UseCMap /Identity-H", cmap));
        // Object 10 has no /Type and 11 has one, so both forms of a ToUnicode stream meet the
        // exception in Canonical.
        pdf.Add(10, stream("/UseCMap 11 0 R", toUnicode));
        pdf.Add(11, stream("/Type /CMap", toUnicode));
        // W mixes the list form with a range, 79 79 222, and puts CID 3 after 79. In Hello, H (43)
        // gets 722, l (79) 222 and o (82) 556; e is CID 72, which W leaves out, so /DW 1000
        // applies.
        pdf.Add(12, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /LiberationSans " + info +
                        " /FontDescriptor 14 0 R /DW 1000 /W [43 [722 556] 79 79 222 3 [278] 82 [556]] "
                        "/DW2 [880 -1000] /CIDToGIDMap /Identity >>");
        pdf.Add(14, "<< /Type /FontDescriptor /FontName /LiberationSans /Flags 32 /FontBBox [-544 -303 1302 980] "
                    "/ItalicAngle 0 /Ascent 905 /Descent -212 /CapHeight 729 /StemV 80 /FontFile2 15 0 R "
                    "/Style << /Panose <080e0000000000000000> >> /Lang /en >>");
        pdf.Add(15, stream("/Length1 " + std::to_string(program.size()), program));
        // Both fonts are also in the page's resources, and the entries of the next table point to
        // font 7. The tables thus add no font to the three counted.
        pdf.Add(20, "<< /Type /VorixStdFonts /Courier 6 0 R /Helvetica 5 0 R >>");
        pdf.Add(21, std::string("[[(LiberationSans) (") + c_TrueTypeFile +
                        ") true 7 0 R 1] [(Skipped) () true 7 0 R 1]]");
        // The numbers have gaps, but /Size still follows the highest one, 30.
        pdf.StartXRef(pdf.Table("/Size 31 /Root 1 0 R /Info 30 0 R"));
        const std::string built = Path("tables-built.pdf");
        WriteBytes(built, pdf.bytes);
        // qpdf writes the file anew, as producers do.
        const std::string pdfPath = Path("tables.pdf");
        // With object streams disabled, each object is written on its own in the file body.
        if (!RunCommand("qpdf --object-streams=disable '" + built + "' '" + pdfPath + "' >/dev/null 2>&1"))
            return std::string();
        return pdfPath;
    }
};

TEST_F(FontRoundTripTest, GhostscriptFontsOfEveryKindSurviveBeingRewritten)
{
    if (!HaveTools())
        GTEST_SKIP() << "needs gs, qpdf and poppler-utils";
    if (!boost::filesystem::exists(c_TrueTypeFile))
        GTEST_SKIP() << "needs the Liberation fonts (fonts-liberation2)";
    const std::string pdf = MakeGhostscriptFonts("");
    ASSERT_FALSE(pdf.empty());
    // With a limit of one loaded stream, the font programs and CMaps have to leave memory and come
    // back while the walk is still marking others.
    const std::map<std::string, std::size_t> counts = RoundTrip(pdf, 1);
    // Eight fonts: Times, Bookman, Century Schoolbook, the Type 3 font, three
    // Type 0 fonts and the TrueType one.
    EXPECT_EQ(counts.at("Font"), 8u);
    // Three Type 0 fonts but two CIDFonts, as the horizontal and the vertical Liberation font
    // share one descendant.
    EXPECT_EQ(counts.at("CIDFont"), 2u);
    EXPECT_EQ(counts.at("CIDSystemInfo"), 2u);
    // Five fonts carry a program, each with its descriptor: Bookman, Century Schoolbook, the
    // TrueType font and the two CIDFonts. Times is not embedded, and the Type 3 font draws its
    // glyphs with procedures.
    EXPECT_EQ(counts.at("FontDescriptor"), 5u);
    EXPECT_EQ(counts.at("FontFile"), 5u);
    // The re-encoded Bookman and the Type 3 font.
    EXPECT_EQ(counts.at("Encoding"), 2u);
    EXPECT_EQ(counts.at("CMap"), 1u);
    EXPECT_EQ(counts.at("ToUnicode"), 1u);
}

TEST_F(FontRoundTripTest, Type1ProgramsEmbeddedAsTheyAreSurviveBeingRewritten)
{
    if (!HaveTools())
        GTEST_SKIP() << "needs gs, qpdf and poppler-utils";
    // PDF 1.1 has no place for CFF programs, so Ghostscript must embed Type 1 fonts in their own
    // format. This run uses no Liberation font, so the test does not ask for that file.
    const std::string pdf = MakeGhostscriptFonts("-dCompatibilityLevel=1.1");
    ASSERT_FALSE(pdf.empty());
    const std::map<std::string, std::size_t> counts = RoundTrip(pdf, 500);
    // The four fonts that FontsProgram always sets. Only Bookman and Century Schoolbook among them
    // embed a program, hence the two font files.
    EXPECT_EQ(counts.at("Font"), 4u);
    EXPECT_EQ(counts.at("FontFile"), 2u);
    // The programs are Type 1 ones, not converted to CFF.
    EXPECT_EQ(CommandOutput("pdffonts '" + pdf + "'").find("Type 1C"), std::string::npos);
}

TEST_F(FontRoundTripTest, TheCatalogsFontTablesAndChainedCMapsSurviveBeingRewritten)
{
    if (!HaveTools())
        GTEST_SKIP() << "needs qpdf and poppler-utils";
    if (!boost::filesystem::exists(c_TrueTypeFile))
        GTEST_SKIP() << "needs the Liberation fonts (fonts-liberation2)";
    const std::string pdf = MakeTablesFile();
    ASSERT_FALSE(pdf.empty());
    // Again a limit of one stream, so the links of a CMap chain cannot all stay loaded at the same
    // time.
    const std::map<std::string, std::size_t> counts = RoundTrip(pdf, 1);
    EXPECT_EQ(counts.at("VorixStdFonts"), 1u);
    EXPECT_EQ(counts.at("VorixSysFonts"), 1u);
    // Each of the three is reachable from the page and from a catalog table, yet is counted once.
    EXPECT_EQ(counts.at("Font"), 3u);
    EXPECT_EQ(counts.at("CMap"), 2u);
    EXPECT_EQ(counts.at("ToUnicode"), 2u);
    EXPECT_EQ(counts.at("CIDFont"), 1u);
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
