// Push buttons: a new one as other viewers read and draw it, captions per
// appearance and which streams they redraw, the rounded look and the
// frames of each border style, and the setters.
#include "Folvex/DAL/Forms/PushButton.h"

#include <cmath>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Forms/FieldTesting.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using Testing::FailureCode;

const char* const Widget = "/Type /Annot /Subtype /Widget /Rect [100 100 172 124] /P 3 0 R /FT /Btn /Ff 65536";

class PushButtonTest : public Testing::FieldTest
{
protected:
    boost::shared_ptr<PushButton> Wrap(const Core::Ptr& core) { return WrapAs<PushButton>(core); }
    Core::Ptr One(const std::string& entries) { return OneWidget(std::string(Widget) + " /T (b)", entries, {}); }
    static std::string Data(const PushButton& button, FormField::Appearance appearance)
    {
        return button.GetAppStmADP(appearance)->data;
    }
};

TEST_F(PushButtonTest, NewPushButtonIsSavedAndDrawnAsOtherViewersDo)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    const Core::Ptr core = Blank();
    EXPECT_EQ(FailureCode([&] { PushButton(core, PageOf(core), u"a.b", RectAltUS(100, 100, 172, 124)); }),
              "Folvex::ERR_WRONG_PARAM");
    PushButton button(core, PageOf(core), u"OK", RectAltUS(100, 100, 172, 124));
    EXPECT_FALSE(button.HasValue());
    // The template look in the colours of a new button, no caption yet.
    const std::string normal = Data(button, FormField::AppearanceNormal);
    EXPECT_EQ(normal,
              "0 0 72 24 re n 0.83 0.83 0.83 rg 0 2.5 m 0 21.5 l 0 22.88 1.12 24 2.5 24 c 69.5 24 l "
              "70.88 24 72 22.88 72 21.5 c 72 2.5 l 72 1.12 70.88 0 69.5 0 c 2.5 0 l 1.12 0 0 1.12 0 2.5 c h f 1 w "
              "0.6 0.6 0.6 RG 0.5 2.5 m 0.5 21.5 l 0.5 22.604 1.396 23.5 2.5 23.5 c 69.5 23.5 l "
              "70.604 23.5 71.5 22.604 71.5 21.5 c 71.5 2.5 l 71.5 1.396 70.604 0.5 69.5 0.5 c 2.5 0.5 l "
              "1.396 0.5 0.5 1.396 0.5 2.5 c h S 1 1 70 22 re W n /Tx BMC BT /Helv 10 Tf 0 0 0 rg 12 TL ET EMC ");
    EXPECT_EQ(Data(button, FormField::AppearanceRollover).find("0 0 72 24 re n 0.847"), 0u);
    EXPECT_NE(Data(button, FormField::AppearanceDown).find(" rg 0 2.5 m"), std::string::npos);
    button.SetCaption(FormField::AppearanceNormal, L"Go");
    button.SetFontColor(FormField::Color{0, 0, 0.6});
    const std::string path = Saved(core, "button.pdf");
    ExpectReadByPeers(path, {"\"fullname\": \"OK\"", "\"fieldtype\": \"/Btn\"", "\"fieldflags\": 65536"},
                      "Helvetica");
    const Core::Ptr reopened = OpenCore(path);
    const FieldPtr field = OnlyField(reopened);
    const PushButton again(reopened, reopened->m_Pages[0], field, field);
    EXPECT_EQ(again.GetCaption(FormField::AppearanceDown), L"Go");
    EXPECT_NE(Data(again, FormField::AppearanceDown).find("(Go)"), std::string::npos);
    ExpectParity(path, again, "button");
}

