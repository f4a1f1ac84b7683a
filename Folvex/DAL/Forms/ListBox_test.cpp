// List boxes over hand-made files and new ones: selections read from /V
// and /I along the parent chain, /I kept in the stored order of /Opt
// whatever the Sort flag shows, defaults, resets, rows and highlights,
// and our drawing beside pdftoppm's and mutool's.
#include "Folvex/DAL/Forms/ListBox.h"

#include <functional>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/ComboBox.h"
#include "Folvex/DAL/Forms/RadioButton.h"
#include "Folvex/DAL/Forms/FieldTesting.h"
#include "Folvex/DAL/Forms/SignatureField.h"
#include "Folvex/DAL/Forms/TextField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using Testing::FailureCode;
typedef ListBox::Selection Selection;
typedef FormField::ChoiceOption Option;

const char* const Widget = "/Type /Annot /Subtype /Widget /Rect [20 20 120 80] /P 3 0 R";

class ListBoxTest : public Testing::FieldTest
{
protected:
    boost::shared_ptr<ListBox> Wrap(const Core::Ptr& core, COS::ObjNo number = 4)
    {
        return WrapAs<ListBox>(core, number);
    }
    Core::Ptr One(const std::string& entries, const std::vector<std::pair<COS::ObjNo, std::string>>& more = {})
    {
        return OneWidget(std::string(Widget) + " /FT /Ch /T (l)", entries, more);
    }
    static std::string Describe(const Selection& selection)
    {
        std::string text = "[";
        for (const unsigned long index : selection)
            text += (text.size() > 1 ? " " : "") + std::to_string(index);
        return text + "]";
    }
    static std::string Indices(const FieldPtr& field)
    {
        std::string text;
        if (!field->selectedIndices.IsEmpty())
            for (const auto& entry : *field->selectedIndices)
                text += std::to_string(entry->value) + " ";
        return text;
    }
};

TEST_F(ListBoxTest, NewListBoxIsSavedAsOtherViewersReadIt)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    const Core::Ptr core = Blank();
    EXPECT_EQ(FailureCode([&] { ListBox(core, PageOf(core), u"a.b", RectAltUS(20, 20, 120, 80)); }),
              "Folvex::ERR_WRONG_PARAM");
    ListBox list(core, PageOf(core), u"pick", RectAltUS(20, 20, 120, 80));
    EXPECT_TRUE(list.GetFlag(ListBox::MultiSelect));
    EXPECT_TRUE(list.GetOptions().empty());
    EXPECT_EQ(Describe(list.GetSelection()), "[]");
    list.SetOptions({Option{L"a", L"Apple", true}, Option{L"b", L"", false}, Option{L"c", L"Cherry", true}});
    list.SetSelection({2, 0});
    list.SetBorderStyle(ADP::Dictionary_BorderStyle::S::Beveled);
    const std::string path = Saved(core, "list.pdf");
    ExpectReadByPeers(path,
                      {"\"fullname\": \"pick\"", "\"fieldtype\": \"/Ch\"", "\"fieldflags\": 69206016", "\"u:c\""},
                      "Helvetica");
    const std::string object = CommandOutput("qpdf --show-object=8 '" + path + "' 2>&1");
    EXPECT_NE(object.find("/I [ 0 2 ]"), std::string::npos) << object;
    // Every option is a pair, the export value twice where it has no text
    // of its own.
    EXPECT_NE(object.find("/Opt [ [ (a) (Apple) ] [ (b) (b) ] [ (c) (Cherry) ] ]"), std::string::npos) << object;
    const Core::Ptr reopened = OpenCore(path);
    const FieldPtr field = OnlyField(reopened);
    const ListBox again(reopened, reopened->m_Pages[0], field, field);
    EXPECT_EQ(Describe(again.GetSelection()), "[0 2]");
    EXPECT_EQ(Indices(field), "0 2 ");
    ExpectParity(path, again, "list");
}

