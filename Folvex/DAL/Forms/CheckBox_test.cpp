// Check boxes: new fields and joined widgets saved and read by qpdf, the
// checked state, defaults, export values and unison groups, the streams
// drawn (operators, rotation, parity with other renderers), the setters
// that rebuild or patch them, and damaged files.
#include "Folvex/DAL/Forms/CheckBox.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Annotations/Dictionary_Appearance.h"
#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Forms/ButtonField.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::RunCommand;
using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;
// Small PDF documents are built in memory, their fields and widgets are wrapped as check boxes,
// and the results are compared with fixed expectations in the object model, in the drawn streams
// or in a saved file. The fixture supplies the path: it writes numbered objects around a fixed
// page, fetches them again by number, and saves the document for other tools or for reading back.
// Field and widget are given separately, so the same number twice means a merged field. Later
// expectations in a case often depend on the calls before them.
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;

class CheckBoxTest : public Testing::AnnotationsTest
{
protected:
    // A 200 x 200 page 3 listing annots, with the objects given.
    Core::Ptr Build(const std::string& annots, const std::vector<std::pair<COS::ObjNo, std::string>>& objects,
                    const std::string& catalog = "")
    {
        // Numbers 1 to 3 are taken here, so the objects a test passes start at 4 and can name the
        // page as 3 0 R. The annots and catalog strings are spliced in as raw PDF syntax, which
        // lets a test add an /AcroForm or leave the form out.
        PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R " + catalog + " >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [" + annots + "] >>");
        for (const auto& object : objects)
            pdf.Add(object.first, object.second);
        return CoreOf(pdf);
    }
    Core::Ptr Empty() { return Build("", {}); }

    // The number must be that of an object that can be read as a field dictionary. Widgets go
    // through here too, since one dictionary class serves both.
    static FieldPtr F(const Core::Ptr& core, COS::ObjNo n) { return Handle<FormField::FieldDict>(core, n); }
    static CheckBox::Ptr Wrap(const Core::Ptr& core, COS::ObjNo field, COS::ObjNo widget)
    {
        // This wraps dictionaries that are already in the document and gives a new CheckBox at
        // each call. Tests can therefore change a box through one wrapper and check it through
        // another, because the state sits in the dictionaries.
        return CheckBox::Ptr(new CheckBox(core, PageOf(core), F(core, field), F(core, widget)));
    }
    std::string Save(const Core::Ptr& core, const std::string& name)
    {
        // The path is widened one char at a time, which holds for ASCII paths.
        const std::string path = Path(name);
        core->SaveToFile(std::wstring(path.begin(), path.end()), nullptr);
        return path;
    }
    // name|type|checkbox|flags|value|default|state per field, as qpdf reads them.
    static std::string QpdfFields(const std::string& path)
    {
        // The first line printed is the form's NeedAppearances flag, then one line follows for
        // each entry in qpdf's list. A field with two widgets therefore appears twice under the
        // same name. An absent value prints as None and an absent state as nothing. The path
        // stands in single quotes for the shell, so it must not contain one.
        return CommandOutput("qpdf --json --json-key=acroform '" + path +
                             "' | python3 -c 'import json,sys\n"
                             "d=json.load(sys.stdin)[\"acroform\"]\n"
                             "print(d[\"needappearances\"])\n"
                             "for f in d[\"fields\"]:\n"
                             " print(\"|\".join(str(x) for x in (f[\"fullname\"],f[\"fieldtype\"],f[\"ischeckbox\"],"
                             "f[\"fieldflags\"],f[\"value\"],f[\"defaultvalue\"],"
                             "f[\"annotation\"].get(\"appearancestate\",\"\"))))'");
    }
};

// This pairs with Widget4: its single kid is object 4, whose /Parent is 10. The size 0 in /DA
// means automatic, and there is no /V, so the box starts without a value.
const char* const Field10 = "<< /FT /Btn /T (c) /Kids [4 0 R] /DA (/ZaDb 0 Tf 0 g) >>";

std::string Widget4(const std::string& extra)
{
    // The widget carries no /FT or /T, so type and name come from field 10. The extra entries go
    // inside the dictionary, which is how a case adds /AS, /AP or /MK.
    return "<< /Type /Annot /Subtype /Widget /Rect [0 0 20 20] /P 3 0 R /Parent 10 0 R /F 4 " + extra + " >>";
}

TEST_F(CheckBoxTest, NewAndJoinedBoxesAsQpdfReadsThem)
{
    if (!HaveTool("qpdf") || !HaveTool("python3"))
        GTEST_SKIP() << "needs qpdf and python3";
    const Core::Ptr core = Empty();
    // The constructor writes the state Off and no /V, yet the export value is already Yes, the
    // name it gives the on streams.
    const CheckBox::Ptr a(new CheckBox(core, PageOf(core), u"agree", RectAltUS(20, 20, 40, 40)));
    EXPECT_FALSE(a->IsChecked());
    EXPECT_FALSE(a->HasValue());
    EXPECT_EQ(a->GetExportedValue(), u"Yes");
    // The 0 is the automatic size and the three numbers are the colour the constructor hands to
    // ComposeDA.
    EXPECT_EQ(a->GetFieldADP()->defaultAppearance->value, "/ZaDb 0 Tf 0.00392 0.70588 0.96078 rg ");
    // The constructor calls CreateAppStms once for Off and once for Yes, and each call serves all
    // three appearances. Each dictionary must therefore hold exactly two states.
    const auto& ap = *a->GetWidgetADP()->appearance;
    for (const auto* states : {&ap.N_Dictionary, &ap.R_Dictionary, &ap.D_Dictionary}) {
        ASSERT_FALSE(states->IsEmpty());
        EXPECT_EQ((*states)->values.size(), 2u);
        EXPECT_EQ((*states)->values.count("Yes"), 1u);
    }
    // The order matters: the joining constructor copies the state of the box it joins, so b comes
    // up checked without a SetChecked call of its own.
    a->SetChecked(true);
    const CheckBox::Ptr b(new CheckBox(core, PageOf(core), a, RectAltUS(60, 20, 100, 40)));
    EXPECT_TRUE(b->IsChecked());
    // The group leaves out the box that is asked: with two widgets sharing one on-state name, a
    // sees b alone.
    ASSERT_EQ(a->GetUnisonGroup().size(), 1u);
    EXPECT_TRUE(*a->GetUnisonGroup()[0] == *b);
    const CheckBox::Ptr c(new CheckBox(core, PageOf(core), u"other", RectAltUS(20, 60, 40, 80)));
    // This box gets a default but no value. It counts as checked through /DV while its widget
    // stays at Off, which is why its qpdf row below ends in None, /Yes and /Off. The Required flag
    // is the 2 in the flags column.
    c->SetFlag(CheckBox::Required, true);
    c->SetDefaultChecked(true);
    EXPECT_TRUE(c->IsChecked());
    // A dot separates the partial names in a full field name, so a partial name cannot hold one.
    // Both refusals come before the constructor adds an object to the document.
    EXPECT_EQ(FailureCode([&] { CheckBox(core, PageOf(core), u"a.b", RectAltUS(0, 0, 10, 10)); }),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { CheckBox(core, PageOf(core), CheckBox::Ptr(), RectAltUS(0, 0, 10, 10)); }),
              CodeOf(ERR_WRONG_PARAM));
    // There are three widgets but two fields: b was added to the /Kids of a's field, and the two
    // refused constructors listed nothing.
    EXPECT_EQ(core->m_Catalog->acroForm->fields.size(), 2u);

    const std::string path = Save(core, "boxes.pdf");
    std::string check;
    EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
    EXPECT_EQ(QpdfFields(path), "False\n"
                                "agree|/Btn|True|0|/Yes|None|/Yes\n"
                                "agree|/Btn|True|0|/Yes|None|/Yes\n"
                                "other|/Btn|True|2|None|/Yes|/Off\n");
}

