// Radio buttons over hand-made files: new groups and joined buttons that
// qpdf reads as we wrote them, the drawn streams, checked and default
// states, export values, unison groups, the reset, merged buttons split,
// and hostile state names and rectangles.
#include "Folvex/DAL/Forms/RadioButton.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Forms/FieldTesting.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using Testing::FailureCode;
// Builds small PDFs from numbered object texts, binds buttons to them by object number and checks
// the outcome through the buttons, the raw dictionaries and saved files that are reopened or given
// to other tools. A group is one field dictionary with its widgets as /Kids, and /Annots of the
// page may list fewer of them than the field does. FailureCode turns an exception into its name,
// and an empty string means nothing was thrown. Each test makes its own document, so their order
// does not matter, and those that need outside programs skip themselves where these are not
// installed.
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;

class RadioButtonTest : public Testing::FieldTest
{
protected:
    // Binds a button to objects that already exist. For a field merged with its widget both
    // numbers are the same.
    RadioButton::Ptr Wrap(const Core::Ptr& core, COS::ObjNo field, COS::ObjNo widget)
    {
        return RadioButton::Ptr(new RadioButton(core, PageOf(core), Handle<FormField::FieldDict>(core, field),
                                                Handle<FormField::FieldDict>(core, widget)));
    }
    static std::string States(const ADP::Dictionary_AppearanceStatesPtr& states)
    {
        // The names in stored order, each followed by a space, so that one comparison checks the
        // names and their number: "0 Off ".
        std::string names;
        for (const auto& entry : states->values)
            names += entry.first + " ";
        return names;
    }
};

TEST_F(RadioButtonTest, NewGroupAndJoinedButtonsAreWhatQpdfReads)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    const Core::Ptr core = Blank();
    // A full stop separates the partial names within a full field name, so it cannot be part of
    // one.
    EXPECT_EQ(FailureCode([&] { RadioButton(core, PageOf(core), u"a.b", RectAltUS(0, 0, 20, 20)); }),
              "Folvex::ERR_WRONG_PARAM");
    const RadioButton::Ptr first(new RadioButton(core, PageOf(core), u"size", RectAltUS(20, 20, 40, 40)));
    const RadioButton::Ptr second(new RadioButton(core, PageOf(core), first, RectAltUS(50, 20, 70, 40)));
    const RadioButton::Ptr third(new RadioButton(core, PageOf(core), first, RectAltUS(80, 20, 100, 40)));
    // A joined button's name is not its index: the second gets 3 and the third 4. What counts is
    // that no two are alike.
    EXPECT_EQ(first->GetExportedValue(), u"0");
    EXPECT_EQ(second->GetExportedValue(), u"3");
    EXPECT_EQ(third->GetExportedValue(), u"4");
    // Both lists leave out the button that is asked: a group of three gives two others, and with
    // three different names none shares the first one's.
    EXPECT_EQ(first->GetFieldsSameGroup().size(), 2u);
    EXPECT_TRUE(first->GetUnisonGroup().empty());
    // The joined DA keeps the automatic size as the number it came to.
    EXPECT_EQ(first->GetFontSizeRaw(), 21.6);
    // A new default resets the group: the value comes after it.
    third->SetDefaultChecked(true);
    EXPECT_TRUE(third->IsDefaultChecked());
    second->SetChecked(true);
    EXPECT_TRUE(second->IsChecked());
    EXPECT_FALSE(first->IsChecked());
    // The flags of a new group are 49152, which includes 0x4000, so a checked button goes off only
    // when another is checked.
    EXPECT_EQ(FailureCode([&] { second->SetChecked(false); }), "Folvex::ERR_OBJ_NOT_SUPPORTED_OPERATION");
    // The first export text makes an /Opt for the whole group, in which the other buttons must
    // keep their state names.
    third->SetExportedValue(u"Large");
    EXPECT_EQ(third->GetExportedValue(), u"Large");
    EXPECT_EQ(first->GetExportedValue(), u"0");
    const std::string path = Saved(core, "group.pdf");

    // /DV still reads /4 although that button now exports Large: values hold state names, and the
    // export texts stand apart in /Opt.
    const std::string json = CommandOutput("qpdf --json --json-key=acroform '" + path + "' 2>/dev/null");
    for (const char* expected :
         {"\"fullname\": \"size\"", "\"fieldtype\": \"/Btn\"", "\"fieldflags\": 49152", "\"isradiobutton\": true",
          "\"value\": \"/3\"", "\"appearancestate\": \"/3\"", "\"appearancestate\": \"/Off\"",
          "\"defaultvalue\": \"/4\""})
        EXPECT_NE(json.find(expected), std::string::npos) << expected << "\n" << json;
    // Each widget's N, R and D hold its on state and Off.
    const Core::Ptr again = OpenCore(path);
    FormFieldList fields;
    again->EnumTerminalFormFields(fields);
    ASSERT_EQ(fields.size(), 1u);
    const std::vector<FieldPtr> widgets = GetAllWidgetsADP(fields[0].first);
    ASSERT_EQ(widgets.size(), 3u);
    const char* const names[] = {"0 Off ", "3 Off ", "4 Off "};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& ap = *widgets[i]->appearance;
        EXPECT_EQ(States(ap.N_Dictionary), names[i]);
        EXPECT_EQ(States(ap.R_Dictionary), names[i]);
        EXPECT_EQ(States(ap.D_Dictionary), names[i]);
    }
    // A new wrapper over the second widget of the reopened file, so the state can come only from
    // what was saved.
    RadioButton read(again, again->m_Pages[0], fields[0].first, widgets[1]);
    EXPECT_TRUE(read.IsChecked());
}

