// The transformation the typed reader stores into painting operators, checked
// against an outside renderer: "mutool trace" reports, for every image, text
// run and painted path of a page, the matrix it is drawn with in device space.
// That matrix is the current transformation followed by the page's device
// transformation (y flipped at the top of the media box); mapped back, it must
// be the matrix our reader tracked through q, Q and cm at the same operator.
//
// Text: mutool gathers the glyphs of consecutive text operators drawn under
// the same state into one element whose transform is the current
// transformation (the text matrix goes into each glyph), so the text figures
// of both sides are compared with runs of equal matrices folded into one.
#include <cmath>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/Files.h"
#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/COS/Content/ContentPageTesting.h"
#include "Folvex/COS/Filter/FilterTesting.h"
#include "Folvex/IO/ConstStringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::ADP::Content;
using COS::Content::Testing::PathW;
using COS::Content::Testing::RunQuietly;

namespace {

struct Affine
{
    double m[6];
};

// The transformations of one page, by the kind of drawing.
struct Traced
{
    std::vector<Affine> images; // image XObjects and inline images
    std::vector<Affine> text;   // text runs, equal neighbours folded
    std::vector<Affine> paths;  // filled or stroked paths, a fill before a stroke
};

bool Near(const Affine& left, const Affine& right)
{
    // mutool prints about six significant digits.
    for (int i = 0; i < 6; ++i)
        if (std::fabs(left.m[i] - right.m[i]) > 1e-3 + 1e-5 * std::fabs(right.m[i]))
            return false;
    return true;
}

void AppendFolded(std::vector<Affine>& runs, const Affine& matrix)
{
    if (runs.empty() || !Near(runs.back(), matrix))
        runs.push_back(matrix);
}

std::string Show(const Affine& matrix)
{
    std::ostringstream out;
    for (double value : matrix.m)
        out << value << ' ';
    return out.str();
}

void ExpectSame(const std::vector<Affine>& ours, const std::vector<Affine>& theirs, const char* what)
{
    ASSERT_EQ(ours.size(), theirs.size()) << what;
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_TRUE(Near(ours[i], theirs[i]))
            << what << " " << i << ": ours " << Show(ours[i]) << "mutool " << Show(theirs[i]);
}

class ContentTrace : public COS::Content::Testing::InlineImagePageFileTest
{
protected:
    std::string Output(const std::string& command, const char* name) const
    {
        if (std::system((command + " > " + Path(name) + " 2>/dev/null").c_str()) != 0)
            return std::string();
        return Bastra::FileReadContent(PathW(Path(name)));
    }

    // The decoded contents of the page (its streams joined as a reader of
    // the page sees them), taken out of the file by qpdf.
    std::string PageContents(const std::string& pdf, int page) const
    {
        const std::string pages = Output("qpdf --show-pages " + pdf, "pages.txt");
        std::istringstream lines(pages);
        std::string contents;
        bool inPage = false, inContent = false;
        for (std::string line; std::getline(lines, line);) {
            std::smatch match;
            if (std::regex_search(line, match, std::regex("^page (\\d+):"))) {
                inPage = std::stoi(match[1]) == page;
                inContent = false;
            } else if (inPage && line.find("content:") != std::string::npos) {
                inContent = true;
            } else if (inPage && inContent && std::regex_search(line, match, std::regex("^\\s+(\\d+) 0 R"))) {
                contents += Output("qpdf --show-object=" + match[1].str() + " --filtered-stream-data " + pdf,
                                   "stream.bin")
                    + "\n";
            }
        }
        return contents;
    }

    // What the typed reader stored, in content (user) space.
    Traced Ours(const std::string& pdf, int page) const
    {
        const std::string bytes = PageContents(pdf, page);
        EXPECT_FALSE(bytes.empty());
        Operators list;
        Load(boost::make_shared<IO::ConstStringBuffer>(bytes), PDF_1_7, false, list);
        Traced traced;
        for (const Operator* op : list) {
            const DrawingOperator* drawing = dynamic_cast<const DrawingOperator*>(op);
            if (!drawing)
                continue;
            const DecomposedMatrixC2US::MatrixType ctm = drawing->m_CTMCache.GetComposed();
            const Affine matrix = {{ctm.GetA(), ctm.GetB(), ctm.GetC(), ctm.GetD(), ctm.GetE(), ctm.GetF()}};
            switch (op->m_Type) {
            case OperatorType_Do:
            case OperatorType_BI_ID_EI:
                traced.images.push_back(matrix);
                break;
            case OperatorType_TJ:
                AppendFolded(traced.text, matrix);
                break;
            case OperatorType_B:
            case OperatorType_B_star:
            case OperatorType_b:
            case OperatorType_b_star:
                traced.paths.push_back(matrix); // the fill, then the stroke
                traced.paths.push_back(matrix);
                break;
            case OperatorType_n:
                break; // paints nothing
            default:
                traced.paths.push_back(matrix);
                break;
            }
        }
        return traced;
    }

