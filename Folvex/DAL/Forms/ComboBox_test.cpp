// Combo boxes over hand-made files and new ones: values read along the
// parent chain, selections, defaults and options written as other
// viewers read them, resets, appearance streams and their patches, and
// our drawing beside pdftoppm's and mutool's.
#include "Folvex/DAL/Forms/ComboBox.h"

#include <gtest/gtest.h>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/FieldTesting.h"
#include "Folvex/DAL/Forms/ListBox.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using Testing::FailureCode;
typedef ComboBox::Selection Selection;
typedef FormField::ChoiceOption Option;

const char* const Widget = "/Type /Annot /Subtype /Widget /Rect [20 20 120 40] /P 3 0 R";

class ComboBoxTest : public Testing::FieldTest
{
protected:
    boost::shared_ptr<ComboBox> Wrap(const Core::Ptr& core, COS::ObjNo number = 4)
    {
        return WrapAs<ComboBox>(core, number);
    }
    Core::Ptr One(const std::string& entries, const std::vector<std::pair<COS::ObjNo, std::string>>& more = {},
                  const std::string& catalog = std::string())
    {
        return OneWidget(std::string(Widget) + " /FT /Ch /T (c)", entries, more, catalog);
    }
    static std::string Describe(const Selection& s)
    {
        return std::to_string(static_cast<int>(s.type)) + ":" +
               (s.index == ComboBox::NoIndex ? std::string("-") : std::to_string(s.index)) + ":" +
               std::string(s.text.begin(), s.text.end());
    }
};

TEST_F(ComboBoxTest, NewComboBoxIsSavedAsOtherViewersReadIt)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    const Core::Ptr core = Blank();
    EXPECT_EQ(FailureCode([&] { ComboBox(core, PageOf(core), u"a.b", RectAltUS(20, 20, 120, 40)); }),
              "Folvex::ERR_WRONG_PARAM");
    ComboBox combo(core, PageOf(core), u"ab", RectAltUS(20, 20, 120, 40));
    EXPECT_EQ(Describe(combo.GetSelection()), "0:-:");
    EXPECT_TRUE(combo.GetFlag(ComboBox::CommitOnSelChange));
    EXPECT_FALSE(combo.GetFlag(ComboBox::Edit));
    EXPECT_FALSE(combo.GetFlag(static_cast<ComboBox::Flag>(7)));
    combo.SetOptions({Option{L"a", L"", false}, Option{L"b", L"Bee", true}, Option{L"c", L"", false}});
    combo.SetSelection(Selection{Selection::Option, 1, L""});
    combo.SetDefaultSelection(2);
    // The default changed while a value is held: the value went.
    EXPECT_EQ(Describe(combo.GetSelection()), "1:2:");
    combo.SetSelection(Selection{Selection::Option, 1, L""});
    combo.SetFontColor(FormField::Color{0.8, 0.1, 0.1});
    combo.SetBGColor(ColorRGBT::RGB(1, 1, 0.8));
    const std::string path = Saved(core, "combo.pdf");
    ExpectReadByPeers(path,
                      {"\"fullname\": \"ab\"", "\"fieldtype\": \"/Ch\"", "\"fieldflags\": 67239936",
                       "\"value\": \"u:b\"", "\"defaultvalue\": \"u:c\"", "\"ischoice\": true"},
                      "Helvetica");
    // Every option is a pair, the export value twice where it has no text
    // of its own.
    const std::string object = CommandOutput("qpdf --show-object=8 '" + path + "' 2>&1");
    EXPECT_NE(object.find("/Opt [ [ (a) (a) ] [ (b) (Bee) ] [ (c) (c) ] ]"), std::string::npos) << object;
    const Core::Ptr reopened = OpenCore(path);
    const FieldPtr field = OnlyField(reopened);
    const ComboBox again(reopened, reopened->m_Pages[0], field, field);
    EXPECT_EQ(Describe(again.GetSelection()), "1:1:");
    EXPECT_EQ(again.GetDefaultSelection(), 2u);
    // The stream shows "Bee": other viewers draw what we draw.
    EXPECT_NE(again.GetAppStmADP(FormField::AppearanceNormal)->data.find("(Bee)"), std::string::npos);
    ExpectParity(path, again, "combo");
}

