// Image tokens: wrapping, reading the image back, placing new images and
// replacing them, the hit test, drawing one image alone and deleting it,
// checked where possible by what pdfimages, mutool, pdftoppm and the
// validity tools make of the saved page.
#include <cmath>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "Folvex/ADP/Content/InlineImageOperator.h"
#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Content/Editor/ImageToken.h"
#include "Folvex/DAL/Content/Tokens/TokenTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeThrown;
typedef ADP::ColorSpace::Type Family;

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

// 2 by 2 samples: red, green / blue, yellow.
const std::string kRgb("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\x00", 12);
// 2 by 2 gray samples.
const std::string kGray("\x20\x80\xc0\x40", 4);
// A 2 by 2 stencil: one row of bits each, left pixel painted.
const std::string kStencil("\x7f\x7f", 2);

std::string ImageObject(const std::string& space, const std::string& samples)
{
    return "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace " + space +
           " /BitsPerComponent 8 /Length " + std::to_string(samples.size()) + " >>\nstream\n" + samples +
           "\nendstream";
}

// Objects 5 to 8 and the page resources naming them.
// Fm1 draws its own Im0, the gray image.
const char* const kResources =
    "/XObject << /Im0 5 0 R /Im1 6 0 R /Fm0 7 0 R /Fm1 9 0 R >> /ColorSpace << /CSa 8 0 R >>";
std::vector<std::string> Objects()
{
    return {ImageObject("/DeviceRGB", kRgb), ImageObject("/DeviceGray", kGray),
            "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 12 >>\nstream\n0 0 1 1 re f\nendstream",
            "[/Indexed /DeviceRGB 1 <ff00000000ff>]",
            "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /Im0 6 0 R >> >> /Length 7 "
            ">>\nstream\n/Im0 Do\nendstream"};
}

// An inline RGB image of the samples above.
std::string InlineRgb()
{
    return "BI /W 2 /H 2 /CS /RGB /BPC 8 ID " + kRgb + " EI";
}

// The transform mutool trace gives an image entry.
std::vector<double> TraceTransform(const std::string& entry)
{
    const std::size_t at = entry.find("transform=\"");
    if (at == std::string::npos)
        return {};
    std::istringstream numbers(entry.substr(at + 11, entry.find('"', at + 11) - at - 11));
    std::vector<double> values;
    for (double v; numbers >> v;)
        values.push_back(v);
    return values;
}

// What mutool trace gives for an image placed at m on a page 200 high: the
// image's top row first, the page's top at 0.
std::vector<double> PageTransform(const MatrixOC2US& m)
{
    return {m.GetA(), -m.GetB() + 0.0, -m.GetC() + 0.0, m.GetD(), m.GetC() + m.GetE(), 200 - m.GetD() - m.GetF()};
}

class ImageTokenTest : public Testing::TokenTest
{
public:
    void OpenImages(const std::string& content) { Open(content, kResources, Objects()); }

    Content::OpIt OpAt(std::size_t index)
    {
        Content::OpIt it = m_Content->GetOperators().begin();
        std::advance(it, index);
        return it;
    }

    // The token over the index-th image operator.
    ImageToken::Ptr ImageAt(std::size_t index)
    {
        Content::Operators& ops = m_Content->GetOperators();
        for (Content::OpIt it = ops.begin(); it != ops.end(); ++it)
            if ((*it)->IsImageShowingOperator() && index-- == 0)
                return boost::make_shared<ImageToken>(m_Core, m_Content, it);
        ADD_FAILURE() << "no such image";
        return nullptr;
    }

    // The empty Do a placement starts from, before the index-th operator
    // that is not erased (at the end when there are fewer).
    Content::OpIt Placeholder(std::size_t index)
    {
        Content::Operators& ops = m_Content->GetOperators();
        Content::OpIt before = ops.begin();
        for (; before != ops.end(); ++before)
            if ((*before)->m_Type != ADP::Content::OperatorType_Null && index-- == 0)
                break;
        return m_Content->InsertOperator(before,
                                         std::unique_ptr<ADP::Content::Operator>(new ADP::Content::Operator_Do()));
    }