TEST_F(PushButtonTest, CaptionsRedrawTheAppearancesTheyChange)
{
    {
        // RC and AC keep the old caption; only N is redrawn.
        const Core::Ptr core = One("/MK << /CA (Go) >> /DA (/Helv 10 Tf 0 g)");
        const auto button = Wrap(core);
        EXPECT_EQ(button->GetCaption(FormField::AppearanceRollover), L"Go");
        button->CreateAppStms();
        const std::string rollover = Data(*button, FormField::AppearanceRollover);
        button->SetCaption(FormField::AppearanceNormal, L"Start");
        EXPECT_EQ(button->GetCaption(FormField::AppearanceRollover), L"Go");
        EXPECT_EQ(button->GetCaption(FormField::AppearanceDown), L"Go");
        EXPECT_NE(Data(*button, FormField::AppearanceNormal).find("(Start)"), std::string::npos);
        EXPECT_EQ(Data(*button, FormField::AppearanceRollover), rollover);
        button->SetCaption(FormField::AppearanceRollover, L"Wait");
        EXPECT_NE(Data(*button, FormField::AppearanceRollover).find("(Wait)"), std::string::npos);
        EXPECT_EQ(FailureCode([&] { button->SetCaption(static_cast<FormField::Appearance>(3), L"x"); }),
                  "Folvex::ERR_WRONG_PARAM");
        EXPECT_EQ(FailureCode([&] { button->GetCaption(static_cast<FormField::Appearance>(3)); }),
                  "Folvex::ERR_WRONG_PARAM");
    }
    {
        // Without an old caption there is nothing to keep: rollover and
        // down show the new one, in their streams too.
        const Core::Ptr core = Blank();
        PushButton button(core, PageOf(core), u"b", RectAltUS(100, 100, 172, 124));
        button.SetCaption(FormField::AppearanceNormal, L"Start");
        EXPECT_EQ(button.GetCaption(FormField::AppearanceRollover), L"Start");
        EXPECT_NE(Data(button, FormField::AppearanceRollover).find("(Start)"), std::string::npos);
        EXPECT_NE(Data(button, FormField::AppearanceDown).find("(Start)"), std::string::npos);
    }
    {
        // No /AP: the caption is stored, no stream made.
        const Core::Ptr core = One("");
        const auto button = Wrap(core);
        button->SetCaption(FormField::AppearanceNormal, L"Go");
        EXPECT_TRUE(Field(core, 4)->appearance.IsEmpty());
        EXPECT_EQ(button->GetCaption(FormField::AppearanceNormal), L"Go");
    }
    {
        // Without /MK every appearance shows no caption: another appearance
        // value with no caption changes nothing, one with a caption is
        // refused before an /MK is made.
        const Core::Ptr core = One("");
        const auto button = Wrap(core);
        EXPECT_EQ(FailureCode([&] { button->SetCaption(static_cast<FormField::Appearance>(3), L""); }), "");
        EXPECT_EQ(FailureCode([&] { button->SetCaption(static_cast<FormField::Appearance>(3), L"x"); }),
                  "Folvex::ERR_WRONG_PARAM");
        EXPECT_TRUE(Field(core, 4)->appearanceCharacteristics.IsEmpty());
    }
}

TEST_F(PushButtonTest, FramesFollowTheBorderStyle)
{
    struct Case
    {
        const char* what;
        std::string entries;
        FormField::Appearance appearance;
        std::string expected;
    };
    const std::string plain = "/MK << /BC [0] /BG [1] >> /DA (/Helv 10 Tf 0 g)";
    const std::vector<Case> cases{
        {"plain solid", plain, FormField::AppearanceNormal, "1 w 0 G 0.5 0.5 71 23 re S 1 1 70 22 re W n"},
        {"beveled", plain + " /BS << /S /B >>", FormField::AppearanceNormal,
         "1 w 0.2 G 0.5 0.5 71 23 re S q 0 G 0 0 m 1 1 l 71 1 l 71 23 l 72 24 l 72 0 l h W n 0.5 0.5 71 23 re S Q"},
        {"underline", plain + " /BS << /S /U >>", FormField::AppearanceNormal, "1 w 0 G 0 J 0 0.5 m 72 0.5 l S"},
        {"dashed", plain + " /BS << /S /D /D [3] >>", FormField::AppearanceNormal, "0 G [ 3 ] 0 d 0.5 0.5 71 23 re S"},
        {"down darkens", plain, FormField::AppearanceDown, "0 0 72 24 re n 0.8 g"},
        {"icon only", plain + " /MK << /BC [0] /TP 1 >>", FormField::AppearanceNormal, "1 1 70 22 re W n "},
        // A border wider than the corner radius: corners without arcs, no
        // loops (radius r - e kept at 0).
        {"wide border, template", "/MK << /BC [0.6 0.6 0.6] >> /VorixAPTemplate /Gray /BS << /W 8 >>",
         FormField::AppearanceNormal, "4 2.5 m 4 21.5 l 4 21.5 2.5 20 2.5 20 c"},
    };
    for (const Case& test : cases) {
        const Core::Ptr core = One(test.entries);
        const auto button = Wrap(core);
        button->SetCaption(FormField::AppearanceNormal, L"Go");
        button->CreateAppStms();
        const std::string data = Data(*button, test.appearance);
        EXPECT_NE(data.find(test.expected), std::string::npos) << test.what << "\n" << data;
        EXPECT_EQ(data.find("(Go)") != std::string::npos, test.what != std::string("icon only")) << test.what;
    }
}