TEST_F(ListBoxTest, SelectionIsReadFromValuesAndIndices)
{
    const std::string abc = "/Opt [(a) (b) (c)] /Ff 2097152";
    struct Case
    {
        const char* what;
        std::string entries;
        std::vector<std::pair<COS::ObjNo, std::string>> more;
        std::string selection;
        int warnings;
    };
    const std::vector<Case> cases{
        {"text", abc + " /V (b)", {}, "[1]", 0},
        {"unknown text", abc + " /V (z) /DV (a)", {}, "[]", 0},
        {"default", abc + " /DV [(a) (c)]", {}, "[0 2]", 0},
        {"indices agree", abc + " /V [(a) (c)] /I [0 2]", {}, "[0 2]", 0},
        {"indices disagree", abc + " /V [(a)] /I [2]", {}, "[0]", 0},
        {"indices too many", abc + " /V [(a)] /I [0 1]", {}, "[0]", 0},
        {"more values than options", abc + " /V [(a) (b) (c) (d)]", {}, "[]", 0},
        // The field's own text beats its parent's array.
        {"nearest wins", abc + " /V (b) /Parent 5 0 R", {{5, "<< /Kids [4 0 R] /V [(a)] /T (p) >>"}}, "[1]", 0},
        {"equal export values", "/Opt [(a) (a) (b)] /Ff 2097152 /V (a)", {}, "[0 1]", 0},
        {"single select holding two", "/Opt [(a) (a) (b)] /V (a)", {}, "[0]", 1},
        // A single-select default naming two options warns, not throws.
        {"single select default of two", "/Opt [(a) (a) (b)] /DV (a)", {}, "[0]", 1},
        // /I counts in the stored order while Sort shows c last.
        {"sorted view, stored indices", "/Opt [(c) (a) (b)] /Ff 524288 /V [(c)] /I [0]", {}, "[2]", 0},
        // A single-select field holding several keeps the first it names.
        {"single select holding two, later first", "/Opt [(a) (b)] /V [(b) (a)]", {}, "[1]", 1},
        {"single select holding two by indices", "/Opt [(a) (b) (c)] /V [(c) (a)] /I [2 0]", {}, "[2]", 1},
    };
    for (const Case& test : cases) {
        const auto list = Wrap(One(test.entries, test.more));
        COS::Testing::WarningCollector warnings;
        EXPECT_EQ(Describe(list->GetSelection()), test.selection) << test.what;
        EXPECT_EQ(warnings.Codes(), std::vector<std::string>(test.warnings, "Folvex::ERR_PDF_STRUCTURE")) << test.what;
    }
    const auto cycle = Wrap(One(abc + " /Parent 5 0 R", {{5, "<< /Kids [4 0 R] /Parent 5 0 R >>"}}));
    EXPECT_EQ(FailureCode([&] { cycle->GetSelection(); }), "Folvex::ERR_PDF_STRUCTURE");
    EXPECT_EQ(FailureCode([&] { cycle->HasValue(); }), "Folvex::ERR_PDF_STRUCTURE");
}

TEST_F(ListBoxTest, SelectionsAreWrittenInTheStoredOrder)
{
    // Sort shows a, b, c over the stored c, a, b.
    const Core::Ptr core = One("/Opt [(c) (a) (b)] /Ff 2621440");
    const auto list = Wrap(core);
    const auto field = Field(core, 4);
    list->SetSelection({0, 2});
    EXPECT_EQ(Indices(field), "0 1 ");
    ASSERT_FALSE(field->valueTexts.IsEmpty());
    EXPECT_EQ(FormField::ADPArrayToStdArray(field->valueTexts), (std::vector<std::wstring>{L"c", L"a"}));
    EXPECT_EQ(Describe(list->GetSelection()), "[0 2]");
    // The stream highlights the first and the last row of the sorted view.
    const std::string data = list->GetAppStmADP(FormField::AppearanceNormal)->data;
    EXPECT_EQ(std::count(data.begin(), data.end(), 'f'), 3) << data;

    EXPECT_EQ(FailureCode([&] { list->SetSelection({1, 1}); }), "Folvex::ERR_WRONG_PARAM");
    EXPECT_EQ(FailureCode([&] { list->SetSelection({3}); }), "Folvex::ERR_WRONG_PARAM");
    EXPECT_EQ(Indices(field), "0 1 ");
    list->SetSelection({});
    EXPECT_TRUE(field->valueTexts.IsEmpty());
    EXPECT_TRUE(field->selectedIndices.IsEmpty());

    list->SetDefaultSelection({1});
    EXPECT_EQ(FormField::ADPArrayToStdArray(field->defaultValueTexts), (std::vector<std::wstring>{L"b"}));
    EXPECT_EQ(Describe(list->GetSelection()), "[1]");
    EXPECT_NE(list->GetAppStmADP(FormField::AppearanceNormal)->data.find("re f"), std::string::npos);

    // The same options keep the value; others reset it.
    list->SetSelection({0});
    list->SetOptions({Option{L"b", L"b", true}, Option{L"a", L"", false}, Option{L"c", L"", false}});
    EXPECT_EQ(Describe(list->GetSelection()), "[0]");
    list->SetOptions({Option{L"a", L"", false}, Option{L"b", L"", false}});
    EXPECT_TRUE(field->valueTexts.IsEmpty());
    EXPECT_EQ(Describe(list->GetSelection()), "[1]");

    // Single select: several refused; switching it off drops a longer value.
    list->SetSelection({0, 1});
    list->SetFlag(ListBox::MultiSelect, false);
    EXPECT_FALSE(list->GetFlag(ListBox::MultiSelect));
    EXPECT_EQ(Describe(list->GetSelection()), "[1]");
    EXPECT_EQ(FailureCode([&] { list->SetSelection({0, 1}); }), "Folvex::ERR_OBJ_NOT_SUPPORTED_OPERATION");
    list->SetFlag(ListBox::ReadOnly, true);
    EXPECT_EQ(FailureCode([&] { list->SetSelection({}); }), "Folvex::ERR_OBJ_NOT_SUPPORTED_OPERATION");
}