// The operators of the 20 x 20 box with a 1 wide solid black border on
// white, automatic size (symbol unit 1.8).
TEST_F(CheckBoxTest, StreamOperators)
{
    // The border is stroked along its middle, so a 1 wide line on a 20 box runs from 0.5 and is 19
    // long. The clip that follows leaves what lies inside the border: it starts at 1 and is 20 - 2
    // * 1 = 18 wide. The symbol is drawn under that clip.
    const std::string frame = "0 0 20 20 re n 1 g 0 0 20 20 re f 1 w 0 G 0.5 0.5 19 19 re S 1 1 18 18 re W n ";
    // The tick is a filled path of six points rather than text, so the stream needs no font. The f
    // operator closes the path itself, which is why no line leads back to the first point.
    const std::string tick = "1.036 10.36 m 3.592 12.88 l 8.74 7.804 l 16.3 15.436 l 18.82 12.88 l 8.632 2.692 l f ";
    struct Case
    {
        // True puts the /Gray template in the widget, which gives the tick and the inner square.
        // Without a template the on state is drawn as two diagonals from corner to corner.
        bool withTemplate;
        FormField::Appearance appearance;
        bool on;
        // With the template, Down and Rollover add an inner square set in by the border plus one
        // symbol unit: 1 + 1.8 = 2.8, leaving 20 - 2 * 2.8 = 14.4. Down when off still shows a
        // tick, in the lighter gray 0.6, while Rollover when off shows the square alone. Without
        // the template, Down darkens the background from 1 to 0.8 instead.
        std::string content;
    } cases[] = {
        {true, FormField::AppearanceNormal, true, frame + "0.4 g " + tick},
        {true, FormField::AppearanceNormal, false, frame},
        {true, FormField::AppearanceDown, true, frame + "0.9 g 2.8 2.8 14.4 14.4 re f 0 g " + tick},
        {true, FormField::AppearanceDown, false, frame + "0.9 g 2.8 2.8 14.4 14.4 re f 0.6 g " + tick},
        {true, FormField::AppearanceRollover, false, frame + "0.9 g 2.8 2.8 14.4 14.4 re f "},
        {false, FormField::AppearanceNormal, true, frame + "0 0 m 20 20 l 0 20 m 20 0 l S "},
        {false, FormField::AppearanceDown, false,
         "0 0 20 20 re n 0.8 g 0 0 20 20 re f 1 w 0 G 0.5 0.5 19 19 re S 1 1 18 18 re W n "},
    };
    for (const Case& c : cases) {
        // Each case gets a document of its own, so no stream made for one case can be found by the
        // next.
        const Core::Ptr core = Build("4 0 R", {{4, Widget4(std::string("/MK << /BC [0] /BG [1] >> /BS << /W 1 >>") +
                                                           (c.withTemplate ? " /VorixAPTemplate /Gray" : ""))},
                                               {10, Field10}});
        const CheckBox::Ptr box = Wrap(core, 10, 4);
        // The /DA holds size 0, so the size is worked out from the box: 21.6 is 12 times the
        // symbol unit 1.8.
        EXPECT_EQ(box->GetFontSize(), 21.6);
        // No stream is passed in, so a new one is made. It has to be indirect, because PDF allows
        // streams only as indirect objects.
        const ADP::Stream_XObject_FormPtr form = box->CreateAppStm(c.appearance, c.on);
        EXPECT_EQ(form->data, c.content) << c.withTemplate << " " << c.appearance << " " << c.on;
        EXPECT_TRUE(form.IsIndirect());
    }
}