// The streams of the example widget, per appearance and state.
TEST_F(RadioButtonTest, StreamsDrawBackgroundBorderAndIndicator)
{
    const Core::Ptr core = Blank();
    // The widget lies at 100 on the page, but its stream counts from 0: the expected numbers below
    // run from 0 to 20.
    RadioButton button(core, PageOf(core), u"r", RectAltUS(100, 100, 120, 120));
    button.SetBorderColor(ColorRGBT::RGB(0, 0, 0));
    // The unpainted frame, the white background and the first quarter of its circle: the handles
    // are 5.52 long for radius 10, hence 10 + 5.52 = 15.52 and 10 - 5.52 = 4.48.
    const std::string frame = "0 0 20 20 re n 1 1 1 rg 0 10 m 0 15.52 4.48 20 10 20 c ";
    const std::string clip = "1 w 0 0 0 RG 0.5 10 m ";
    struct Case
    {
        FormField::Appearance appearance;
        bool on;
        std::string ending;
    };
    // The indicator's unit is 1.8 here, so the dot of radius 3.6 starts at x = 6.4 and the
    // rollover disc of radius 7.2 at 2.8. Off in the normal look, nothing follows the clip.
    const std::vector<Case> cases{
        {FormField::AppearanceNormal, true, "1 1 18 18 re W n 0.4 g 6.4 10 m "},
        {FormField::AppearanceNormal, false, "1 1 18 18 re W n "},
        {FormField::AppearanceRollover, false, "1 1 18 18 re W n 0.900392 0.970588 0.996078 rg 2.8 10 m "},
    };
    for (const Case& test : cases) {
        const auto form = button.CreateAppStm(test.appearance, test.on);
        const std::string data = form->data;
        EXPECT_EQ(data.substr(0, frame.size()), frame) << data;
        EXPECT_NE(data.find(clip), std::string::npos) << data;
        const std::size_t at = data.find("1 1 18 18 re W n ");
        ASSERT_NE(at, std::string::npos) << data;
        // Only the start of the indicator is compared. Where none is due, the size check below
        // proves that the clip ends the stream.
        EXPECT_EQ(data.substr(at, test.ending.size()), test.ending) << data;
        if (!test.on && test.appearance == FormField::AppearanceNormal)
            EXPECT_EQ(data.size(), at + test.ending.size()) << data;
    }
    // Turned by 90 on a 30 x 20 widget; back at 0 the old turn goes.
    button.SetRect(RectAltUS(100, 100, 130, 120));
    button.SetRotation(Bastra::RightAnglesDegs(90, true));
    const auto turned = button.CreateAppStm(FormField::AppearanceNormal, true);
    // This matrix sends (x, y) to (y, 20 - x): the corner (20, 30) of the upright box lands on
    // (30, 0), inside the 30 x 20 widget.
    EXPECT_EQ(turned->Matrix, (ADP::Matrix6{{0, -1, 1, 0, 0, 20}}));
    EXPECT_EQ(turned->BBox, (ADP::Box4{{0, 0, 20, 30}}));
    button.SetRotation(Bastra::RightAnglesDegs(0, true));
    button.CreateAppStm(FormField::AppearanceNormal, true, turned);
    EXPECT_EQ(turned->Matrix, (ADP::Matrix6{{1, 0, 0, 1, 0, 0}}));
    // A colour patch finds no text in our streams.
    EXPECT_FALSE(button.UpdateAppStm(turned, RawColor{1, 0, 0}));
    // The colour is checked even when the stream has no text to patch: two components are refused
    // here, where three just gave false.
    EXPECT_EQ(FailureCode([&] { button.UpdateAppStm(turned, RawColor{1, 0}); }), "Folvex::ERR_WRONG_PARAM");
}