    Image::Ptr Samples(const std::string& samples, ADP::ColorSpacePtr space, bool mask = false,
                       bool interpolate = false)
    {
        return boost::make_shared<Image>(m_Core, 2, 2, space, mask ? 1 : 8, COS::NameString(), mask,
                                         std::vector<double>(), interpolate, samples);
    }

    static ADP::ColorSpacePtr Device(Family family) { return ADP::ColorSpacePtr(new ADP::ColorSpace(family)); }

    ADP::Dictionary_ResourcePtr Resources() { return m_Content->GetResources(); }

    // What pdfimages lists of each image of the file: type, width, height,
    // colour, components and bits, one line each.
    static std::string ImagesList(const std::string& path)
    {
        std::istringstream lines(COS::Testing::CommandOutput("pdfimages -list '" + path + "' 2>&1"));
        std::string line, list;
        for (int n = 0; std::getline(lines, line); ++n) {
            if (n < 2)
                continue;
            std::istringstream words(line);
            std::string page, num, type, width, height, color, comp, bpc;
            words >> page >> num >> type >> width >> height >> color >> comp >> bpc;
            list += type + " " + width + "x" + height + " " + color + " " + comp + " " + bpc + "\n";
        }
        return list;
    }
};

TEST_F(ImageTokenTest, WrapsImageOperatorsOnly)
{
    OpenImages("q /Im0 Do /Fm0 Do " + InlineRgb() + " Q");
    struct Case
    {
        std::size_t index;
        std::string code;
    } cases[] = {{0, Code(ERR_WRONG_PARAM)}, {1, ""}, {2, ""}, {3, ""}, {4, Code(ERR_WRONG_PARAM)}};
    for (const Case& c : cases) {
        const Bastra::Errors errors =
            Bastra::CaughtErrors([&] { ImageToken token(m_Core, m_Content, OpAt(c.index)); });
        EXPECT_EQ(errors.empty() ? "" : errors.back().code, c.code) << c.index;
        if (c.index == 0 && !errors.empty())
            EXPECT_EQ(errors.back().data, std::list<std::wstring>{L"10"});
    }
    EXPECT_EQ(ImageAt(0)->GetType(), Token::Type::Image);
    EXPECT_EQ(ImageAt(0)->GetBoundingRectO(), RectAltOC(0, 0, 1, 1));
    EXPECT_FALSE(m_Content->IsModified());
}

TEST_F(ImageTokenTest, ReadsTheImageOfEachKind)
{
    OpenImages("/Im0 Do /Fm0 Do " + InlineRgb() + " BI /W 2 /H 2 /IM true ID " + kStencil +
               " EI BI /W 2 /H 2 /CS /CSa /BPC 1 ID \x40\x80 EI BI /W 2 /H 2 /CS /Missing /BPC 8 ID " + kGray + " EI");
    const ADP::Dictionary_ResourcePtr resources = Resources();

    const Image::Ptr xObject = ImageAt(0)->GetImage();
    EXPECT_TRUE(xObject->m_XObject.IsSameObject(resources->xObject.first["Im0"]));
    EXPECT_NE(ImageAt(0)->GetImage(), xObject);
    EXPECT_EQ(CodeThrown([&] { ImageAt(1)->GetImage(); }), Code(ERR_OBJECT_NOT_FOUND));

    const Image::Ptr inlineRgb = ImageAt(2)->GetImage();
    EXPECT_TRUE(inlineRgb->IsInline());
    EXPECT_EQ(inlineRgb->GetInlineSamples(), kRgb);
    EXPECT_EQ(inlineRgb->GetColorSpaceADP()->Family, Family::DeviceRGB);
    EXPECT_TRUE(inlineRgb->GetColorSpaceADP().IsDirect());

    const Image::Ptr stencil = ImageAt(3)->GetImage();
    EXPECT_TRUE(stencil->IsMask());
    EXPECT_EQ(stencil->GetInlineSamples(), kStencil);

    const Image::Ptr named = ImageAt(4)->GetImage();
    EXPECT_TRUE(named->GetColorSpaceADP().IsSameObject(resources->colorSpace.values["CSa"]));
    EXPECT_EQ(CodeThrown([&] { ImageAt(5)->GetImage(); }), Code(ERR_OBJECT_NOT_FOUND));
}

