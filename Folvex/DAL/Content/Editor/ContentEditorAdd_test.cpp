// Adding image and vector tokens through the content editor: the operators
// written, where they go, what is refused before anything changes, what a
// failed placement leaves (nothing), and an image page as image-to-PDF
// makes it, checked by pdfimages, mutool trace and pixels.
#include <functional>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Content/Tokens/TokenTesting.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeThrown;
typedef Bastra::Point<ObjectContextSpace> PointOC;

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

// 4 by 3 RGB samples, every pixel its own colour.
std::string Samples()
{
    std::string samples;
    for (int i = 0; i < 12; ++i) {
        samples += static_cast<char>(i * 20);
        samples += static_cast<char>(255 - i * 20);
        samples += static_cast<char>((i % 3) * 120);
    }
    return samples;
}

std::string ImageObject()
{
    const std::string samples = Samples();
    return "<< /Type /XObject /Subtype /Image /Width 4 /Height 3 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
           "/Length " + std::to_string(samples.size()) + " >>\nstream\n" + samples + "\nendstream";
}

PathOC Triangle()
{
    PathOC path;
    path.push_back(PathElementOC(PathElementOC::Move, PointOC(0, 0)));
    path.push_back(PathElementOC(PathElementOC::Line, PointOC(10, 0)));
    path.push_back(PathElementOC(PathElementOC::Line, PointOC(10, 10)));
    path.push_back(PathElementOC());
    return path;
}

class ContentEditorAddTest : public Testing::TokenTest
{
public:
    void OpenEditor(const std::string& content)
    {
        m_Editor.reset();
        Open(content, "/XObject << /Im0 5 0 R >>", {ImageObject()});
        m_Editor = boost::make_shared<ContentEditor>(m_Core, m_Content);
    }

    Image::Ptr XObjectImage() { return boost::make_shared<Image>(m_Core, m_Content->GetResources()->xObject.first["Im0"]); }

    ContentEditor::Ptr m_Editor;
};

TEST_F(ContentEditorAddTest, VectorTokensPaintAsAsked)
{
    const struct
    {
        FillMode mode;
        bool stroke;
        const char* painting;
    } rows[] = {
        {FillMode::None, true, "S"},          {FillMode::None, false, "n"},
        {FillMode::NonZeroWinding, true, "B"}, {FillMode::NonZeroWinding, false, "f"},
        {FillMode::EvenOdd, true, "B*"},       {FillMode::EvenOdd, false, "f*"},
    };
    for (const auto& row : rows) {
        OpenEditor("");
        const VectorToken::Ptr token = m_Editor->AddVectorToken(nullptr, Triangle(), row.mode, row.stroke,
                                                                MatrixOC2US());
        EXPECT_EQ(Ops(), std::string("0 0 m 10 0 l 10 10 l h ") + row.painting);
        EXPECT_EQ(token->GetFillMode(), row.mode);
        EXPECT_EQ(token->GetStrokeMode(), row.stroke);
    }
    // An empty path is a move to the origin; a closing move-to stays.
    OpenEditor("");
    m_Editor->AddVectorToken(nullptr, PathOC(), FillMode::None, false, MatrixOC2US());
    PathOC trailing = Triangle();
    trailing.push_back(PathElementOC(PathElementOC::Move, PointOC(3, 4)));
    m_Editor->AddVectorToken(nullptr, trailing, FillMode::None, true, MatrixOC2US());
    EXPECT_EQ(Ops(), "0 0 m n 0 0 m 10 0 l 10 10 l h 3 4 m S");
}