// A foreign stream's colour goes before the text object, after the path
// is painted.
TEST_F(RadioButtonTest, ColourPatchStaysOutOfPaths)
{
    // The stream fills a rectangle before its text. PDF allows no colour operator between the
    // building and the painting of a path, so the patch must not come between re and f.
    const Core::Ptr core = OpenWith("5 0 R",
                                    {{4, "<< /FT /Btn /Ff 49152 /T (r) /Kids [5 0 R] >>"},
                                     {5, "<< /Type /Annot /Subtype /Widget /Parent 4 0 R /P 3 0 R /Rect [0 0 20 20] "
                                         "/AS /Off /AP << /N << /a 6 0 R /Off 6 0 R >> >> >>"},
                                     {6, "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length 40 >>\nstream\n"
                                         "0 g 0 0 5 5 re f BT /ZaDb 9 Tf (l) Tj ET\nendstream"}});
    const RadioButton::Ptr button = Wrap(core, 4, 5);
    // /AS is Off, so the name can only come from the other key of /N.
    EXPECT_EQ(GetOnStateName(Handle<FormField::FieldDict>(core, 4), Handle<FormField::FieldDict>(core, 5)), "a");
    EXPECT_TRUE(button->UpdateAppStm(Handle<ADP::Stream_XObject_Form>(core, 6), RawColor{1, 0, 0}));
    // Thirty characters reach just past BT. The old 0 g still colours the rectangle, and the new
    // colour applies from the text on.
    EXPECT_EQ(Handle<ADP::Stream_XObject_Form>(core, 6)->data.substr(0, 30), "0 g 0 0 5 5 re f 1 0 0 rg BT /");
}

TEST_F(RadioButtonTest, MergedButtonIsSplitWhenJoinedAndListedOnce)
{
    // Object 4 is field and widget in one. A field with two widgets needs them as kids, so joining
    // has to move the widget's entries to an object of their own.
    const Core::Ptr core =
        OpenWith("4 0 R",
                 {{4, "<< /FT /Btn /Ff 49152 /T (m) /Type /Annot /Subtype /Widget /P 3 0 R "
                      "/Rect [0 0 20 20] /Opt [(yes)] /V /On /AS /On /AP << /N << /On 5 0 R >> >> >>"},
                  {5, "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length 0 >>\nstream\n\nendstream"}},
                 "/AcroForm << /Fields [4 0 R] >>");
    const RadioButton::Ptr merged = Wrap(core, 4, 4);
    const RadioButton::Ptr joined(new RadioButton(core, PageOf(core), merged, RectAltUS(30, 0, 50, 20)));
    const auto field = Handle<FormField::FieldDict>(core, 4);
    // The field keeps its number and its single place in /Fields, while /Annots must now name the
    // split-off widget where it named 4.
    EXPECT_EQ(field->kids.size(), 2u);
    EXPECT_FALSE(field->IsWidget());
    EXPECT_EQ(core->m_Catalog->acroForm->fields.size(), 1u);
    const auto annots = AnnotsOf(core);
    ASSERT_EQ(annots.size(), 2u);
    EXPECT_NE(annots[0], 4u);
    // The wrapper made before the split has to follow its widget to the new object, or it would
    // look for /AS and /AP in the bare field.
    EXPECT_TRUE(merged->IsChecked());
    EXPECT_EQ(joined->GetExportedValue(), u"2");
    // /Opt goes by widget position, so it grows together with the kids.
    EXPECT_EQ(field->options->size(), 2u);
    Saved(core, "split.pdf");
}