TEST_F(ListBoxTest, RowsHighlightsAndPatches)
{
    const Core::Ptr core = One("/Opt [(a) (b) (c)] /Ff 2097152 /V [(b)] /DA (/Helv 10 Tf 0.5 g) "
                               "/MK << /BC [0] /BG [1] >> /BS << /W 2 >>");
    const auto list = Wrap(core);
    list->CreateAppStms(list->GetSelection());
    const auto stream = list->GetAppStmADP(FormField::AppearanceNormal);
    const std::string& data = stream->data;
    // Frame, clip inset by the border, one highlight, then rows from the
    // top inset by the border.
    const std::string frame = "0 0 100 60 re n 1 g 0 0 100 60 re f 2 w 0 G 1 1 98 58 re S 2 2 96 56 re W n ";
    EXPECT_EQ(data.substr(0, frame.size()), frame) << data;
    EXPECT_NE(data.find("0.601568 0.882352 0.984312 rg 2 34.3333 96 11.6667 re f /Tx BMC BT /Helv 10 Tf 0.5 g "
                        "12 TL 1 0 0 1 2 48 Tm [ (a) ] TJ 1 0 0 1 2 36 Tm [ (b) ] TJ "
                        "1 0 0 1 2 24 Tm [ (c) ] TJ ET EMC"),
              std::string::npos)
        << data;
    // The text colour changes; the highlight keeps its colour.
    list->SetFontColor(FormField::Color{1, 0, 0});
    EXPECT_NE(data.find("0.601568 0.882352 0.984312 rg"), std::string::npos) << data;
    EXPECT_NE(data.find("/Helv 10 Tf 1 0 0 rg 12 TL"), std::string::npos) << data;
    EXPECT_TRUE(list->UpdateAppStm(stream, 14.0));
    EXPECT_NE(data.find("/Helv 14 Tf"), std::string::npos) << data;
    EXPECT_FALSE(list->UpdateAppStms(14.0));
    // A border that takes the whole width leaves the frame and no rows.
    list->SetRect(RectAltUS(20, 20, 40, 80));
    list->SetBorderWidth(80);
    EXPECT_EQ(data.find("BT"), std::string::npos) << data;
    EXPECT_NE(data.find("10 w"), std::string::npos) << data;
    list->SetRect(RectAltUS(20, 20, 120, 80));

    // Entries of the open list: the highlight only where asked and selected.
    const auto entry = [&](std::size_t index, bool selected) {
        std::vector<std::uint8_t> row(100 * 60 * 3, 0);
        list->RenderOption(index, selected, row.data(), 100, 60, ColorSpace::SRGB, {1, 1, 1}, false, 300,
                           RectAltUS(20, 20, 120, 80), RectAltUS(20, 20, 120, 80), Bastra::RightAnglesDegs());
        const std::size_t at = 3 * (100 * 2 + 98);
        return std::to_string(row[at]) + " " + std::to_string(row[at + 2]);
    };
    EXPECT_EQ(entry(1, true), "153 232");
    EXPECT_EQ(entry(0, true), "255 255");
    EXPECT_EQ(entry(1, false), "255 255");
    EXPECT_EQ(FailureCode([&] { entry(3, true); }), "Folvex::ERR_WRONG_PARAM");
}