TEST_F(CheckBoxTest, RotatedAndWideBoxes)
{
    // MK R 90 in the file is a clockwise rotation of 270.
    const Core::Ptr core =
        Build("4 0 R", {{4, "<< /Type /Annot /Subtype /Widget /Rect [0 0 40 20] /P 3 0 R /Parent 10 0 R "
                            "/MK << /R 90 /BG [1] >> >>"},
                        {10, Field10}});
    // The file has no /BS and no template here, so the case rests on rectangle, rotation and
    // background.
    const CheckBox::Ptr box = Wrap(core, 10, 4);
    EXPECT_EQ(box->GetRotation().GetDegrees(), 270);
    const ADP::Stream_XObject_FormPtr form = box->CreateAppStm(FormField::AppearanceNormal, true);
    // The box is where the content is drawn, which the matrix turns onto
    // the 40 x 20 widget.
    EXPECT_EQ(form->BBox, (ADP::Box4{0, 0, 20, 40}));
    // A point (x, y) goes to (40 - y, x). The corner (0, 0) lands on (40, 0) and (20, 40) lands on
    // (0, 20), so the upright 20 x 40 box covers the 40 x 20 widget exactly.
    EXPECT_EQ(form->Matrix, (ADP::Matrix6{0, 1, -1, 0, 40, 0}));
    // The content is a square centred along the longer side: (40 - 20) / 2 = 10 is the offset,
    // upwards here and to the right once the rotation is gone. The 16 characters compared are just
    // that first clip.
    EXPECT_EQ(form->data.substr(0, 16), "0 10 20 20 re n ");
    // Back at rotation 0 the old matrix goes.
    box->SetRotation(Bastra::RightAnglesDegs(0, true));
    // The stream made above is passed in and redrawn in place. Its matrix must be set back to
    // identity, or the unrotated content would still be turned.
    box->CreateAppStm(FormField::AppearanceNormal, true, form);
    EXPECT_EQ(form->Matrix, ADP::IdentityMatrix6);
    EXPECT_EQ(form->BBox, (ADP::Box4{0, 0, 40, 20}));
    EXPECT_EQ(form->data.substr(0, 16), "10 0 20 20 re n ");
}