TEST_F(ComboBoxTest, SelectionIsReadFromTheNearestValue)
{
    const std::string abc = "/Opt [(a) (b) (c)]";
    struct Case
    {
        const char* what;
        std::string entries;
        std::vector<std::pair<COS::ObjNo, std::string>> more;
        std::string selection;
        std::string code;
    };
    const std::vector<Case> cases{
        {"text value", abc + " /V (b)", {}, "1:1:", ""},
        {"typed in, no edit", abc + " /V (x)", {}, "0:-:", ""},
        {"typed in, edit", abc + " /V (x) /Ff 262144", {}, "2:-:x", ""},
        {"one-element array", abc + " /V [(b)]", {}, "1:1:", ""},
        {"longer array", abc + " /V [(a) (b)]", {}, "0:-:", ""},
        {"sorted view", "/Opt [(c) (a) (b)] /Ff 524288 /V (c)", {}, "1:2:", ""},
        {"default only", abc + " /DV (c)", {}, "1:2:", ""},
        // Without /DV the empty text is the default's value: an option
        // whose export value is empty is the default.
        {"no DV, empty option", "/Opt [() (a)]", {}, "1:0:", ""},
        {"no DV, no empty option", abc, {}, "0:-:", ""},
        {"DV naming no option", "/Opt [() (a)] /DV (z)", {}, "0:-:", ""},
        // The field's own text beats the array its parent holds.
        {"nearest wins", abc + " /V (b) /Parent 5 0 R", {{5, "<< /Kids [4 0 R] /V [(a)] /T (p) >>"}}, "1:1:", ""},
        {"inherited", abc + " /Parent 5 0 R", {{5, "<< /Kids [4 0 R] /V [(c)] /T (p) >>"}}, "1:2:", ""},
        {"parent cycle", abc + " /Parent 5 0 R", {{5, "<< /Kids [4 0 R] /Parent 6 0 R >>"}, {6, "<< /Parent 5 0 R >>"}},
         "", "Folvex::ERR_PDF_STRUCTURE"},
    };
    for (const Case& test : cases) {
        const auto combo = Wrap(One(test.entries, test.more));
        std::string got;
        EXPECT_EQ(FailureCode([&] { got = Describe(combo->GetSelection()); }), test.code) << test.what;
        EXPECT_EQ(got, test.selection) << test.what;
    }
    EXPECT_TRUE(Wrap(One(abc + " /DV (c)"))->HasValue());
    EXPECT_FALSE(Wrap(One(abc + " /V [(a) (b)]"))->HasValue());
    EXPECT_EQ(Wrap(One(abc + " /DV [(a) (b)]"))->GetDefaultSelection(), ComboBox::NoIndex);
}

