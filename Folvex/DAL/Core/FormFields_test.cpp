// Form fields and widgets over hand-made files checked by qpdf: the
// classification, terminal fields of the document and of each page against
// qpdf's view of the form, damaged trees, and adding fields that survive a
// save.
#include "Folvex/DAL/Core/FormFields.h"

#include <functional>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Core/CoreTesting.h"
#include "Folvex/DAL/Core/FailureTesting.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::Json;
using COS::Testing::JsonParser;
using COS::Testing::PdfBuilder;
using Testing::CodeOf;
using Testing::Failure;
typedef ADP::Dictionary_InteractiveForm_Field Field;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;
// Maps an object number to the body text of that object, so a test case can replace or add an
// object of the base form by its number.
typedef std::map<COS::ObjNo, std::string> Objects;

// Page 3 shows radio widgets 11 and 12, text field 14 (its own widget) and
// link 30; page 4 shows radio widget 13 and field 15, the own-widget kid of
// group 16. Widget 12 carries /AA, which is no field entry.
Objects FormObjects()
{
    // Widgets 11 to 13 have /Parent but no field entries, so they classify as pure widgets of 10.
    // Kid 15 has /FT and /T of its own, so it stays a field although it too has a /Parent.
    return {
        {1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 20 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>"},
        {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [11 0 R 12 0 R 14 0 R 30 0 R] >>"},
        {4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [13 0 R 15 0 R] >>"},
        {10, "<< /FT /Btn /Ff 49152 /T (choice) /V /Off /Kids [11 0 R 12 0 R 13 0 R] >>"},
        {11, "<< /Type /Annot /Subtype /Widget /Parent 10 0 R /Rect [72 600 92 620] /AS /Off /P 3 0 R >>"},
        {12, "<< /Type /Annot /Subtype /Widget /Parent 10 0 R /Rect [72 570 92 590] /AS /Off /P 3 0 R "
             "/AA << /E << /S /Named /N /NextPage >> >> >>"},
        {13, "<< /Type /Annot /Subtype /Widget /Parent 10 0 R /Rect [72 540 92 560] /AS /Off /P 4 0 R >>"},
        {14, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Alice) /Rect [200 600 400 620] /P 3 0 R >>"},
        {15, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (inner) /Parent 16 0 R /Rect [200 600 400 620] >>"},
        {16, "<< /T (group) /Kids [15 0 R] >>"},
        {20, "<< /Fields [10 0 R 14 0 R 16 0 R] /DA (/Helv 0 Tf 0 g) >>"},
        {30, "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Border [0 0 0] >>"},
    };
}

std::string Number(const ADP::Memory::SwapablePtrBase& handle)
{
    return std::to_string(handle.GetObjID().number);
}

// Keeps the order of the list, because the depth-first order is part of what is tested. Each entry
// is "number:type" and a space, so field 10 with type 0 followed by field 14 with type 1 gives
// "10:0 14:1 ".
std::string Listed(const FormFieldList& list)
{
    std::string text;
    for (const auto& entry : list)
        text += Number(entry.first) + ":" + std::to_string(entry.second) + " ";
    return text;
}

// A set, so that the comparison with qpdf does not depend on the order in which either side lists
// the widgets. Radio widget 11 of field 10 becomes "10/11", and text field 14 becomes "14/14".
std::set<std::string> Listed(const std::vector<FieldWidgetPair>& pairs)
{
    std::set<std::string> text;
    for (const FieldWidgetPair& pair : pairs)
        text.insert(Number(pair.m_Field) + "/" + Number(pair.m_Widget));
    return text;
}

// Per page (from 1), the "field/widget" pairs qpdf sees: a widget without a
// name of its own belongs to its parent.
std::map<std::string, std::set<std::string>> QpdfPairs(const std::string& path)
{
    const Json json = JsonParser(CommandOutput("qpdf --json --json-key=acroform '" + path + "' 2>/dev/null")).Parse();
    std::map<std::string, std::set<std::string>> pages;
    const Json* form = json.Get("acroform");
    const Json* fields = form ? form->Get("fields") : nullptr;
    // Without a form the result is an empty map, so callers check its size before they look up a
    // page.
    if (!fields)
        return pages;
    for (const Json& field : fields->items) {
        const std::string widget = field.Get("object")->text;
        // Radio widget 11 has no /T, so its owner is its parent, "10 0 R". Field 15 has the name
        // "inner" and therefore owns itself, although it has a parent. The lines below cut each
        // reference at its first blank, which leaves the bare object number.
        const std::string owner = field.Get("partialname")->text.empty() ? field.Get("parent")->text : widget;
        pages[field.Get("pageposfrom1")->text].insert(owner.substr(0, owner.find(' ')) + "/" +
                                                      widget.substr(0, widget.find(' ')));
    }
    return pages;
}

class FormFieldsTest : public Testing::CoreTest
{
protected:
    // Writes the base form with the given changes laid over it. A body replaces or adds the object
    // of that number, and an empty body leaves the object out of the file.
    std::string MakeFile(const std::string& name, const Objects& changes = {})
    {
        Objects objects = FormObjects();
        for (const auto& change : changes)
            objects[change.first] = change.second;
        PdfBuilder pdf;
        for (const auto& object : objects)
            if (!object.second.empty())
                pdf.Add(object.first, object.second);
        // /Size must be one above the highest object number, which is 30 here. A change that adds
        // an object numbered above 30 would need a larger value.
        pdf.StartXRef(pdf.Table("/Size 31 /Root 1 0 R"));
        const std::string path = Path(name);
        WriteBytes(path, pdf.bytes);
        return path;
    }

    FieldPtr FieldAt(const Core::Ptr& core, COS::ObjNo number)
    {
        return Field::Create(core->m_Document, boost::make_shared<COS::Object>(COS::ObjID(number, 0)), true);
    }

    // The new dictionary is field and widget in one and has no /Parent, so it classifies as
    // FormFieldDicType_FieldAndWidget. It belongs to no form and no page until the caller adds it
    // to them.
    FieldPtr NewTextField(const Core::Ptr& core, const std::string& name)
    {
        FieldPtr field(new Field(core->m_Document,
                                 ADP::Testing::Parse("<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + name +
                                                     ") /Rect [10 10 100 30] >>")));
        core->m_Document.AddNewObject(field);
        return field;
    }
};

TEST_F(FormFieldsTest, TerminalFieldsAndPageWidgetsAgreeWithQpdf)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    const std::string path = MakeFile("form.pdf");
    const Core::Ptr core = OpenCore(path);

    // Group 16 holds only kid 15, which has field entries, so no bare sibling turns 15 into a pure
    // widget and it stays type 1. Widget 12 stays type 2 because /AA is not among the entries
    // looked at.
    const std::vector<std::pair<COS::ObjNo, FormFieldDicType>> types{
        {10, FormFieldDicType_Field},  {11, FormFieldDicType_Widget},         {12, FormFieldDicType_Widget},
        {14, FormFieldDicType_FieldAndWidget}, {15, FormFieldDicType_FieldAndWidget}, {16, FormFieldDicType_Field}};
    for (const auto& row : types)
        EXPECT_EQ(GetFormFieldDicType(FieldAt(core, row.first)), row.second) << row.first;
    EXPECT_TRUE(FormFieldEntriesMissing(FieldAt(core, 12)));
    EXPECT_FALSE(FormFieldEntriesMissing(FieldAt(core, 15)));

    // The list starts with a stale entry. The expected text does not contain it, so the call on
    // the core has to replace the contents of the list, unlike the free functions below, which
    // append.
    FormFieldList fields{{FieldPtr(), FormFieldDicType_Widget}};
    core->EnumTerminalFormFields(fields);
    EXPECT_EQ(Listed(fields), "10:0 14:1 15:1 ");
    FormFieldList widgets;
    EnumTerminalFormChildWidgets(FieldAt(core, 10), widgets);
    // Appends to what the call for 10 left. Group 16 is no widget and its first kid is its own
    // widget, so the walk goes down one level and lists 15 with type 1.
    EnumTerminalFormChildWidgets(FieldAt(core, 16), widgets);
    EXPECT_EQ(Listed(widgets), "11:2 12:2 13:2 15:1 ");
    FormFieldList group;
    EnumTerminalFormChildFields(FieldAt(core, 16), group);
    EXPECT_EQ(Listed(group), "15:1 ");

    std::string shown;
    for (const FieldPtr& widget : core->EnumWidgets(core->m_Pages[0]))
        shown += Number(widget) + " ";
    // Link 30 is also in the page's /Annots, but it is no form-field dictionary, so its field
    // handle is empty and EnumWidgets passes over it.
    EXPECT_EQ(shown, "11 12 14 ");

    const auto qpdf = QpdfPairs(path);
    // Stops the test here if a page is absent, since at() below would throw.
    ASSERT_EQ(qpdf.size(), 2u);
    EXPECT_EQ(Listed(core->EnumTerminalFormFields(core->m_Pages[0])), qpdf.at("1"));
    EXPECT_EQ(Listed(core->EnumTerminalFormFields(core->m_Pages[1])), qpdf.at("2"));
    // The literal set pins the result independently of how qpdf reads the form.
    EXPECT_EQ(Listed(core->EnumTerminalFormFields(core->m_Pages[0])),
              (std::set<std::string>{"10/11", "10/12", "14/14"}));

    // One index serves every page.
    const FormWidgetIndex index(core->m_Catalog);
    EXPECT_EQ(Listed(index.TerminalFields()), "10:0 14:1 15:1 ");
    EXPECT_EQ(Listed(index.PageFields(core->m_Pages[1])), (std::set<std::string>{"10/13", "15/15"}));
}

TEST_F(FormFieldsTest, WithoutAFormEverythingIsEmpty)
{
    // Only the catalog loses its /AcroForm. The fields and widgets remain in the file, and the
    // pages still list them.
    const Core::Ptr core = OpenCore(MakeFile("noform.pdf", {{1, "<< /Type /Catalog /Pages 2 0 R >>"}}));
    FormFieldList fields;
    core->EnumTerminalFormFields(fields);
    EXPECT_TRUE(fields.empty());
    EXPECT_TRUE(core->EnumTerminalFormFields(core->m_Pages[0]).empty());
    // With no form an empty page gives an empty result, whereas EnumWidgets below rejects the same
    // handle.
    EXPECT_TRUE(core->EnumTerminalFormFields(ADP::Dictionary_PagePtr()).empty());
    // EnumWidgets reads the page's /Annots and never the form, so 11, 12 and 14 are still found.
    EXPECT_EQ(core->EnumWidgets(core->m_Pages[0]).size(), 3u);
    EXPECT_EQ(Failure([&] { core->EnumWidgets(ADP::Dictionary_PagePtr()); }).first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { FormFieldEntriesMissing(FieldPtr()); }).first, CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { EnumTerminalFormChildFields(FieldPtr(), fields); }).first, CodeOf(ERR_WRONG_PARAM));
    // The classification loads the handle without checking it first, so the code is the memory
    // layer's and not ERR_WRONG_PARAM.
    EXPECT_EQ(Failure([&] { GetFormFieldDicType(FieldPtr()); }).first, CodeOf(ERR_MM_GENERAL_FAILURE));
}

// The walks fail on a damaged tree; the tolerant index that drawing,
// listing and scaling a page use reports the damage as a warning and keeps
// the page's widgets whose fields are whole (page 4 shows 13 of radio group
// 10 and 15 of group 16).
TEST_F(FormFieldsTest, DamagedTreesFailOrAreLeftOutWithAWarning)
{
    struct Case
    {
        const char* what;
        Objects changes;
        // The code the strict walk fails with. The set after it holds the pairs a tolerant index
        // still finds on page 4.
        ErrorCode code;
        std::set<std::string> tolerated;
    };
    // When 16 is its own kid, it has neither /FT nor /Parent and so counts as a kid without
    // entries. That makes its sibling 15 a pure widget, the walk of 16 fails on the mixed kids,
    // and 15 is left without an owner, so only 10/13 remains. When 16 has no kids, 15 still
    // classifies as its own widget and pairs with itself, without needing an owner from the walk.
    // When 12 becomes a named field, the walk of 10 fails and 13 loses its owner.
    const std::vector<Case> cases{
        {"a field that is its own kid",
         {{16, "<< /T (group) /Kids [15 0 R 16 0 R] >>"}},
         ERR_PDF_STRUCTURE,
         {"10/13"}},
        {"two roots sharing a group",
         {{17, "<< /T (other) /Kids [16 0 R] >>"}, {20, "<< /Fields [10 0 R 14 0 R 16 0 R 17 0 R] >>"}},
         ERR_PDF_STRUCTURE,
         {"10/13", "15/15"}},
        {"kids leading back to an ancestor",
         {{15, "<< /T (inner) /Parent 16 0 R /Kids [16 0 R] >>"}},
         ERR_PDF_STRUCTURE,
         {"10/13"}},
        {"a field without kids that is no widget", {{16, "<< /T (group) >>"}}, ERR_PDF_STRUCTURE, {"10/13", "15/15"}},
        {"a pure widget followed by a named field",
         {{12, "<< /Parent 10 0 R /T (own) >>"}},
         ERR_PDF_STRUCTURE,
         {"15/15"}},
        {"a pure widget among the form's fields", {{20, "<< /Fields [11 0 R] >>"}}, ERR_WRONG_PARAM, {"15/15"}},
    };
    const auto tolerated = [](const Core::Ptr& core, const Case& test) {
        // Has to exist before the index is built, because the walk in the constructor already
        // reports warnings, and PageFields can report more.
        COS::Testing::WarningCollector warnings;
        std::set<std::string> pairs;
        EXPECT_NO_THROW(pairs = Listed(FormWidgetIndex(core->m_Catalog, true).PageFields(core->m_Pages[1])))
            << test.what;
        EXPECT_EQ(pairs, test.tolerated) << test.what;
        EXPECT_FALSE(warnings.received.empty()) << test.what;
        // The page's own list of form fields must tolerate the same damage and keep the same
        // number of fields.
        EXPECT_EQ(Page(core, core->m_Pages[1]).GetFormFields().size(), test.tolerated.size()) << test.what;
    };
    for (const Case& test : cases) {
        const Core::Ptr core = OpenCore(MakeFile("damaged.pdf", test.changes));
        FormFieldList fields;
        EXPECT_EQ(Failure([&] { core->EnumTerminalFormFields(fields); }).first, CodeOf(test.code)) << test.what;
        // The strict query for a page fails on damage anywhere in the form. With two roots sharing
        // group 16, both widgets of page 4 are whole and the call fails all the same.
        EXPECT_EQ(Failure([&] { core->EnumTerminalFormFields(core->m_Pages[1]); }).first, CodeOf(test.code))
            << test.what;
        tolerated(core, test);
    }

    // Page lists that name what the form does not own.
    const std::vector<Case> pages{
        {"a widget missing from its field's kids",
         {{10, "<< /FT /Btn /T (choice) /Kids [11 0 R 12 0 R] >>"}},
         ERR_PDF_STRUCTURE,
         {"15/15"}},
        {"a field that is no widget on the page",
         {{4, "<< /Type /Page /Parent 2 0 R /Annots [16 0 R] >>"}},
         ERR_PDF_STRUCTURE,
         {}},
    };
    // The field tree itself can be walked in these cases, and the failure comes from pairing.
    // Widget 13 is pure but no /Kids holds it, so it has no owner, and 16 classifies as a field
    // that is no widget.
    for (const Case& test : pages) {
        const Core::Ptr core = OpenCore(MakeFile("pages.pdf", test.changes));
        EXPECT_EQ(Failure([&] { core->EnumTerminalFormFields(core->m_Pages[1]); }).first, CodeOf(test.code))
            << test.what;
        tolerated(core, test);
    }
}

TEST_F(FormFieldsTest, AddedFieldsSurviveSavingWhereverTheFormIs)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    struct Case
    {
        const char* what;
        Objects changes;
        // The terminal fields expected ahead of the added one, in the format of Listed.
        std::string before;
    };
    // In the last case the form is a direct object inside the catalog, and the empty body for 20
    // removes the indirect one from the file.
    const std::vector<Case> cases{
        {"no form", {{1, "<< /Type /Catalog /Pages 2 0 R >>"}}, ""},
        {"an indirect form", {}, "10:0 14:1 15:1 "},
        {"a form inside the catalog",
         {{1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [14 0 R] >> >>"}, {20, ""}},
         "14:1 "},
    };
    for (const Case& test : cases) {
        const std::string path = MakeFile("add.pdf", test.changes);
        {
            // The block ends the life of this core before qpdf and the second core read the same
            // path.
            const Core::Ptr core = OpenCore(path);
            EXPECT_EQ(Failure([&] { core->AddFieldToAcroForm(FieldPtr()); }).first, CodeOf(ERR_WRONG_PARAM));
            const FieldPtr added = NewTextField(core, "added");
            core->AddFieldToAcroForm(added);
            // Shown on the first page, where qpdf looks for the form's fields.
            const ADP::Dictionary_PagePtr page = core->m_Pages[0];
            page.PrepareChange();
            // The field handle goes into the first half of the item, which is the half EnumWidgets
            // reads, and the annotation half stays empty.
            page->annotations->push_back(
                ADP::Array<FieldPtr, ADP::Dictionary_AnnotationPtr>::Item(added, ADP::Dictionary_AnnotationPtr()));
            // A form that is no indirect object is stored within the catalog, so the catalog has
            // to be marked as modified for the new field to reach the file.
            EXPECT_TRUE(core->m_Catalog->acroForm.IsIndirect() || core->m_Catalog.IsModified()) << test.what;
            core->Save(nullptr);
        }
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << test.what << "\n" << check;
        const std::string json = CommandOutput("qpdf --json --json-key=acroform '" + path + "' 2>/dev/null");
        EXPECT_NE(json.find("\"fullname\": \"added\""), std::string::npos) << test.what << "\n" << json;
        const Core::Ptr reopened = OpenCore(path);
        FormFieldList fields;
        reopened->EnumTerminalFormFields(fields);
        const std::string listed = Listed(fields);
        // Guards the calls of back() below, which are undefined on an empty vector.
        ASSERT_FALSE(fields.empty()) << test.what;
        // Compares only the beginning of the list, since the object number of the added field is
        // not fixed in the test. For the case without a form the expected beginning is empty and
        // matches anything.
        EXPECT_EQ(listed.substr(0, test.before.size()), test.before) << test.what;
        // The new field is expected as the last root of /Fields, and the depth-first listing then
        // puts it at the end.
        EXPECT_EQ(fields.back().second, FormFieldDicType_FieldAndWidget) << test.what;
        EXPECT_TRUE(fields.back().first->partialName) << test.what;
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