TEST_F(CheckBoxTest, ValueDefaultAndReset)
{
    // Fields 10, 12 and 13 under 11, which holds V; 12's widget is 5, 13
    // (with a value of its own) has widget 6.
    const std::vector<std::pair<COS::ObjNo, std::string>> objects{
        {4, Widget4("/AS /Off")},
        {5, "<< /Type /Annot /Subtype /Widget /Rect [30 0 50 20] /P 3 0 R /Parent 12 0 R /AS /Off >>"},
        {6, "<< /Type /Annot /Subtype /Widget /Rect [60 0 80 20] /P 3 0 R /Parent 13 0 R /AS /Off >>"},
        {10, "<< /FT /Btn /T (c) /Kids [4 0 R] /Parent 11 0 R >>"},
        {11, "<< /T (p) /Kids [10 0 R 12 0 R 13 0 R] /V /Yes >>"},
        {12, "<< /FT /Btn /T (d) /Kids [5 0 R] /Parent 11 0 R >>"},
        {13, "<< /FT /Btn /T (e) /Kids [6 0 R] /Parent 11 0 R /V /Off >>"},
    };
    // Both documents are built from the same objects, so the two Reset calls differ in their
    // argument alone. The box has /AS /Off and still counts as checked, through the /V it inherits
    // from 11.
    const Core::Ptr keep = Build("4 0 R 5 0 R 6 0 R", objects, "/AcroForm << /Fields [11 0 R] >>");
    const CheckBox::Ptr box = Wrap(keep, 10, 4);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(box->HasValue());
    // With false, the fields beside this one keep their value. The inherited /V is removed from
    // 11, and 12, which relied on it, gets Yes written into its own dictionary.
    box->Reset(false);
    EXPECT_TRUE(F(keep, 11)->valueName.IsEmpty());
    EXPECT_EQ(F(keep, 12)->valueName->value, "Yes");
    // Resetting one field never changes a value another holds itself.
    EXPECT_EQ(F(keep, 13)->valueName->value, "Off");
    EXPECT_FALSE(box->IsChecked());

    const Core::Ptr drop = Build("4 0 R 5 0 R 6 0 R", objects, "/AcroForm << /Fields [11 0 R] >>");
    // With true, the value is dropped for the fields that inherited it as well: 12 gets no copy
    // and ends up without one.
    Wrap(drop, 10, 4)->Reset(true);
    EXPECT_TRUE(F(drop, 11)->valueName.IsEmpty());
    EXPECT_TRUE(F(drop, 12)->valueName.IsEmpty());

    // A default turns the box on through DV; V goes, AS stays.
    const Core::Ptr core = Build("4 0 R", {{4, Widget4("/AS /Yes")}, {10, "<< /FT /Btn /T (c) /Kids [4 0 R] /V /Yes >>"}});
    const CheckBox::Ptr on = Wrap(core, 10, 4);
    on->SetDefaultChecked(true);
    EXPECT_EQ(F(core, 10)->defaultValueName->value, "Yes");
    EXPECT_TRUE(F(core, 10)->valueName.IsEmpty());
    EXPECT_TRUE(on->IsChecked());
    EXPECT_EQ(F(core, 4)->appearanceState->value, "Yes");
    // Read-only refuses SetChecked only.
    on->SetFlag(CheckBox::ReadOnly, true);
    EXPECT_TRUE(on->GetFlag(CheckBox::ReadOnly));
    EXPECT_FALSE(on->GetFlag(static_cast<CheckBox::Flag>(7)));
    // The refusal is an exception, not a quiet return, so a caller has to test the flag or catch
    // the error.
    EXPECT_EQ(FailureCode([&] { on->SetChecked(false); }), CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    // Without a value to remove, the widgets keep their state.
    on->SetDefaultChecked(false);
    // IsChecked goes by the value and the default, not by /AS: with both gone the box is unchecked
    // although its widget still shows Yes.
    EXPECT_FALSE(on->IsChecked());
    EXPECT_EQ(F(core, 4)->appearanceState->value, "Yes");

    // An on state under the empty name is checked by a value naming it.
    const Core::Ptr empty = Build("4 0 R", {{4, Widget4("/AS /Off /AP << /N << /Off 20 0 R / 20 0 R >> >>")},
                                            {10, "<< /FT /Btn /T (c) /Kids [4 0 R] /V / >>"},
                                            {20, "<< /BBox [0 0 20 20] /Length 0 >>\nstream\n\nendstream"}});
    EXPECT_TRUE(Wrap(empty, 10, 4)->IsChecked());
    EXPECT_EQ(Wrap(empty, 10, 4)->GetExportedValue(), u"");
}

// Dictionaries written directly in /Kids or /Parent are changed through
// the indirect object that holds them, and saved with it.
TEST_F(CheckBoxTest, DirectKidsAndParentsAreChangedThroughTheirHolders)
{
    // The second kid of 5 has no object number of its own. When 4 is reset, the value leaves 5 and
    // a copy goes into that direct kid, so 5 is the object that has to be marked as changed.
    const Core::Ptr kid = Build("4 0 R", {{4, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (b) /Rect [0 0 20 20] "
                                              "/P 3 0 R /Parent 5 0 R /AS /Yes >>"},
                                          {5, "<< /FT /Btn /T (p) /V /Yes /Kids [4 0 R << /T (d) /Parent 5 0 R >>] >>"}},
                                 "/AcroForm << /Fields [5 0 R] >>");
    Wrap(kid, 4, 4)->Reset(false);
    // The checks run on a document read back from disk. A change made in memory without marking
    // its holder could pass there and still be absent from the file.
    const Core::Ptr kidRead = OpenCore(Save(kid, "direct-kid.pdf"));
    EXPECT_TRUE(F(kidRead, 5)->valueName.IsEmpty());
    ASSERT_EQ(F(kidRead, 5)->kids.size(), 2u);
    ASSERT_FALSE(F(kidRead, 5)->kids[1]->valueName.IsEmpty());
    EXPECT_EQ(F(kidRead, 5)->kids[1]->valueName->value, "Yes");

    const std::vector<std::pair<COS::ObjNo, std::string>> objects{
        {4, Widget4("/AS /Yes")},
        {10, "<< /FT /Btn /T (c) /Kids [4 0 R] /Parent << /T (p) /V /Yes /Opt [(x)] /Kids [10 0 R] >> >>"}};
    const Core::Ptr parent = Build("4 0 R", objects, "/AcroForm << /Fields [10 0 R] >>");
    const CheckBox::Ptr box = Wrap(parent, 10, 4);
    // The export value comes from the parent's /Opt: the box is the first kid, so it takes the
    // first entry.
    EXPECT_EQ(box->GetExportedValue(), u"x");
    // The entry is replaced where it was found, in the parent's list, and that parent is written
    // directly inside 10. Saving 10 must therefore carry both the new entry and the removal of /V.
    box->SetExportedValue(u"other");
    box->Reset(true);
    const Core::Ptr parentRead = OpenCore(Save(parent, "direct-parent.pdf"));
    const FieldPtr above = F(parentRead, 10)->parent;
    ASSERT_FALSE(above.IsEmpty());
    EXPECT_TRUE(above->valueName.IsEmpty());
    ASSERT_FALSE(above->options.IsEmpty());
    EXPECT_EQ((*above->options)[0].first->value, u"other");
    EXPECT_FALSE(Wrap(parentRead, 10, 4)->IsChecked());
}

TEST_F(CheckBoxTest, UnisonGroupsAndExportValues)
{
    const Core::Ptr core = Empty();
    const CheckBox::Ptr a(new CheckBox(core, PageOf(core), u"g", RectAltUS(20, 20, 40, 40)));
    const CheckBox::Ptr b(new CheckBox(core, PageOf(core), a, RectAltUS(60, 20, 80, 40)));
    const CheckBox::Ptr c(new CheckBox(core, PageOf(core), a, RectAltUS(100, 20, 120, 40)));
    // The three widgets share the on-state name Yes, so one value naming it checks them together.
    a->SetChecked(true);
    EXPECT_TRUE(b->IsChecked() && c->IsChecked());
    // Leaving a group of three: the first free number after the count.
    c->QuitUnisonGroup();
    // The field has three widgets, so the search starts after 3 and finds 4 free. When b leaves
    // next, 4 belongs to c and b gets 5. Quitting again changes nothing, because b then shares its
    // name with no other widget.
    EXPECT_EQ(GetOnStateName(c->GetWidgetADP()), "4");
    EXPECT_TRUE(c->GetWidgetADP()->appearanceState.IsEmpty());
    EXPECT_FALSE(c->IsChecked());
    b->QuitUnisonGroup();
    EXPECT_EQ(GetOnStateName(b->GetWidgetADP()), "5");
    b->QuitUnisonGroup();
    EXPECT_EQ(GetOnStateName(b->GetWidgetADP()), "5");
    // Checking one of several exclusive names turns the others off.
    b->SetChecked(true);
    EXPECT_EQ(a->GetFieldADP()->valueName->value, "5");
    EXPECT_EQ(a->GetWidgetADP()->appearanceState->value, "Off");
    EXPECT_FALSE(a->IsChecked());
    EXPECT_TRUE(a->GetUnisonGroup().empty());
    // This counts the other widgets of the field whatever their on-state names are, so it gives 2
    // while the unison group of a is empty.
    EXPECT_EQ(a->GetFieldsSameGroup().size(), 2u);
    // Export values: the on-state names, then /Opt.
    b->SetExportedValue(u"second");
    // The field had no /Opt before. Setting one export value makes a full list with one entry for
    // each kid, in /Kids order, because entries are matched to widgets by position. The others get
    // their on-state names, so what they export does not change.
    const auto& opt = *a->GetFieldADP()->options;
    ASSERT_EQ(opt.size(), 3u);
    EXPECT_EQ(opt[0].first->value, u"Yes");
    EXPECT_EQ(opt[1].first->value, u"second");
    EXPECT_EQ(opt[2].first->value, u"4");
    EXPECT_EQ(b->GetExportedValue(), u"second");
    EXPECT_EQ(FailureCode([&] { b->SetExportedValue(u""); }), CodeOf(ERR_WRONG_PARAM));
    // Joining: b's name vanished from the field, so the value naming it goes.
    b->JoinUnisonGroup(*c);
    EXPECT_TRUE(a->GetFieldADP()->valueName.IsEmpty());
    EXPECT_EQ(GetOnStateName(b->GetWidgetADP()), "4");
    EXPECT_EQ(FailureCode([&] { b->JoinUnisonGroup(*b); }), CodeOf(ERR_WRONG_PARAM));
    // A widget joining a box with /Opt copies its entry.
    const CheckBox::Ptr d(new CheckBox(core, PageOf(core), c, RectAltUS(140, 20, 160, 40)));
    // The constructor reads c's export value before it changes anything and appends it as the
    // fourth entry, at the same position as d in /Kids. After the join above, that value is
    // "second" and no longer the "4" first listed for c.
    EXPECT_EQ(a->GetFieldADP()->options->size(), 4u);
    EXPECT_EQ(d->GetExportedValue(), u"second");
    const auto& states = d->GetWidgetADP()->appearance->N_Dictionary->values;
    EXPECT_EQ(states.count("4") + states.count("Off"), 2u);

    // A widget the field's /Kids do not list is in no group: quitting
    // removes its /AS and keeps its name, which no other widget has.
    const Core::Ptr unlisted = Build("4 0 R 6 0 R", {{4, Widget4("/AS /Yes")},
                                                     {6, "<< /Type /Annot /Subtype /Widget /Rect [30 0 50 20] /P 3 0 R "
                                                         "/Parent 10 0 R /AS /Ja /AP << /N << /Ja 21 0 R >> >> >>"},
                                                     {10, Field10},
                                                     {21, "<< /BBox [0 0 20 20] /Length 0 >>\nstream\n\nendstream"}});
    Wrap(unlisted, 10, 6)->QuitUnisonGroup();
    EXPECT_TRUE(F(unlisted, 6)->appearanceState.IsEmpty());
    EXPECT_EQ(GetOnStateName(F(unlisted, 6)), "Ja");
}

TEST_F(CheckBoxTest, MissingStreamsAddedAndTheDefaultState)
{
    const Core::Ptr core = Build("4 0 R", {{4, Widget4("/AS /Yes /AP << /N 20 0 R >>")},
                                           {10, "<< /FT /Btn /T (c) /Kids [4 0 R] /V /Yes /DV /Off >>"},
                                           {20, "<< /BBox [0 0 20 20] /Length 3 >>\nstream\n0 g\nendstream"}});
    const CheckBox::Ptr box = Wrap(core, 10, 4);
    // False adds only streams that are absent, where the setters pass true to rebuild. The single
    // /N stream already serves all states, so it stays, while /R and /D are made with just the
    // state named in the call.
    box->CreateAppStms(false, F(core, 4), true, "Yes");
    const auto& ap = *F(core, 4)->appearance;
    EXPECT_EQ(ap.N_Stream->data, "0 g");
    ASSERT_FALSE(ap.R_Dictionary.IsEmpty());
    EXPECT_EQ(ap.R_Dictionary->values.size(), 1u);
    EXPECT_EQ(ap.D_Dictionary->values.count("Yes"), 1u);
    box->CreateAppStms(false, F(core, 4), false, "Off");
    // Checked now, unchecked by default: the default shows the off stream.
    EXPECT_TRUE(box->IsChecked());
    EXPECT_FALSE(box->IsDefaultChecked());
    // The value is Yes but the default is Off, so the default looks up Off in /D, which the second
    // call above has added.
    EXPECT_EQ(box->GetDefaultAppStmADP(FormField::AppearanceDown).GetRef(),
              ap.D_Dictionary->values.at("Off").GetRef());
    // /N is one stream and not a dictionary of states, so there is no stream for the default state
    // and the result is null. Asking for the current appearance still returns that one stream.
    EXPECT_EQ(box->GetDefaultAppStmADP(FormField::AppearanceNormal).GetRef(), ADP::Stream_XObject_FormPtr().GetRef());
    EXPECT_EQ(box->GetAppStmADP(FormField::AppearanceNormal).GetRef(), ap.N_Stream.GetRef());

    // The empty name is an on state like any other: an /AS naming it
    // finds its streams, Down its own.
    const std::string stream = "<< /BBox [0 0 20 20] /Length 3 >>\nstream\n0 g\nendstream";
    const Core::Ptr empty = Build("4 0 R", {{4, Widget4("/AS / /AP << /N << / 20 0 R /Off 21 0 R >> /D << / 21 0 R >> >>")},
                                            {10, "<< /FT /Btn /T (c) /Kids [4 0 R] /V / >>"},
                                            {20, stream},
                                            {21, stream}});
    const CheckBox::Ptr named = Wrap(empty, 10, 4);
    EXPECT_TRUE(named->IsChecked());
    EXPECT_EQ(named->GetAppStmADP(FormField::AppearanceNormal).GetObjID().number, 20u);
    EXPECT_EQ(named->GetAppStmADP(FormField::AppearanceDown).GetObjID().number, 21u);
    // The widget has no /R, so Rollover falls back to the stream /N gives for the same state.
    EXPECT_EQ(named->GetAppStmADP(FormField::AppearanceRollover).GetObjID().number, 20u);
}

// Rebuilding one widget uses its own rectangle: another widget of the field
// keeps its size and streams.
TEST_F(CheckBoxTest, ResizingRebuildsOnlyThatWidget)
{
    const Core::Ptr core = Empty();
    const CheckBox::Ptr a(new CheckBox(core, PageOf(core), u"r", RectAltUS(20, 20, 40, 40)));
    const CheckBox::Ptr b(new CheckBox(core, PageOf(core), a, RectAltUS(60, 20, 100, 40)));
    const auto stream = [](const CheckBox::Ptr& box) {
        return box->GetWidgetADP()->appearance->N_Dictionary->values.at("Off");
    };
    // The data are copied, because the stream object itself might be redrawn in place and would
    // then compare equal to itself.
    const std::string before = stream(b)->data;
    // The new rectangle is 60 - 20 = 40 wide and 50 - 20 = 30 high. The streams start at 0
    // whatever the widget's position, so only the size shows in BBox.
    a->SetRect(RectAltUS(20, 20, 60, 50));
    EXPECT_EQ(stream(a)->BBox, (ADP::Box4{0, 0, 40, 30}));
    EXPECT_EQ(stream(b)->BBox, (ADP::Box4{0, 0, 40, 20}));
    EXPECT_EQ(stream(b)->data, before);
    // Moving without resizing leaves the streams alone.
    const std::string moved = stream(a)->data;
    // The marker stands in for real content: any rebuild would overwrite it. The next rectangle is
    // again 40 x 30, so only the position differs. The real data are put back before the setters
    // are tried.
    stream(a)->data = "marker";
    a->SetRect(RectAltUS(0, 0, 40, 30));
    EXPECT_EQ(stream(a)->data, "marker");
    stream(a)->data = moved;
    // A setter that changes a property rebuilds; one that does not, writes nothing.
    EXPECT_TRUE(a->SetBGColor(ColorRGBT::RGB(1, 0, 0)));
    EXPECT_NE(stream(a)->data.find("1 0 0 rg"), std::string::npos);
    // The base setter reports no change for the colour already set, and the check box setter then
    // returns before it rebuilds.
    EXPECT_FALSE(a->SetBGColor(ColorRGBT::RGB(1, 0, 0)));
    // True says that the property changed; it does not tell whether the streams were patched or
    // rebuilt.
    EXPECT_TRUE(a->SetFontSize(6));
    EXPECT_EQ(FailureCode([&] { a->SetBorderWidth(-1); }), CodeOf(ERR_WRONG_PARAM));
}

// Joining a field that is its own widget splits it; the field stays listed
// once, a widget without a state joins off, and an automatic size stays.
TEST_F(CheckBoxTest, JoiningAMergedField)
{
    const Core::Ptr core =
        Build("4 0 R", {{4, "<< /Type /Annot /Subtype /Widget /Rect [0 0 20 20] /P 3 0 R /FT /Btn /T (m) "
                            "/DA (/ZaDb 0 Tf 0 g) /Opt [(only)] >>"}},
              "/AcroForm << /Fields [4 0 R] >>");
    const CheckBox::Ptr merged = Wrap(core, 4, 4);
    // The joining constructor splits object 4 first: its widget entries move to a new kid, and
    // only then is the second widget added. Object 4 stays the field, so references to it from
    // /Fields remain right.
    const CheckBox::Ptr joined(new CheckBox(core, PageOf(core), merged, RectAltUS(40, 0, 60, 20)));
    EXPECT_EQ(core->m_Catalog->acroForm->fields.size(), 1u);
    const FieldPtr field = F(core, 4);
    ASSERT_EQ(field->kids.size(), 2u);
    EXPECT_FALSE(field->IsWidget());
    const auto& annots = *PageOf(core)->annotations;
    ASSERT_EQ(annots.size(), 2u);
    // The split widget takes the slot in /Annots that the merged field had, so the page's drawing
    // order is kept. The joined widget is appended after it.
    EXPECT_EQ(annots[0].first.GetRef(), field->kids[0].GetRef());
    EXPECT_EQ(annots[1].first.GetRef(), field->kids[1].GetRef());
    EXPECT_EQ(joined->GetWidgetADP()->appearanceState->value, "Off");
    EXPECT_EQ(field->defaultAppearance->value, "/ZaDb 0 Tf 0 g");
    // The single /Opt entry is copied for the new widget, which keeps one entry for each kid.
    EXPECT_EQ(field->options->size(), 2u);
    EXPECT_EQ(joined->GetExportedValue(), u"only");
    // The tool is needed for this last check alone, so the case does not skip without it and the
    // checks above still run.
    if (HaveTool("qpdf")) {
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(Save(core, "split.pdf"), &check)) << check;
    }
}

