// Files made at test time, by Ghostscript from PostScript and from a PDF of
// our own, and by the test's own bytes for what Ghostscript does not write:
// every graphics state, soft mask, XObject, group and pattern the pages
// reach is read into its class, marked changed and saved. qpdf must accept
// the result and see the same objects, pdfimages the same images, and
// pdftoppm must render the same pixels.
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/XObjectGraphWalk.h"
#include "Folvex/ADP/Graphics/XObjectTesting.h"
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
using COS::Testing::QpdfObjects;
using COS::Testing::RunCommand;

// Marks every object it is told of as changed, and counts them by kind.
class MarkChanged : public XObjectGraphVisitor
{
public:
    // The kind names given here are the keys of the counts the tests ask for in RoundTrip. A name
    // changed in one place only would be counted as zero there.
    void Visit(const Stream_XObject_FormPtr& h) override { Mark(h, "form"); }
    void Visit(const Stream_XObject_PostScriptPtr& h) override { Mark(h, "postscript"); }
    void Visit(const Stream_XObject_ImagePtr& h) override { Mark(h, "image"); }
    void Visit(const Stream_Pattern_Type1Ptr& h) override { Mark(h, "tiling"); }
    void Visit(const Dictionary_Pattern_Type2Ptr& h) override { Mark(h, "shading"); }
    void Visit(const Dictionary_GraphicsStateParameterPtr& h) override { Mark(h, "state"); }
    void Visit(const Dictionary_SoftMaskPtr& h) override { Mark(h, "softmask"); }

    // Counts grow with each visit, direct objects included, while changed holds only objects with
    // a number of their own, each once.
    std::map<std::string, int> counts;
    std::set<COS::ObjID> changed;

private:
    template <class H>
    void Mark(const H& handle, const char* kind)
    {
        // Counting comes before the test for a reference, so that dictionaries written inside
        // another object count too. The soft mask in object 5 of the transparency page is one of
        // these.
        ++counts[kind];
        if (!handle.IsIndirect())
            return;
        // No field is altered: marking alone has the object written anew, so a difference found
        // later comes from reading and writing.
        handle.PrepareChange();
        changed.insert(handle.GetObjID());
    }
};

// Where the rewritten object differs from the one read, the first place;
// empty when they agree. The stream entries that describe the encoding are
// the writer's own. A dictionary may gain what its class always writes:
// a /Type, and for an image mask its one bit per component.
std::string Difference(const Json& before, const Json& after, const std::string& at = "")
{
    static const std::set<std::string> encoding = {"/Length", "/Filter", "/DecodeParms"};
    // Once the kinds agree, each case below can read the same member of both values.
    if (before.kind != after.kind)
        return at + ": kind";
    switch (before.kind) {
    case Json::Null:
        return std::string();
    case Json::Bool:
        return before.boolean == after.boolean ? std::string() : at + ": boolean";
    case Json::Number:
        // Values are compared, not spellings, so 1 and 1.0 agree; the text serves only the
        // message.
        return before.number == after.number ? std::string() : at + ": " + before.text + " vs " + after.text;
    case Json::String:
        return before.text == after.text ? std::string() : at + ": " + before.text + " vs " + after.text;
    case Json::Array:
        // Equal lengths are settled first, since the loop indexes both arrays with the same i.
        if (before.items.size() != after.items.size())
            return at + ": length";
        for (std::size_t i = 0; i < before.items.size(); ++i) {
            // The path grows with each level. A changed second number of a stream's matrix is
            // reported as " stream dict /Matrix[1]: 0 vs 1".
            const std::string found = Difference(before.items[i], after.items[i], at + "[" + std::to_string(i) + "]");
            if (!found.empty())
                return found;
        }
        return std::string();
    case Json::Object:
        // This pass goes over the entries read and finds those lost or altered; the second pass
        // goes over the entries written and finds those added. Neither would notice both.
        for (const auto& member : before.members) {
            if (encoding.count(member.first))
                continue;
            const Json* other = after.Get(member.first);
            if (!other)
                return at + " " + member.first + " lost";
            const std::string found = Difference(member.second, *other, at + " " + member.first);
            if (!found.empty())
                return found;
        }
        for (const auto& member : after.members) {
            if (encoding.count(member.first) || before.Get(member.first))
                continue;
            const Json* mask = before.Get("/ImageMask");
            // The added depth passes only when its value is 1 and the dictionary read had
            // /ImageMask true. Object 19 of the transparency page is such a case: it has no
            // /BitsPerComponent, and its class writes one.
            const bool maskDepth =
                member.first == "/BitsPerComponent" && member.second.number == 1 && mask && mask->boolean;
            // An added /Type is accepted whatever its value, as for object 6, a graphics state
            // without one. A /Type that was already there has been compared in the first pass.
            if (member.first != "/Type" && !maskDepth)
                return at + " " + member.first + " added";
        }
        return std::string();
    }
    // Each case above returns; this gives the function a result for a kind outside the
    // enumeration.
    return std::string();
}