// State names from a file may hold any bytes, and a widget may have an
// empty rectangle: values still read, nothing crashes, damaged widgets
// draw nothing.
TEST_F(RadioButtonTest, HostileStateNamesAndRectanglesAreSurvived)
{
    const std::string widget = "/Type /Annot /Subtype /Widget /Parent 4 0 R /P 3 0 R";
    // Kid 5 has a name that is valid UTF-8, kid 6 one that is not, and kid 7 has neither an
    // appearance nor a state. The rectangle of 6 has no area, and that of 7 is inverted.
    const Core::Ptr core = OpenWith(
        "5 0 R 6 0 R 7 0 R",
        {{4, "<< /FT /Btn /Ff 32768 /T (h) /Kids [5 0 R 6 0 R 7 0 R] /V /Caf#C3#A9 >>"},
         {5, "<< " + widget + " /Rect [0 0 20 20] /AS /Caf#C3#A9 /AP << /N << /Caf#C3#A9 8 0 R /Off 8 0 R >> >> >>"},
         {6, "<< " + widget + " /Rect [40 40 40 40] /AS /Off /AP << /N << /#E9t#E9 8 0 R >> >> >>"},
         {7, "<< " + widget + " /Rect [60 60 50 50] >>"},
         {8, "<< /Type /XObject /Subtype /Form /BBox [0 0 0 0] /Length 0 >>\nstream\n\nendstream"}},
        "/AcroForm << /Fields [4 0 R] >>");
    const RadioButton::Ptr cafe = Wrap(core, 4, 5), flat = Wrap(core, 4, 6), inverted = Wrap(core, 4, 7);
    EXPECT_TRUE(cafe->IsChecked());
    EXPECT_EQ(cafe->GetExportedValue(), u"Caf\u00e9");
    EXPECT_EQ(flat->GetExportedValue(), u"\u00e9t\u00e9");
    // Without /AP and /AS the button goes by its place among the kids, which is index 2.
    EXPECT_EQ(inverted->GetExportedValue(), u"2");
    std::vector<std::uint8_t> pixels(100 * 100 * 3);
    const RectAltUS page(0, 0, 200, 200);
    // Both ways of drawing are tried on each button, by current state and by default state, and
    // neither may throw.
    for (const RadioButton::Ptr& button : {cafe, flat, inverted})
        EXPECT_EQ(FailureCode([&] {
                      button->Render(FormField::AppearanceNormal, pixels.data(), 100, 100, ColorSpace::SRGB,
                                     {1, 1, 1}, false, 0, page, page, Bastra::RightAnglesDegs());
                      button->RenderDefault(FormField::AppearanceDown, pixels.data(), 100, 100, ColorSpace::SRGB,
                                            {1, 1, 1}, false, 0, page, page, Bastra::RightAnglesDegs());
                  }),
                  "");
    // Checking the damaged ones makes empty streams where missing.
    flat->SetChecked(true);
    // /V takes the raw bytes of the state name, not the text decoded for export. Encoded anew, the
    // name would no longer match the key in /AP.
    EXPECT_EQ(Handle<FormField::FieldDict>(core, 4)->valueName->value, "\xe9t\xe9");
    inverted->SetChecked(true);
    // The stream exists although the rectangle cannot be drawn in; it just has no content.
    EXPECT_EQ(inverted->GetAppStmADP(FormField::AppearanceNormal)->data, "");
    // Checking another button has moved /V to that one's name and switched this widget's /AS to
    // Off.
    EXPECT_FALSE(cafe->IsChecked());
    Saved(core, "hostile.pdf");
}