TEST_F(PushButtonTest, SettersPatchOrRebuild)
{
    const Core::Ptr core = Blank();
    PushButton button(core, PageOf(core), u"b", RectAltUS(100, 100, 172, 124));
    button.SetCaption(FormField::AppearanceNormal, L"Go");
    const auto normal = button.GetAppStmADP(FormField::AppearanceNormal);
    const std::string before = normal->data;
    button.SetRect(RectAltUS(110, 100, 182, 124));
    EXPECT_EQ(normal->data, before);
    button.SetRect(RectAltUS(110, 100, 183, 124));
    EXPECT_EQ(normal->data.find("0 0 73 24 re n"), 0u);
    EXPECT_FALSE(button.SetFontSize(10));
    EXPECT_TRUE(button.SetFontSize(12));
    EXPECT_NE(normal->data.find("/Helv 12 Tf"), std::string::npos);
    EXPECT_FALSE(button.UpdateAppStms(12.0));
    EXPECT_FALSE(button.UpdateAppStm(normal, std::wstring(L"x")));
    EXPECT_TRUE(button.UpdateAppStm(normal, 9.0));
    EXPECT_NE(normal->data.find("/Helv 9 Tf"), std::string::npos);
    button.SetRotation(Bastra::RightAnglesDegs(90, true));
    button.SetBorderWidth(2);
    EXPECT_EQ(normal->Matrix, (ADP::Matrix6{{0, -1, 1, 0, 0, 24}}));
    EXPECT_NE(normal->data.find("0 0 24 73 re n"), std::string::npos) << normal->data;
    // Removing an action that is not there writes nothing.
    button.SetAction(boost::shared_ptr<Action>());
    EXPECT_FALSE(button.GetAction());
    EXPECT_FALSE(Wrap(OpenWith("4 0 R", {{4, std::string("<< ") + Widget + " /T (v) /V (x) >>"}}))->HasValue());
}

