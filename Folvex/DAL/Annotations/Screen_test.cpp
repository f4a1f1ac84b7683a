/*
 * Runs screen annotations through reading, creation, change and saving on PDFs built in memory.
 * The first test feeds hand-written appearance streams and /C values to the line colour and checks
 * the converted result by colour space. The others follow the title and action through changes,
 * with the modification date as the witness of whether a call wrote anything. Saved files are read
 * back with qpdf, so their keys are checked apart from the library's own getters.
 */
#include "Folvex/DAL/Annotations/Screen.h"

#include <cmath>

#include "Folvex/DAL/Actions/HideAction.h"
#include "Folvex/DAL/Actions/NamedAction.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

class ScreenTest : public Testing::AnnotationsTest
{
protected:
    static Screen::Ptr ScreenOf(const Core::Ptr& core, COS::ObjNo number)
    {
        return AnnotOf<Screen>(core, number);
    }
};

// The border colour: the first stroking colour of a one-form normal
// appearance, else /C; either converted into the space asked for.
TEST_F(ScreenTest, LineColourInTheSpaceAskedFor)
{
    // The first form strokes in blue; the second has a fill colour and then two stroking colours,
    // of which the earlier, 0.5 G, must win; the third only fills and so has no line colour.
    const char* forms[] = {"0 0 1 RG 0 0 10 10 re S", "1 0 0 rg 0.5 G 1 0 0 RG 0 0 10 10 re B",
                           "1 0 0 rg 0 0 1 1 re f"};
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R");
    for (COS::ObjNo i = 0; i < 3; ++i) {
        // Screen 4 + i gets form 10 + i: screen 5 shows object 11, the second content. The green
        // /C must not turn up in the results, so a wrong fallback would be noticed.
        pdf.Add(4 + i, "<< /Type /Annot /Subtype /Screen /Rect [0 0 10 10] /C [0 1 0] /AP << /N " +
                           std::to_string(10 + i) + " 0 R >> >>");
    }
    pdf.Add(7, "<< /Type /Annot /Subtype /Screen /Rect [0 0 10 10] /C [1 1 1] >>");
    pdf.Add(8, "<< /Type /Annot /Subtype /Screen /Rect [0 0 10 10] >>");
    pdf.Add(9, "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>");
    for (COS::ObjNo i = 0; i < 3; ++i) {
        const std::string content = forms[i];
        // /Length counts the content alone, without the line breaks around it.
        pdf.Add(10 + i, "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length " +
                            std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    }
    const Core::Ptr core = CoreOf(pdf);
    const auto near = [](const std::vector<double>& got, const std::vector<double>& expected) {
        // The sizes are compared first, as the loop indexes both vectors with the same i. The
        // tolerance of 0.02 leaves room for rounding in the conversion.
        if (got.size() != expected.size())
            return false;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (std::fabs(got[i] - expected[i]) > 0.02)
                return false;
        return true;
    };
    EXPECT_TRUE(near(ScreenOf(core, 4)->GetLineColor(ColorSpace::SRGB), {0, 0, 1}));
    EXPECT_EQ(ScreenOf(core, 4)->GetLineColor(ColorSpace::Gray22).size(), 1u);
    EXPECT_EQ(ScreenOf(core, 4)->GetLineColor(ColorSpace::CMYK).size(), 4u);
    EXPECT_TRUE(near(ScreenOf(core, 5)->GetLineColor(ColorSpace::SRGB), {0.5, 0.5, 0.5}));
    EXPECT_EQ(FailureCode([&] { ScreenOf(core, 6)->GetLineColor(ColorSpace::SRGB); }), CodeOf(ERR_WRONG_PARAM));
    // /C is converted too: white in every space.
    EXPECT_TRUE(near(ScreenOf(core, 7)->GetLineColor(ColorSpace::SRGB), {1, 1, 1}));
    EXPECT_TRUE(near(ScreenOf(core, 7)->GetLineColor(ColorSpace::Gray18), {1}));
    const std::vector<double> cmyk = ScreenOf(core, 7)->GetLineColor(ColorSpace::CMYK);
    ASSERT_EQ(cmyk.size(), 4u);
    // White is next to no ink; the sum is held under 0.1, not to exact zeros, so small traces of
    // the conversion pass.
    EXPECT_LT(cmyk[0] + cmyk[1] + cmyk[2] + cmyk[3], 0.1);
    // With neither /AP nor /C there is no colour to convert, so the result is empty and not four
    // zeros.
    EXPECT_TRUE(ScreenOf(core, 8)->GetLineColor(ColorSpace::CMYK).empty());
    EXPECT_EQ(FailureCode([&] { Screen(Handle<ADP::Dictionary_Annotation>(core, 9), PageOf(core), core); }),
              CodeOf(ERR_WRONG_PARAM));
}

// A new screen with a title and an action, recoloured and saved: qpdf finds
// it clean with its keys; an empty title is written, removing no action
// when there is none leaves /M alone.
TEST_F(ScreenTest, CreatedTitledWithActionAndSaved)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const ADP::Dictionary_AnnotationPtr dict = ListedFresh(core);
    Screen screen(core, dict, PageOf(core), RectAltUS(10, 10, 110, 60), L"film");
    EXPECT_EQ(screen.GetTitle(), L"");
    EXPECT_FALSE(screen.GetAction());
    Date before, after;
    std::wstring text;
    screen.GetModificationDate(before, text);
    screen.SetAction(Action::Ptr());
    screen.GetModificationDate(after, text);
    EXPECT_TRUE(before == after);

    screen.SetTitle(L"Intro \u00e9");
    EXPECT_EQ(screen.GetTitle(), L"Intro \u00e9");
    screen.SetAction(Action::Ptr(new NamedAction(core, "NextPage")));
    EXPECT_TRUE(screen.GetAction());
    screen.SetColor(Annotation::ColorRGB(255, 0, 0));
    const auto objects = COS::Testing::QpdfObjects(SaveCopy(core, "screen.pdf"));
    const COS::Testing::Json& saved = objects.at(COS::ObjID(dict.GetObjID().number, 0));
    EXPECT_EQ(saved.Get("/Subtype")->text, "/Screen");
    EXPECT_EQ(saved.Get("/A")->Get("/N")->text, "/NextPage");
    EXPECT_EQ(saved.Get("/C")->items.size(), 3u);
    EXPECT_EQ(saved.Get("/CA"), nullptr);
    EXPECT_NE(saved.Get("/T"), nullptr);

    screen.SetTitle(L"");
    screen.SetAction(Action::Ptr());
    const auto cleared = COS::Testing::QpdfObjects(SaveCopy(core, "cleared.pdf"));
    const COS::Testing::Json& emptied = cleared.at(COS::ObjID(dict.GetObjID().number, 0));
    // ASSERT stops the test here, since the next line dereferences the pointer.
    ASSERT_NE(emptied.Get("/T"), nullptr);
    EXPECT_EQ(emptied.Get("/T")->text, "u:");
    EXPECT_EQ(emptied.Get("/A"), nullptr);
}