TEST_F(RadioButtonTest, UnisonGroupsAndResetFollowTheGroup)
{
    const std::string widget = "/Type /Annot /Subtype /Widget /Parent 5 0 R /P 3 0 R /Rect [0 0 20 20]";
    // The value x stands on the parent field 4 and the default y on its kid 5; field 9 has
    // neither. Widgets 6 and 7 are both named x, one by its /AS and one by its /AP, and widget 8
    // is named y.
    const Core::Ptr core = OpenWith("6 0 R 7 0 R 8 0 R 9 0 R",
                                    {{4, "<< /T (p) /FT /Btn /Ff 49152 /V /x /Kids [5 0 R 9 0 R] >>"},
                                     {5, "<< /T (u) /Parent 4 0 R /Kids [6 0 R 7 0 R 8 0 R] /DV /y >>"},
                                     {6, "<< " + widget + " /AS /x >>"},
                                     {7, "<< " + widget + " /AS /Off /AP << /N << /x 10 0 R >> >> >>"},
                                     {8, "<< " + widget + " /AS /Off /AP << /N << /y 10 0 R >> >> >>"},
                                     {9, "<< /T (s) /Parent 4 0 R /Type /Annot /Subtype /Widget /P 3 0 R "
                                         "/Rect [0 0 9 9] >>"},
                                     {10, "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length 0 >>\nstream\n\n"
                                          "endstream"}},
                                    "/AcroForm << /Fields [4 0 R] >>");
    const RadioButton::Ptr a = Wrap(core, 5, 6), b = Wrap(core, 5, 7), c = Wrap(core, 5, 8);
    // Without the unison flag /AS tells the namesakes apart: both are named x like /V, but only a
    // shows it.
    EXPECT_TRUE(a->IsChecked());
    EXPECT_FALSE(b->IsChecked());
    a->SetFlag(RadioButton::RadiosInUnison, true);
    // Setting the flag brings the namesake into line with the value: its /AS was Off in the file.
    EXPECT_EQ(Handle<FormField::FieldDict>(core, 7)->appearanceState->value, "x");
    EXPECT_EQ(a->GetUnisonGroup().size(), 1u);
    // The names are x, x and y, so the search for a free one begins at 3 + 1 and takes 4 at once.
    b->QuitUnisonGroup();
    EXPECT_EQ(GetOnStateName(Handle<FormField::FieldDict>(core, 5), Handle<FormField::FieldDict>(core, 7)), "4");
    EXPECT_TRUE(Handle<FormField::FieldDict>(core, 7)->appearanceState.IsEmpty());
    EXPECT_EQ(FailureCode([&] { a->JoinUnisonGroup(*a); }), "Folvex::ERR_WRONG_PARAM");
    // Reset hands the parent's value down to its other field, which has
    // none of its own, and shows the default.
    a->Reset(false);
    EXPECT_TRUE(Handle<FormField::FieldDict>(core, 4)->valueName.IsEmpty());
    EXPECT_EQ(Handle<FormField::FieldDict>(core, 9)->valueName->value, "x");
    // No /V is left in the chain, so IsChecked goes by /DV, which is y: that is c and not a.
    EXPECT_TRUE(c->IsChecked());
    EXPECT_FALSE(a->IsChecked());
    EXPECT_EQ(Handle<FormField::FieldDict>(core, 6)->appearanceState->value, "Off");
    // Widget 6 had no /AP in the file; switching states has to supply the streams.
    EXPECT_FALSE(Handle<FormField::FieldDict>(core, 6)->appearance.IsEmpty());
    EXPECT_FALSE(a->GetFlag(static_cast<RadioButton::Flag>(5)));
    Saved(core, "unison.pdf");
}