// Patches of an existing stream: the text colour lands before the text it
// governs and never inside a path, the size changes every Tf, and a stream
// with nothing to patch is left as it was.
TEST_F(PushButtonTest, PatchesChangeOnlyWhatTheyMatch)
{
    const Core::Ptr core = Blank();
    PushButton button(core, PageOf(core), u"b", RectAltUS(100, 100, 172, 124));
    const auto stream = button.GetAppStmADP(FormField::AppearanceNormal);
    struct Case
    {
        const char* before;
        RawColor color;
        bool patched;
        const char* after;
    };
    const std::vector<Case> cases{
        {"BT /Helv 10 Tf 2 3 Td (a) Tj ET", {1, 0, 0}, false, "BT /Helv 10 Tf 2 3 Td (a) Tj ET"},
        {"0.5 g 0 0 5 5 re f BT (a) Tj ET", {1, 0, 0}, true, "0.5 g 0 0 5 5 re f 1 0 0 rg BT [ (a) ] TJ ET "},
        {"0 0 1 rg BT (a) Tj (b) Tj ET", {0}, true, "0 g BT [ (a) ] TJ [ (b) ] TJ ET "},
        {"(a) Tj", {0, 0, 0, 1}, true, "0 0 0 1 k [ (a) ] TJ "},
        // After a clip the colour goes once the path is ended, never
        // between a rectangle and its painting.
        {"0.5 g 0 0 5 5 re W n BT (a) Tj ET", {1, 0, 0}, true, "0.5 g 0 0 5 5 re W n 1 0 0 rg BT [ (a) ] TJ ET "},
    };
    for (const Case& test : cases) {
        stream->data = test.before;
        EXPECT_EQ(button.UpdateAppStm(stream, test.color), test.patched) << test.before;
        EXPECT_EQ(stream->data, test.after) << test.before;
    }
    stream->data = "BT (a) Tj ET";
    EXPECT_EQ(FailureCode([&] { button.UpdateAppStm(stream, RawColor{1, 0}); }), "Folvex::ERR_WRONG_PARAM");
    EXPECT_EQ(stream->data, "BT (a) Tj ET");
    EXPECT_FALSE(button.UpdateAppStm(stream, 9.0));
    EXPECT_FALSE(button.UpdateAppStm(stream, std::string("F1")));
    EXPECT_EQ(stream->data, "BT (a) Tj ET");
    stream->data = "BT /Helv 10 Tf (a) Tj /Helv 12 Tf (b) Tj ET";
    EXPECT_TRUE(button.UpdateAppStm(stream, 9.0));
    EXPECT_EQ(stream->data, "BT /Helv 9 Tf [ (a) ] TJ /Helv 9 Tf [ (b) ] TJ ET ");
    EXPECT_TRUE(button.UpdateAppStm(stream, std::string("F1")));
    EXPECT_EQ(stream->data, "BT /F1 9 Tf [ (a) ] TJ /F1 9 Tf [ (b) ] TJ ET ");
    // 0 is the automatic size and is set like any other; only a size that
    // is no number is refused, before anything is written.
    EXPECT_TRUE(button.UpdateAppStm(stream, 0.0));
    EXPECT_EQ(stream->data, "BT /F1 0 Tf [ (a) ] TJ /F1 0 Tf [ (b) ] TJ ET ");
    EXPECT_EQ(FailureCode([&] { button.UpdateAppStm(stream, std::nan("")); }), "Folvex::ERR_WRONG_PARAM");
    EXPECT_EQ(stream->data, "BT /F1 0 Tf [ (a) ] TJ /F1 0 Tf [ (b) ] TJ ET ");
}

// A new stream for one appearance is registered and drawn as the widget's
// own; the fallback drawing and the default's draw the same pixels.
TEST_F(PushButtonTest, NewStreamsAndFallbackDrawing)
{
    const Core::Ptr core = Blank();
    PushButton button(core, PageOf(core), u"b", RectAltUS(20, 20, 92, 44));
    button.SetCaption(FormField::AppearanceNormal, L"Go");
    const auto made = button.CreateAppStm(FormField::AppearanceDown);
    EXPECT_TRUE(made.IsIndirect());
    EXPECT_EQ(made->data, Data(button, FormField::AppearanceDown));
    EXPECT_EQ(button.GetDefaultAppStmADP(FormField::AppearanceNormal).GetRef(),
              button.GetAppStmADP(FormField::AppearanceNormal).GetRef());
    button.Reset(false);
    EXPECT_EQ(button.GetCaption(FormField::AppearanceNormal), L"Go");

    const RectAltUS page(0, 0, 112, 64);
    for (const auto appearance : {FormField::AppearanceNormal, FormField::AppearanceDown}) {
        std::vector<std::uint8_t> missing(112 * 64 * 3, 255), fallback(112 * 64 * 3, 255);
        Rendering::Renderer first(missing.data(), 112, 64, ColorSpace::SRGB, {}, false, 0, page);
        EXPECT_TRUE(button.RenderMissing(first, appearance, page, Bastra::RightAnglesDegs()));
        Rendering::Renderer second(fallback.data(), 112, 64, ColorSpace::SRGB, {}, false, 0, page);
        EXPECT_TRUE(button.RenderDefaultMissing(second, appearance, page, Bastra::RightAnglesDegs()));
        EXPECT_EQ(missing, fallback) << appearance;
        // The grey face fills the widget; the page around it stays white.
        EXPECT_LT(missing[(32 * 112 + 30) * 3], 255) << appearance;
        EXPECT_EQ(missing[(2 * 112 + 2) * 3], 255) << appearance;
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