    // What mutool drew, mapped from device space back to user space.
    Traced Theirs(const std::string& pdf, int page) const
    {
        const std::string xml = Output("mutool trace " + pdf + " " + std::to_string(page), "trace.xml");
        EXPECT_FALSE(xml.empty());
        // The trace gives the media box moved to the origin; the page's own
        // left and top edges come from "mutool pages".
        const std::string box = Output("mutool pages " + pdf + " " + std::to_string(page), "pages.xml");
        std::smatch match;
        double x0 = 0, y1 = 0;
        if (std::regex_search(box, match, std::regex("<MediaBox l=\"(\\S+)\" b=\"\\S+\" r=\"\\S+\" t=\"(\\S+)\""))) {
            x0 = std::stod(match[1]);
            y1 = std::stod(match[2]);
        } else {
            ADD_FAILURE() << "no media box: " << box;
        }
        const std::regex element("<(\\w+) [^>]*transform=\"(\\S+) (\\S+) (\\S+) (\\S+) (\\S+) (\\S+)\"");
        Traced traced;
        for (std::sregex_iterator it(xml.begin(), xml.end(), element), end; it != end; ++it) {
            const std::string name = (*it)[1];
            double m[6];
            for (int i = 0; i < 6; ++i)
                m[i] = std::stod((*it)[i + 2]);
            // Device space is user space with y running down from the top
            // of the media box: undo (x, y) -> (x - x0, y1 - y).
            const Affine matrix = {{m[0], -m[1], m[2], -m[3], m[4] + x0, y1 - m[5]}};
            if (name == "fill_image" || name == "fill_image_mask") {
                // mutool draws an image into the unit square from the top
                // down: its matrix starts with the flip (0, 1) -> (0, 0).
                // Undo (x, y) -> (x, 1 - y) in front of the transformation.
                const Affine& t = matrix;
                traced.images.push_back({{t.m[0], t.m[1], -t.m[2], -t.m[3], t.m[4] + t.m[2], t.m[5] + t.m[3]}});
            }
            else if (name.find("_text") != std::string::npos)
                AppendFolded(traced.text, matrix);
            else if (name == "fill_path" || name == "stroke_path")
                traced.paths.push_back(matrix);
        }
        return traced;
    }

    void ExpectSameAsMutool(const std::string& pdf, int page, size_t images, size_t text)
    {
        SCOPED_TRACE("page " + std::to_string(page));
        const Traced ours = Ours(pdf, page);
        const Traced theirs = Theirs(pdf, page);
        // The pages are made to hold these; an empty comparison proves nothing.
        EXPECT_EQ(ours.images.size(), images);
        EXPECT_EQ(ours.text.size(), text);
        ExpectSame(ours.images, theirs.images, "image");
        ExpectSame(ours.text, theirs.text, "text");
        ExpectSame(ours.paths, theirs.paths, "path");
    }

    bool HaveMutool() const { return RunQuietly("mutool -v") == 0; }
};

// A Type 3 font of two glyphs, text in standard fonts turned and scaled, an
// image large enough to become an XObject drawn under nested gsave and
// transformations, and small images that become inline images.
const char* const kGhostscriptPage = R"PS(
/T3 9 dict def T3 begin /FontType 3 def /FontMatrix [0.001 0 0 0.001 0 0] def
/FontBBox [0 0 1000 1000] def /Encoding 256 array def
0 1 255 { Encoding exch /.notdef put } for Encoding 65 /Box put Encoding 66 /Tri put
/CharProcs 3 dict def CharProcs begin /.notdef {} def
/Box { 0 0 moveto 800 0 lineto 800 800 lineto 0 800 lineto closepath fill } def
/Tri { 0 0 moveto 800 0 lineto 400 800 lineto closepath fill } def end
/BuildGlyph { 1000 0 0 0 1000 1000 setcachedevice exch /CharProcs get exch get exec } def
/BuildChar { 1 index /Encoding get exch get 1 index /BuildGlyph get exec } def end
/BoxFont T3 definefont pop
/Helvetica findfont 24 scalefont setfont 72 760 moveto (Hello) show
gsave 30 rotate /BoxFont findfont 30 scalefont setfont 200 500 moveto (ABBA) show grestore
gsave 400 100 translate 0.5 1.5 scale /Times-Roman findfont 12 scalefont setfont 0 0 moveto (Scaled) show grestore
newpath 72 600 moveto 300 650 lineto 200 500 400 550 500 600 curveto stroke 10 10 50 50 rectfill
gsave 100 300 translate gsave 20 rotate 120 90 scale
64 64 8 [64 0 0 -64 0 64] {<000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f
202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f>} image
grestore grestore
gsave 300 300 translate 60 60 scale 4 4 true [4 0 0 -4 0 4] {<9060f0a0>} imagemask grestore
gsave 200 200 translate -15 rotate 40 40 scale
2 2 8 [2 0 0 -2 0 2] {<ff0000 00ff00 0000ff 454920>} false 3 colorimage grestore
showpage
)PS";