// pdfimages' list without the size and ratio columns, which depend on how
// the data are compressed.
std::string ImageList(const std::string& path)
{
    std::istringstream lines(CommandOutput("pdfimages -list '" + path + "' 2>/dev/null"));
    std::string line;
    std::string out;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> columns;
        std::string word;
        while (words >> word)
            columns.push_back(word);
        // The heading starts with "page" and keeps its columns. The line of dashes below it is a
        // single word, so the size test leaves it alone and keeps the subtraction from going below
        // zero.
        if (columns.size() > 2 && columns[0] != "page")
            columns.resize(columns.size() - 2);
        // Joining the words with single spaces drops the padding, which could otherwise differ
        // along with the width of the removed columns.
        for (const std::string& column : columns)
            out += column + " ";
        out += "\n";
    }
    return out;
}

// Every page at 72 dpi, as PPM bytes one after another.
std::string Rendered(const std::string& path, const std::string& stem)
{
    // A failed rendering gives an empty string. RoundTrip insists that the source's is not empty,
    // so a failure on the target alone shows up as a difference.
    if (!RunCommand("pdftoppm -r 72 '" + path + "' '" + stem + "' 2>/dev/null"))
        return std::string();
    // The closing quote stands before the pattern, so the shell expands the page numbers but takes
    // the stem literally. It sorts the names, which puts the pages in the same order for both
    // files.
    return CommandOutput("cat '" + stem + "'-*.ppm 2>/dev/null");
}

// A stream object's text: the dictionary's entries, the length and the data.
std::string StreamText(const std::string& entries, const std::string& data)
{
    // The length counts the data alone, without the line break before endstream. With empty
    // entries the result is a plain stream, as page contents need.
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Gives the same bytes on each run: byte i is i * step modulo 256. With step 16 the values run 0,
// 16, up to 240 and start again, while 64 bytes with step 4 reach 252 without repeating.
std::string Samples(std::size_t count, unsigned step)
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += static_cast<char>((i * step) % 256);
    return bytes;
}