TEST_F(CheckBoxTest, PatchingStreamsThatDrawText)
{
    const Core::Ptr core = Build("4 0 R", {{4, Widget4("")}, {10, Field10}});
    const CheckBox::Ptr box = Wrap(core, 10, 4);
    struct Case
    {
        std::string content;
        RawColor color;
        // False means that the stream must be left exactly as it was, which tells the setter to
        // rebuild. That is expected for two text strings in one stream and for a stroking colour
        // set with RG.
        bool changed;
        // Patched content is written out again from its parsed operators, so spacing changes and
        // (4) Tj comes back as [ (4) ] TJ. One component gives g and three give rg. Where no fill
        // colour was set, the operator is put in before the text.
        std::string result;
    } cases[] = {
        {"BT /ZaDb 0 Tf 0 g 4 2 Td (4) Tj ET", {1, 0, 0}, true, "BT /ZaDb 0 Tf 1 0 0 rg 4 2 Td [ (4) ] TJ ET "},
        {"(4) Tj", {0.5}, true, "0.5 g [ (4) ] TJ "},
        {"BT (4) Tj (5) Tj ET", {0.5}, false, ""},
        {"BT 1 0 0 RG (4) Tj ET", {0.5}, false, ""},
        // A colour never goes inside a path: after "n", before the text.
        {"q 0 0 10 10 re W n BT (4) Tj ET Q", {0, 0, 1},
         true, "q 0 0 10 10 re W n 0 0 1 rg BT [ (4) ] TJ ET Q "},
    };
    for (const Case& c : cases) {
        ADP::Stream_XObject_FormPtr form(new ADP::Stream_XObject_Form());
        core->m_Document.AddNewObject(form);
        form->data = c.content;
        EXPECT_EQ(box->UpdateAppStm(form, c.color), c.changed) << c.content;
        EXPECT_EQ(form->data, c.changed ? c.result : c.content) << c.content;
    }
    ADP::Stream_XObject_FormPtr form(new ADP::Stream_XObject_Form());
    form->data = "BT /ZaDb 0 Tf (4) Tj ET";
    EXPECT_TRUE(box->UpdateAppStm(form, 12.0));
    EXPECT_EQ(form->data, "BT /ZaDb 12 Tf [ (4) ] TJ ET ");
    // The second pass works on the output of the first, so the patch must also read its own form
    // of the text. Size 0 puts the automatic size back.
    EXPECT_TRUE(box->UpdateAppStm(form, 0.0));
    EXPECT_EQ(form->data, "BT /ZaDb 0 Tf [ (4) ] TJ ET ");
    // Two components fit no device colour space: gray takes 1, RGB 3 and CMYK 4. This is a
    // caller's error and throws, unlike a stream that cannot be patched, which gives false.
    EXPECT_EQ(FailureCode([&] { box->UpdateAppStm(form, RawColor{0.5, 0.5}); }), CodeOf(ERR_WRONG_PARAM));
    // Data still under a filter this library kept are no content to parse:
    // nothing is patched, so the setter rebuilds the stream instead of
    // writing plain content under the old /Filter.
    ADP::Stream_XObject_FormPtr encoded(new ADP::Stream_XObject_Form());
    encoded->data = "BT /ZaDb 0 Tf 0 g (4) Tj ET";
    COS::ObjectPtr filter = boost::make_shared<COS::Object>();
    filter->MakeName("JBIG2Decode");
    encoded->keptEntries.Set("Filter", filter);
    EXPECT_FALSE(box->UpdateAppStm(encoded, 12.0));
    EXPECT_FALSE(box->UpdateAppStm(encoded, RawColor{1, 0, 0}));
    EXPECT_EQ(encoded->data, "BT /ZaDb 0 Tf 0 g (4) Tj ET");
    // A null widget throws rather than returning false, since a rebuild would have no widget to
    // work on either.
    EXPECT_EQ(FailureCode([&] { box->UpdateAppStms(FieldPtr(), 3.0); }), CodeOf(ERR_WRONG_PARAM));
}