TEST_F(ListBoxTest, ResetCopiesDownAndDamagedWidgetsFailNothing)
{
    const std::string kid = std::string("<< ") + Widget + " /Parent 5 0 R /T (k) /Opt [(x) (y)] >>";
    const Core::Ptr core = OpenWith(
        "4 0 R", {{4, std::string("<< ") + Widget + " /T (l) /Parent 5 0 R /Opt [(x) (y)] /DV (y) >>"},
                  {5, "<< /FT /Ch /T (p) /Ff 2097152 /V [(x)] /Kids [4 0 R 6 0 R 7 0 R] >>"},
                  {6, kid},
                  {7, std::string("<< ") + Widget + " /Parent 5 0 R /T (o) /Opt [(x) (y)] /V [(y)] >>"}});
    const auto list = Wrap(core);
    EXPECT_TRUE(list->HasValue());
    EXPECT_EQ(Describe(list->GetSelection()), "[0]");
    list->Reset(false);
    EXPECT_TRUE(Field(core, 5)->valueTexts.IsEmpty());
    EXPECT_EQ(FormField::ADPArrayToStdArray(Field(core, 6)->valueTexts), (std::vector<std::wstring>{L"x"}));
    // A kid with a value of its own keeps it.
    EXPECT_EQ(FormField::ADPArrayToStdArray(Field(core, 7)->valueTexts), (std::vector<std::wstring>{L"y"}));
    EXPECT_EQ(Describe(list->GetSelection()), "[1]");

    // A zero rectangle and no form at all: an empty stream, drawing nothing.
    const Core::Ptr zero = OpenWith("4 0 R", {{4, "<< /Type /Annot /Subtype /Widget /Rect [0 0 0 0] /P 3 0 R /FT /Ch "
                                                  "/T (z) /Opt [(a)] /V (a) /MK << /BC [0] >> >>"}});
    const auto flat = Wrap(zero);
    std::vector<std::uint8_t> pixels(200 * 200 * 3, 255);
    const RectAltUS page(0, 0, 200, 200);
    EXPECT_EQ(FailureCode([&] {
                  flat->Render(FormField::AppearanceNormal, pixels.data(), 200, 200, ColorSpace::SRGB, {1, 1, 1}, false,
                               600, page, page, Bastra::RightAnglesDegs());
                  flat->CreateAppStms(flat->GetSelection());
              }),
              "");
    EXPECT_EQ(flat->GetAppStmADP(FormField::AppearanceNormal)->data, "");
}

