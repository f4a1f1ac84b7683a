// Widgets, on-state names, active states and export values of toggling
// buttons over hand-made fields.
#include "Folvex/DAL/Forms/ButtonField.h"

#include <gtest/gtest.h>

#include "Folvex/ADP/Annotations/Dictionary_Appearance.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using COS::Testing::Failure;
using Testing::FailureCode;
using Testing::PdfBuilder;
// Small PDFs are assembled in memory and the free functions for toggling buttons are run on them.
// Build writes the page, the field and its widgets under fixed object numbers, and F turns such a
// number into a field handle, so a test can name its objects directly. The tests read on-state
// names first, then change states and names on one widget, then resolve export values. Failures
// are compared by error code, and in one case by their arguments as well.
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;

const std::string Form20 = "<< /BBox [0 0 20 20] /Length 0 >>\nstream\n\nendstream";

class ButtonFieldTest : public Testing::AnnotationsTest
{
protected:
    // Field 10 with the widgets given (objects 4, 5, 6 ...), streams 20-22.
    Core::Ptr Build(const std::vector<std::string>& widgets, const std::string& field = "",
                    const std::string& parent = "")
    {
        // Widgets are numbered from 4 upward and the field is 10, so at most six widgets fit
        // before the numbers collide. The order of the strings is the order in /Kids, which the
        // index-based names and /Opt lookups below rely on.
        PdfBuilder pdf;
        std::string kids, annots;
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            const std::string ref = std::to_string(4 + i) + " 0 R ";
            kids += ref;
            annots += ref;
        }
        AddPage(pdf, annots);
        for (std::size_t i = 0; i < widgets.size(); ++i)
            pdf.Add(4 + i, "<< /Type /Annot /Subtype /Widget /Rect [0 0 20 20] /P 3 0 R /Parent 10 0 R " +
                               widgets[i] + " >>");
        // The /Parent entry and object 11 depend on the same condition, so the field never points
        // to a parent that was not added.
        pdf.Add(10, "<< /FT /Btn /T (b) /Kids [" + kids + "] " + field +
                        (parent.empty() ? "" : " /Parent 11 0 R") + " >>");
        if (!parent.empty())
            pdf.Add(11, "<< /T (p) /Kids [10 0 R] " + parent + " >>");
        // The three streams have the same content but different numbers, so a test can tell which
        // one a state refers to after a rename.
        for (COS::ObjNo n : {20, 21, 22})
            pdf.Add(n, Form20);
        return CoreOf(pdf);
    }
    static FieldPtr F(const Core::Ptr& core, COS::ObjNo n) { return Handle<ADP::Dictionary_InteractiveForm_Field>(core, n); }
};