// Pages with transparency: a soft mask in a graphics state, images with
// soft masks, masks and colour keys, groups, a tiling and a shading pattern.
void AddTransparencyPage(PdfBuilder& pdf)
{
    // The objects refer to each other by the numbers given here, so renumbering one means changing
    // each reference to it. The layer, object 20, is listed as on, so that the form carrying it in
    // /OC is drawn.
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [20 0 R] /D << /ON [20 0 R] >> >> >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
               "/Group << /S /Transparency /CS /DeviceRGB /I true >> /Resources << "
               "/ExtGState << /GS1 5 0 R /GS2 6 0 R /GS3 7 0 R >> "
               "/XObject << /Im1 8 0 R /Im2 10 0 R /Im3 14 0 R /Fm1 11 0 R /PS1 15 0 R /Fm2 16 0 R >> "
               "/Pattern << /P1 12 0 R /P2 13 0 R >> >> >>");
    // The contents use the three states, the images and the forms by their resource names. Of the
    // patterns they paint only P2 directly; P1 is painted by the form Fm2.
    pdf.Add(4, StreamText("", "q /GS1 gs 0 0 1 rg 10 10 180 180 re f Q\n"
                              "q /GS2 gs 1 0 0 RG 5 5 m 195 195 l S Q\n"
                              "q /GS3 gs 0 1 0 rg 150 10 40 40 re f Q\n"
                              "q 60 0 0 60 120 120 cm /Im1 Do Q\n"
                              "q 40 0 0 40 10 120 cm /Im2 Do Q\n"
                              "q 40 0 0 40 60 120 cm /Im3 Do Q\n"
                              "q /Fm1 Do Q q /PS1 Do Q q /Fm2 Do Q\n"
                              "q /Pattern cs /P2 scn 10 60 80 40 re f Q\n"));
    // The soft mask is a direct dictionary, so it is rewritten as part of this state. Its group,
    // object 9, is named by no resource and is found only by way of the mask.
    pdf.Add(5, "<< /Type /ExtGState /SMask << /Type /Mask /S /Luminosity /G 9 0 R /BC [0] /TR /Identity >> "
               "/ca 0.8 /BM [/Screen /Multiply] /AIS false >>");
    pdf.Add(6, "<< /LW 3 /LC 1 /LJ 1 /ML 5 /D [[4 2] 0] /RI /Perceptual /OP false /op false /OPM 1 /SA true "
               "/FL 1 /SM 0.02 /TK true /CA 0.9 /BG2 /Default /UCR2 /Default /TR2 /Default /HT /Default >>");
    pdf.Add(7, "<< /Type /ExtGState /SMask /None /BM /Normal /ca 1 >>");
    // Eight by eight pixels of three components need 192 samples. The soft mask 17 and the
    // alternate 18 hang on this image alone, so a walk that stopped at the page's resources would
    // miss both.
    pdf.Add(8, StreamText("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB "
                          "/BitsPerComponent 8 /SMask 17 0 R /Decode [0 1 0 1 0 1] /Interpolate true "
                          "/Alternates [<< /Image 18 0 R /DefaultForPrinting true >>] /Intent /Perceptual "
                          "/OPI << /1.3 << /Type /OPI /Version 1.3 /F (hi.tif) /Size [8 8] /CropRect [0 0 8 8] >> >> "
                          "/Name /Im1 /ID (image one)",
                          Samples(8 * 8 * 3, 16)));
    // The group paints its left half white and its right half at 0.4 gray. Used as a luminosity
    // mask, it lets the left half through fully and the right half at 40 percent.
    pdf.Add(9, StreamText("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Matrix [1 0 0 1 0 0] "
                          "/Group << /Type /Group /S /Transparency /CS /DeviceGray >> /Resources << >>",
                          "1 g 0 0 100 200 re f 0.4 g 100 0 100 200 re f"));
    pdf.Add(10, StreamText("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray "
                           "/BitsPerComponent 8 /Mask 19 0 R",
                           Samples(8 * 8, 4)));
    // The matrix halves the form and moves it up by 100, so its 200 by 200 box covers 0 to 100
    // across and 100 to 200 upwards. The state /A in its resources is direct and counts as one of
    // the five.
    pdf.Add(11, StreamText("/Type /XObject /Subtype /Form /FormType 1 /BBox [0 0 200 200] /Matrix [0.5 0 0 0.5 0 100] "
                           "/Group << /S /Transparency /I true /K true >> /Ref << /F (other.pdf) /Page 1 >> "
                           "/OC 20 0 R /OPI << /2.0 << /Type /OPI /Version 2 /F (hi.eps) /Inks /full_color >> >> "
                           "/LastModified (D:20240102030405Z) /Resources << /ExtGState << /A << /ca 0.5 >> >> >>",
                           "/A gs 0 1 0 rg 10 10 100 100 re f 1 1 0 rg 50 50 100 100 re f"));
    pdf.Add(12, StreamText("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 2 /BBox [0 0 10 10] "
                           "/XStep 10 /YStep 10 /Resources << >> /Matrix [1 0 0 1 0 0]",
                           "1 0 1 rg 0 0 5 5 re f"));
    pdf.Add(13, "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] "
                "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> /Extend [true true] /AntiAlias false >> "
                "/Matrix [1 0 0 1 0 0] /ExtGState << /CA 1 >> >>");
    // The mask hides colours whose three components all lie between 0 and 64. The first pixel is
    // 0, 24, 48 and disappears; the second is 72, 96, 120 and is painted, so a lost mask shows in
    // the rendering.
    pdf.Add(14, StreamText("/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceRGB "
                           "/BitsPerComponent 8 /Mask [0 64 0 64 0 64]",
                           Samples(4 * 4 * 3, 24)));
    pdf.Add(15, StreamText("/Type /XObject /Subtype /PS /Level1 21 0 R", "% nothing to draw\n"));
    pdf.Add(16, StreamText("/Type /XObject /Subtype /Form /BBox [140 140 200 200] "
                           "/Resources << /Pattern << /P1 12 0 R >> >>",
                           "/Pattern cs /P1 scn 150 150 40 40 re f"));
    // /Matte requires the soft mask to have the same size as the image it belongs to, so both are
    // 8 by 8.
    pdf.Add(17, StreamText("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray "
                           "/BitsPerComponent 8 /Matte [0 0 0]",
                           Samples(8 * 8, 3)));
    pdf.Add(18, StreamText("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB "
                           "/BitsPerComponent 8",
                           Samples(8 * 8 * 3, 5)));
    // Eight one-bit pixels make one byte a row, hence eight bytes. The count must be given because
    // the last byte is zero: built from the literal alone, the string would end after seven.
    pdf.Add(19, StreamText("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ImageMask true /Decode [1 0]",
                           std::string("\x0f\xf0\x0f\xf0\x3c\x3c\xff\x00", 8)));
    pdf.Add(20, "<< /Type /OCG /Name (Layer) >>");
    pdf.Add(21, StreamText("", "% level 1\n"));
    // /Size is one more than the highest object number, 21, and has to grow when an object is
    // added.
    pdf.StartXRef(pdf.Table("/Size 22 /Root 1 0 R"));
}