TEST_F(ComboBoxTest, SettingValuesChecksFirstAndWritesTheField)
{
    const std::string abc = "/Opt [(a) (b) (c)]";
    {
        const auto combo = Wrap(One(abc + " /Ff 1"));
        EXPECT_EQ(FailureCode([&] { combo->SetSelection(Selection()); }), "Folvex::ERR_OBJ_NOT_SUPPORTED_OPERATION");
    }
    const Core::Ptr core = One(abc + " /V [(a)] /I [0] /Ff 524288");
    const auto combo = Wrap(core);
    EXPECT_EQ(FailureCode([&] { combo->SetSelection(Selection{Selection::Edited, ComboBox::NoIndex, L"x"}); }),
              "Folvex::ERR_OBJ_NOT_SUPPORTED_OPERATION");
    EXPECT_EQ(FailureCode([&] { combo->SetSelection(Selection{Selection::Option, 3, L""}); }),
              "Folvex::ERR_WRONG_PARAM");
    EXPECT_EQ(FailureCode([&] { combo->SetSelection(Selection{static_cast<Selection::Type>(5), 0, L""}); }),
              "Folvex::ERR_WRONG_PARAM");
    // Nothing was written by the refused calls.
    const auto field = Field(core, 4);
    EXPECT_FALSE(field->valueTexts.IsEmpty());
    EXPECT_FALSE(field->selectedIndices.IsEmpty());
    EXPECT_TRUE(field->appearance.IsEmpty());

    combo->SetSelection(Selection{Selection::Option, 2, L""});
    EXPECT_TRUE(field->valueTexts.IsEmpty());
    EXPECT_TRUE(field->selectedIndices.IsEmpty());
    EXPECT_EQ(field->valueText->value, u"c");
    const auto stream = combo->GetAppStmADP(FormField::AppearanceNormal);
    ASSERT_FALSE(stream.IsEmpty());
    EXPECT_NE(stream->data.find("(c) "), std::string::npos) << stream->data;
    // The same selection again writes nothing.
    stream->data = "marker";
    combo->SetSelection(Selection{Selection::Option, 2, L""});
    EXPECT_EQ(stream->data, "marker");

    // The same options, stored as pairs or not, keep the value; others
    // reset it.
    combo->SetOptions({Option{L"a", L"a", true}, Option{L"b", L"", false}, Option{L"c", L"", false}});
    EXPECT_EQ(Describe(combo->GetSelection()), "1:2:");
    combo->SetOptions({Option{L"a", L"", false}, Option{L"d", L"", false}});
    EXPECT_EQ(Describe(combo->GetSelection()), "0:-:");
    EXPECT_TRUE(field->valueText.IsEmpty());

    // Editing switched off drops a typed-in value, keeps an option.
    combo->SetFlag(ComboBox::Edit, true);
    combo->SetSelection(Selection{Selection::Edited, ComboBox::NoIndex, L"typed"});
    EXPECT_EQ(Describe(combo->GetSelection()), "2:-:typed");
    combo->SetFlag(ComboBox::Edit, false);
    EXPECT_TRUE(field->valueText.IsEmpty());

    // A pair that is no field and widget fails before anything is read or
    // written, in a list box as in a combo box.
    const Core::Ptr bare =
        OpenWith("4 0 R", {{4, "<< /FT /Ch /T (c) /Ff 131072 /Opt [(a) (b)] /Rect [20 20 120 40] /P 3 0 R >>"}});
    const auto pair = Wrap(bare);
    ListBox list(bare, PageOf(bare), Field(bare, 4), Field(bare, 4));
    const std::string inconsistent = "Folvex::ERR_INCONSISTENCY";
    EXPECT_EQ(FailureCode([&] { pair->GetFlag(ComboBox::ReadOnly); }), inconsistent);
    EXPECT_EQ(FailureCode([&] { pair->SetFlag(ComboBox::ReadOnly, true); }), inconsistent);
    EXPECT_EQ(FailureCode([&] { pair->SetSelection(Selection()); }), inconsistent);
    EXPECT_EQ(FailureCode([&] { list.GetFlag(ListBox::ReadOnly); }), inconsistent);
    EXPECT_EQ(FailureCode([&] { list.SetFlag(ListBox::ReadOnly, true); }), inconsistent);
    EXPECT_EQ(FailureCode([&] { list.SetSelection({}); }), inconsistent);
    EXPECT_EQ(Field(bare, 4)->fieldFlags->value, 131072);
}