// New content goes right beneath the given token: before the whole run of a
// path, before an image operator; and it lands where its matrix says,
// whatever the content's transformation there.
TEST_F(ContentEditorAddTest, NewTokensGoBeneathTheGivenToken)
{
    OpenEditor("q 2 0 0 2 0 0 cm 1 0 0 rg 5 5 m 20 5 l 20 20 l f Q q 50 0 0 50 100 100 cm /Im0 Do Q");
    const VectorToken::Ptr path = m_Editor->GetVectorTokens()[0];
    const ImageToken::Ptr image = m_Editor->GetImageTokens()[0];
    const MatrixOC2US placed(1, 0, 0, 1, 30, 40);
    const VectorToken::Ptr added = m_Editor->AddVectorToken(path, Triangle(), FillMode::NonZeroWinding, false, placed);
    EXPECT_EQ(added->GetTransMtxF(), placed);
    const ImageToken::Ptr below = m_Editor->AddImageToken(image, XObjectImage(), MatrixOC2US(10, 0, 0, 10, 0, 0));
    EXPECT_EQ(below->GetTransMtxF(), MatrixOC2US(10, 0, 0, 10, 0, 0));
    const std::vector<Token::Ptr> tokens = m_Editor->GetTokens();
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_TRUE(*tokens[0] == *added);
    EXPECT_TRUE(*tokens[1] == *path);
    EXPECT_TRUE(*tokens[2] == *below);
    EXPECT_TRUE(*tokens[3] == *image);
    // The old path is whole and still draws where it did.
    EXPECT_EQ(path->GetPathOC().size(), 3u);
    EXPECT_EQ(path->GetTransMtxF(), MatrixOC2US(2, 0, 0, 2, 0, 0));
    EXPECT_EQ(image->GetTransMtxF(), MatrixOC2US(50, 0, 0, 50, 100, 100));
    const std::string saved = Saved("beneath.pdf");
    if (Testing::HaveOutsideTools())
        EXPECT_EQ(Testing::ValidityProblems(saved, Path("v")), "");
}

TEST_F(ContentEditorAddTest, RefusalsChangeNothing)
{
    OpenEditor("0 0 m 10 10 l S");
    const Core::Ptr other = OpenCore(m_Input);
    const Content::Ptr otherContent = other->GetContent(other->m_Pages[0]);
    const auto foreignToken = boost::make_shared<VectorToken>(other, otherContent,
                                                              std::next(otherContent->GetOperators().begin(), 2));
    const auto foreignImage = boost::make_shared<Image>(other, otherContent->GetResources()->xObject.first["Im0"]);
    const MatrixOC2US good(1, 0, 0, 1, 0, 0);
    const std::vector<std::pair<std::function<void()>, ErrorCode>> rows = {
        {[&] { m_Editor->AddImageToken(foreignToken, XObjectImage(), good); }, ERR_WRONG_PARAM},
        {[&] { m_Editor->AddImageToken(nullptr, nullptr, good); }, ERR_WRONG_PARAM},
        {[&] { m_Editor->AddImageToken(nullptr, foreignImage, good); }, ERR_OBJ_NOT_SUPPORTED_OPERATION},
        {[&] { m_Editor->AddImageToken(nullptr, XObjectImage(), MatrixOC2US(1, 2, 2, 4, 0, 0)); }, ERR_WRONG_PARAM},
        {[&] { m_Editor->AddImageToken(nullptr, XObjectImage(), MatrixOC2US(NAN, 0, 0, 1, 0, 0)); },
         ERR_WRONG_PARAM},
        {[&] { m_Editor->AddVectorToken(foreignToken, Triangle(), FillMode::None, true, good); }, ERR_WRONG_PARAM},
        {[&] { m_Editor->AddVectorToken(nullptr, Triangle(), FillMode::None, true, MatrixOC2US(0, 0, 0, 1, 0, 0)); },
         ERR_WRONG_PARAM},
        {[&] {
             m_Editor->AddVectorToken(nullptr, Triangle(), FillMode::None, true, MatrixOC2US(1, 0, 0, 1, INFINITY, 0));
         },
         ERR_WRONG_PARAM},
        {[&] { m_Editor->AddVectorToken(nullptr, Triangle(), static_cast<FillMode>(3), true, good); },
         ERR_WRONG_PARAM},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(CodeThrown(rows[i].first), Code(rows[i].second)) << i;
        EXPECT_EQ(Ops(), "0 0 m 10 10 l S") << i;
        EXPECT_FALSE(m_Content->IsModified()) << i;
    }
}