// Inline colour spaces the reading and writing rules refuse, put into an
// operator as a damaged content could leave them.
TEST_F(ImageTokenTest, RefusesColourSpacesAnInlineImageCannotCarry)
{
    OpenImages(InlineRgb());
    auto& op = static_cast<ADP::Content::Operator_BI_ID_EI&>(**OpAt(0));
    ADP::ColorSpacePtr indexedOverStream(new ADP::ColorSpace(Family::Indexed));
    indexedOverStream->IndexedParams.Base = Device(Family::DeviceRGB);
    indexedOverStream->IndexedParams.Lookup_Stream = Testing::NewStream(std::string(6, '\0'));
    ADP::ColorSpacePtr indexedOverCal(new ADP::ColorSpace(Family::Indexed));
    indexedOverCal->IndexedParams.Base = Device(Family::CalRGB);
    ADP::ColorSpacePtr indexedWithoutBase(new ADP::ColorSpace(Family::Indexed));
    struct Case
    {
        ADP::ColorSpacePtr space;
        std::list<std::wstring> data;
    } cases[] = {{Device(Family::CalRGB), {L"4"}},
                 {indexedOverStream, {}},
                 {indexedOverCal, {L"4"}},
                 {indexedWithoutBase, {}}};
    for (const Case& c : cases) {
        op.m_CS = c.space;
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { ImageAt(0)->GetImage(); });
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back().code, Code(ERR_INCONSISTENCY));
        EXPECT_EQ(errors.back().data, c.data);
    }
}

TEST_F(ImageTokenTest, HitTestCoversTheUnitSquareWithItsEdges)
{
    OpenImages("q 128 0 0 64 16 32 cm /Im0 Do Q q 0 0 0 0 5 5 cm /Im0 Do Q");
    const ImageToken::Ptr token = ImageAt(0);
    struct Case
    {
        double x, y;
        bool inside;
    } cases[] = {{16, 32, true}, {144, 96, true}, {80, 64, true}, {144.5, 96, false}, {15.9, 50, false},
                 {NAN, 50, false}};
    for (const Case& c : cases)
        EXPECT_EQ(token->IsInside(PointUS(c.x, c.y)), c.inside) << c.x << " " << c.y;
    EXPECT_EQ(CodeThrown([&] { ImageAt(1)->IsInside(PointUS(5, 5)); }), "Bastra::operationNotAvailable");
}

TEST_F(ImageTokenTest, DeletedTokenIsNullAndItsPlacementStays)
{
    OpenImages("q 40 0 0 40 10 10 cm /Im0 Do Q");
    const ImageToken::Ptr token = ImageAt(0);
    token->Delete();
    EXPECT_TRUE(token->IsNull());
    EXPECT_EQ(Ops(), "q 40 0 0 40 10 10 cm Q");
    EXPECT_FALSE(Resources()->xObject.first["Im0"].IsEmpty());
    for (const auto& action : std::vector<std::function<void()>>{
             [&] { token->Delete(); }, [&] { token->GetImage(); }, [&] { token->IsInside(PointUS(20, 20)); },
             [&] { token->SetImage(token->GetImage()); }, [&] { token->GetBoundingRectO(); }})
        EXPECT_EQ(CodeThrown(action), Code(ERR_OBJECT_NOT_FOUND));
}