TEST_F(ComboBoxTest, ResetCopiesAnInheritedValueDownOrFailsBeforeWriting)
{
    const std::string kid = std::string("<< ") + Widget + " /Parent 5 0 R /T (k) /Opt [(x) (y)] >>";
    const auto make = [&](const std::string& thirdKid) {
        return OpenWith("4 0 R", {{4, std::string("<< ") + Widget + " /T (c) /Parent 5 0 R /Opt [(x) (y)] /DV (y) >>"},
                                  {5, "<< /FT /Ch /T (p) /V (x) /Kids [4 0 R 6 0 R 7 0 R] >>"},
                                  {6, kid},
                                  {7, thirdKid}});
    };
    {
        const Core::Ptr core = make(kid);
        const auto combo = Wrap(core);
        EXPECT_EQ(Describe(combo->GetSelection()), "1:0:");
        combo->Reset(false);
        EXPECT_TRUE(Field(core, 5)->valueText.IsEmpty());
        EXPECT_EQ(Field(core, 6)->valueText->value, u"x");
        EXPECT_EQ(Field(core, 7)->valueText->value, u"x");
        EXPECT_EQ(Describe(combo->GetSelection()), "1:1:");
        EXPECT_NE(combo->GetAppStmADP(FormField::AppearanceNormal)->data.find("(y) "), std::string::npos);
    }
    {
        // A kid with a value of its own keeps it: resetting one field
        // never changes another's value.
        const Core::Ptr core = make(std::string("<< ") + Widget + " /Parent 5 0 R /T (o) /Opt [(x) (y)] /V (y) >>");
        Wrap(core)->Reset(false);
        EXPECT_EQ(Field(core, 6)->valueText->value, u"x");
        EXPECT_EQ(Field(core, 7)->valueText->value, u"y");
    }
    {
        const Core::Ptr core = make(kid);
        Wrap(core)->Reset(true);
        EXPECT_TRUE(Field(core, 5)->valueText.IsEmpty());
        EXPECT_TRUE(Field(core, 6)->valueText.IsEmpty());
    }
    {
        // A damaged value of several texts (no selection) goes too: the
        // reset shows the default.
        const Core::Ptr core = One("/Opt [(a) (b) (c)] /DV (c) /V [(a) (b)]");
        const auto combo = Wrap(core);
        EXPECT_EQ(Describe(combo->GetSelection()), "0:-:");
        combo->Reset(false);
        EXPECT_TRUE(Field(core, 4)->valueTexts.IsEmpty());
        EXPECT_EQ(Describe(combo->GetSelection()), "1:2:");
    }
    {
        // No /DV: the option whose export value is empty is the default,
        // so a reset shows its placeholder.
        const Core::Ptr core = One("/Opt [[() (Choose)] (a)] /V (a)");
        const auto combo = Wrap(core);
        combo->Reset(false);
        EXPECT_EQ(Describe(combo->GetSelection()), "1:0:");
        EXPECT_NE(combo->GetAppStmADP(FormField::AppearanceNormal)->data.find("(Choose)"), std::string::npos);
    }
    {
        // A bare widget among the kids: refused before kid 6 got a copy.
        const Core::Ptr core = make(std::string("<< ") + Widget + " /Parent 5 0 R >>");
        EXPECT_EQ(FailureCode([&] { Wrap(core)->Reset(false); }), "Folvex::ERR_PDF_SYNTAX");
        EXPECT_TRUE(Field(core, 6)->valueText.IsEmpty());
        EXPECT_FALSE(Field(core, 5)->valueText.IsEmpty());
    }
}