TEST_F(ButtonFieldTest, OnStateNames)
{
    // The expected names show the precedence. Zeta and Alpha give Alpha although Zeta is written
    // first. An /AS other than Off wins even when /N has no such state, as with Mine. When /N is a
    // single stream, the name comes from the /D states, and bytes written as #C3#A9 come back as
    // raw UTF-8.
    struct Case
    {
        std::string widget;
        std::string name;
    } cases[] = {
        {"/AS /Off /AP << /N << /Off 20 0 R /Yes 21 0 R >> >>", "Yes"},
        {"/AS /Off /AP << /N << /Off 20 0 R /Zeta 21 0 R /Alpha 22 0 R >> >>", "Alpha"},
        {"/AS /Mine /AP << /N << /Off 20 0 R /Other 21 0 R >> >>", "Mine"},
        {"", "Yes"},
        {"/AP << /N 20 0 R /D << /Off 21 0 R /Down 22 0 R >> >>", "Down"},
        {"/AS /#C3#A9t#C3#A9", "\xc3\xa9t\xc3\xa9"},
    };
    for (const Case& c : cases) {
        const Core::Ptr core = Build({c.widget});
        EXPECT_EQ(GetOnStateName(F(core, 4)), c.name) << c.widget;
    }
    // The empty name is an on state like any other, in both variants, and
    // is renamed like one.
    const Core::Ptr empty = Build({"/AS /Off /AP << /N << /Off 20 0 R / 21 0 R >> /D << / 22 0 R >> >>"});
    EXPECT_EQ(GetOnStateName(F(empty, 4)), "");
    EXPECT_EQ(GetNamedOnStateName(F(empty, 4)), std::optional<std::string>(""));
    EXPECT_EQ(GetOnStateName(F(empty, 10), F(empty, 4)), "");
    SetOnStateName(F(empty, 4), "Ja");
    // The rename has to reach /N and /D alike, and the old key must be gone; otherwise the two
    // appearances would disagree on the name of the on state.
    EXPECT_EQ(F(empty, 4)->appearance->N_Dictionary->values.count("Ja"), 1u);
    EXPECT_EQ(F(empty, 4)->appearance->N_Dictionary->values.count(""), 0u);
    EXPECT_EQ(F(empty, 4)->appearance->D_Dictionary->values.count("Ja"), 1u);
    EXPECT_EQ(GetOnStateName(F(empty, 4)), "Ja");

    const Core::Ptr three = Build({"", "", ""});
    EXPECT_EQ(GetOnStateNames(F(three, 10)), std::vector<std::string>({"Yes", "Yes", "Yes"}));
    // The radio kind names an unnamed widget by its place among the kids.
    EXPECT_EQ(GetOnStateName(F(three, 10), F(three, 6)), "2");
    // The field itself is passed as the widget here. It is not among its own kids, and the
    // expected name is 1 rather than an error.
    EXPECT_EQ(GetOnStateName(F(three, 10), F(three, 10)), "1");
    EXPECT_EQ(FailureCode([&] { GetOnStateName(FieldPtr()); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(GetAllWidgetsADP(F(three, 10)).size(), 3u);
    // Object 4 is a widget of the field and not the field, so asking it for its widgets is an
    // inconsistency.
    EXPECT_EQ(FailureCode([&] { GetAllWidgetsADP(F(three, 4)); }), CodeOf(ERR_INCONSISTENCY));
}

TEST_F(ButtonFieldTest, ActiveStateAndRenaming)
{
    const Core::Ptr core = Build({"/AS /Off /AP << /N << /Off 20 0 R /Yes 21 0 R >> /D << /Off 20 0 R /Yes 22 0 R >> "
                                  "/R 20 0 R >>"});
    const FieldPtr widget = F(core, 4);
    // Setting the state that is already active returns false and leaves the widget unmodified, so
    // callers can use the result to decide whether more work is needed.
    EXPECT_FALSE(SetActiveState(widget, std::string("Off")));
    EXPECT_FALSE(widget.IsModified());
    SetOnStateName(widget, "Ja");
    // The widget is off, so renaming its on state must not touch /AS.
    EXPECT_EQ(widget->appearanceState->value, "Off");
    const auto& n = widget->appearance->N_Dictionary->values;
    ASSERT_EQ(n.count("Ja"), 1u);
    EXPECT_EQ(n.count("Yes"), 0u);
    // Only the key changes: Ja refers to stream 21 in /N and to 22 in /D, just as Yes did.
    EXPECT_EQ(n.at("Ja").GetObjID().number, 21u);
    EXPECT_EQ(widget->appearance->D_Dictionary->values.at("Ja").GetObjID().number, 22u);
    EXPECT_EQ(GetOnStateName(widget), "Ja");
    EXPECT_TRUE(SetActiveState(widget, std::string("Ja")));
    SetOnStateName(widget, "Oui");
    // This time the widget was on, with /AS Ja, so the rename has to carry /AS along to Oui.
    EXPECT_EQ(widget->appearanceState->value, "Oui");
    // An empty optional removes /AS altogether; doing it a second time changes nothing and returns
    // false.
    EXPECT_TRUE(SetActiveState(widget, std::nullopt));
    EXPECT_TRUE(widget->appearanceState.IsEmpty());
    EXPECT_FALSE(SetActiveState(widget, std::nullopt));
}

TEST_F(ButtonFieldTest, ExportValues)
{
    const Core::Ptr none = Build({"", ""});
    EXPECT_FALSE(GetExportedValue(F(none, 10), F(none, 5)).has_value());
    // /Opt on the parent, read at the widget's place in the field's kids.
    const Core::Ptr parent = Build({"", ""}, "", "/Opt [(first) (second)]");
    // Widget 5 is the second kid, index 1, so it takes the second /Opt entry.
    EXPECT_EQ(*GetExportedValue(F(parent, 10), F(parent, 5)), u"second");
    const Core::Ptr short_ = Build({"", "", ""}, "/Opt [(a) (b)]");
    // Three widgets share two /Opt entries, so widget 6 at index 2 has none. That is reported as a
    // damaged structure and does not fall back to a missing value.
    const auto failure = Failure([&] { GetExportedValue(F(short_, 10), F(short_, 6)); });
    EXPECT_EQ(failure.first, CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_EQ(failure.second, std::list<std::wstring>({L"2", L"2", L"3"}));
    EXPECT_EQ(FailureCode([&] { GetExportedValue(F(short_, 10), F(short_, 10)); }), CodeOf(ERR_INCONSISTENCY));
    // The entry for the widget is itself an array of two strings, which cannot serve as a button's
    // export value.
    const Core::Ptr array = Build({""}, "/Opt [[(a) (b)]]");
    EXPECT_EQ(FailureCode([&] { GetExportedValue(F(array, 10), F(array, 4)); }), CodeOf(ERR_PDF_STRUCTURE));
    // State names from files: UTF-8 when they are, else PDFDocEncoding.
    EXPECT_EQ(StateNameToU16("\xc3\xa9t\xc3\xa9"), u"\u00e9t\u00e9");
    EXPECT_EQ(StateNameToU16("caf\xe9"), u"caf\u00e9");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