// Two pages of PostScript: line styles, alpha and blend modes, coloured and
// uncoloured tiling patterns, a shading pattern, a form used twice, images
// with a colour key and with an explicit mask, a stencil mask, and a
// transparency group.
const char* const c_PostScript = R"(%!PS
<< /PageSize [300 300] >> setpagedevice
4 setlinewidth [6 3] 0 setdash 1 setlinecap 1 setlinejoin
20 20 moveto 280 20 lineto stroke
/Multiply .setblendmode 0.5 .setfillconstantalpha
1 0 0 setrgbcolor 30 30 100 100 rectfill
/Normal .setblendmode 1 .setfillconstantalpha
<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10
   /PaintProc { pop 0 0 1 setrgbcolor 0 0 5 5 rectfill } >> matrix makepattern setpattern
150 30 100 100 rectfill
<< /PatternType 1 /PaintType 2 /TilingType 2 /BBox [0 0 8 8] /XStep 8 /YStep 8
   /PaintProc { pop 0 0 4 4 rectfill } >> matrix makepattern
[/Pattern /DeviceRGB] setcolorspace 0 1 0 4 -1 roll setcolor
150 150 60 60 rectfill
<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0]
   /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >> matrix makepattern setpattern
30 150 100 50 rectfill
/F << /FormType 1 /BBox [0 0 20 20] /Matrix [1 0 0 1 0 0] /PaintProc { pop 0 setgray 0 0 20 20 rectfill } >> def
gsave 220 220 translate F execform grestore
gsave 250 250 translate F execform grestore
gsave 30 210 translate 40 40 scale /DeviceRGB setcolorspace
<< /ImageType 4 /Width 4 /Height 4 /BitsPerComponent 8 /Decode [0 1 0 1 0 1]
   /ImageMatrix [4 0 0 -4 0 4] /MaskColor [255 255 255 255 255 255]
   /DataSource <ff0000ffffff00ff00ffffffffffff0000ffffffff00ffffff
                00ffffffff000000ffffffffffff808080ffffff123456> >> image