// Every field kind's reset, and the default setter of the toggling kinds,
// pass over a kid no field object can wrap as a widget (one written
// directly in /Kids, a number, null, a reference to what is no dictionary,
// a field kid) with a warning, whether or not there is a value to remove:
// nothing fails once the value has changed, and the other widget is
// redrawn.
TEST_F(ListBoxTest, ResetsLeaveOutKidsNoFieldObjectCanWrap)
{
    struct Case
    {
        const char* what;
        std::string field;
        std::string widget; // the entries widget 4 adds
        std::function<void(const Core::Ptr&)> call;
        // What the field's value entries hold afterwards.
        std::function<bool(const FieldPtr&)> settled;
        bool redrawn; // a value went, so widget 4 was drawn again
    };
    const auto field = [](const Core::Ptr& core) { return Field(core, 5); };
    const auto noValue = [](const FieldPtr& f) {
        return f->valueName.IsEmpty() && f->valueText.IsEmpty() && f->valueTexts.IsEmpty() &&
               f->valueSignature.IsEmpty();
    };
    const auto defaultOn = [](const FieldPtr& f) {
        return !f->defaultValueName.IsEmpty() && f->defaultValueName->value == "Yes";
    };
    const std::string on = " /AS /Yes";
    const std::string radio = "/FT /Btn /Ff 49152";
    const std::vector<Case> cases{
        {"list box", "/FT /Ch /Opt [(x) (y)] /V (x)", "",
         [&](const Core::Ptr& core) { ListBox(core, PageOf(core), field(core), Field(core, 4)).Reset(true); },
         noValue, true},
        {"combo box", "/FT /Ch /Ff 131072 /Opt [(x) (y)] /V (x)", "",
         [&](const Core::Ptr& core) { ComboBox(core, PageOf(core), field(core), Field(core, 4)).Reset(true); },
         noValue, true},
        {"text", "/FT /Tx /V (x)", "",
         [&](const Core::Ptr& core) { Text(core, PageOf(core), field(core), Field(core, 4)).Reset(true); },
         noValue, true},
        {"signature", "/FT /Sig /V (x)", "",
         [&](const Core::Ptr& core) { Signature(core, PageOf(core), field(core), Field(core, 4)).Reset(true); },
         noValue, true},
        {"list box without a value", "/FT /Ch /Opt [(x) (y)]", "",
         [&](const Core::Ptr& core) { ListBox(core, PageOf(core), field(core), Field(core, 4)).Reset(true); },
         noValue, false},
        {"check box", "/FT /Btn /V /Yes", on,
         [&](const Core::Ptr& core) { CheckBox(core, PageOf(core), field(core), Field(core, 4)).Reset(true); },
         noValue, true},
        {"check box without a value", "/FT /Btn", on,
         [&](const Core::Ptr& core) { CheckBox(core, PageOf(core), field(core), Field(core, 4)).Reset(false); },
         noValue, false},
        {"check box, default set", "/FT /Btn", on,
         [&](const Core::Ptr& core) {
             CheckBox(core, PageOf(core), field(core), Field(core, 4)).SetDefaultChecked(true);
         },
         defaultOn, false},
        {"radio button", radio + " /V /Yes", on,
         [&](const Core::Ptr& core) { RadioButton(core, PageOf(core), field(core), Field(core, 4)).Reset(true); },
         noValue, true},
        {"radio button without a value", radio, on,
         [&](const Core::Ptr& core) { RadioButton(core, PageOf(core), field(core), Field(core, 4)).Reset(false); },
         noValue, false},
        {"radio button, default set", radio, on,
         [&](const Core::Ptr& core) {
             RadioButton(core, PageOf(core), field(core), Field(core, 4)).SetDefaultChecked(true);
         },
         defaultOn, false},
    };
    const std::vector<std::pair<const char*, std::string>> kids{
        {"direct widget", std::string("<< ") + Widget + " /Parent 5 0 R >>"},
        {"number", "7"},
        {"null", "null"},
        {"reference to an array", "7 0 R"},
        {"reference to a string", "8 0 R"},
        {"field kid", "6 0 R"},
    };
    for (const Case& test : cases)
        for (const auto& kid : kids) {
            SCOPED_TRACE(std::string(test.what) + ", " + kid.first);
            const Core::Ptr core =
                OpenWith("4 0 R", {{4, std::string("<< ") + Widget + " /Parent 5 0 R" + test.widget + " >>"},
                                   {5, "<< /T (p) " + test.field + " /Kids [4 0 R " + kid.second + "] >>"},
                                   {6, "<< /T (sub) /Parent 5 0 R >>"},
                                   {7, "[1 2]"},
                                   {8, "(kid)"}});
            COS::Testing::WarningCollector warnings;
            EXPECT_EQ(FailureCode([&] { test.call(core); }), "");
            EXPECT_TRUE(test.settled(field(core)));
            // The toggling kinds read their widgets' names first; the others
            // redraw their widgets only once a value went.
            const bool warned = test.redrawn || !test.widget.empty();
            EXPECT_EQ(warnings.Codes(), std::vector<std::string>(warned ? 1 : 0, "Folvex::ERR_PDF_STRUCTURE"));
            EXPECT_EQ(!Field(core, 4)->appearance.IsEmpty(), test.redrawn);
        }
}

