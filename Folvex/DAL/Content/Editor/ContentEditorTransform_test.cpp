// Transforming and rendering the whole content of a page through its
// editor; page resizing of a Ghostscript-made page checked against the
// other renderer's view of the original at the scaled resolution.
#include <cmath>
#include <cstdlib>
#include <iterator>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Content/Tokens/TokenTesting.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeThrown;

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

class ContentTransformTest : public Testing::TokenTest
{
protected:
    void OpenEditor(const std::string& content, const std::string& resources = std::string(),
                    const std::vector<std::string>& extra = {})
    {
        m_Editor.reset();
        Open(content, resources, extra);
        m_Editor = boost::make_shared<ContentEditor>(m_Core, m_Content);
    }

    // Every painting operator's cache as it stands, then as the content
    // computes it afresh: they must agree.
    void ExpectCachesAsComputed()
    {
        Content::Operators& ops = m_Content->GetOperators();
        for (Content::OpIt it = ops.begin(); it != ops.end(); ++it) {
            auto* drawing = dynamic_cast<ADP::Content::DrawingOperator*>(*it);
            if (drawing == nullptr)
                continue;
            const auto held = drawing->m_CTMCache.GetComposed();
            m_Content->CalcCTMCache(it);
            const auto computed = drawing->m_CTMCache.GetComposed();
            const double got[] = {held.GetA(), held.GetB(), held.GetC(), held.GetD(), held.GetE(), held.GetF()};
            const double want[] = {computed.GetA(), computed.GetB(), computed.GetC(),
                                   computed.GetD(), computed.GetE(), computed.GetF()};
            for (int i = 0; i < 6; ++i)
                EXPECT_NEAR(got[i], want[i], 1e-9) << Ops();
        }
    }

    ContentEditor::Ptr m_Editor;
};