TEST_F(CheckBoxTest, DamagedFilesEndInErrorsOrNothingDrawn)
{
    // Parents that loop fail instead of hanging.
    const Core::Ptr loop = Build("4 0 R", {{4, Widget4("")},
                                           {10, "<< /FT /Btn /T (c) /Kids [4 0 R] /Parent 11 0 R >>"},
                                           {11, "<< /T (p) /Kids [10 0 R] /Parent 10 0 R >>"}});
    // The parent of 10 is 11 and the parent of 11 is 10. Each search up the chain has to notice
    // this, so reading, resetting and finding the type are tried separately.
    EXPECT_EQ(FailureCode([&] { Wrap(loop, 10, 4)->IsChecked(); }), CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_EQ(FailureCode([&] { Wrap(loop, 10, 4)->Reset(false); }), CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_EQ(FailureCode([&] { FormField::GetType(F(loop, 10)); }), CodeOf(ERR_PDF_STRUCTURE));

    // A state name that is not ASCII is still an export value.
    const Core::Ptr named = Build("4 0 R", {{4, Widget4("/AS /caf#E9")}, {10, Field10}});
    // In a PDF name #E9 stands for the byte E9, which is read here as the character with that
    // number. The widget has no /AP, so /AS is what supplies the name.
    EXPECT_EQ(Wrap(named, 10, 4)->GetExportedValue(), u"caf\u00e9");

    // No form, a zero rectangle and a zero box: nothing drawn, no failure.
    const Core::Ptr zero = Build("4 0 R", {{4, "<< /Type /Annot /Subtype /Widget /Rect [0 0 0 0] /P 3 0 R "
                                                "/Parent 10 0 R /AP << /N 20 0 R >> >>"},
                                           {10, "<< /FT /Btn /T (z) /Kids [4 0 R] >>"},
                                           {20, "<< /BBox [0 0 0 0] /Length 3 >>\nstream\n0 g\nendstream"}});
    const CheckBox::Ptr box = Wrap(zero, 10, 4);
    // The rectangle has no extent, so the automatic size comes out as 0 instead of failing.
    EXPECT_EQ(box->GetFontSize(), 0.0);
    std::vector<std::uint8_t> pixels(40 * 40 * 3);
    const RectAltUS page(0, 0, 200, 200);
    for (const auto appearance : {FormField::AppearanceNormal, FormField::AppearanceDown}) {
        // FailureCode gives an empty text when nothing is thrown. The same box is then drawn
        // through a renderer as well, so both ways of drawing meet the zero sizes.
        EXPECT_EQ(FailureCode([&] {
                      box->Render(appearance, pixels.data(), 40, 40, ColorSpace::SRGB, {}, false, 0, page, page,
                                  Bastra::RightAnglesDegs());
                  }),
                  "");
        Rendering::Renderer renderer(pixels.data(), 40, 40, ColorSpace::SRGB, {}, false, 0, page);
        EXPECT_TRUE(box->RenderMissing(renderer, appearance, page, Bastra::RightAnglesDegs()));
        EXPECT_TRUE(box->RenderDefaultMissing(renderer, appearance, page, Bastra::RightAnglesDegs()));
    }

    // An appearance whose object the document holds as another class (a
    // font here) is refused when the state is rebuilt, not thrown as a bare
    // cast failure, and the font stays a font.
    const Core::Ptr shared = Build("4 0 R", {{4, Widget4("/AS /Yes /AP << /N << /Yes 20 0 R >> >>")},
                                             {10, Field10},
                                             {20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}});
    // The font is loaded first, so the document already holds object 20 as a font when the
    // appearance asks for the same number as a form.
    const auto font = Handle<ADP::Dictionary_Font>(shared, 20);
    ASSERT_FALSE(font->BaseFont.empty());
    EXPECT_EQ(FailureCode([&] { Wrap(shared, 10, 4)->SetFontColor({1, 0, 0}); }), CodeOf(ERR_PDF_STRUCTURE));
    // The name must still be there: the refusal has to come before anything is written over the
    // object.
    EXPECT_FALSE(font->BaseFont.empty());
}

// Our streams as other viewers draw them, against our own drawing of the
// same widgets, at 144 dpi.
TEST_F(CheckBoxTest, OtherRenderersDrawOurStreamsAsWeDo)
{
    if (!HaveTool("pdftoppm") || !HaveTool("mutool"))
        GTEST_SKIP() << "needs pdftoppm and mutool";
    const Core::Ptr core = Empty();
    const CheckBox::Ptr tick(new CheckBox(core, PageOf(core), u"tick", RectAltUS(20, 20, 60, 60)));
    tick->SetChecked(true);
    const CheckBox::Ptr cross(new CheckBox(core, PageOf(core), u"cross", RectAltUS(100, 20, 180, 60)));
    // The test writes to the dictionary directly, so it marks the change itself, as a setter
    // would. The template is changed before the border setters, because their rebuild draws the
    // streams with it.
    cross->GetWidgetADP().PrepareChange();
    cross->GetWidgetADP()->appearanceTemplate = ADP::Dictionary_InteractiveForm_Field::AppearanceTemplate::None;
    cross->SetBorderStyle(FormField::BorderStyle::Dashed);
    cross->SetBorderWidth(3);
    cross->SetChecked(true);
    const CheckBox::Ptr bevel(new CheckBox(core, PageOf(core), u"bevel", RectAltUS(20, 100, 60, 180)));
    // The border and background setters that follow redraw the streams, so the rotation is set
    // first and is part of what they draw.
    bevel->SetRotation(Bastra::RightAnglesDegs(90, true));
    bevel->SetBorderStyle(FormField::BorderStyle::Beveled);
    bevel->SetBorderWidth(4);
    bevel->SetBGColor(ColorRGBT::RGB(0.9, 0.9, 0.5));
    bevel->SetChecked(true);
    const CheckBox::Ptr off(new CheckBox(core, PageOf(core), u"off", RectAltUS(100, 100, 140, 140)));
    off->SetBorderStyle(FormField::BorderStyle::Inset);
    off->SetBorderWidth(2);
    // With this flag false, viewers are not asked to build appearances of their own, so the
    // comparison is about the streams in the file.
    EXPECT_TRUE(core->m_Catalog->acroForm->needAppearances == false);
    const std::string path = Save(core, "parity.pdf");

    Rendering::Testing::RenderedPage ours;
    // The page is 200 points wide and a point is 1/72 inch, so 144 dpi gives 200 * 144 / 72 = 400
    // pixels, the size the viewers must produce too.
    ours.width = ours.height = 400;
    ours.depth = 3;
    ours.pixels.resize(400 * 400 * 3);
    const RectAltUS page(0, 0, 200, 200);
    {
        // The renderer lives in a block of its own and is destroyed before the pixels are written
        // to a file.
        Rendering::Renderer renderer(ours.pixels.data(), 400, 400, ColorSpace::SRGB, {}, false, 0, page);
        for (const CheckBox::Ptr& box : {tick, cross, bevel, off})
            box->Render(renderer, FormField::AppearanceNormal, page, Bastra::RightAnglesDegs());
    }
    const std::string stem = Path("viewer");
    ours.Write(stem + "-ours.ppm", false, false);
    // With -singlefile the output is named stem.ppm without a page number. Error output is
    // captured too, so a warning about the file fails the test.
    const std::string poppler = CommandOutput("pdftoppm -r 144 -singlefile '" + path + "' '" + stem + "' 2>&1");
    EXPECT_EQ(poppler, "");
    // The filter drops the progress line and the ICC notice, which say nothing about the file.
    // Whatever else mutool prints fails the test.
    const std::string mupdf = CommandOutput("mutool draw -r 144 -o '" + stem + "-m.ppm' '" + path +
                                            "' 2>&1 | grep -v -e '^warning: ICC support is not available$' "
                                            "-e '^page '");
    EXPECT_EQ(mupdf, "");
    for (const std::string& file : {stem + ".ppm", stem + "-m.ppm"}) {
        const Rendering::Testing::RenderedPage reference = Rendering::Testing::ReadPNM(file);
        ASSERT_EQ(reference.width, 400u) << file;
        // Edges are smoothed differently by each renderer, so a few pixels may differ: fewer than
        // 150 of 400 * 400 = 160000, which is under 0.1 percent.
        EXPECT_LT(Rendering::Testing::DifferingPixels(ours, reference, 24), 150u) << file;
    }
}

// A form whose appearances another writer generated reads back as filled.
TEST_F(CheckBoxTest, FormFilledByQpdfReadsBack)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    // Both widgets start with a state that contradicts the value: 4 shows Off under /V /Yes, and 5
    // shows Yes under /V /Off. The expected states at the end can therefore only come from qpdf
    // having set them.
    const Core::Ptr filled =
        Build("4 0 R 5 0 R", {{4, Widget4("/AS /Off /AP << /N << /Yes 20 0 R /Off 21 0 R >> >>")},
                              {5, "<< /Type /Annot /Subtype /Widget /Rect [40 0 60 20] /P 3 0 R /Parent 11 0 R /F 4 "
                                  "/AS /Yes /AP << /N << /Yes 20 0 R /Off 21 0 R >> >> >>"},
                              {20, "<< /BBox [0 0 20 20] /Length 18 >>\nstream\n0 g 4 4 12 12 re f\nendstream"},
                              {21, "<< /BBox [0 0 20 20] /Length 0 >>\nstream\n\nendstream"},
                              {10, "<< /FT /Btn /T (c) /Kids [4 0 R] /V /Yes /DA (/ZaDb 0 Tf 0 g) >>"},
                              {11, "<< /FT /Btn /T (d) /Kids [5 0 R] /V /Off /DA (/ZaDb 0 Tf 0 g) >>"}},
              "/AcroForm << /Fields [10 0 R 11 0 R] /NeedAppearances true >>");
    const std::string in = Save(filled, "need.pdf");
    const std::string out = Path("generated.pdf");
    // qpdf sets each widget's state from the value it finds.
    EXPECT_EQ(CommandOutput("qpdf --generate-appearances '" + in + "' '" + out + "' 2>&1"), "");
    const Core::Ptr core = OpenCore(out);
    FormFieldList fields;
    core->EnumTerminalFormFields(fields);
    ASSERT_EQ(fields.size(), 2u);
    std::vector<bool> checked;
    std::vector<std::string> states;
    for (const auto& entry : fields) {
        // A field without kids is its own widget, so it is passed twice. Otherwise the first kid
        // is enough, as each field here has one.
        const FieldPtr widget = entry.first->kids.empty() ? entry.first : FieldPtr(entry.first->kids.front());
        const CheckBox::Ptr box =
            boost::dynamic_pointer_cast<CheckBox>(FormField::Create(core, core->m_Pages.Get().at(0), entry.first, widget));
        ASSERT_TRUE(box);
        checked.push_back(box->IsChecked());
        const ADP::NamePtr state = box->GetWidgetADP()->appearanceState;
        states.push_back(state.IsEmpty() ? std::string() : state->value);
    }
    // The order is that of /Fields: first 10 with Yes, then 11 with Off.
    EXPECT_EQ(checked, std::vector<bool>({true, false}));
    EXPECT_EQ(states, std::vector<std::string>({"Yes", "Off"}));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