// An empty title on a screen without one changes nothing; an action is
// stamped before it is built, so a refused one leaves /A and a new date.
TEST_F(ScreenTest, EmptyTitleAndRefusedAction)
{
    PdfBuilder pdf;
    // The square is written straight into /Annots, so it has no object number of its own.
    AddPage(pdf, "4 0 R << /Type /Annot /Subtype /Square /Rect [0 0 5 5] >>");
    // The fixed old /M makes a stamp visible: a date of the present could equal the one read
    // before.
    pdf.Add(4, "<< /Type /Annot /Subtype /Screen /Rect [0 0 50 50] /M (D:20200101000000Z) >>");
    const Core::Ptr core = CoreOf(pdf);
    const Screen::Ptr screen = ScreenOf(core, 4);
    Date before, after;
    std::wstring text;
    screen->GetModificationDate(before, text);
    screen->SetTitle(L"");
    screen->GetModificationDate(after, text);
    EXPECT_TRUE(before == after);
    // Absence is checked in the dictionary, since GetTitle answers an empty string both for a
    // missing and for an empty /T.
    EXPECT_TRUE(Handle<ADP::Dictionary_Annotation>(core, 4)->screenT.IsEmpty());

    const auto annots = PageOf(core)->annotations;
    // Index 1 is the inline square; index 0 is the screen.
    const Annotation::Ptr direct = Annotation::Create(core, PageOf(core), (*annots)[1].second);
    const Action::Ptr hide(new HideAction(core, {direct}, {}, {}, true));
    // The hide action itself can be constructed; the refusal comes when SetAction asks it for its
    // PDF object, after the stamp.
    EXPECT_EQ(FailureCode([&] { screen->SetAction(hide); }), CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_FALSE(screen->GetAction());
    screen->GetModificationDate(after, text);
    EXPECT_FALSE(before == after);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