TEST_F(ComboBoxTest, AppearanceStreamsFrameTheValue)
{
    const Core::Ptr core = One("/Opt [(abc)] /V (abc) /DA (/Helv 10 Tf 0 g) /MK << /BC [0] /BG [1] >>",
                               {{5, "<< /Fields [4 0 R] /DR << /Font << /Helv 6 0 R >> >> >>"},
                                {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}});
    const auto combo = Wrap(core);
    combo->SetRect(RectAltUS(0, 0, 100, 20));
    EXPECT_TRUE(Field(core, 4)->appearance.IsEmpty());
    combo->CreateAppStms(combo->GetSelection());
    const auto stream = combo->GetAppStmADP(FormField::AppearanceNormal);
    ASSERT_FALSE(stream.IsEmpty());
    const std::string frame = "0 0 100 20 re n 1 g 0 0 100 20 re f 1 w 0 G 0.5 0.5 99 19 re S 1 1 98 18 re W n "
                              "/Tx BMC BT /Helv 10 Tf 0 g 12 TL 1 0 0 1 1 ";
    EXPECT_EQ(stream->data.substr(0, frame.size()), frame) << stream->data;
    EXPECT_NE(stream->data.find("(abc)"), std::string::npos) << stream->data;
    EXPECT_EQ(stream->Resources->font.values.count("Helv"), 1u);
    // A wide border is capped at half the height.
    combo->SetBorderWidth(30);
    EXPECT_NE(stream->data.find("5 5 90 10 re S 10 10 80 0 re W n"), std::string::npos) << stream->data;
    // A border that takes the whole width leaves the frame and no text.
    combo->SetRect(RectAltUS(0, 0, 20, 100));
    combo->SetBorderWidth(15);
    EXPECT_EQ(stream->data.find("BT"), std::string::npos) << stream->data;
    EXPECT_NE(stream->data.find("re S"), std::string::npos) << stream->data;
    // Turned, then turned back: no stale matrix stays.
    combo->SetBorderWidth(1);
    combo->SetRect(RectAltUS(0, 0, 100, 20));
    combo->SetRotation(Bastra::RightAnglesDegs(90, true));
    combo->SetBorderWidth(2);
    EXPECT_EQ(stream->Matrix, (ADP::Matrix6{{0, -1, 1, 0, 0, 20}}));
    // The box is the turned one the content is laid out in.
    EXPECT_EQ(stream->BBox, (ADP::Box4{{0, 0, 20, 100}}));
    EXPECT_NE(stream->data.find("0 0 20 100 re n"), std::string::npos) << stream->data;
    combo->SetRotation(Bastra::RightAnglesDegs(0, true));
    combo->SetBorderWidth(1);
    EXPECT_EQ(stream->Matrix, ADP::IdentityMatrix6);
    // The font name is patched into every Tf.
    combo->UpdateAppStm(stream, std::string("F9"));
    EXPECT_NE(stream->data.find("/F9 10 Tf"), std::string::npos) << stream->data;
}

TEST_F(ComboBoxTest, TextIsEncodedThroughTheFontItNames)
{
    // The DA names a standard font the form's /DR lacks: the stream's
    // resources get it, so other viewers find it. Text is encoded for
    // that font (WinAnsi), never through the C library's locale.
    const Core::Ptr core = One("/Opt [(Caf\\351) (\\376\\377\\001\\101)] /V (Caf\\351) /DA (/TiRo 9 Tf 0 g)",
                               {{5, "<< /Fields [4 0 R] /DR << /Font << /Helv 6 0 R >> >> >>"},
                                {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}},
                               "/AcroForm 5 0 R");
    const auto combo = Wrap(core);
    combo->CreateAppStms(combo->GetSelection());
    const auto stream = combo->GetAppStmADP(FormField::AppearanceNormal);
    EXPECT_NE(stream->data.find("/TiRo 9 Tf"), std::string::npos) << stream->data;
    EXPECT_NE(stream->data.find("Caf\xE9"), std::string::npos) << stream->data;
    const auto& fonts = stream->Resources->font.values;
    ASSERT_EQ(fonts.count("TiRo"), 1u);
    EXPECT_EQ(fonts.at("TiRo")->BaseFont, "Times-Roman");
    EXPECT_EQ(fonts.count("Helv"), 1u);
    // A character the font cannot show is written as "?".
    combo->SetSelection(Selection{Selection::Option, 1, L""});
    EXPECT_NE(stream->data.find("[ (?) ] TJ"), std::string::npos) << stream->data;
    if (HaveTool("pdffonts")) {
        const std::string path = Saved(core, "fonts.pdf");
        const std::string fonts = CommandOutput("pdffonts '" + path + "' 2>&1");
        EXPECT_NE(fonts.find("Times-Roman"), std::string::npos) << fonts;
    }
}