// A placement lands exactly at the matrix whatever the transformation in
// force; XObjects are named (one entry per object), samples become inline
// images, a stencil mask with IM; the other renderers and pdfimages agree,
// and the rest of the page stays as it was.
TEST_F(ImageTokenTest, PlacesNewImagesAtTheMatrix)
{
    if (!Testing::HaveOutsideTools() || !COS::Testing::HaveTool("pdfimages"))
        GTEST_SKIP() << "needs mutool, qpdf, pdftoppm, gs and pdfimages";
    OpenImages("2 0 0 2 10 10 cm 0 0 1 rg 0 0 10 10 re f");
    const std::string before = Saved("before.pdf");
    const MatrixOC2US matrices[] = {MatrixOC2US(40, 0, 0, 30, 100, 20), MatrixOC2US(20, 0, 0, 20, 150, 150),
                                    MatrixOC2US(0, 30, -30, 0, 60, 120), MatrixOC2US(30, 0, 0, 30, 20, 150)};
    const ADP::Stream_XObject_ImagePtr im0 = Resources()->xObject.first["Im0"];
    std::vector<ImageToken::Ptr> placed;
    placed.push_back(boost::make_shared<ImageToken>(m_Core, m_Content, Placeholder(99),
                                                    boost::make_shared<Image>(m_Core, im0), matrices[0]));
    placed.push_back(boost::make_shared<ImageToken>(m_Core, m_Content, Placeholder(99),
                                                    boost::make_shared<Image>(m_Core, im0), matrices[1]));
    placed.push_back(boost::make_shared<ImageToken>(
        m_Core, m_Content, Placeholder(99), Samples(kRgb, Device(Family::DeviceRGB), false, true), matrices[2]));
    placed.push_back(boost::make_shared<ImageToken>(m_Core, m_Content, Placeholder(99),
                                                    Samples(kStencil, ADP::ColorSpacePtr(), true), matrices[3]));
    for (std::size_t i = 0; i < placed.size(); ++i)
        EXPECT_EQ(placed[i]->GetTransMtxF(), matrices[i]) << i;

    // One resource entry for the XObject placed twice.
    std::size_t namesOfIm0 = 0;
    for (const auto& entry : Resources()->xObject.first)
        namesOfIm0 += entry.second.IsSameObject(im0) ? 1 : 0;
    EXPECT_EQ(namesOfIm0, 1u);
    const auto& samples = static_cast<const ADP::Content::Operator_BI_ID_EI&>(**placed[2]->GetTokenFirstOpIt());
    EXPECT_FALSE(samples.m_Interpolate);
    EXPECT_FALSE(placed[2]->GetImage()->Interpolate());
    const auto& stencil = static_cast<const ADP::Content::Operator_BI_ID_EI&>(**placed[3]->GetTokenFirstOpIt());
    EXPECT_TRUE(stencil.m_ImageMask);
    EXPECT_TRUE(stencil.m_CS.IsEmpty());

    const std::string after = Saved("after.pdf");
    EXPECT_EQ(Testing::ValidityProblems(after, Path("v")), "");
    EXPECT_EQ(ImagesList(after), "image 2x2 rgb 3 8\n"
                                 "image 2x2 rgb 3 8\n"
                                 "image 2x2 rgb 3 8\n"
                                 "stencil 2x2 - 1 1\n");
    // The other renderers draw each image where its matrix says.
    const std::vector<std::string> trace = Testing::TraceEntries(after);
    ASSERT_EQ(trace.size(), 5u);
    EXPECT_EQ(Testing::TraceEntries(before)[0], trace[0]);
    for (std::size_t i : {0, 2, 3})
        EXPECT_EQ(TraceTransform(trace[i + 1]), PageTransform(matrices[i])) << trace[i + 1];
}