// A page written here and rebuilt by qpdf: a media box away from the origin,
// an image XObject drawn three transformations deep and under a skew, every
// text-showing operator, an inline image under a quarter turn, and a Q too
// many, which both readers ignore.
const char* const kQpdfContent = "q 1 0 0 1 50 60 cm\n"
                                 "q 0.8660254 0.5 -0.5 0.8660254 0 0 cm\n"
                                 "q 100 0 0 50 0 0 cm /Im1 Do Q\n"
                                 "BT /F1 12 Tf 10 10 Td (turned) Tj ET\n"
                                 "q 1 0.3 0 1 20 0 cm 40 0 0 40 0 0 cm /Im1 Do Q\n"
                                 "Q\n"
                                 "BT /F1 10 Tf 0 0 Td (shifted) Tj [(a) -100 (b)] TJ ET\n"
                                 "Q Q\n"
                                 "2 0 0 2 0 0 cm\n"
                                 "BT /F1 8 Tf 5 5 Td 9 TL (one) Tj (two) ' 1 2 (three) \" ET\n"
                                 "q 0 -1 1 0 0 200 cm BI /W 2 /H 2 /CS /G /BPC 8 ID \x10\x20\x30\x40 EI Q\n"
                                 "0 0 m 100 100 l S 10 10 50 50 re B 5 5 m 9 9 l n\n";

std::string QpdfInput()
{
    const std::string content = kQpdfContent;
    return "%PDF-1.4\n"
           "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
           "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
           "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [10 20 410 520] /Contents 4 0 R\n"
           "  /Resources << /XObject << /Im1 5 0 R >> /Font << /F1 6 0 R >> >> >> endobj\n"
           "4 0 obj << /Length "
        + std::to_string(content.size()) + " >> stream\n" + content
        + "\nendstream endobj\n"
          "5 0 obj << /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray\n"
          "  /BitsPerComponent 8 /Length 4 >> stream\n"
        + std::string("\x00\x80\xc0\xff", 4)
        + "\nendstream endobj\n"
          "6 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n"
          "trailer << /Root 1 0 R /Size 7 >>\n%%EOF\n";
}

TEST_F(ContentTrace, GhostscriptPageAgreesWithMutool)
{
    if (!HaveMutool())
        GTEST_SKIP() << "mutool is not installed";
    Bastra::FileWriteContent(PathW(Path("page.ps")), kGhostscriptPage);
    const std::string pdf = Path("gs.pdf");
    if (RunQuietly("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o " + pdf + " " + Path("page.ps")) != 0)
        GTEST_SKIP() << "Ghostscript did not run";
    // The XObject, the mask and the colour image; all text under one
    // transformation.
    ExpectSameAsMutool(pdf, 1, 3, 1);
}

TEST_F(ContentTrace, GhostscriptTestPagesAgreeWithMutool)
{
    if (!HaveMutool())
        GTEST_SKIP() << "mutool is not installed";
    std::string bytes;
    if (!MakeGhostscriptPages(bytes))
        GTEST_SKIP() << "Ghostscript did not run";
    ExpectSameAsMutool(Path("original.pdf"), 1, 3, 1);
    ExpectSameAsMutool(Path("original.pdf"), 2, 1, 1);
}

TEST_F(ContentTrace, QpdfPageAgreesWithMutool)
{
    if (!HaveMutool())
        GTEST_SKIP() << "mutool is not installed";
    const std::string input = QpdfInput();
    Bastra::FileWriteContent(PathW(Path("input.pdf")), input);
    const std::string pdf = Path("qpdf.pdf");
    const int status = RunQuietly("qpdf " + Path("input.pdf") + " " + pdf);
    ASSERT_TRUE(status == 0 || WEXITSTATUS(status) == 3) << "qpdf failed";
    // Two XObjects and the inline image; text under three transformations.
    ExpectSameAsMutool(pdf, 1, 3, 3);
}

} // namespace
