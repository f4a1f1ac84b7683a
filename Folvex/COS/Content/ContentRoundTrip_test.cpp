// Content streams of real PDF pages, made by Ghostscript at test time, are
// tokenised, written back and tokenised again; the rewritten page must render
// exactly as the original.
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/Files.h"
#include "Folvex/COS/Content/ContentTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using Content::Testing::SameOperators;
using Content::Testing::Tokenise;
using Content::Testing::WriteAll;

namespace {

// Text in two fonts, strokes, curves, fills, a clip, a dash pattern, grey,
// RGB and CMYK colour, and small images that the PDF writer turns into
// inline images (grey, RGB and a mask), on two pages.
const char* const kPage = R"PS(
/Helvetica findfont 24 scalefont setfont
72 760 moveto (Hello, content \(world\)) show
/Times-Italic findfont 14 scalefont setfont
72 730 moveto (Second line with [brackets] and a tab	here) show
newpath 72 600 moveto 300 650 lineto 200 500 400 550 500 600 curveto closepath
0.2 0.4 0.6 setrgbcolor fill
[6 3] 0 setdash 2 setlinewidth 0 0 0 1 setcmykcolor
newpath 300 400 80 0 270 arc stroke
gsave newpath 50 50 moveto 200 50 lineto 125 200 lineto closepath clip
0.5 setgray 0 0 300 300 rectfill grestore
gsave 100 300 translate 80 80 scale
8 8 8 [8 0 0 -8 0 8]
{<000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f
   202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f>} image
grestore
gsave 200 300 translate 40 40 scale
2 2 8 [2 0 0 -2 0 2] {<ff0000 00ff00 0000ff 454920>} false 3 colorimage
grestore
gsave 300 300 translate 60 60 scale
4 4 true [4 0 0 -4 0 4] {<9060f0a0>} imagemask
grestore
showpage
/Courier findfont 10 scalefont setfont 72 72 moveto (Page two) show
0 1 0 setrgbcolor 100 100 50 50 rectstroke
gsave 300 300 translate 16 16 scale
4 2 1 [4 0 0 -2 0 2] {<a050>} image grestore
showpage
)PS";

struct ContentStream
{
    size_t start = 0;  // first data byte in the file
    size_t length = 0; // data bytes
    std::string lengthObject; // number of the object holding /Length, if indirect
};

// The unfiltered page contents of an uncompressed file: streams whose
// dictionary has no /Filter, /Type or /Subtype.
std::vector<ContentStream> FindContentStreams(const std::string& pdf)
{
    std::vector<ContentStream> found;
    size_t at = 0;
    while ((at = pdf.find("stream", at)) != std::string::npos) {
        const size_t keyword = at;
        at += 6;
        if (keyword > 0 && pdf[keyword - 1] == 'd')
            continue; // endstream
        size_t start = keyword + 6;
        if (pdf.compare(start, 2, "\r\n") == 0)
            start += 2;
        else if (pdf.compare(start, 1, "\n") == 0)
            start += 1;
        else
            continue;
        const size_t objStart = pdf.rfind(" obj", keyword);
        const std::string dict = pdf.substr(objStart, keyword - objStart);
        size_t end = pdf.find("endstream", start);
        if (end == std::string::npos)
            break;
        if (end > start && pdf[end - 1] == '\n')
            --end;
        if (end > start && pdf[end - 1] == '\r')
            --end;
        at = end;
        if (dict.find("/Filter") != std::string::npos || dict.find("/Type") != std::string::npos
            || dict.find("/Subtype") != std::string::npos)
            continue;
        ContentStream stream;
        stream.start = start;
        stream.length = end - start;
        std::smatch match;
        if (std::regex_search(dict, match, std::regex("/Length (\\d+) 0 R")))
            stream.lengthObject = match[1];
        found.push_back(stream);
    }
    return found;
}

std::wstring PathW(const std::string& path)
{
    return boost::filesystem::path(path).wstring();
}

int RunQuietly(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

class ContentRoundTrip : public Content::Testing::InitializedTest
{
protected:
    void SetUp() override
    {
        dir = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("content-%%%%-%%%%-%%%%");
        boost::filesystem::create_directories(dir);
    }
    void TearDown() override { boost::filesystem::remove_all(dir); }

    std::string Path(const char* name) const { return (dir / name).string(); }

    boost::filesystem::path dir;
};

} // namespace

TEST_F(ContentRoundTrip, GhostscriptPages)
{
    Bastra::FileWriteContent(PathW(Path("page.ps")), kPage);
    if (RunQuietly("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -dCompressPages=false -o " + Path("original.pdf")
            + " " + Path("page.ps"))
        != 0)
        GTEST_SKIP() << "Ghostscript did not run";
    std::string pdf = Bastra::FileReadContent(PathW(Path("original.pdf")));

    std::vector<ContentStream> streams = FindContentStreams(pdf);
    ASSERT_EQ(streams.size(), 2u);

    size_t inlineImages = 0;
    std::string rewritten = pdf;
    // Replaced from the back, so that the earlier positions stay valid.
    for (auto it = streams.rbegin(); it != streams.rend(); ++it) {
        const std::string content = pdf.substr(it->start, it->length);
        std::vector<Content::Operator> ops = Tokenise(content);
        ASSERT_GT(ops.size(), 5u);
        std::string keywords;
        for (const Content::Operator& op : ops) {
            keywords += op.keyword + "|";
            inlineImages += op.IsInlineImage() ? 1 : 0;
        }
        const std::string written = WriteAll(ops);
        std::vector<Content::Operator> reread = Tokenise(written);
        EXPECT_TRUE(SameOperators(reread, ops)) << written;
        EXPECT_EQ(WriteAll(reread), written);

        rewritten.replace(it->start, it->length, written);
        ASSERT_FALSE(it->lengthObject.empty());
        // The indirect /Length: "N 0 obj\n<length>\nendobj".
        std::regex lengthObj("\\n" + it->lengthObject + " 0 obj\\s*(\\d+)\\s*endobj");
        rewritten = std::regex_replace(rewritten, lengthObj,
                                       "\n" + it->lengthObject + " 0 obj\n" + std::to_string(written.size())
                                           + "\nendobj",
                                       std::regex_constants::format_first_only);
    }
    EXPECT_EQ(inlineImages, 4u);

    // Outside tools: the rewritten file, its cross-reference table rebuilt by
    // qpdf, passes qpdf's check and renders pixel for pixel as the original.
    Bastra::FileWriteContent(PathW(Path("patched.pdf")), rewritten);
    const int rebuilt = RunQuietly("qpdf " + Path("patched.pdf") + " " + Path("rewritten.pdf"));
    ASSERT_TRUE(rebuilt == 0 || WEXITSTATUS(rebuilt) == 3) << "qpdf failed";
    EXPECT_EQ(RunQuietly("qpdf --check " + Path("rewritten.pdf")), 0);
    ASSERT_EQ(RunQuietly("pdftoppm -r 40 " + Path("original.pdf") + " " + Path("a")), 0);
    ASSERT_EQ(RunQuietly("pdftoppm -r 40 " + Path("rewritten.pdf") + " " + Path("b")), 0);
    for (const char* page : {"-1.ppm", "-2.ppm"}) {
        const std::string a = Bastra::FileReadContent(PathW(Path("a") + page));
        const std::string b = Bastra::FileReadContent(PathW(Path("b") + page));
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == b) << "page " << page << " renders differently";
    }
}