grestore
gsave 80 210 translate 40 40 scale /DeviceGray setcolorspace
<< /ImageType 3 /InterleaveType 3
   /DataDict << /ImageType 1 /Width 4 /Height 4 /BitsPerComponent 8 /Decode [0 1] /ImageMatrix [4 0 0 -4 0 4]
      /DataSource <00408000408000408000 40ff00408000> >>
   /MaskDict << /ImageType 1 /Width 4 /Height 4 /BitsPerComponent 1 /Decode [0 1] /ImageMatrix [4 0 0 -4 0 4]
      /DataSource <50a050a0> >> >> image
grestore
gsave 130 210 translate 30 30 scale 0 0 1 setrgbcolor
4 4 true [4 0 0 -4 0 4] <90609060> imagemask grestore
showpage
<< /PageSize [200 200] >> setpagedevice
0.5 .setfillconstantalpha
<< /Isolated true /Knockout false >> 10 10 190 190 .begintransparencygroup
1 .setfillconstantalpha
1 0 0 setrgbcolor 20 20 100 100 rectfill
/Screen .setblendmode 0 0 1 setrgbcolor 60 60 100 100 rectfill
.endtransparencygroup
showpage
)";

// Images stay losslessly compressed, as Ghostscript wrote them.
const char* const c_GhostscriptOptions =
    "-dAutoFilterColorImages=false -dColorImageFilter=/FlateEncode -dAutoFilterGrayImages=false "
    "-dGrayImageFilter=/FlateEncode -dMonoImageFilter=/FlateEncode";

// A test makes a source with FromGhostscript or OwnFile and hands it to RoundTrip, which lets
// RewriteInPlace change a copy and then compares the two files.
class XObjectFilesTest : public Testing::TypedSuite
{
protected:
    // The file Ghostscript writes from the PostScript or PDF input; empty
    // when it fails.
    std::string FromGhostscript(const std::string& name, const std::string& input, const std::string& suffix)
    {
        // The suffix must not be ".pdf", or the input would have the name of the output. PDF input
        // therefore comes with ".in.pdf".
        const std::string source = Path(name + suffix);
        WriteBytes(source, input);
        const std::string pdf = Path(name + ".pdf");
        // The PostScript sets blend modes and opens a transparency group, operators that
        // Ghostscript makes available in this mode only with -dALLOWPSTRANSPARENCY.
        if (!RunCommand(std::string("gs -q -dNOPAUSE -dBATCH -dSAFER -dALLOWPSTRANSPARENCY -sDEVICE=pdfwrite ") +
                        c_GhostscriptOptions + " -o '" + pdf + "' '" + source + "' >/dev/null 2>&1"))
            return std::string();
        return pdf;
    }

    std::string OwnFile(const std::string& name)
    {
        PdfBuilder pdf("%PDF-1.7\n");
        AddTransparencyPage(pdf);
        const std::string path = Path(name + ".pdf");
        WriteBytes(path, pdf.bytes);
        return path;
    }

