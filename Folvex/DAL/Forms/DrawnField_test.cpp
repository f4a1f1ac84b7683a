// What the kinds drawn by DrawnField share: a turned combo box, list box
// or push button fills its whole widget, drawn by pdftoppm as we draw it.
#include "Folvex/DAL/Forms/DrawnField.h"

#include <functional>

#include <gtest/gtest.h>

#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/ComboBox.h"
#include "Folvex/DAL/Forms/FieldTesting.h"
#include "Folvex/DAL/Forms/ListBox.h"
#include "Folvex/DAL/Forms/PushButton.h"
#include "Folvex/DAL/Forms/RadioButton.h"
#include "Folvex/DAL/Forms/TextField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::HaveTool;
using Testing::FailureCode;
typedef FormField::ChoiceOption Option;

class DrawnFieldTest : public Testing::FieldTest
{
};

// A field 100 wide and 30 high turned by a quarter: the stream's box is
// the turned one, so its frame runs along all four sides of the widget in
// pdftoppm's drawing as in ours (a box left at [0 0 100 30] clips the
// content to a square and squeezes it onto the widget).
TEST_F(DrawnFieldTest, TurnedFieldsFillTheirWidgets)
{
    if (!HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs pdftoppm";
    const RectAltUS rect(50, 80, 150, 110);
    struct Case
    {
        const char* kind;
        int degrees;
        std::function<DrawnField*(const Core::Ptr&)> make;
    };
    const std::vector<Case> cases{
        {"combo", 90,
         [&](const Core::Ptr& core) {
             ComboBox* combo = new ComboBox(core, PageOf(core), u"c", rect);
             combo->SetOptions({Option{L"Turned", L"", false}});
             combo->SetSelection(ComboBox::Selection{ComboBox::Selection::Option, 0, L""});
             return combo;
         }},
        {"list", 270,
         [&](const Core::Ptr& core) {
             ListBox* list = new ListBox(core, PageOf(core), u"l", rect);
             list->SetOptions({Option{L"One", L"", false}, Option{L"Two", L"", false}});
             list->SetSelection({1});
             return list;
         }},
        {"push", 90,
         [&](const Core::Ptr& core) {
             PushButton* button = new PushButton(core, PageOf(core), u"p", rect);
             button->SetCaption(FormField::AppearanceNormal, L"Go");
             return button;
         }},
    };
    for (const Case& test : cases) {
        const Core::Ptr core = Blank();
        const std::unique_ptr<DrawnField> field(test.make(core));
        field->SetRotation(Bastra::RightAnglesDegs(test.degrees, true));
        field->SetBorderColor(ColorRGBT::RGB(0, 0, 0));
        field->SetBorderWidth(2);
        const auto stream = field->GetAppStmADP(FormField::AppearanceNormal);
        EXPECT_EQ(stream->BBox, (ADP::Box4{{0, 0, 30, 100}})) << test.kind;
        const std::string path = Saved(core, std::string(test.kind) + "-turned.pdf");
        std::string errors;
        const std::vector<std::uint8_t> page = PeerPage("pdftoppm", path, errors);
        ASSERT_EQ(page.size(), 400u * 400u * 3u) << test.kind;
        // The middle of each side, one point inside the widget, at 144 dpi.
        const auto dark = [&](double x, double y) {
            const std::size_t row = static_cast<std::size_t>((200 - y) * 2);
            const std::size_t at = (row * 400 + static_cast<std::size_t>(x * 2)) * 3;
            return page[at] < 100 && page[at + 1] < 100 && page[at + 2] < 100;
        };
        EXPECT_TRUE(dark(51, 95)) << test.kind << " left";
        EXPECT_TRUE(dark(149, 95)) << test.kind << " right";
        EXPECT_TRUE(dark(100, 81)) << test.kind << " bottom";
        EXPECT_TRUE(dark(100, 109)) << test.kind << " top";
        ExpectParity(path, *field, test.kind);
    }
}

// A new rectangle as each kind takes it. Push buttons, text fields, radio
// buttons and check boxes take the stored and the new size as sizes: a
// negative one is Bastra::wrongParam; an empty new rectangle is then the
// base's ERR_WRONG_PARAM. Combo and list boxes compare the sizes as
// stored. A refused rectangle is never written.
TEST_F(DrawnFieldTest, RectanglesAsEachKindTakesThem)
{
    typedef std::function<FormField*(const Core::Ptr&)> Make;
    const std::vector<std::pair<const char*, Make>> kinds{
        {"push", [&](const Core::Ptr& c) { return new PushButton(c, PageOf(c), Field(c, 4), Field(c, 4)); }},
        {"text", [&](const Core::Ptr& c) { return new Text(c, PageOf(c), Field(c, 4), Field(c, 4)); }},
        {"radio", [&](const Core::Ptr& c) { return new RadioButton(c, PageOf(c), Field(c, 5), Field(c, 4)); }},
        {"check", [&](const Core::Ptr& c) { return new CheckBox(c, PageOf(c), Field(c, 5), Field(c, 4)); }},
        {"combo", [&](const Core::Ptr& c) { return new ComboBox(c, PageOf(c), Field(c, 4), Field(c, 4)); }},
        {"list", [&](const Core::Ptr& c) { return new ListBox(c, PageOf(c), Field(c, 4), Field(c, 4)); }},
    };
    struct Case
    {
        ADP::Box4 stored;
        RectAltUS rect;
        const char* sized;     // push, text, radio, check
        const char* asStored;  // combo, list
    };
    const std::vector<Case> cases{
        {{{20, 20, 60, 40}}, RectAltUS(30, 20, 10, 40), "Bastra::wrongParam", "Folvex::ERR_WRONG_PARAM"},
        {{{20, 20, 60, 40}}, RectAltUS(30, 20, 30, 40), "Folvex::ERR_WRONG_PARAM", "Folvex::ERR_WRONG_PARAM"},
        {{{60, 20, 20, 40}}, RectAltUS(10, 10, 50, 30), "Bastra::wrongParam", ""},
        {{{20, 20, 60, 40}}, RectAltUS(10, 10, 50, 40), "", ""},
    };
    for (const auto& kind : kinds) {
        const bool sized = kind.first != std::string("combo") && kind.first != std::string("list");
        for (const Case& test : cases) {
            const Core::Ptr core = OpenWith("4 0 R", {{4, "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] /P 3 0 R "
                                                          "/FT /Btn /T (f) /Parent 5 0 R >>"},
                                                      {5, "<< /FT /Btn /Kids [4 0 R] /T (g) /Ff 49152 >>"}});
            // Reading a file puts the corners in order: an inverted
            // rectangle comes from a caller of the typed dictionary.
            Field(core, 4)->rect = test.stored;
            const std::unique_ptr<FormField> field(kind.second(core));
            const std::string code = FailureCode([&] { field->SetRect(test.rect); });
            const std::string expected = sized ? test.sized : test.asStored;
            EXPECT_EQ(code, expected) << kind.first << " " << test.stored[0];
            const ADP::Box4 now = Field(core, 4)->rect;
            const ADP::Box4 wanted{{test.rect.GetX0(), test.rect.GetY0(), test.rect.GetX1(), test.rect.GetY1()}};
            EXPECT_EQ(now, expected.empty() ? wanted : test.stored) << kind.first << " " << test.stored[0];
        }
    }

    // A new check box may be empty (it shows nothing); a negative size is
    // refused before the field is made.
    const Core::Ptr core = Blank();
    EXPECT_EQ(FailureCode([&] { CheckBox(core, PageOf(core), u"empty", RectAltUS(10, 10, 10, 30)); }), "");
    const std::size_t fields = core->m_Catalog->acroForm->fields.size();
    EXPECT_EQ(FailureCode([&] { CheckBox(core, PageOf(core), u"inverted", RectAltUS(30, 10, 10, 30)); }),
              "Bastra::wrongParam");
    const CheckBox::Ptr first(new CheckBox(core, PageOf(core), u"first", RectAltUS(10, 50, 30, 70)));
    EXPECT_EQ(FailureCode([&] { CheckBox(core, PageOf(core), first, RectAltUS(30, 10, 10, 30)); }),
              "Bastra::wrongParam");
    EXPECT_EQ(core->m_Catalog->acroForm->fields.size(), fields + 1);
    EXPECT_EQ(first->GetFieldADP()->kids.size(), 1u);

    // The automatic size of a radio button: none for an empty widget, and
    // an inverted one has no size to take it from.
    const auto radio = [&](const ADP::Box4& rect) {
        const Core::Ptr c = OpenWith("4 0 R", {{4, "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] /P 3 0 R "
                                                   "/Parent 5 0 R /DA (/ZaDb 0 Tf 0 g) >>"},
                                               {5, "<< /FT /Btn /Kids [4 0 R] /T (g) /Ff 49152 >>"}});
        Field(c, 4)->rect = rect;
        return RadioButton(c, PageOf(c), Field(c, 5), Field(c, 4)).GetFontSize();
    };
    EXPECT_EQ(radio({{20, 20, 40, 40}}), 20.0);
    EXPECT_EQ(radio({{20, 20, 20, 40}}), 0.0);
    EXPECT_EQ(FailureCode([&] { radio({{40, 20, 20, 40}}); }), "Bastra::wrongParam");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