TEST_F(ComboBoxTest, ColourPatchesLandWhereContentStaysValid)
{
    const Core::Ptr core = One("/Opt [(a)]", {{5, "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 0 >>\n"
                                                  "stream\n\nendstream"}});
    const auto combo = Wrap(core);
    const auto stream = Handle<ADP::Stream_XObject_Form>(core, 5);
    struct Case
    {
        const char* before;
        bool patched;
        const char* after;
    };
    const std::vector<Case> cases{
        {"0 g BT /Helv 10 Tf (a) Tj ET", true, "1 0 0 rg BT /Helv 10 Tf [ (a) ] TJ ET "},
        {"q BT (a) Tj ET Q", false, "q BT (a) Tj ET Q"},
        // After a clip path the colour goes before BT, never between the
        // path and its painting.
        {"0 0 10 10 re W n BT /Helv 10 Tf (a) Tj ET", true,
         "0 0 10 10 re W n 1 0 0 rg BT /Helv 10 Tf [ (a) ] TJ ET "},
        {"0 0 1 rg BT (a) Tj (b) Tj ET", true, "1 0 0 rg BT [ (a) ] TJ [ (b) ] TJ ET "},
        {"(a) Tj", true, "1 0 0 rg [ (a) ] TJ "},
        {"", false, ""},
    };
    for (const Case& test : cases) {
        stream->data = test.before;
        EXPECT_EQ(combo->UpdateAppStm(stream, RawColor{1, 0, 0}), test.patched) << test.before;
        EXPECT_EQ(stream->data, test.after) << test.before;
    }
    EXPECT_EQ(FailureCode([&] { combo->UpdateAppStm(stream, RawColor{1, 0}); }), "Folvex::ERR_WRONG_PARAM");
    stream->data = "BT (a) Tj ET";
    EXPECT_FALSE(combo->UpdateAppStm(stream, std::string("F1")));
    EXPECT_EQ(stream->data, "BT (a) Tj ET");
}

TEST_F(ComboBoxTest, DamagedWidgetsDrawNothingAndFailNothing)
{
    const RectAltUS page(0, 0, 200, 200);
    std::vector<std::uint8_t> pixels(200 * 200 * 3, 255);
    const auto draw = [&](const ComboBox& combo) {
        combo.Render(FormField::AppearanceNormal, pixels.data(), 200, 200, ColorSpace::SRGB, {1, 1, 1}, false, 600,
                     page, page, Bastra::RightAnglesDegs());
    };
    // A zero rectangle, a zero box, and no form at all.
    const Core::Ptr zero = OpenWith("4 0 R", {{4, "<< /Type /Annot /Subtype /Widget /Rect [0 0 0 0] /P 3 0 R /FT /Ch "
                                                  "/T (z) /Opt [(a)] /V (a) /MK << /R 90 /BC [0] >> >>"}});
    const auto flat = Wrap(zero);
    EXPECT_EQ(FailureCode([&] { draw(*flat); }), "");
    EXPECT_EQ(FailureCode([&] { flat->CreateAppStms(flat->GetSelection()); }), "");
    EXPECT_EQ(flat->GetAppStmADP(FormField::AppearanceNormal)->data, "");
    EXPECT_EQ(FailureCode([&] { draw(*flat); }), "");
    const Core::Ptr box = One("/Opt [(a)] /V (a) /AP << /N 5 0 R >>",
                              {{5, "<< /Type /XObject /Subtype /Form /BBox [0 0 0 0] /Length 3 >>\n"
                                    "stream\n0 g\nendstream"}});
    EXPECT_EQ(FailureCode([&] { draw(*Wrap(box)); }), "");
    const Core::Ptr bare = One("/Opt [(a) (b)] /V (b)");
    EXPECT_EQ(FailureCode([&] { draw(*Wrap(bare)); }), "");
    long inked = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        inked += pixels[i] < 128;
    EXPECT_GT(inked, 0);
    // An option list entry: the highlight only for the selected option.
    const auto combo = Wrap(bare);
    const auto entry = [&](std::size_t index, bool highlight) {
        std::vector<std::uint8_t> row(100 * 20 * 3, 0);
        combo->RenderOption(index, highlight, row.data(), 100, 20, ColorSpace::SRGB, {1, 1, 1}, false, 300,
                            RectAltUS(20, 20, 120, 40), RectAltUS(20, 20, 120, 40), Bastra::RightAnglesDegs());
        return std::to_string(row[3 * (100 * 18 + 95)]) + " " + std::to_string(row[3 * (100 * 18 + 95) + 2]);
    };
    EXPECT_EQ(entry(1, true), "153 232");
    EXPECT_EQ(entry(0, true), "255 255");
    EXPECT_EQ(entry(1, false), "255 255");
    EXPECT_EQ(FailureCode([&] { entry(2, true); }), "Folvex::ERR_WRONG_PARAM");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