// A placement that fails leaves the content (and the resources) as they
// were before the caller's placeholder went in, except when the position
// holds no placeholder at all.
TEST_F(ImageTokenTest, FailedPlacementLeavesNothingBehind)
{
    OpenImages("q 0 0 0 0 0 0 cm 0 0 1 1 re f Q " + InlineRgb());
    const std::string ops = Ops();
    std::vector<std::string> names;
    Content::GetNamesList(Resources(), names);
    Core::Ptr other = OpenCore(m_Input);
    const ADP::Stream_XObject_ImagePtr im0 = Resources()->xObject.first["Im0"];
    ADP::ColorSpacePtr named = Resources()->colorSpace.values["CSa"];
    const Image::ConstPtr foreign =
        boost::make_shared<Image>(other, other->GetContent(other->m_Pages[0])->GetResources()->xObject.first["Im0"]);
    struct Case
    {
        const char* name;
        std::size_t at; // the placeholder goes before this operator
        Image::ConstPtr image;
        MatrixOC2US matrix;
        std::string code;
    } cases[] = {
        {"no image", 0, nullptr, MatrixOC2US(10, 0, 0, 10, 0, 0), Code(ERR_WRONG_PARAM)},
        {"other document", 0, foreign, MatrixOC2US(10, 0, 0, 10, 0, 0), Code(ERR_OBJ_NOT_SUPPORTED_OPERATION)},
        {"singular matrix", 0, boost::make_shared<Image>(m_Core, im0), MatrixOC2US(1, 2, 2, 4, 0, 0),
         Code(ERR_WRONG_PARAM)},
        {"matrix not finite", 0, boost::make_shared<Image>(m_Core, im0), MatrixOC2US(1, 0, 0, INFINITY, 0, 0),
         Code(ERR_WRONG_PARAM)},
        // Under a singular cm: the samples are in place and a resource is
        // due when the transformation fails.
        {"XObject under a singular cm", 4, boost::make_shared<Image>(m_Core, im0), MatrixOC2US(10, 0, 0, 10, 0, 0),
         Code(ERR_PDF_SYNTAX)},
        {"samples under a singular cm", 4, Samples(kGray, named), MatrixOC2US(10, 0, 0, 10, 0, 0),
         Code(ERR_PDF_SYNTAX)},
    };
    Resources()->colorSpace.values.erase("CSa");
    for (const Case& c : cases) {
        EXPECT_EQ(CodeThrown([&] { ImageToken token(m_Core, m_Content, Placeholder(c.at), c.image, c.matrix); }),
                  c.code)
            << c.name;
        EXPECT_EQ(Ops(), ops) << c.name;
        std::vector<std::string> now;
        Content::GetNamesList(Resources(), now);
        now.push_back("CSa");
        EXPECT_EQ(now.size(), names.size()) << c.name;
    }
    // Over an inline image there is no placeholder to take back.
    const Bastra::Errors errors = Bastra::ExpectErrors([&] {
        ImageToken token(m_Core, m_Content, ImageAt(0)->GetTokenFirstOpIt(), boost::make_shared<Image>(m_Core, im0),
                         MatrixOC2US(10, 0, 0, 10, 0, 0));
    });
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().code, Code(ERR_INCONSISTENCY));
    EXPECT_EQ(errors.back().data, std::list<std::wstring>{L"140"});
    EXPECT_EQ(Ops(), ops);
}

struct EditCase
{
    const char* name;
    std::function<void(ImageToken&, ImageTokenTest&)> edit;
    const char* images; // what pdfimages lists afterwards
};