// Only the buttons a group returns need a page; an on state may have the
// empty name.
TEST_F(RadioButtonTest, GroupsNeedPagesOnlyForWhatTheyReturn)
{
    const std::string widget = "/Type /Annot /Subtype /Widget /Parent 4 0 R /P 3 0 R /Rect [0 0 20 20]";
    // The page lists 5, 6 and 8 but not 7. Widgets 5 and 6 share the name a, 7 is c, and 8 has the
    // empty name.
    const Core::Ptr core =
        OpenWith("5 0 R 6 0 R 8 0 R",
                 {{4, "<< /T (p) /FT /Btn /Ff 49152 /Kids [5 0 R 6 0 R 7 0 R 8 0 R] >>"},
                  {5, "<< " + widget + " /AS /a /AP << /N << /a 10 0 R /Off 10 0 R >> >> >>"},
                  {6, "<< " + widget + " /AS /Off /AP << /N << /a 10 0 R /Off 10 0 R >> >> >>"},
                  {7, "<< " + widget + " /AS /Off /AP << /N << /c 10 0 R /Off 10 0 R >> >> >>"},
                  {8, "<< " + widget + " /AS /Off /AP << /N << / 10 0 R /Off 10 0 R >> >> >>"},
                  {10, "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length 0 >>\nstream\n\nendstream"}},
                 "/AcroForm << /Fields [4 0 R] >>");
    // Only 6 shares the name of 5, so the missing page of 7 does not come up. The unison flag is
    // not set: the group goes by name alone.
    const std::vector<RadioButton::Ptr> group = Wrap(core, 4, 5)->GetUnisonGroup();
    ASSERT_EQ(group.size(), 1u);
    EXPECT_TRUE(group[0]->GetWidgetADP().IsSameObject(Handle<FormField::FieldDict>(core, 6)));
    // The whole group includes 7, for which no page can be found, so the call fails and returns no
    // shorter list.
    EXPECT_EQ(FailureCode([&] { Wrap(core, 4, 5)->GetFieldsSameGroup(); }), "Folvex::ERR_INCONSISTENCY");
    // Widget 7 may ask for its own group: it is passed over as the one asking, and no other button
    // is named c.
    EXPECT_EQ(FailureCode([&] { Wrap(core, 4, 7)->GetUnisonGroup(); }), "");

    const RadioButton::Ptr empty = Wrap(core, 4, 8);
    EXPECT_EQ(GetOnStateName(Handle<FormField::FieldDict>(core, 4), Handle<FormField::FieldDict>(core, 8)), "");
    empty->SetChecked(true);
    // An empty name differs from having no /V: IsChecked finds it in the chain and compares it
    // like any other.
    EXPECT_EQ(Handle<FormField::FieldDict>(core, 4)->valueName->value, "");
    EXPECT_EQ(Handle<FormField::FieldDict>(core, 8)->appearanceState->value, "");
    EXPECT_TRUE(empty->IsChecked());
}

// Buttons whose widgets name no on state of their own go by their place
// among the kids ("0", "1"): a joining button gets a name none of them has
// (never silently joining one's unison group), and a new export value of
// one button leaves the others theirs.
TEST_F(RadioButtonTest, ButtonsNamedByTheirPlaceKeepTheirNames)
{
    const std::string widget = "/Type /Annot /Subtype /Widget /Parent 4 0 R /P 3 0 R /AS /Off";
    // /AS is Off and there is no /AP, so neither widget offers a name and their positions 0 and 1
    // stand in.
    const Core::Ptr core = OpenWith("5 0 R 6 0 R",
                                    {{4, "<< /FT /Btn /Ff 49152 /T (n) /DA (/ZaDb 0 Tf 0 g) /Kids [5 0 R 6 0 R] >>"},
                                     {5, "<< " + widget + " /Rect [0 0 20 20] >>"},
                                     {6, "<< " + widget + " /Rect [30 0 50 20] >>"}},
                                    "/AcroForm << /Fields [4 0 R] >>");
    const RadioButton::Ptr first = Wrap(core, 4, 5), second = Wrap(core, 4, 6);
    EXPECT_EQ(first->GetExportedValue(), u"0");
    EXPECT_EQ(second->GetExportedValue(), u"1");
    const RadioButton::Ptr joined(new RadioButton(core, PageOf(core), first, RectAltUS(60, 0, 80, 20)));
    EXPECT_EQ(joined->GetExportedValue(), u"4");
    EXPECT_TRUE(first->GetUnisonGroup().empty());
    joined->SetChecked(true);
    EXPECT_FALSE(first->IsChecked());
    // Only the middle entry of the group's /Opt changes; the entries before and after it must read
    // as the names 0 and 4.
    second->SetExportedValue(u"Large");
    EXPECT_EQ(second->GetExportedValue(), u"Large");
    EXPECT_EQ(first->GetExportedValue(), u"0");
    EXPECT_EQ(joined->GetExportedValue(), u"4");
    // Quitting a group of one keeps the name.
    first->QuitUnisonGroup();
    EXPECT_EQ(first->GetExportedValue(), u"0");
    Saved(core, "places.pdf");
}