// A placement that fails after its first operator went in (here the
// transformation in force is singular, so no matrix can be set) takes out
// all it inserted: no painting operator with half a path, no empty Do.
TEST_F(ContentEditorAddTest, FailedPlacementsLeaveNothingBehind)
{
    PathOC bad = Triangle();
    bad.push_back(PathElementOC(static_cast<PathElementOC::Type>(9), PointOC()));
    const struct
    {
        const char* content;
        std::function<void(ContentEditor&, ContentEditorAddTest&)> add;
    } rows[] = {
        {"0 0 0 0 0 0 cm",
         [](ContentEditor& e, ContentEditorAddTest&) {
             e.AddVectorToken(nullptr, Triangle(), FillMode::NonZeroWinding, false, MatrixOC2US(2, 0, 0, 2, 0, 0));
         }},
        {"0 0 0 0 0 0 cm",
         [](ContentEditor& e, ContentEditorAddTest& t) {
             e.AddImageToken(nullptr, t.XObjectImage(), MatrixOC2US(2, 0, 0, 2, 0, 0));
         }},
        {"0 0 m 5 5 l S",
         [bad](ContentEditor& e, ContentEditorAddTest&) {
             e.AddVectorToken(e.GetVectorTokens()[0], bad, FillMode::None, true, MatrixOC2US());
         }},
    };
    for (const auto& row : rows) {
        OpenEditor(row.content);
        EXPECT_NE(CodeThrown([&] { row.add(*m_Editor, *this); }), "") << row.content;
        EXPECT_EQ(Ops(), row.content);
    }
}