TEST_F(ContentTransformTest, TransformPutsOneLeadingCm)
{
    const struct
    {
        const char* content;
        MatrixUS2US m;
        const char* expected;
    } rows[] = {
        {"q 0 0 10 10 re f Q", MatrixUS2US(2, 0, 0, 2, 0, 0), "2 0 0 2 0 0 cm q 0 0 10 10 re f Q"},
        {"1 0 0 1 5 5 cm 0 0 10 10 re f", MatrixUS2US(2, 0, 0, 3, 1, 1), "2 0 0 3 11 16 cm 0 0 10 10 re f"},
        {"q 2 0 0 2 0 0 cm /Im0 Do Q 0 0 m 5 5 l S", MatrixUS2US(0, 1, -1, 0, 100, 0),
         "0 1 -1 0 100 0 cm q 2 0 0 2 0 0 cm /Im0 Do Q 0 0 m 5 5 l S"},
        // The identity, and an empty content, change nothing.
        {"0 0 10 10 re f", MatrixUS2US(), "0 0 10 10 re f"},
        {"", MatrixUS2US(2, 0, 0, 2, 0, 0), ""},
    };
    for (const auto& row : rows) {
        OpenEditor(row.content, "/XObject << /Im0 5 0 R >>",
                   {"<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                    "/BitsPerComponent 8 /Length 1 >>\nstream\n\x80\nendstream"});
        m_Editor->Transform(row.m);
        EXPECT_EQ(Ops(), row.expected);
        EXPECT_EQ(m_Content->IsModified(), std::string(row.expected) != row.content) << row.content;
        ExpectCachesAsComputed();
    }

    // Two transforms leave one cm holding their product; one undo step
    // takes both back, caches included.
    OpenEditor("q 1 0 0 rg 0 0 10 10 re f Q");
    m_Content->TakeSnapshot();
    m_Editor->Transform(MatrixUS2US(2, 0, 0, 2, 0, 0));
    m_Editor->Transform(MatrixUS2US(1, 0, 0, 1, 10, 20));
    EXPECT_EQ(Ops(), "2 0 0 2 10 20 cm q 1 0 0 rg 0 0 10 10 re f Q");
    ExpectCachesAsComputed();
    m_Content->Undo(false);
    EXPECT_EQ(Ops(), "q 1 0 0 rg 0 0 10 10 re f Q");
    ExpectCachesAsComputed();
}

// Refused matrices change nothing: a singular one, one that is not finite,
// and one whose product with the content's own matrices would overflow,
// which would otherwise write an infinite number into the content.
TEST_F(ContentTransformTest, RefusedTransformsChangeNothing)
{
    // 1e30, as content streams write numbers.
    const std::string kHuge = "1000000000000000000000000000000";
    const MatrixUS2US refused[] = {
        MatrixUS2US(0, 0, 0, 2, 0, 0),     MatrixUS2US(1, 2, 2, 4, 0, 0),
        MatrixUS2US(NAN, 0, 0, 1, 0, 0),   MatrixUS2US(1, 0, 0, 1, INFINITY, 0),
        MatrixUS2US(1e300, 0, 0, 1, 0, 0),
    };
    for (const MatrixUS2US& m : refused) {
        OpenEditor(kHuge + " 0 0 1 0 0 cm 0 0 1 1 re f");
        const std::string before = Ops();
        EXPECT_EQ(CodeThrown([&] { m_Editor->Transform(m); }), Code(ERR_WRONG_PARAM)) << m.GetA();
        EXPECT_EQ(Ops(), before);
        EXPECT_FALSE(m_Content->IsModified());
    }
    // The overflow also where no cm leads: in a painting operator's cache.
    OpenEditor("q " + kHuge + " 0 0 1 0 0 cm 0 0 1 1 re f Q");
    EXPECT_EQ(CodeThrown([&] { m_Editor->Transform(MatrixUS2US(1e300, 0, 0, 1, 0, 0)); }), Code(ERR_WRONG_PARAM));
    EXPECT_FALSE(m_Content->IsModified());

    // A page whose one stream could not be decoded reads as empty, but it
    // is not: the stream would stay as it is, untransformed.
    ADP::Dictionary_PagePtr page(new ADP::Dictionary_Page());
    page->contentsStream = ADP::StreamPtr(new ADP::Stream());
    page->contentsStream->data = "xxxx";
    COS::ObjectPtr filter = boost::make_shared<COS::Object>();
    filter->MakeName("FlateDecode");
    page->contentsStream->keptEntries.Set("Filter", filter);
    COS::Testing::WarningCollector warnings;
    ContentEditor damaged(m_Core, boost::make_shared<Content>(m_Core->m_Document, page, 0));
    EXPECT_EQ(CodeThrown([&] { damaged.Transform(MatrixUS2US(2, 0, 0, 2, 0, 0)); }), Code(ERR_PDF_OBJECT_DAMAGED));
    EXPECT_EQ(page->contentsStream->data, "xxxx");
}

// A Ghostscript page resized to half: the saved file is clean, and its
// pixels at 72 dpi are those of the original at 36 dpi.
TEST_F(ContentTransformTest, ResizedGhostscriptPageLooksLikeTheOriginalAtTheScaledResolution)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "needs mutool, qpdf, pdftoppm and gs";
    const std::string ps = Path("page.ps"), original = Path("page.pdf");
    COS::Testing::WriteBytes(ps, "%!PS\n<< /PageSize [400 300] >> setpagedevice\n"
                                 "newpath 40 40 moveto 360 60 lineto 200 260 lineto closepath "
                                 "1 0 0 setrgbcolor fill\n"
                                 "0 0 1 setrgbcolor 8 setlinewidth 30 250 moveto 370 200 lineto stroke\n"
                                 "showpage\n");
    ASSERT_TRUE(COS::Testing::RunCommand("gs -q -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -o '" + original + "' '" + ps +
                                         "' 2>/dev/null"));
    m_Core = OpenCore(original, 5);
    m_Content = m_Core->GetContent(m_Core->m_Pages[0]);
    ContentEditor editor(m_Core, m_Content);
    editor.Transform(MatrixUS2US(0.5, 0, 0, 0.5, 0, 0));
    Page(m_Core, m_Core->m_Pages[0]).SetMediaBox(RectAltUS(0, 0, 200, 150));
    const std::string saved = Saved("resized.pdf");
    EXPECT_EQ(Testing::ValidityProblems(saved, Path("v")), "");

    ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 72 '" + saved + "' '" + Path("ours") + "' 2>/dev/null"));
    ASSERT_TRUE(COS::Testing::RunCommand("pdftoppm -r 36 '" + original + "' '" + Path("theirs") + "' 2>/dev/null"));
    const auto ours = Rendering::Testing::ReadPNM(Path("ours-1.ppm"));
    const auto theirs = Rendering::Testing::ReadPNM(Path("theirs-1.ppm"));
    ASSERT_EQ(ours.width, 200u);
    ASSERT_EQ(ours.height, 150u);
    ASSERT_EQ(theirs.width, ours.width);
    ASSERT_EQ(theirs.height, ours.height);
    std::size_t far = 0;
    for (std::size_t i = 0; i < ours.pixels.size(); ++i)
        if (std::abs(int(ours.pixels[i]) - int(theirs.pixels[i])) > 48)
            ++far;
    // Edge pixels may round the other way; nothing more.
    EXPECT_LT(far, ours.pixels.size() / 200);
}

// The content drawn through the editor with the caller's renderer, options
// and monitor; a vector token drawn alone finds names in the resources of
// the editors it is given.
TEST_F(ContentTransformTest, RendersTheContentAndMergesEditorsResources)
{
    // The form's CS0 gives red, the page's green: the token's own
    // resources win over the editors'.
    const std::string form = "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /ColorSpace << /CS0 "
                             "[/Indexed /DeviceRGB 1 <00ff00ff0000>] >> >> /Length 0 >>\nstream\n\nendstream";
    OpenEditor("/CS0 cs 1 sc 0 0 100 100 re f",
               "/XObject << /Fm0 5 0 R >> /ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <ff000000ff00>] >>", {form});
    const RectAltUS page(0, 0, 200, 200);
    auto pixel = [](const std::vector<std::uint8_t>& buffer, int x, int y) {
        const std::size_t at = 3 * (static_cast<std::size_t>(200 - y) * 200 + static_cast<std::size_t>(x));
        return std::vector<int>{buffer[at], buffer[at + 1], buffer[at + 2]};
    };
    const std::vector<int> white = {255, 255, 255}, green = {0, 255, 0};
    ContentEditor::Ptr formEditor =
        boost::make_shared<ContentEditor>(m_Core, m_Core->GetContent(m_Content->GetResources()->xObject.third["Fm0"]));
    VectorToken::Ptr token = m_Editor->GetVectorTokens()[0];
    std::vector<std::uint8_t> alone(200 * 200 * 3);
    token->Render(alone.data(), 200, 200, ColorSpace::SRGB, {}, false, 0, page, page, Bastra::RightAnglesDegs(),
                  {formEditor});
    EXPECT_EQ(pixel(alone, 50, 50), green);
    EXPECT_EQ(pixel(alone, 150, 150), white);

    EXPECT_EQ(CodeThrown([&] {
                  token->Render(alone.data(), 200, 200, ColorSpace::SRGB, {}, false, 0, page, page,
                                Bastra::RightAnglesDegs(), {nullptr});
              }),
              Code(ERR_WRONG_PARAM));

    // Without CS0 of its own the token's colour cannot be read, whatever
    // the editors hold: it is not drawn.
    OpenEditor("/CS0 cs 1 sc 0 0 100 100 re f", "/XObject << /Fm0 5 0 R >>", {form});
    formEditor =
        boost::make_shared<ContentEditor>(m_Core, m_Core->GetContent(m_Content->GetResources()->xObject.third["Fm0"]));
    token = m_Editor->GetVectorTokens()[0];
    EXPECT_EQ(CodeThrown([&] {
                  token->Render(alone.data(), 200, 200, ColorSpace::SRGB, {}, false, 0, page, page,
                                Bastra::RightAnglesDegs(), {formEditor});
              }),
              Code(ERR_PDF_STREAM_CORRUPTED));


    // The whole content through the editor, transformed; a monitor that
    // lets nothing paint leaves the page white.
    OpenEditor("0 1 0 rg 0 0 100 100 re f");
    m_Editor->Transform(MatrixUS2US(0.5, 0, 0, 0.5, 100, 100));
    struct Nothing : Rendering::Renderer::Monitor
    {
        bool BeforeOperatorProcessing(const ADP::Content::Operator&) override { return false; }
        void EnteringXObjectForm(const std::string&) override {}
        void ExitingXObjectForm(const std::string&) override {}
    } nothing;
    for (Rendering::Renderer::Monitor* monitor : {static_cast<Rendering::Renderer::Monitor*>(nullptr),
                                                  static_cast<Rendering::Renderer::Monitor*>(&nothing)}) {
        std::vector<std::uint8_t> whole(200 * 200 * 3);
        Rendering::Renderer renderer(whole.data(), 200, 200, ColorSpace::SRGB, {}, false, 0, page);
        m_Editor->Render(renderer, page, Bastra::RightAnglesDegs(), Rendering::Renderer::NoAdjustment,
                         Rendering::Renderer::Options(), monitor, nullptr);
        EXPECT_EQ(pixel(whole, 125, 125), monitor ? white : green);
        EXPECT_EQ(pixel(whole, 50, 50), white);
    }
    EXPECT_EQ(Ops(), "0.5 0 0 0.5 100 100 cm 0 1 0 rg 0 0 100 100 re f");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