    // Reads every graphics object of every page into its class, marks it
    // changed and saves the file in place; what was reached, by kind.
    std::map<std::string, int> RewriteInPlace(const std::string& path, std::size_t swapCap,
                                              std::set<COS::ObjID>& changed)
    {
        DocumentOptions options;
        options.maxLoadedStreams = swapCap;
        Document document(boost::make_shared<IO::File>(COS::Testing::Wide(path), false, false),
                          COS::SecurityHandler::Ptr(), options, nullptr);
        COS::Document& cos = *document.GetCOSDocument();
        // Lossless, as the images were, so that the pixels can be compared.
        COS::Compression compression = cos.GetCompression();
        compression.imageCompr = COS::Compression::IMAGE_COMPR_LOSSLESS;
        compression.bilevelImageCompr = static_cast<COS::Compression::CMBilevelImageCompr>(-1);
        cos.SetCompression(compression);
        MarkChanged marker;
        const COS::ObjectPtr catalog = cos.ReadIndirectObject(cos.GetCatalogObjID());
        const COS::ObjectPtr pages = cos.ReadIndirectObject(catalog->dictItems.Get("Pages")->objID);
        const COS::ConstObjectPtr kids = pages->dictItems.Get("Kids");
        // Each kid is taken for a page with its own /Resources. The input therefore needs a flat
        // page tree with resources on the pages themselves; intermediate nodes are not descended
        // into.
        for (std::size_t i = 0; i < kids->arrayItems.Size(); ++i) {
            const COS::ObjectPtr page = cos.ReadIndirectObject(kids->arrayItems[i]->objID);
            XObjectGraphWalk::FromResources(document, page->dictItems.Get("Resources"), marker);
        }
        // The document is destroyed when the method returns, so the caller opens the saved file
        // only after it has been let go.
        document.Save(nullptr);
        changed = marker.changed;
        return marker.counts;
    }

    // Saves a copy of the source rewritten and compares the two with qpdf,
    // pdfimages and pdftoppm.
    void RoundTrip(const std::string& source, std::size_t swapCap, const std::map<std::string, int>& atLeast)
    {
        // The source stays untouched, both as the standard for the comparison and so that a second
        // call with another cap starts from the same bytes.
        const std::string target = Path("target.pdf");
        WriteBytes(target, ReadBytes(source));
        std::set<COS::ObjID> changed;
        const std::map<std::string, int> reached = RewriteInPlace(target, swapCap, changed);
        // These are lower bounds, and a kind that was not reached counts as 0. They keep the test
        // from passing when the walk finds too little.
        for (const auto& kind : atLeast) {
            const auto found = reached.find(kind.first);
            EXPECT_GE(found == reached.end() ? 0 : found->second, kind.second) << kind.first;
        }
        // With nothing marked, the two files would agree without a single object having been
        // rewritten.
        ASSERT_FALSE(changed.empty());
        // The update holds new copies of them.
        EXPECT_GT(ReadBytes(target).size(), ReadBytes(source).size());

        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(target, &check)) << check;
        const std::map<COS::ObjID, Json> before = QpdfObjects(source);
        const std::map<COS::ObjID, Json> after = QpdfObjects(target);
        // An empty list would let the loop below pass without comparing anything.
        ASSERT_FALSE(before.empty());
        for (const auto& object : before) {
            const COS::ObjID& id = object.first;
            SCOPED_TRACE(id.number);
            // An assertion rather than an expectation, because after.at would throw for a lost
            // object. Objects found only in the target are not looked for.
            ASSERT_EQ(after.count(id), 1u);
            EXPECT_EQ(Difference(object.second, after.at(id)), "");
            // Difference sees dictionaries and not the data, so the data of rewritten streams are
            // compared here. qpdf decodes them first, which makes a different compression
            // harmless.
            if (changed.count(id) && object.second.Get("stream")) {
                const std::string show =
                    "qpdf --show-object=" + std::to_string(id.number) + " --filtered-stream-data '";
                EXPECT_EQ(CommandOutput(show + target + "' 2>/dev/null"),
                          CommandOutput(show + source + "' 2>/dev/null"));
            }
        }
        EXPECT_EQ(ImageList(target), ImageList(source));
        const std::string rendered = Rendered(source, Path("source"));
        ASSERT_FALSE(rendered.empty());
        // Comparing inside EXPECT_TRUE keeps the pixels out of the failure message. At 72 dpi a
        // point is a pixel, so one page of 300 by 300 already takes 270,000 bytes.
        EXPECT_TRUE(Rendered(target, Path("target")) == rendered) << "the pages render differently";
    }

    void SetUp() override
    {
        // The base is set up before the tools are looked for, so it is ready even when the test is
        // skipped. A skip here keeps the test body from running, for each test of this fixture.
        COS::Testing::DocumentTest::SetUp();
        if (!HaveTool("qpdf") || !HaveTool("gs") || !HaveTool("pdftoppm") || !HaveTool("pdfimages"))
            GTEST_SKIP() << "needs qpdf, gs, pdftoppm and pdfimages";
    }
};