// Joining checks everything before it writes: a button its field does not
// list leaves the group as it was (no kid added, the DA untouched). An
// /Opt array of its own is saved with the entry the new button adds.
TEST_F(RadioButtonTest, JoiningChecksFirstAndKeepsAnOptionListOfItsOwn)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    const std::string widget = "/Type /Annot /Subtype /Widget /P 3 0 R /Rect [0 0 20 20]";
    // Widget 6 names field 5 as its parent, but the /Kids of 5 hold only 7. That one-sided link is
    // what the first join must refuse.
    const Core::Ptr core = OpenWith("6 0 R 7 0 R 9 0 R",
                                    {{5, "<< /FT /Btn /Ff 49152 /T (o) /Kids [7 0 R] >>"},
                                     {6, "<< " + widget + " /Parent 5 0 R >>"},
                                     {7, "<< " + widget + " /Parent 5 0 R /AS /Off >>"},
                                     {8, "<< /FT /Btn /Ff 49152 /T (q) /Kids [9 0 R] /Opt 10 0 R >>"},
                                     {9, "<< " + widget + " /Parent 8 0 R /AS /Off >>"},
                                     {10, "[(north)]"}},
                                    "/AcroForm << /Fields [5 0 R 8 0 R] >>");
    const auto field = [&](COS::ObjNo n) { return Handle<FormField::FieldDict>(core, n); };
    EXPECT_EQ(FailureCode([&] { RadioButton(core, PageOf(core), Wrap(core, 5, 6), RectAltUS(30, 0, 50, 20)); }),
              "Folvex::ERR_PDF_STRUCTURE");
    EXPECT_EQ(field(5)->kids.size(), 1u);
    EXPECT_TRUE(field(5)->defaultAppearance.IsEmpty());
    // The page still has the three annotations of the file, so the refused button did not reach it
    // either.
    EXPECT_EQ(AnnotsOf(core).size(), 3u);

    // Field 8 refers to its /Opt by number, so the new entry has to end up in object 10 and not
    // just in the field.
    const RadioButton::Ptr joined(new RadioButton(core, PageOf(core), Wrap(core, 8, 9), RectAltUS(30, 0, 50, 20)));
    EXPECT_EQ(joined->GetExportedValue(), u"2");
    const std::string path = Saved(core, "options.pdf");
    // Object 10 is asked for by number: had the array been moved or left unsaved, the pair of
    // entries would not show up here.
    const std::string object = CommandOutput("qpdf --show-object=10 '" + path + "' 2>&1");
    EXPECT_NE(object.find("[ (north) (2) ]"), std::string::npos) << object;
}

// Our streams as other renderers draw them against our renderer, at 144
// dpi; their stderr stays empty.
TEST_F(RadioButtonTest, OtherRenderersDrawOurStreamsAsWeDo)
{
    if (!HaveTool("pdftoppm") || !HaveTool("mutool") || !HaveTool("gs"))
        GTEST_SKIP() << "needs pdftoppm, mutool and gs";
    const Core::Ptr core = Blank();
    // The three buttons cover different drawing paths: a plain one that is off, an inset border
    // with a dot, and a turned widget that is not square.
    const RadioButton::Ptr first(new RadioButton(core, PageOf(core), u"g", RectAltUS(20, 20, 80, 80)));
    const RadioButton::Ptr second(new RadioButton(core, PageOf(core), first, RectAltUS(110, 20, 170, 80)));
    second->SetBorderStyle(ADP::Dictionary_BorderStyle::S::Inset);
    second->SetChecked(true);
    const RadioButton::Ptr third(new RadioButton(core, PageOf(core), first, RectAltUS(20, 110, 100, 170)));
    third->SetRotation(Bastra::RightAnglesDegs(90, true));
    // The 80 x 60 widget has r = 30, so a border of 4 makes the circle unit (30 - 4) / 5 = 5.2.
    third->SetBorderWidth(4);
    const std::string path = Saved(core, "parity.pdf");

    // 400 pixels for a page of 200 units is 2 pixels a unit, which is 144 dpi at 72 units to the
    // inch.
    const std::uint32_t size = 400;
    std::vector<std::uint8_t> ours(size * size * 3);
    const RectAltUS page(0, 0, 200, 200);
    {
        // One renderer takes all three buttons, as they share one page in the saved file. The
        // block ends its life before the pixels are compared.
        Rendering::Renderer renderer(ours.data(), size, size, ColorSpace::SRGB, {1, 1, 1}, false, 0, page);
        for (const RadioButton::Ptr& button : {first, second, third})
            button->Render(renderer, FormField::AppearanceNormal, page, Bastra::RightAnglesDegs());
    }
    ExpectPeersDrawAsWe(path, ours);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
