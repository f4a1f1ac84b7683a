// Helpers for the tests that rewrite the page contents of a real PDF file
// made by Ghostscript: the PostScript of the pages, the unfiltered page
// contents of the file, and the outside tools that check the result.
#pragma once

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/Files.h"
#include "Folvex/COS/Content/ContentTesting.h"
#include "Folvex/COS/Filter/FilterTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {
namespace Content {
namespace Testing {

// Text in two fonts (marked content around some), strokes, curves, fills, a clip, a dash pattern, grey,
// RGB and CMYK colour, and small images that the PDF writer turns into
// inline images (grey, RGB and a mask), on two pages.
inline const char* const kPage = R"PS(
/Helvetica findfont 24 scalefont setfont
[/Span <</ActualText (Hello)>> /BDC pdfmark
72 760 moveto (Hello, content \(world\)) show
[/EMC pdfmark
[/Artifact /BMC pdfmark 0.9 setgray 20 20 10 10 rectfill [/EMC pdfmark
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
inline std::vector<ContentStream> FindContentStreams(const std::string& pdf)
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

inline std::wstring PathW(const std::string& path)
{
    return boost::filesystem::path(path).wstring();
}

inline int RunQuietly(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// Puts new contents (one per stream of FindContentStreams, in order) into the
// file and fixes their indirect /Length objects; the cross-reference table is
// left stale (qpdf rebuilds it).
inline std::string ReplaceContentStreams(const std::string& pdf, const std::vector<ContentStream>& streams,
                                         const std::vector<std::string>& contents)
{
    std::string rewritten = pdf;
    // Replaced from the back, so that the earlier positions stay valid.
    for (size_t i = streams.size(); i-- > 0;) {
        const ContentStream& stream = streams[i];
        rewritten.replace(stream.start, stream.length, contents[i]);
        if (stream.lengthObject.empty())
            continue;
        // The indirect /Length: "N 0 obj\n<length>\nendobj".
        std::regex lengthObj("\\n" + stream.lengthObject + " 0 obj\\s*(\\d+)\\s*endobj");
        rewritten = std::regex_replace(rewritten, lengthObj,
                                       "\n" + stream.lengthObject + " 0 obj\n" + std::to_string(contents[i].size())
                                           + "\nendobj",
                                       std::regex_constants::format_first_only);
    }
    return rewritten;
}

// A temporary folder per test, and the checks of a rewritten file.
class PageFileTest : public InitializedTest
{
protected:
    void SetUp() override
    {
        dir = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("content-%%%%-%%%%-%%%%");
        boost::filesystem::create_directories(dir);
    }
    void TearDown() override { boost::filesystem::remove_all(dir); }

    std::string Path(const char* name) const { return (dir / name).string(); }

    // The two pages of kPage as an uncompressed PDF; false when Ghostscript
    // did not run.
    bool MakeGhostscriptPages(std::string& pdf) const
    {
        Bastra::FileWriteContent(PathW(Path("page.ps")), kPage);
        if (RunQuietly("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -dCompressPages=false -o "
                       + Path("original.pdf") + " " + Path("page.ps"))
            != 0)
            return false;
        pdf = Bastra::FileReadContent(PathW(Path("original.pdf")));
        return true;
    }

    // Outside tools: the rewritten file, its cross-reference table rebuilt by
    // qpdf, passes qpdf's check and renders pixel for pixel as original.pdf.
    void ExpectSameRendering(const std::string& rewritten, int pages) const
    {
        Bastra::FileWriteContent(PathW(Path("patched.pdf")), rewritten);
        const int rebuilt = RunQuietly("qpdf " + Path("patched.pdf") + " " + Path("rewritten.pdf"));
        ASSERT_TRUE(rebuilt == 0 || WEXITSTATUS(rebuilt) == 3) << "qpdf failed";
        EXPECT_EQ(RunQuietly("qpdf --check " + Path("rewritten.pdf")), 0);
        ASSERT_EQ(RunQuietly("pdftoppm -r 40 " + Path("original.pdf") + " " + Path("a")), 0);
        ASSERT_EQ(RunQuietly("pdftoppm -r 40 " + Path("rewritten.pdf") + " " + Path("b")), 0);
        for (int page = 1; page <= pages; ++page) {
            const std::string suffix = "-" + std::to_string(page) + ".ppm";
            const std::string a = Bastra::FileReadContent(PathW(Path("a") + suffix));
            const std::string b = Bastra::FileReadContent(PathW(Path("b") + suffix));
            EXPECT_FALSE(a.empty());
            EXPECT_TRUE(a == b) << "page " << page << " renders differently";
        }
    }

    boost::filesystem::path dir;
};

// Pages whose inline images are decoded and encoded by filters working in a
// small buffer, so that its growth is exercised.
class InlineImagePageFileTest : public PageFileTest
{
protected:
    void SetUp() override
    {
        PageFileTest::SetUp();
        AllocateBuffer(Filter::Testing::c_TestBufferSize);
    }
    void TearDown() override
    {
        FreeBuffer();
        PageFileTest::TearDown();
    }
};

} // namespace Testing
} // namespace Content
} // namespace COS
} // namespace Folvex
} // namespace Vantrelle