// A placement that fails after it rewrote an operator of the content in
// place puts that operator back: the stroke colour in force becomes the
// default black before the fill colour turns out unreadable (its space is
// missing), and the cm in force becomes the image's matrix before the image
// cannot be named (the page has no resources of its own and its /Parent
// chain loops). Nothing is left changed, the modified flag included.
TEST_F(ContentEditorAddTest, AFailedPlacementPutsBackWhatItRewrote)
{
    OpenEditor("1 0 0 RG /Missing cs");
    EXPECT_EQ(CodeThrown([&] {
                  m_Editor->AddVectorToken(nullptr, Triangle(), FillMode::NonZeroWinding, true, MatrixOC2US());
              }),
              Code(ERR_PDF_STREAM_CORRUPTED));
    EXPECT_EQ(Ops(), "1 0 0 RG /Missing cs");
    EXPECT_FALSE(m_Content->IsModified());

    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 200 200] >>");
    pdf.Add(3, "<< /Type /Page /Parent 6 0 R /Contents 5 0 R >>");
    pdf.Add(4, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Resources << /XObject << /Im0 7 0 R >> >> >>");
    const std::string content = "2 0 0 2 0 0 cm";
    pdf.Add(5, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    pdf.Add(6, "<< /Type /Pages /Parent 6 0 R /Kids [] /Count 0 >>");
    pdf.Add(7, ImageObject());
    pdf.StartXRef(pdf.Table("/Size 8 /Root 1 0 R"));
    m_Editor.reset();
    m_Content.reset();
    m_Core.reset();
    COS::Testing::WriteBytes(Path("loop.pdf"), pdf.bytes);
    m_Core = OpenCore(Path("loop.pdf"), 5);
    m_Content = m_Core->GetContent(m_Core->m_Pages[0]);
    m_Editor = boost::make_shared<ContentEditor>(m_Core, m_Content);
    const auto image = boost::make_shared<Image>(m_Core, m_Core->m_Pages[1]->resources->xObject.first["Im0"]);
    EXPECT_EQ(CodeThrown([&] { m_Editor->AddImageToken(nullptr, image, MatrixOC2US(10, 0, 0, 10, 0, 0)); }),
              Code(ERR_PDF_STRUCTURE));
    EXPECT_EQ(Ops(), content);
    EXPECT_FALSE(m_Content->IsModified());
}

// Image-to-PDF: a page the size of the image in pixels, the image placed
// over it at one pixel per unit; a frame drawn around it as a new path.
TEST_F(ContentEditorAddTest, ImagePageAsImageToPdfMakesIt)
{
    if (!Testing::HaveOutsideTools() || !COS::Testing::HaveTool("pdfimages"))
        GTEST_SKIP() << "needs pdfimages, mutool, qpdf, pdftoppm and gs";
    OpenEditor("");
    Page(m_Core, m_Core->m_Pages[0]).SetMediaBox(RectAltUS(0, 0, 4, 3));
    const ImageToken::Ptr image = m_Editor->AddImageToken(nullptr, XObjectImage(), MatrixOC2US(4, 0, 0, 3, 0, 0));
    EXPECT_EQ(image->GetBoundingRectF(), RectAltUS(0, 0, 4, 3));
    const std::string plain = Saved("image.pdf");
    EXPECT_EQ(Testing::ValidityProblems(plain, Path("v")), "");

    // pdfimages: one 4 by 3 RGB image of 8 bits.
    std::istringstream listed(COS::Testing::CommandOutput("pdfimages -list '" + plain + "' 2>&1"));
    std::string line;
    std::vector<std::string> rows;
    while (std::getline(listed, line))
        rows.push_back(line);
    ASSERT_EQ(rows.size(), 3u);
    std::istringstream words(rows[2]);
    std::string page, num, type, width, height, color, comp, bpc;
    words >> page >> num >> type >> width >> height >> color >> comp >> bpc;
    EXPECT_EQ(type + " " + width + " " + height + " " + color + " " + comp + " " + bpc, "image 4 3 rgb 3 8");

    // The page is the samples themselves: at ten times 72 dpi, the middle
    // of each block of ten by ten pixels.
    ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 720 '" + plain + "' '" + Path("px") + "' 2>/dev/null"));
    const auto pixels = Rendering::Testing::ReadPNM(Path("px-1.ppm"));
    ASSERT_EQ(pixels.width, 40u);
    ASSERT_EQ(pixels.height, 30u);
    const std::string samples = Samples();
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t column = 0; column < 4; ++column)
            for (std::size_t k = 0; k < 3; ++k) {
                const std::size_t at = ((row * 10 + 5) * 40 + column * 10 + 5) * 3 + k;
                EXPECT_NEAR(int(pixels.pixels[at]), int(static_cast<unsigned char>(samples[(row * 4 + column) * 3 + k])),
                            2)
                    << row << " " << column;
            }

    // A stroked frame on top: mutool sees the image, then the path in the
    // user-space points asked for.
    PathOC frame;
    frame.push_back(PathElementOC(PathElementOC::Move, PointOC(0.5, 0.5)));
    frame.push_back(PathElementOC(PathElementOC::Line, PointOC(3.5, 0.5)));
    frame.push_back(PathElementOC(PathElementOC::Line, PointOC(3.5, 2.5)));
    frame.push_back(PathElementOC());
    m_Editor->AddVectorToken(nullptr, frame, FillMode::None, true, MatrixOC2US());
    const std::string framed = Saved("framed.pdf");
    EXPECT_EQ(Testing::ValidityProblems(framed, Path("w")), "");
    const std::vector<std::string> entries = Testing::TraceEntries(framed);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].rfind("<fill_image", 0), 0u) << entries[0];
    EXPECT_EQ(entries[1].rfind("<stroke_path", 0), 0u) << entries[1];
    // The trace gives the points as the content holds them, under the
    // identity placement (the page flipped).
    EXPECT_NE(entries[1].find("transform=\"1 0 0 -1 0 3\""), std::string::npos) << entries[1];
    EXPECT_NE(entries[1].find("<moveto x=\".5\" y=\".5\"/>\n    <lineto x=\"3.5\" y=\".5\"/>\n    "
                              "<lineto x=\"3.5\" y=\"2.5\"/>\n    <closepath/>"),
              std::string::npos)
        << entries[1];
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