// The isolation checks: after each kind of edit of the first image, the
// other renderers see every other drawing as before, no pixel outside the
// image's old and new places changes, and the file stays valid. The first
// image's placement cm lies before a q that encloses it and governs the
// second image too.
TEST_F(ImageTokenTest, EachEditChangesOnlyItsImage)
{
    if (!Testing::HaveOutsideTools() || !COS::Testing::HaveTool("pdfimages"))
        GTEST_SKIP() << "needs mutool, qpdf, pdftoppm, gs and pdfimages";
    const EditCase cases[] = {
        {"translate", [](ImageToken& t, ImageTokenTest&) { t.Translate(OffsetUS(30, 5)); },
         "image 2x2 rgb 3 8\nimage 2x2 gray 1 8\n"},
        {"samples in place of the XObject",
         [](ImageToken& t, ImageTokenTest& test) {
             t.SetImage(test.Samples(kGray, Device(Family::DeviceGray)));
         },
         "image 2x2 gray 1 8\nimage 2x2 gray 1 8\n"},
        {"stencil in place of the XObject",
         [](ImageToken& t, ImageTokenTest& test) { t.SetImage(test.Samples(kStencil, ADP::ColorSpacePtr(), true)); },
         "stencil 2x2 - 1 1\nimage 2x2 gray 1 8\n"},
    };
    int n = 0;
    for (const EditCase& c : cases) {
        OpenImages("q 40 0 0 40 10 10 cm q /Im0 Do Q 1 0 0 1 2 2 cm /Im1 Do Q");
        const std::string before = Saved("b" + std::to_string(n) + ".pdf");
        const ImageToken::Ptr token = ImageAt(0);
        const RectAltUS old = token->GetBoundingRectF();
        c.edit(*token, *this);
        const RectAltUS now = token->GetBoundingRectF();
        const std::string after = Saved("a" + std::to_string(n) + ".pdf");
        EXPECT_EQ(Testing::ValidityProblems(after, Path("v" + std::to_string(n))), "") << c.name;
        EXPECT_EQ(ImagesList(after), c.images) << c.name;
        const std::vector<std::string> traceBefore = Testing::TraceEntries(before);
        const std::vector<std::string> traceAfter = Testing::TraceEntries(after);
        EXPECT_EQ(Testing::OnlyEntryDiffers(traceBefore, traceAfter, 0), "") << c.name;
        const RectAltUS both(std::fmin(old.GetX0(), now.GetX0()), std::fmin(old.GetY0(), now.GetY0()),
                             std::fmax(old.GetX1(), now.GetX1()), std::fmax(old.GetY1(), now.GetY1()));
        EXPECT_EQ(Testing::PixelsDifferingOutside(Testing::Pixels(before, Path("pb" + std::to_string(n))),
                                                  Testing::Pixels(after, Path("pa" + std::to_string(n))), both, 2.0),
                  0)
            << c.name;
        ++n;
    }

    // Deleting takes the first image's drawing away and nothing else.
    OpenImages("q 40 0 0 40 10 10 cm q /Im0 Do Q 1 0 0 1 2 2 cm /Im1 Do Q");
    const std::string before = Saved("bd.pdf");
    ImageAt(0)->Delete();
    const std::string after = Saved("ad.pdf");
    EXPECT_EQ(Testing::ValidityProblems(after, Path("vd")), "");
    EXPECT_EQ(ImagesList(after), "image 2x2 gray 1 8\n");
    std::vector<std::string> expected = Testing::TraceEntries(before);
    ASSERT_EQ(expected.size(), 2u);
    expected.erase(expected.begin());
    EXPECT_EQ(Testing::TraceEntries(after), expected);
}

// Non-finite or huge arguments end at once and change nothing; an edit that
// fails puts the transformation back as it was.
TEST_F(ImageTokenTest, BadTransformationsChangeNothing)
{
    OpenImages("q 40 0 0 40 10 10 cm /Im0 Do Q /Im1 Do");
    const ImageToken::Ptr token = ImageAt(0);
    const std::string ops = Ops();
    const MatrixOC2US matrix = token->GetTransMtxF();
    const PointUS p(20, 20);
    const std::vector<std::function<void()>> refused = {
        [&] { token->Rotate(p, AngleDegs(INFINITY)); }, [&] { token->Rotate(p, AngleDegs(NAN)); },
        [&] { token->Scale(p, 0, 1); }, [&] { token->Scale(p, NAN, 1); },
        [&] { token->SetTransMtxF(MatrixOC2US(1, 0, 0, 1, 0, NAN)); }};
    for (const auto& edit : refused) {
        EXPECT_EQ(CodeThrown(edit), Code(ERR_WRONG_PARAM));
        EXPECT_EQ(token->GetTransMtxF(), matrix);
        EXPECT_EQ(Ops(), ops);
    }
    token->Rotate(p, AngleDegs(1e300));
    EXPECT_GE(token->GetRotate().GetValue(), 0.0);
    EXPECT_LT(token->GetRotate().GetValue(), 360.0);
}

// The page of 200 by 200 points at 72 dpi, RGB, top row first.
std::vector<std::uint8_t> RenderAlone(const ImageToken& token,
                                      const std::vector<boost::shared_ptr<ContentEditor>>& editors = {})
{
    std::vector<std::uint8_t> buffer(200 * 200 * 3);
    const RectAltUS page(0, 0, 200, 200);
    token.Render(buffer.data(), 200, 200, ColorSpace::SRGB, {}, false, 0, page, page, Bastra::RightAnglesDegs(),
                 editors);
    return buffer;
}