TEST_F(XObjectFilesTest, GhostscriptFromPostScriptReadsAndWritesBackUnchanged)
{
    const std::string source = FromGhostscript("fromps", c_PostScript, ".ps");
    ASSERT_FALSE(source.empty());
    for (const std::size_t cap : {std::size_t(500), std::size_t(1)}) {
        SCOPED_TRACE(cap);
        // The two tilings are the coloured and the uncoloured pattern of the first page. Form F is
        // used twice but defined once; the transparency group on the second page provides another
        // form.
        RoundTrip(source, cap,
                  {{"form", 2}, {"image", 3}, {"tiling", 2}, {"shading", 1}, {"state", 3}});
    }
}

TEST_F(XObjectFilesTest, GhostscriptFromOurTransparencyPageReadsAndWritesBackUnchanged)
{
    // The hand-made page goes through Ghostscript, which builds its own objects for it. The bounds
    // are therefore lower than for the file itself, and no PostScript XObject is asked for.
    const std::string source = FromGhostscript("frompdf", ReadBytes(OwnFile("input")), ".in.pdf");
    ASSERT_FALSE(source.empty());
    RoundTrip(source, 1, {{"form", 2}, {"image", 2}, {"softmask", 1}, {"state", 2}});
}

TEST_F(XObjectFilesTest, OurOwnTransparencyPageReadsAndWritesBackUnchanged)
{
    const std::string source = OwnFile("own");
    std::string check;
    // Checked before the round trip, so that a mistake in the hand-written objects is not mistaken
    // for one made in saving.
    ASSERT_TRUE(COS::Testing::QpdfCheckClean(source, &check)) << check;
    // The file has only 21 objects, so a cap of 500 loaded streams is never reached, while a cap
    // of 1 is met as soon as a second stream is needed.
    for (const std::size_t cap : {std::size_t(500), std::size_t(1)}) {
        SCOPED_TRACE(cap);
        // The numbers match the objects of AddTransparencyPage. Forms are 9, 11 and 16; images are
        // 8, 10, 14, 17, 18 and 19. The five states are 5, 6 and 7, the one in the resources of
        // form 11 and the one in pattern 13.
        RoundTrip(source, cap,
                  {{"form", 3},
                   {"postscript", 1},
                   {"image", 6},
                   {"tiling", 1},
                   {"shading", 1},
                   {"state", 5},
                   {"softmask", 1}});
    }
}