// A kid's reset hands the value its parent holds down to the other kids
// first; a kid that is no field dictionary gets nothing, with a warning,
// and fails nothing. A setter of the default that the reset after it would
// refuse (a bare widget among the kids) fails before it writes /DV.
TEST_F(ListBoxTest, AKidsResetHandsTheValueDownPastDamagedKids)
{
    struct Case
    {
        const char* what;
        std::string field;
        std::function<void(const Core::Ptr&)> reset;
        std::function<bool(const FieldPtr&)> holds;
    };
    const auto kid = [](const Core::Ptr& core) { return Field(core, 4); };
    const std::vector<Case> cases{
        {"text", "/FT /Tx /V (x)",
         [&](const Core::Ptr& core) { Text(core, PageOf(core), kid(core), kid(core)).Reset(false); },
         [](const FieldPtr& f) { return !f->valueText.IsEmpty(); }},
        {"list box", "/FT /Ch /Opt [(x) (y)] /V (x)",
         [&](const Core::Ptr& core) { ListBox(core, PageOf(core), kid(core), kid(core)).Reset(false); },
         [](const FieldPtr& f) { return !f->valueText.IsEmpty() || !f->valueTexts.IsEmpty(); }},
        {"check box", "/FT /Btn /V /Yes",
         [&](const Core::Ptr& core) { CheckBox(core, PageOf(core), kid(core), kid(core)).Reset(false); },
         [](const FieldPtr& f) { return !f->valueName.IsEmpty(); }},
        {"radio button", "/FT /Btn /Ff 49152 /V /Yes",
         [&](const Core::Ptr& core) { RadioButton(core, PageOf(core), kid(core), kid(core)).Reset(false); },
         [](const FieldPtr& f) { return !f->valueName.IsEmpty(); }},
    };
    for (const Case& test : cases)
        for (const char* damaged : {"null", "7", "7 0 R"}) {
            SCOPED_TRACE(std::string(test.what) + ", " + damaged);
            const Core::Ptr core = OpenWith(
                "4 0 R", {{4, std::string("<< ") + Widget + " /Parent 5 0 R /T (a) /AS /Yes >>"},
                          {5, "<< /T (p) " + test.field + " /Kids [4 0 R " + damaged + " 9 0 R] >>"},
                          {7, "[1 2]"},
                          {9, std::string("<< ") + Widget + " /Parent 5 0 R /T (b) /AS /Yes >>"}});
            COS::Testing::WarningCollector warnings;
            EXPECT_EQ(FailureCode([&] { test.reset(core); }), "");
            EXPECT_FALSE(test.holds(Field(core, 5)));
            EXPECT_FALSE(test.holds(Field(core, 4)));
            EXPECT_TRUE(test.holds(Field(core, 9)));
            EXPECT_EQ(warnings.Codes(), std::vector<std::string>{"Folvex::ERR_PDF_STRUCTURE"});
        }

    // A bare widget beside the kid: the reset cannot hand the value to it.
    // Every kind's default setter refuses that before it writes /DV.
    struct Default
    {
        const char* what;
        std::string field;
        std::function<void(const Core::Ptr&)> set;
        std::function<bool(const FieldPtr&)> holdsDefault;
        std::string kidEntries = "";
    };
    const std::vector<Default> defaults{
        {"check box", " /FT /Btn /V /Yes",
         [&](const Core::Ptr& core) { CheckBox(core, PageOf(core), kid(core), kid(core)).SetDefaultChecked(true); },
         [](const FieldPtr& f) { return !f->defaultValueName.IsEmpty(); }},
        {"radio button", " /FT /Btn /Ff 49152 /V /Yes",
         [&](const Core::Ptr& core) { RadioButton(core, PageOf(core), kid(core), kid(core)).SetDefaultChecked(true); },
         [](const FieldPtr& f) { return !f->defaultValueName.IsEmpty(); }},
        {"text", " /FT /Tx /V (x)",
         [&](const Core::Ptr& core) { Text(core, PageOf(core), kid(core), kid(core)).SetDefaultText(u"d"); },
         [](const FieldPtr& f) { return !f->defaultValueText.IsEmpty(); }},
        {"list box", " /FT /Ch /Opt [(x) (y)] /V (x)",
         [&](const Core::Ptr& core) { ListBox(core, PageOf(core), kid(core), kid(core)).SetDefaultSelection({1}); },
         [](const FieldPtr& f) { return !f->defaultValueText.IsEmpty() || !f->defaultValueTexts.IsEmpty(); },
         " /Opt [(x) (y)]"},
        {"combo box", " /FT /Ch /Ff 131072 /Opt [(x) (y)] /V (x)",
         [&](const Core::Ptr& core) { ComboBox(core, PageOf(core), kid(core), kid(core)).SetDefaultSelection(1); },
         [](const FieldPtr& f) { return !f->defaultValueText.IsEmpty() || !f->defaultValueTexts.IsEmpty(); },
         " /Opt [(x) (y)]"},
    };
    for (const Default& test : defaults) {
        SCOPED_TRACE(test.what);
        const Core::Ptr core =
            OpenWith("4 0 R", {{4, std::string("<< ") + Widget + " /Parent 5 0 R /T (a) /AS /Yes" + test.kidEntries + " >>"},
                               {5, "<< /T (p)" + test.field + " /Kids [4 0 R 9 0 R] >>"},
                               {9, std::string("<< ") + Widget + " /Parent 5 0 R >>"}});
        EXPECT_EQ(FailureCode([&] { test.set(core); }), "Folvex::ERR_PDF_SYNTAX");
        EXPECT_FALSE(test.holdsDefault(Field(core, 4)));
        EXPECT_FALSE(test.holdsDefault(Field(core, 5)));
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