// The colour at the user-space point, from a top-first RGB raster.
std::vector<int> At(const std::uint8_t* pixels, double x, double y)
{
    const std::size_t at = 3 * (static_cast<std::size_t>(200 - y) * 200 + static_cast<std::size_t>(x));
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

bool Near(const std::vector<int>& a, const std::vector<int>& b)
{
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 8)
            return false;
    return true;
}

// One image drawn alone: at the middle of each of its samples it shows what
// pdftoppm shows of a page that holds only that image at its place, and
// nothing else of the page is drawn, nor cuts it: it is drawn from the
// initial state, so a clip before it is not in force and a stencil mask
// paints in the initial black. The token's own resources win over an
// editor's.
TEST_F(ImageTokenTest, RendersTheImageAloneAsTheOtherRendererDoes)
{
    if (!COS::Testing::HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs pdftoppm";
    const std::string stencil = "BI /W 2 /H 2 /IM true ID " + kStencil + " EI";
    OpenImages("q 1 0 0 rg 0 0 60 60 re f Q q 0 0 60 200 re W n 100 0 0 100 50 50 cm /Im0 Do Q "
               "0 1 0 rg 20 150 40 40 re f q 40 0 0 40 20 150 cm " + stencil + " Q");
    const std::string rgbOnly = Path("rgb.pdf"), stencilOnly = Path("stencil.pdf");
    COS::Testing::WriteBytes(rgbOnly, Testing::OnePagePdf("q 100 0 0 100 50 50 cm /Im0 Do Q", kResources, Objects()));
    COS::Testing::WriteBytes(stencilOnly,
                             Testing::OnePagePdf("q 40 0 0 40 20 150 cm " + stencil + " Q", kResources, Objects()));
    const std::string header = "P6\n200 200\n255\n";
    const std::string rgbPixels = Testing::Pixels(rgbOnly, Path("r"));
    const std::string stencilPixels = Testing::Pixels(stencilOnly, Path("s"));
    ASSERT_EQ(rgbPixels.size(), header.size() + 200 * 200 * 3);
    ASSERT_EQ(stencilPixels.size(), rgbPixels.size());
    const auto* theirs = reinterpret_cast<const std::uint8_t*>(rgbPixels.data() + header.size());
    const auto* theirStencil = reinterpret_cast<const std::uint8_t*>(stencilPixels.data() + header.size());

    const Content::Ptr form = m_Core->GetContent(Resources()->xObject.third["Fm1"]);
    const std::vector<boost::shared_ptr<ContentEditor>> withEditor = {
        boost::make_shared<ContentEditor>(m_Core, form)};
    for (const auto& editors : {std::vector<boost::shared_ptr<ContentEditor>>(), withEditor}) {
        const std::vector<std::uint8_t> ours = RenderAlone(*ImageAt(0), editors);
        const double cells[][2] = {{75, 125}, {125, 125}, {75, 75}, {125, 75}};
        for (const auto& cell : cells)
            EXPECT_TRUE(Near(At(ours.data(), cell[0], cell[1]), At(theirs, cell[0], cell[1])))
                << cell[0] << " " << cell[1];
        EXPECT_EQ(At(ours.data(), 30, 30), (std::vector<int>{255, 255, 255}));
        EXPECT_EQ(At(ours.data(), 10, 190), (std::vector<int>{255, 255, 255}));
    }

    const std::vector<std::uint8_t> ours = RenderAlone(*ImageAt(1));
    EXPECT_TRUE(Near(At(ours.data(), 30, 180), At(theirStencil, 30, 180)));
    EXPECT_TRUE(Near(At(ours.data(), 30, 180), {0, 0, 0}));
    EXPECT_EQ(At(ours.data(), 50, 180), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(At(ours.data(), 100, 100), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(CodeThrown([&] { RenderAlone(*ImageAt(0), {nullptr}); }), Code(ERR_WRONG_PARAM));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