// A value the file spoiled (a depth of 300, a box of three numbers) is saved
// as read while untouched, and gives way to any value a caller assigns, the
// default too.
TEST_F(XObjectFilesTest, ASpoiledValueGivesWayToTheOneACallerAssigns)
{
    PdfBuilder pdf("%PDF-1.7\n");
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // The image and the form must stay objects 4 and 5, since they are opened and looked up by
    // those numbers below.
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 20 20] /Resources << /XObject << /Im 4 0 R /Fm 5 0 R >> >> "
               "/Contents 6 0 R >>");
    pdf.Add(4, StreamText("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                          "/BitsPerComponent 300",
                          std::string(1, '\x80')));
    pdf.Add(5, StreamText("/Type /XObject /Subtype /Form /BBox [0 0 1]", "0 g 0 0 5 5 re f"));
    pdf.Add(6, StreamText("", "q 10 0 0 10 0 0 cm /Im Do Q /Fm Do"));
    pdf.StartXRef(pdf.Table("/Size 7 /Root 1 0 R"));
    const std::string source = Path("spoiled.pdf");
    WriteBytes(source, pdf.bytes);

    struct Row
    {
        // Names the trace and also the target file, so it must differ from row to row and be
        // usable in a file name.
        const char* what;
        std::function<void(Stream_XObject_Image&, Stream_XObject_Form&)> change;
        std::string bits;
        std::string box;
    };
    const std::vector<Row> rows = {
        {"untouched", [](Stream_XObject_Image&, Stream_XObject_Form&) {}, "300", "[0 0 1]"},
        {"the defaults",
         [](Stream_XObject_Image& image, Stream_XObject_Form& form) {
             // The field already reads 1, because the 300 never reached it. Comparing values would
             // find no change here, so the assignment itself has to displace what was kept.
             image.BitsPerComponent = 1;
             form.BBox = Box4{0, 0, 0, 0};
         },
         "1", "[0 0 0 0]"},
        {"other values",
         [](Stream_XObject_Image& image, Stream_XObject_Form& form) {
             image.BitsPerComponent = 8;
             form.BBox = {0, 0, 10, 10};
         },
         "8", "[0 0 10 10]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string target = Path(std::string(row.what) + ".pdf");
        WriteBytes(target, pdf.bytes);
        {
            Document document(boost::make_shared<IO::File>(COS::Testing::Wide(target), false, false),
                              COS::SecurityHandler::Ptr(), DocumentOptions(), nullptr);
            // An object made from a number alone is a reference. Create, with check set, follows
            // it to test the dictionary.
            const COS::ObjectPtr image = boost::make_shared<COS::Object>(COS::ObjID(4, 0));
            const COS::ObjectPtr form = boost::make_shared<COS::Object>(COS::ObjID(5, 0));
            Stream_XObject_ImagePtr imageHandle = Stream_XObject_Image::Create(document, image, true);
            Stream_XObject_FormPtr formHandle = Stream_XObject_Form::Create(document, form, true);
            ASSERT_FALSE(imageHandle.IsEmpty() || formHandle.IsEmpty());
            // Both handles are marked in the untouched row too. The objects are then written anew,
            // so 300 and the short box must come from the values kept.
            imageHandle.PrepareChange();
            formHandle.PrepareChange();
            row.change(*imageHandle, *formHandle);
            // The enclosing block ends right after the save, which destroys the document before
            // qpdf opens the file.
            document.Save(nullptr);
        }
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(target, &check)) << check;
        const std::map<COS::ObjID, Json> objects = QpdfObjects(target);
        ASSERT_TRUE(objects.count(COS::ObjID(4, 0)) && objects.count(COS::ObjID(5, 0)));
        // In qpdf's listing a stream object holds its dictionary under "stream" and then "dict";
        // its keys keep their slash.
        const Json* bits = objects.at(COS::ObjID(4, 0)).Get("stream")->Get("dict")->Get("/BitsPerComponent");
        ASSERT_TRUE(bits);
        EXPECT_EQ(bits->text, row.bits);
        const Json* box = objects.at(COS::ObjID(5, 0)).Get("stream")->Get("dict")->Get("/BBox");
        ASSERT_TRUE(box && box->kind == Json::Array);
        std::string boxText = "[";
        // A space goes before each number but the first: the text is longer than one character
        // once something follows the bracket. The three numbers 0, 0 and 1 give "[0 0 1", closed
        // in the comparison.
        for (const Json& number : box->items)
            boxText += (boxText.size() > 1 ? " " : "") + number.text;
        EXPECT_EQ(boxText + "]", row.box);
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
