// What the kinds drawn by DrawnField share: a turned combo box, list box
// or push button fills its whole widget, drawn by pdftoppm as we draw it.
#include "Folvex/DAL/Forms/DrawnField.h"

#include <functional>

#include <gtest/gtest.h>

#include "Folvex/DAL/Forms/ComboBox.h"
#include "Folvex/DAL/Forms/FieldTesting.h"
#include "Folvex/DAL/Forms/ListBox.h"
#include "Folvex/DAL/Forms/PushButton.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::HaveTool;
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

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
