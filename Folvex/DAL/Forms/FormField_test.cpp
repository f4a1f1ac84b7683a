// The field base over hand-made files: preparing a new form and a field
// that qpdf reads back, names and inherited entries (loops included), the
// default appearance, border and background, fonts, drawing and options.
#include "Folvex/DAL/Forms/FormField.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/ComboBox.h"
#include "Folvex/DAL/Forms/FieldContentText.h"
#include "Folvex/DAL/Forms/ListBox.h"
#include "Folvex/DAL/Forms/PushButton.h"
#include "Folvex/DAL/Forms/RadioButton.h"
#include "Folvex/DAL/Forms/SignatureField.h"
#include "Folvex/DAL/Forms/TextField.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using Testing::CodeOf;
using Testing::FailureCode;
// Field and widget share this one type, because a merged field and widget is a single dictionary
// that serves as both.
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;

// A kind with no appearance of its own: merged field and widget, made as
// the kinds make theirs.
class PlainField : public FormField
{
public:
    // Wraps dictionaries the document already holds and writes nothing in its own body. For a
    // merged field the same pointer is passed as field and as widget.
    PlainField(Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget)
        : FormField(TypeText, core, page, field, widget)
    {
    }
    // Builds a new field from nothing. The order matters: the form first, then the dictionary as
    // an object of the document, then its entries, and last the links from the form and the page.
    PlainField(Core::Ptr core, ADP::Dictionary_PagePtr page, const std::wstring& name, const RectAltUS& rect)
        : FormField(TypeText, core, page)
    {
        // The catalog may have no form at this point, as in the first case of the new-field test,
        // and the field is entered into a form further down.
        PrepareForm();
        m_Field = FieldPtr(new FieldDict());
        // The form's field list and the page's annotation list both lead to this one dictionary,
        // so it has to be an object of the document and not a value inside one of them.
        core->m_Document.AddNewObject(m_Field);
        // Sharing the pointer is what makes this a merged field: an entry written through either
        // member lands in the same dictionary.
        m_Widget = m_Field;
        m_Field->widget = 1;
        m_Field->fieldType = FieldDict::FT::Text;
        SetPartialName(name);
        // An explicit zero gives the field flags of its own to start from. SetFieldFlag(2, true)
        // in the first test then yields exactly 2, the value qpdf is expected to report.
        m_Field->fieldFlags = ADP::IntegerPtr(new ADP::Integer(0));
        // One colour component means gray, so {0.0} is black. The field gets its own size 12 here,
        // apart from the size in the form's default appearance.
        ComposeDA("Helv", 12, {0.0});
        m_Field->widget = 1;
        // The widget points back to its page; AddWidgetToAnnots below makes the link in the other
        // direction.
        m_Field->page = page;
        // 4 is the print flag, the same value that the inheritance test calls print.
        m_Field->annotationFlags = 4;
        m_Field->highlightingMode = FieldDict::HighlightingMode::N;
        // SetRect refuses a rectangle without width, so a bad one throws here, before the form and
        // the page learn of the field.
        SetRect(rect);
        // Two lists have to know the field: the form's, through which it is found as a field, and
        // the page's annotations, through which it is found as a widget.
        core->AddFieldToAcroForm(m_Field);
        AddWidgetToAnnots(m_Widget);
    }
    bool HasValue() const override { return false; }
    // With no default picture of its own, the kind hands out whatever stream is stored for the
    // state.
    ADP::Stream_XObject_FormPtr GetDefaultAppStmADP(Appearance a) const override { return GetAppStmADP(a); }
    void Reset(bool) override {}
    // Returning false says that nothing was drawn. The blank-buffer checks in the drawing test
    // depend on this: with neither a stream nor a drawing, what remains is the cleared background.
    bool RenderMissing(Rendering::Renderer&, Appearance, const RectAltUS&,
                       const Bastra::RightAnglesDegs&) const override
    {
        return false;
    }
    bool RenderDefaultMissing(Rendering::Renderer&, Appearance, const RectAltUS&,
                              const Bastra::RightAnglesDegs&) const override
    {
        return false;
    }
};

// Writes small one-page documents by hand, opens them through the library and wraps their objects,
// so that a test states just the dictionaries it is about.
class FormFieldTest : public Testing::AnnotationsTest
{
protected:
    // Page 3 lists widget 4, objects as given (4 is the field's widget).
    Core::Ptr Open(const std::vector<std::pair<COS::ObjNo, std::string>>& objects, const std::string& catalog =
                                                                                       std::string())
    {
        // Objects 1 to 3 are fixed, so a test numbers its own from 4. Object 4 has to be among
        // them, because the page's /Annots refers to it.
        Testing::PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R " + catalog + " >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >>");
        for (const auto& object : objects)
            pdf.Add(object.first, object.second);
        // /Size is the highest object number plus one. With objects up to 6 the last offset
        // belongs to 6 and the trailer says /Size 7.
        pdf.StartXRef(pdf.Table("/Size " + std::to_string(pdf.offsets.rbegin()->first + 1) + " /Root 1 0 R"));
        // Each call writes to this same name, so a later document replaces the file of an earlier
        // one. A test that needs its file afterwards saves under another name, as made.pdf and
        // fonts.pdf do.
        const std::string path = Path("field.pdf");
        WriteBytes(path, pdf.bytes);
        return OpenCore(path);
    }

    // By default object 4 is both field and widget. Tests fetch the same object again with Handle
    // to see what a setter stored, so both ways must reach one shared dictionary.
    static boost::shared_ptr<PlainField> Wrap(const Core::Ptr& core, COS::ObjNo field = 4, COS::ObjNo widget = 4)
    {
        return boost::shared_ptr<PlainField>(new PlainField(core, PageOf(core), Handle<FormField::FieldDict>(core, field),
                                                            Handle<FormField::FieldDict>(core, widget)));
    }
};

// Entries without the surrounding brackets, so that a test can add its own before closing the
// dictionary. The rectangle is 100 wide and 40 high, the size of the /BBox [0 0 100 40] used for
// streams below.
const char* const Widget = "/Type /Annot /Subtype /Widget /Rect [20 20 120 60] /P 3 0 R";

// Checks the created field twice: qpdf reads the saved file as an independent judge, then the
// library opens it again for the rotation, the font size and the rectangle.
TEST_F(FormFieldTest, NewFieldPreparesTheFormAndQpdfReadsItBack)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    // No form at all, and a form whose DA and Helv are foreign: only what
    // is missing is added.
    struct Case
    {
        const char* what;
        std::vector<std::pair<COS::ObjNo, std::string>> objects;
        std::string catalog;
        std::string da;
        std::string helvBase;
    };
    // The second form binds the name Helv to Courier. An expected base of Courier shows that an
    // existing entry is kept even where its name suggests another font, while the absent ZaDb is
    // still added.
    const std::vector<Case> cases{
        {"no form", {{4, "<< /Type /Annot /Subtype /Square /Rect [0 0 1 1] >>"}}, "", "/Helv 10 Tf 0 g ",
         "Helvetica"},
        {"a form of its own",
         {{4, "<< /Type /Annot /Subtype /Square /Rect [0 0 1 1] >>"},
          {5, "<< /Fields [] /DA (/Cour 9 Tf 1 0 0 rg) /DR << /Font << /Helv 6 0 R >> >> >>"},
          {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"}},
         "/AcroForm 5 0 R", "/Cour 9 Tf 1 0 0 rg", "Courier"},
    };
    for (const Case& test : cases) {
        const std::string path = Path("made.pdf");
        {
            // The core and the field live in this inner block, so the document that saved the file
            // is gone before the file is checked and opened again.
            const Core::Ptr core = Open(test.objects, test.catalog);
            PlainField field(core, PageOf(core), L"name", RectAltUS(20, 20, 120, 60));
            field.SetAltName(L"Your name");
            field.SetFieldFlag(2, true);
            field.SetTextQuadding(FormField::QuaddingCentered);
            field.SetRotation(Bastra::RightAnglesDegs(270, true));
            const auto form = core->m_Catalog->acroForm;
            EXPECT_EQ(form->defaultAppearance->value, test.da) << test.what;
            const auto& fonts = form->defaultResources->font.values;
            // An assertion and not an expectation, because the at() calls after it would throw if
            // the name were absent.
            ASSERT_EQ(fonts.count("ZaDb"), 1u) << test.what;
            EXPECT_EQ(fonts.at("ZaDb")->BaseFont, "ZapfDingbats") << test.what;
            EXPECT_TRUE(fonts.at("ZaDb").IsIndirect()) << test.what;
            EXPECT_EQ(fonts.at("Helv")->BaseFont, test.helvBase) << test.what;
            // Widening the path character by character is right as long as the temporary path is
            // plain ASCII.
            core->SaveToFile(std::wstring(path.begin(), path.end()), nullptr);
        }
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << test.what << check;
        // The JSON is limited to the form and the error stream is dropped, so the searches below
        // see nothing but the field data.
        const std::string json = CommandOutput("qpdf --json --json-key=acroform '" + path + "' 2>/dev/null");
        for (const char* expected : {"\"fullname\": \"name\"", "\"alternativename\": \"Your name\"",
                                     "\"fieldtype\": \"/Tx\"", "\"fieldflags\": 2", "\"quadding\": 1"})
            EXPECT_NE(json.find(expected), std::string::npos) << test.what << " " << expected << "\n" << json;
        const Core::Ptr reopened = OpenCore(path);
        FormFieldList fields;
        reopened->EnumTerminalFormFields(fields);
        ASSERT_EQ(fields.size(), 1u) << test.what;
        // The field is merged, so the first part of the listed pair serves as field and as widget.
        PlainField again(reopened, reopened->m_Pages[0], fields[0].first, fields[0].first);
        EXPECT_EQ(again.GetRotation().GetDegrees(), 270) << test.what;
        // 12 comes from the field's own default appearance. The form's would have given 10 in the
        // first case and 9 in the second.
        EXPECT_EQ(again.GetFontSize(), 12) << test.what;
        EXPECT_EQ(again.GetRect().GetX1(), 120) << test.what;
    }
}

// Every kind checks what it is given before it writes anything: a refused
// creation leaves a document without form without one, and a form without
// /DA and /DR as it was.
TEST_F(FormFieldTest, ARefusedCreationLeavesTheDocumentAsItWas)
{
    // NaN makes every ordered comparison false, so a check that asks whether the edges are in the
    // wrong order would let it pass. Creation has to test for finite numbers.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const RectAltUS rect(20, 20, 120, 60);
    const RectAltUS notFinite(20, nan, 120, 60);
    struct Case
    {
        const char* what;
        std::function<void(const Core::Ptr&, const ADP::Dictionary_PagePtr&)> create;
    };
    std::vector<Case> cases;
    // Adds two cases for a kind, each with one bad argument: the name a.b with a good rectangle,
    // then the good name a with the NaN rectangle. A period is refused because it separates the
    // parts of a full name.
    const auto both = [&](const char* what, const std::function<void(const Core::Ptr&, const ADP::Dictionary_PagePtr&,
                                                                      const std::u16string&, const RectAltUS&)>& make) {
        // The inner lambda captures by value on purpose. It runs in the loop below, when the
        // function passed as make, often a temporary, no longer exists; a captured reference would
        // dangle.
        cases.push_back({what, [=](const Core::Ptr& c, const ADP::Dictionary_PagePtr& p) { make(c, p, u"a.b", rect); }});
        cases.push_back({what, [=](const Core::Ptr& c, const ADP::Dictionary_PagePtr& p) { make(c, p, u"a", notFinite); }});
    };
    // The object is built and dropped at once, since just the outcome of the constructor counts.
    both("push button", [](const Core::Ptr& c, const ADP::Dictionary_PagePtr& p, const std::u16string& n,
                           const RectAltUS& r) { PushButton(c, p, n, r); });
    both("check box", [](const Core::Ptr& c, const ADP::Dictionary_PagePtr& p, const std::u16string& n,
                         const RectAltUS& r) { CheckBox(c, p, n, r); });
    both("radio button", [](const Core::Ptr& c, const ADP::Dictionary_PagePtr& p, const std::u16string& n,
                            const RectAltUS& r) { RadioButton(c, p, n, r); });
    both("text", [](const Core::Ptr& c, const ADP::Dictionary_PagePtr& p, const std::u16string& n,
                    const RectAltUS& r) { Text(c, p, n, r); });
    both("combo box", [](const Core::Ptr& c, const ADP::Dictionary_PagePtr& p, const std::u16string& n,
                         const RectAltUS& r) { ComboBox(c, p, n, r); });
    both("list box", [](const Core::Ptr& c, const ADP::Dictionary_PagePtr& p, const std::u16string& n,
                        const RectAltUS& r) { ListBox(c, p, n, r); });
    both("signature", [](const Core::Ptr& c, const ADP::Dictionary_PagePtr& p, const std::u16string& n,
                         const RectAltUS& r) { Signature(c, p, n, r); });
    // This constructor takes an existing check box to join instead of a name. A null pointer has
    // to be refused even though the rectangle is good.
    cases.push_back({"check box joining no field",
                     [=](const Core::Ptr& c, const ADP::Dictionary_PagePtr& p) { CheckBox(c, p, CheckBox::Ptr(), rect); }});
    cases.push_back({"radio button joining no group", [=](const Core::Ptr& c, const ADP::Dictionary_PagePtr& p) {
                         RadioButton(c, p, RadioButton::Ptr(), rect);
                     }});
    // Seven kinds with two cases each and the two joining cases make 16, and each runs with and
    // without a form: 32 fresh documents, so no case sees what another left behind.
    for (const Case& test : cases)
        for (const bool withForm : {false, true}) {
            SCOPED_TRACE(std::string(test.what) + (withForm ? ", a form without DA and DR" : ", no form"));
            // Object 5 is in the file both times; what changes is whether the catalog points to
            // it. The square annotation gives the page one annotation that is no form field.
            const Core::Ptr core = Open({{4, "<< /Type /Annot /Subtype /Square /Rect [0 0 1 1] >>"}, {5, "<< /Fields [] >>"}},
                                        withForm ? "/AcroForm 5 0 R" : "");
            // Any error code will do, as the kinds need not agree on one. An empty string is what
            // FailureCode returns when nothing was thrown.
            EXPECT_NE(FailureCode([&] { test.create(core, PageOf(core)); }), "");
            const auto form = core->m_Catalog->acroForm;
            EXPECT_EQ(form.IsEmpty(), !withForm);
            if (!form.IsEmpty()) {
                EXPECT_TRUE(form->defaultAppearance.IsEmpty());
                EXPECT_TRUE(form->defaultResources.IsEmpty());
                // Bit 1 says that the document holds signatures. A refused signature field must
                // not leave it set.
                EXPECT_FALSE(form->sigFlags & 1);
            }
            // One entry is the square from the file, so no widget of a refused field was appended.
            EXPECT_EQ(PageOf(core)->annotations->size(), 1u);
        }
}

TEST_F(FormFieldTest, NamesAndInheritedEntriesWalkTheParentsOnce)
{
    // The chain runs from 4 to 5 to 6. Object 4 has no /FT, /Q, /Ff or /DA, so these can come only
    // from the parents.
    const Core::Ptr core = Open({
        {4, std::string("<< ") + Widget + " /T (c) /Parent 5 0 R >>"},
        {5, "<< /T () /Parent 6 0 R /Kids [4 0 R] /Q 2 /Ff 1 >>"},
        {6, "<< /T (a) /FT /Tx /Kids [5 0 R] /Q 3 /DA (/Cour 0 Tf 0.5 g) >>"},
    });
    const auto field = Wrap(core);
    // The empty /T in the middle adds neither text nor a period; joined naively, the name would be
    // a..c.
    EXPECT_EQ(field->GetName(), L"a.c");
    EXPECT_EQ(field->GetMappingName(), L"a.c");
    // Without a mapping name the getter falls back to the full name. Setting that same text
    // changes nothing, so no entry is stored, which the next line checks.
    field->SetMappingName(L"a.c");
    EXPECT_TRUE(field->GetPartialName() == L"c" && !Handle<FormField::FieldDict>(core, 4)->mappingName);
    // The nearest entry wins: object 5 says 2, right-aligned, and the walk stops before the 3 of
    // object 6.
    EXPECT_EQ(field->GetTextQuadding(), FormField::QuaddingRight);
    // The type is found two levels up, in object 6.
    EXPECT_EQ(FormField::GetInheritedType(Handle<FormField::FieldDict>(core, 4)), FormField::FieldDict::FT::Text);
    // The flags are the typed dictionary's flag types.
    const ADP::Dictionary_InteractiveForm_Field::Ff required = 2;
    const ADP::Dictionary_InteractiveForm_Field::F print = 4;
    // A field's own flags replace inherited ones as a whole. The setter therefore starts from the
    // inherited 1, adds 2 and stores 3 on object 4; storing 2 alone would drop the inherited bit.
    // The parent keeps its 1.
    field->SetFieldFlag(required, true);
    EXPECT_FALSE(field->GetWidgetFlag(print));
    const ADP::Dictionary_InteractiveForm_Field::Ff inherited =
        FormField::GetInheritedFlags(Handle<FormField::FieldDict>(core, 4));
    EXPECT_EQ(inherited, 3u);
    EXPECT_EQ(Handle<FormField::FieldDict>(core, 4)->fieldFlags->value, 3);
    EXPECT_EQ(Handle<FormField::FieldDict>(core, 5)->fieldFlags->value, 1);
    // 3 combines two bits, and the setter refuses it although the single bit 2 was accepted above.
    EXPECT_EQ(FailureCode([&] { field->SetFieldFlag(3, true); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { field->SetWidgetFlag(64, true); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { field->SetPartialName(L"x.y"); }), CodeOf(ERR_WRONG_PARAM));
    // The left and right edges are both 5, so the width is zero. A height of 4 does not save the
    // rectangle.
    EXPECT_EQ(FailureCode([&] { field->SetRect(RectAltUS(5, 5, 5, 9)); }), CodeOf(ERR_WRONG_PARAM));

    // A chain that loops fails every walk instead of hanging.
    const Core::Ptr looped = Open({
        {4, std::string("<< ") + Widget + " /T (c) /Parent 5 0 R >>"},
        {5, "<< /T (b) /Parent 6 0 R /Kids [4 0 R] >>"},
        {6, "<< /T (a) /Parent 5 0 R /Kids [5 0 R] >>"},
    });
    const auto loop = Wrap(looped);
    // No object in the chain has /Q, /DA, /FT or /Ff, so these lookups cannot end early on a found
    // value and have to run into the loop.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { loop->GetName(); }, [&] { loop->GetTextQuadding(); }, [&] { loop->GetDA(); },
             [&] { FormField::GetInheritedType(Handle<FormField::FieldDict>(looped, 4)); },
             [&] { FormField::GetInheritedFlags(Handle<FormField::FieldDict>(looped, 4)); }})
        EXPECT_EQ(FailureCode(call), CodeOf(ERR_PDF_STRUCTURE));
}

// A merged field and widget whose widget entries hold values their rows
// turn down (kept as read while the members hold what was read): once its
// widget entries move to a widget of their own, the field writes none of
// them, whichever it was, and the widget writes its own.
TEST_F(FormFieldTest, MovingTheWidgetEntriesLeavesTheFieldNoneOfThem)
{
    // Each value has the wrong type for its key, or is a name that is not one of the key's
    // choices, such as /X for /H.
    const std::vector<std::pair<std::string, std::string>> spoiled = {
        {"Rect", "(x)"},   {"Contents", "5"},  {"P", "7"},  {"NM", "5"},   {"M", "5"},
        {"F", "(y)"},      {"AP", "5"},        {"AS", "(x)"}, {"StructParent", "(x)"}, {"OC", "5"},
        {"MK", "5"},       {"A", "5"},         {"BS", "7"}, {"H", "/X"}, {"VorixAPTemplate", "/Blue"},
    };
    std::string all;
    for (const auto& entry : spoiled)
        all += " /" + entry.first + " " + entry.second;
    // The first text mixes good and bad widget entries, the second holds all the bad ones, and the
    // loop below adds one text for each. With 15 bad entries that makes 17 documents.
    std::vector<std::string> merged{std::string("<< ") + Widget + " /FT /Btn /T (c) /MK 5 /AS (x) /F (y) /BS 7 >>",
                                    "<< /Type /Annot /Subtype /Widget /FT /Btn /T (c)" + all + " >>"};
    for (const auto& entry : spoiled)
        merged.push_back(std::string("<< /Type /Annot /Subtype /Widget /FT /Btn /T (c) /") + entry.first + " " +
                         entry.second + " >>");
    for (const std::string& text : merged) {
        SCOPED_TRACE(text);
        const Core::Ptr core = Open({{4, text}});
        const auto field = Wrap(core);
        const FieldPtr from = Handle<FormField::FieldDict>(core, 4);
        const FieldPtr to(new FormField::FieldDict());
        // The new widget is made an object of the document before the move, the way a separate
        // widget has to exist next to its field.
        core->m_Document.AddNewObject(to);
        field->MoveWidgetEntries(from, to);
        // The comparison is with the whole dictionary. A leftover /Type or /Subtype fails it just
        // as a leftover bad value does, since those belong to the widget as well.
        const COS::ObjectPtr saved = from->SaveSerialize();
        EXPECT_TRUE(saved->IsEqual(*ADP::Testing::Parse("<< /FT /Btn /T (c) >>"))) << ADP::Testing::Text(*saved);
        const COS::ObjectPtr widget = to->SaveSerialize();
        // These three are required even where the source has no readable /Rect: several of the
        // single-entry texts give none at all.
        EXPECT_TRUE(widget->dictItems.Get("Type") && widget->dictItems.Get("Subtype") && widget->dictItems.Get("Rect"))
            << ADP::Testing::Text(*widget);
        // A value the field turned down goes to the widget as read.
        for (const auto& entry : spoiled)
            if (text.find(" /" + entry.first + " " + entry.second) != std::string::npos) {
                // Key and value are searched together with the blank before them. So /A 5 does not
                // match /AP 5, /F (y) does not match /FT, and the good /P 3 0 R of the first text
                // is not taken for the bad /P 7.
                const COS::ConstObjectPtr moved = widget->dictItems.Get(entry.first);
                EXPECT_TRUE(moved && moved->IsEqual(*ADP::Testing::Parse(entry.second)))
                    << entry.first << ": " << ADP::Testing::Text(*widget);
            }
    }
    // A caller's value set on the widget after the move replaces it.
    {
        const Core::Ptr core =
            Open({{4, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (c) /H /X /VorixAPTemplate /Blue /MK 5 >>"}});
        const auto field = Wrap(core);
        const FieldPtr from = Handle<FormField::FieldDict>(core, 4);
        const FieldPtr to(new FormField::FieldDict());
        core->m_Document.AddNewObject(to);
        field->MoveWidgetEntries(from, to);
        // The moved dictionary still carries the raw /X for this key. The assigned value has to
        // win when saving, or the caller's choice would be lost.
        to->highlightingMode = FormField::FieldDict::HighlightingMode::I;
        // None and the empty pointer below mean that no entry is written. The raw /Blue and /MK 5
        // must go too, and not come back because the members look unset.
        to->appearanceTemplate = FormField::FieldDict::AppearanceTemplate::None;
        to->appearanceCharacteristics = ADP::Dictionary_AppearanceCharacteristicsPtr();
        const COS::ObjectPtr widget = to->SaveSerialize();
        EXPECT_TRUE(widget->dictItems.Get("H")->IsEqual(*ADP::Testing::Parse("/I"))) << ADP::Testing::Text(*widget);
        EXPECT_FALSE(widget->dictItems.Get("VorixAPTemplate")) << ADP::Testing::Text(*widget);
        EXPECT_FALSE(widget->dictItems.Get("MK")) << ADP::Testing::Text(*widget);
    }
    // The widget's entries the field does not model go to the new widget.
    const Core::Ptr core = Open({{4, std::string("<< ") + Widget +
                                         " /FT /Btn /T (c) /C [1 0 0] /Border [0 0 2] /CA 0.5 /Lang (en) /AF [] >>"}});
    const auto field = Wrap(core);
    const FieldPtr from = Handle<FormField::FieldDict>(core, 4);
    const FieldPtr to(new FormField::FieldDict());
    core->m_Document.AddNewObject(to);
    field->MoveWidgetEntries(from, to);
    const COS::ObjectPtr saved = from->SaveSerialize();
    // The unmodelled keys may not stay behind either: the field keeps its type and its name and
    // nothing else.
    EXPECT_TRUE(saved->IsEqual(*ADP::Testing::Parse("<< /FT /Btn /T (c) >>"))) << ADP::Testing::Text(*saved);
    const COS::ObjectPtr widget = to->SaveSerialize();
    for (const char* key : {"C", "Border", "CA", "Lang", "AF"})
        EXPECT_TRUE(widget->dictItems.Get(key)) << key << ": " << ADP::Testing::Text(*widget);
}

TEST_F(FormFieldTest, DefaultAppearanceReadAndWritten)
{
    struct Case
    {
        std::string da;
        std::string font;
        double rawSize;
        std::vector<double> color;
    };
    // The last Tf and the last fill colour win, so the third case gives B at 7 in gray 0. RG sets
    // the stroke colour and does not count as text colour. Operators of no interest, even the
    // unknown xyz, are passed over.
    const std::vector<Case> cases{
        {"", "Helv", 0, {0}},
        {"/Cour 0 Tf 0.5 g", "Cour", 0, {0.5}},
        {"/A 5 Tf /B 7 Tf 1 0 0 rg 0 g", "B", 7, {0}},
        {"0 g 1 0 0 RG", "Helv", 0, {0}},
        {"BT 2 Tw /F1 9 Tf 0.1 0.2 0.3 0.4 k 3 4 TD xyz ET", "F1", 9, {0.1, 0.2, 0.3, 0.4}},
    };
    for (const Case& test : cases) {
        // The empty case leaves /DA out altogether, so it tests the fallback for a missing entry
        // and not for an empty string.
        const std::string da = test.da.empty() ? std::string() : " /DA (" + test.da + ")";
        const auto field = Wrap(Open({{4, std::string("<< ") + Widget + " /FT /Tx /T (t)" + da + " >>"}}));
        EXPECT_EQ(field->GetFontName(), test.font) << test.da;
        EXPECT_EQ(field->GetFontSizeRaw(), test.rawSize) << test.da;
        // Size 0 in a default appearance means automatic. The raw getter reports the 0, while this
        // one gives 10 in its place.
        EXPECT_EQ(field->GetFontSize(), test.rawSize == 0 ? 10 : test.rawSize) << test.da;
        EXPECT_EQ(field->GetFontColorRaw(), test.color) << test.da;
    }
    // The default appearance is on the parent alone, so the first real change has to give the
    // field one of its own.
    const Core::Ptr core = Open({{4, std::string("<< ") + Widget + " /FT /Tx /T (t) /Parent 5 0 R >>"},
                                 {5, "<< /Kids [4 0 R] /DA (/Helv 12 Tf 0 0 1 rg 2 Tw) >>"}});
    const auto field = Wrap(core);
    // The inherited size is already 12, so nothing is written and the setter returns false.
    EXPECT_FALSE(field->SetFontSize(12));
    // Zero is accepted when read from a file, yet refused when a caller sets it.
    EXPECT_EQ(FailureCode([&] { field->SetFontSize(0); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_TRUE(field->SetFontSize(12.5));
    // The string is composed anew from font, size and colour, which is why 2 Tw is gone and a
    // blank ends it. The parent's string stays as it was, so other children of that parent would
    // not change.
    EXPECT_EQ(Handle<FormField::FieldDict>(core, 4)->defaultAppearance->value, "/Helv 12.5 Tf 0 0 1 rg ");
    EXPECT_EQ(Handle<FormField::FieldDict>(core, 5)->defaultAppearance->value, "/Helv 12 Tf 0 0 1 rg 2 Tw");
    // Setting the colour just read must count as no change, so the colour has to survive the way
    // through the getter and back.
    EXPECT_FALSE(field->SetFontColor(field->GetFontColor()));
    EXPECT_TRUE(field->SetFontColor(FormField::Color{1, 0, 0}));
    EXPECT_EQ(field->GetFontColorRaw().size(), 3u);
    // A refused name leaves the DA as it was.
    EXPECT_NE(FailureCode([&] { field->ComposeDA(std::string("a\0b", 3), 9, {0}); }), "");
    EXPECT_EQ(field->GetFontSizeRaw(), 12.5);
    // Tf lacks its size here. The getter reports that as a syntax error, whereas drawing such a
    // field falls back to Helvetica, as a later test shows.
    const auto broken = Wrap(Open({{4, std::string("<< ") + Widget + " /FT /Tx /DA (/Helv Tf 0 g) >>"}}));
    EXPECT_EQ(FailureCode([&] { broken->GetFontName(); }), CodeOf(ERR_PDF_SYNTAX));
}

TEST_F(FormFieldTest, ColorOperatorsLightenAndDarken)
{
    struct Case
    {
        bool stroke;
        std::vector<double> color;
        double factor;
        std::string text;
    };
    // Up to 1, the factor scales the light of a colour: 0.2 times 0.5 is 0.1. Above 1 it divides
    // the distance to white: 1 - (1 - 0.2) / 2 is 0.6. CMYK counts ink, so the roles swap: factor
    // 2 halves 0.5 to 0.25, and factor 0 gives full ink. The last case fixes ten decimals.
    const std::vector<Case> cases{
        {true, {0.2, 0.4, 0.6}, 0.5, "0.1 0.2 0.3 RG "},
        {true, {0.2, 0.4, 0.6}, 2, "0.6 0.7 0.8 RG "},
        {false, {0.5, 0, 0, 0.2}, 2, "0.25 0 0 0.1 k "},
        {false, {0.5, 0, 0, 0.2}, 0, "1 1 1 1 k "},
        {false, {0.3}, 0, "0 g "},
        {false, {2.0 / 3}, 1, "0.6666666667 g "},
    };
    const Core::Ptr core = Open({{4, "<< /Type /Annot /Subtype /Square /Rect [0 0 1 1] >>"}});
    for (const Case& test : cases) {
        ADP::Content::Operators operators;
        operators.push_back(FormField::CreateColorOp(test.stroke, test.color, test.factor));
        EXPECT_EQ(WriteFieldContent(*core, operators), test.text);
    }
    // The function returns a plain pointer the caller owns, hence the delete: if the expected
    // error did not come, the operator would still be freed.
    EXPECT_EQ(FailureCode([] { delete FormField::CreateColorOp(false, {}, 1); }), CodeOf(ERR_WRONG_PARAM));
    // Two components match none of gray, RGB and CMYK, so no operator fits.
    EXPECT_EQ(FailureCode([] { delete FormField::CreateColorOp(false, {0, 0}, 1); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([] { delete FormField::CreateColorOp(false, {0}, -1); }), CodeOf(ERR_WRONG_PARAM));
}

TEST_F(FormFieldTest, BorderAndBackground)
{
    const Core::Ptr core = Open({{4, std::string("<< ") + Widget + " /FT /Tx /T (t) >>"}});
    const auto field = Wrap(core);
    const FieldPtr widget = Handle<FormField::FieldDict>(core, 4);
    // With no /BS, the width reads as 1 and the dash pattern as [3].
    EXPECT_EQ(field->GetBorderWidth(), 1);
    EXPECT_EQ(field->GetBorderDashPattern().dashArray, std::vector<double>{3});
    // Each setter is given the value its getter already reports. They all return false, so the ||
    // chain runs through the three of them, and no border style dictionary is created.
    EXPECT_FALSE(field->SetBorderWidth(1) || field->SetBorderStyle(FormField::BorderStyle::Solid) ||
                 field->SetBorderDashPattern(LineDashPattern{{3}, 0}));
    EXPECT_TRUE(widget->borderStyle.IsEmpty());
    // A negative width is refused before anything is stored.
    EXPECT_EQ(FailureCode([&] { field->SetBorderWidth(-2); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_TRUE(widget->borderStyle.IsEmpty());
    // The /D entry of a border style holds the dash array without a phase, so a phase of 1 could
    // not be stored and is refused.
    EXPECT_EQ(FailureCode([&] { field->SetBorderDashPattern(LineDashPattern{{2}, 1}); }),
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    // An empty array is a value of its own: it must read back empty and not as the default of 3.
    EXPECT_TRUE(field->SetBorderDashPattern(LineDashPattern{{}, 0}));
    EXPECT_TRUE(field->GetBorderDashPattern().dashArray.empty());
    EXPECT_TRUE(field->GetBGColor().transparent);
    // There is no border colour yet, so asking for none changes nothing.
    EXPECT_FALSE(field->SetBorderColor(ColorRGBT::None()));
    EXPECT_TRUE(field->SetBGColor(ColorRGBT::RGB(0, 0, 1)));
    EXPECT_EQ(field->GetBGColorRaw().size(), 3u);
    EXPECT_FALSE(field->SetBGColor(field->GetBGColor()));
    EXPECT_TRUE(field->SetBGColor(ColorRGBT::None()));
    // Making the background transparent keeps /BG as an empty array; the entry is not removed.
    // Presence and component count are therefore separate questions.
    EXPECT_TRUE(widget->appearanceCharacteristics->BG_Present && field->GetBGColorRaw().empty());

    // A negative width from a file reads as no border.
    const auto stored = Wrap(Open({{4, std::string("<< ") + Widget + " /FT /Tx /BS << /W -3 >> /MK << /BC [0.5] >> >>"}}));
    EXPECT_EQ(stored->GetBorderWidth(), 0);
    // A single component is a gray level, so the stored border colour counts as visible even
    // though the border width reads as 0.
    EXPECT_FALSE(stored->GetBorderColor().transparent);
}

TEST_F(FormFieldTest, FontsReachEveryResourceAndNothingIsWiped)
{
    // The normal appearance has two states. Stream 7 is the current one and has resources, stream
    // 8 is the other and has none. Both must learn a new font, or switching the state would show
    // text in a font its stream cannot name.
    const Core::Ptr core = Open(
        {{4, std::string("<< ") + Widget +
                 " /FT /Btn /T (t) /DA (/ZaDb 9 Tf 0 0 1 rg) /AS /Off /AP << /N << /Off 7 0 R /Yes 8 0 R >> >> >>"},
         {5, "<< /Fields [4 0 R] /DR << /Font << /ZaDb 6 0 R >> >> >>"},
         {6, "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>"},
         {7, "<< /Type /XObject /Subtype /Form /BBox [0 0 100 40] /Resources << /Font << /ZaDb 6 0 R >> >> "
             "/Length 0 >>\nstream\n\nendstream"},
         {8, "<< /Type /XObject /Subtype /Form /BBox [0 0 100 40] /Length 0 >>\nstream\n\nendstream"},
         {9, "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>"}},
        "/AcroForm 5 0 R");
    const auto field = Wrap(core);
    EXPECT_EQ(FailureCode([&] { field->GetFontADPStd("Nope"); }), CodeOf(ERR_OBJECT_NOT_FOUND));
    // Cour is not in the form's fonts, so the name is resolved among the standard fonts.
    EXPECT_EQ(field->GetFontADPStd("Cour").second, StandardFont_Courier);
    EXPECT_TRUE(field->SetFont(Font::ConstPtr(new Font(core, StandardFont_TimesRoman))));
    // Only the font changes: size 9 and the blue colour are carried over into the newly composed
    // string.
    EXPECT_EQ(field->GetDA(), "/TiRo 9 Tf 0 0 1 rg ");
    // A reference to the live map, so the later checks through it also see fonts that are added
    // after this line.
    const auto& dr = core->m_Catalog->acroForm->defaultResources->font.values;
    ASSERT_EQ(dr.count("TiRo"), 1u);
    EXPECT_EQ(dr.at("TiRo")->BaseFont, "Times-Roman");
    for (const COS::ObjNo stream : {7, 8}) {
        const auto& fonts = Handle<ADP::Stream_XObject_Form>(core, stream)->Resources->font.values;
        EXPECT_EQ(fonts.count("TiRo"), 1u) << stream;
    }
    // The dingbats of the check stay beside the new font.
    EXPECT_EQ(Handle<ADP::Stream_XObject_Form>(core, 7)->Resources->font.values.count("ZaDb"), 1u);
    // A font of the document gets one name, however often it is set.
    const Font::ConstPtr symbol(new Font(core, Handle<ADP::Dictionary_Font>(core, 9)));
    EXPECT_TRUE(field->SetFont(symbol));
    // A font that is not one of the standard ones gets a generated name. The second call has to
    // find the font under F1 again and must not create F2.
    EXPECT_EQ(field->GetFontName(), "F1");
    EXPECT_TRUE(field->SetFont(symbol));
    EXPECT_EQ(field->GetFontName(), "F1");
    EXPECT_EQ(dr.count("F2"), 0u);
    EXPECT_EQ(dr.count("TiRo") + dr.count("ZaDb"), 2u);

    if (HaveTool("pdffonts")) {
        const std::string path = Path("fonts.pdf");
        core->SaveToFile(std::wstring(path.begin(), path.end()), nullptr);
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
    }
}

// A document without a form has no default resources: a standard font is
// still taken (its streams learn the name), any other font is refused
// before anything is written.
TEST_F(FormFieldTest, FontsOfAFieldInADocumentWithoutForm)
{
    const Core::Ptr core = Open(
        {{4, std::string("<< ") + Widget + " /FT /Tx /T (t) /DA (/Helv 9 Tf 0 0 1 rg) /AP << /N 5 0 R >> >>"},
         {5, "<< /Type /XObject /Subtype /Form /BBox [0 0 100 40] /Resources << >> /Length 0 >>\nstream\n\nendstream"},
         {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>"}});
    ASSERT_TRUE(core->m_Catalog->acroForm.IsEmpty());
    const auto field = Wrap(core);
    EXPECT_EQ(FailureCode([&] { field->SetFont(Font::ConstPtr(new Font(core, Handle<ADP::Dictionary_Font>(core, 6)))); }),
              CodeOf(ERR_MM_GENERAL_FAILURE));
    // No blank at the end means that this is still the string from the file; a composed one would
    // end with a blank.
    EXPECT_EQ(field->GetDA(), "/Helv 9 Tf 0 0 1 rg");
    EXPECT_TRUE(Handle<ADP::Stream_XObject_Form>(core, 5)->Resources->font.values.empty());
    EXPECT_TRUE(field->SetFont(Font::ConstPtr(new Font(core, StandardFont_TimesRoman))));
    EXPECT_EQ(field->GetDA(), "/TiRo 9 Tf 0 0 1 rg ");
    // Setting a font must not create a form as a side effect.
    EXPECT_TRUE(core->m_Catalog->acroForm.IsEmpty());
    const auto& fonts = Handle<ADP::Stream_XObject_Form>(core, 5)->Resources->font.values;
    ASSERT_EQ(fonts.count("TiRo"), 1u);
    EXPECT_EQ(fonts.at("TiRo")->BaseFont, "Times-Roman");
}

TEST_F(FormFieldTest, DrawingPlacesTheStreamAndSkipsWhatCannotBeShown)
{
    // A form turned by its matrix, filling its whole box red; a second
    // form with an empty box.
    const std::string form = "<< /Type /XObject /Subtype /Form /BBox [0 0 20 10] /Matrix [0 1 -1 0 0 0] /Length 23 "
                             ">>\nstream\n1 0 0 rg 0 0 20 10 re f\nendstream";
    // The matrix maps (x, y) to (-y, x), so the 20 by 10 box becomes 10 wide and 20 high. To fill
    // the 100 by 40 rectangle it is scaled by 10 across and by 2 upwards and then moved; a
    // renderer that ignored the matrix would place it wrongly.
    const Core::Ptr core = Open({{4, std::string("<< ") + Widget + " /FT /Tx /T (t) /AP << /N 5 0 R /D 6 0 R >> /H /N >>"},
                                 {5, form},
                                 {6, "<< /Type /XObject /Subtype /Form /BBox [0 0 0 0] /Length 0 >>\nstream\n\nendstream"}});
    const auto field = Wrap(core);
    const std::uint32_t size = 200;
    // The buffer starts black, so the white expected outside the widget proves that the background
    // was painted.
    std::vector<std::uint8_t> pixels(size * size * 3, 0);
    const RectAltUS page(0, 0, 200, 200);
    // The 200-unit page is drawn on 200 pixels, so the coordinates checked below are page units as
    // well.
    field->Render(FormField::AppearanceNormal, pixels.data(), size, size, ColorSpace::SRGB, {1, 1, 1}, false,
                  size * 3, page, page, Bastra::RightAnglesDegs());
    const auto at = [&](std::uint32_t x, std::uint32_t y) {
        // The renderer fills rows from the bottom of the page up.
        const std::size_t i = (y * size + x) * 3;
        return std::to_string(pixels[i]) + " " + std::to_string(pixels[i + 1]) + " " + std::to_string(pixels[i + 2]);
    };
    // (70, 40) is the centre of the widget rectangle. The two points after it lie outside, one
    // before its lower left corner and one beyond its upper right.
    EXPECT_EQ(at(70, 40), "255 0 0");
    EXPECT_EQ(at(10, 10), "255 255 255");
    EXPECT_EQ(at(150, 100), "255 255 255");
    // Down with highlighting None shows the normal stream; the empty box of
    // the down stream is shown by nothing and fails nothing, but is
    // reported.
    EXPECT_EQ(field->GetAppStmADP(FormField::AppearanceDown).GetObjID().number, 6u);
    {
        COS::Testing::WarningCollector warnings;
        EXPECT_EQ(FailureCode([&] {
                      Rendering::Renderer renderer(pixels.data(), size, size, ColorSpace::SRGB, {1, 1, 1}, false,
                                                   size * 3, page);
                      field->RenderExisting(renderer, field->GetAppStmADP(FormField::AppearanceDown), page,
                                            Bastra::RightAnglesDegs());
                  }),
                  "");
        EXPECT_EQ(warnings.Codes(), std::vector<std::string>{"Bastra::operationNotAvailable"});
    }


    // No stream and no drawing of its own: the buffer is blank, whole
    // pixels, transparent where there is alpha.
    const auto bare = Wrap(Open({{4, std::string("<< ") + Widget + " /FT /Tx /T (t) >>"}}));
    struct Blank
    {
        ColorSpace space;
        std::uint32_t pixel;
        std::vector<std::uint8_t> expected;
    };
    for (const Blank& test : std::vector<Blank>{{ColorSpace::Gray18, 2, {255, 0}},
                                                 {ColorSpace::SRGB, 4, {255, 255, 255, 0}},
                                                 {ColorSpace::CMYK, 5, {0, 0, 0, 0, 0}}}) {
        // 77 is none of the expected bytes, so a byte the renderer left untouched shows up.
        std::vector<std::uint8_t> buffer(4 * 4 * test.pixel, 77);
        // The background is given as 0.5, but with alpha the result is transparent white, or no
        // ink for CMYK, and not half gray. The row length is 4 pixels times their bytes, alpha
        // included.
        bare->Render(FormField::AppearanceNormal, buffer.data(), 4, 4, test.space,
                     std::vector<double>(test.space == ColorSpace::CMYK ? 4 : test.space == ColorSpace::SRGB ? 3 : 1, 0.5),
                     true, static_cast<std::int32_t>(4 * test.pixel), RectAltUS(0, 0, 4, 4), RectAltUS(0, 0, 4, 4),
                     Bastra::RightAnglesDegs());
        for (std::size_t i = 0; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], test.expected[i % test.pixel]) << static_cast<int>(test.space) << " at " << i;
    }
}

// A DA that cannot be read, that names a font neither /DR nor the standard
// fonts hold, or that gives a negative size never stops a field from being
// drawn or its streams from being built: the text shows in Helvetica at
// the default size, and every font a stream names is in its resources.
TEST_F(FormFieldTest, DamagedDefaultAppearancesFallBackToHelvetica)
{
    // The /Ff values choose the kind within a type: 131072 makes a choice a combo box, 65536 makes
    // a button a push button, and 49152 has the radio bit set.
    const std::vector<std::string> kinds{
        "/FT /Tx /V (Hello)",
        "/FT /Ch /Ff 131072 /Opt [(Hello)] /V (Hello)",
        "/FT /Ch /Opt [(Hello) (World)] /V (Hello)",
        "/FT /Btn /Ff 65536 /MK << /CA (Hello) >>",
        "/FT /Btn /V /Yes /AS /Yes",
        "/FT /Btn /Ff 49152 /V /1 /AS /1",
        "/FT /Sig",
    };
    // In turn: a Tf without its size, a font name found nowhere, a negative size, and text that
    // does not parse as content at all.
    const std::vector<std::string> das{"/Helv Tf 0 g", "/NoSuch 12 Tf 0 g", "/Helv -4 Tf 0 g", "<<"};
    const std::uint32_t size = 200;
    const RectAltUS page(0, 0, 200, 200);
    for (const std::string& kind : kinds)
        for (const std::string& da : das) {
            const std::string what = kind + " DA " + da;
            const Core::Ptr core =
                Open({{4, std::string("<< ") + Widget + " /T (f) " + kind + " /DA (" + da + ") >>"},
                      {5, "<< /Fields [4 0 R] /DR << /Font << /Helv 6 0 R >> >> >>"},
                      {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"}},
                     "/AcroForm 5 0 R");
            const FieldPtr widget = Handle<FormField::FieldDict>(core, 4);
            // Create chooses the class from the dictionary, so this one loop covers all the kinds.
            const FormField::Ptr field = FormField::Create(core, PageOf(core), widget, widget);
            std::vector<std::uint8_t> pixels(size * size * 3, 255);
            ASSERT_EQ(FailureCode([&] {
                          field->Render(FormField::AppearanceNormal, pixels.data(), size, size, ColorSpace::SRGB,
                                        {1, 1, 1}, false, size * 3, page, page, Bastra::RightAnglesDegs());
                      }),
                      "")
                << what;
            // The buffer starts white, so colour bytes below 128 come from something dark that was
            // drawn.
            long inked = 0;
            for (const std::uint8_t value : pixels)
                inked += value < 128;
            // Every kind but the signature shows something: text, a cross.
            if (field->GetType() != FormField::TypeSignature)
                EXPECT_GT(inked, 0) << what;
            // The field has no appearance yet. A new background forces its streams to be built,
            // which is how the test gets content to inspect.
            ASSERT_EQ(FailureCode([&] { field->SetBGColor(ColorRGBT::RGB(1, 1, 0.8)); }), "") << what;
            const auto stream = field->GetAppStmADP(FormField::AppearanceNormal);
            ASSERT_FALSE(stream.IsEmpty()) << what;
            const std::string data = stream->data;
            // Walks through each Tf in the content. A stream without text has none and passes.
            for (std::size_t at = data.find(" Tf "); at != std::string::npos; at = data.find(" Tf ", at + 1)) {
                const std::size_t name = data.rfind('/', at);
                // For "/Helv 10 Tf " the slash is at 0 and the blank after the name at 5, so 4
                // characters are taken from 1: Helv.
                const std::string font = data.substr(name + 1, data.find(' ', name) - name - 1);
                ASSERT_FALSE(stream->Resources.IsEmpty()) << what;
                const auto found = stream->Resources->font.values.find(font);
                ASSERT_NE(found, stream->Resources->font.values.end()) << what << ": " << data;
                EXPECT_EQ(found->second->BaseFont, "Helvetica") << what;
                // Shown at a positive size.
                EXPECT_EQ(data.find(" -4 Tf"), std::string::npos) << what << ": " << data;
            }
            if (field->GetType() == FormField::TypeText || field->GetType() == FormField::TypePushButton)
                EXPECT_NE(data.find("(Hello)"), std::string::npos) << what << ": " << data;
        }
}

// Drawing a field without streams builds its picture in a stream the
// document never holds: a standard font the form's /DR lacks is not added
// to the document, so nothing is left to save and a signature still covers
// the whole file.
TEST_F(FormFieldTest, DrawingWithoutStreamsLeavesTheDocumentAlone)
{
    for (const std::string kind : {"/FT /Tx /V (Hello)", "/FT /Btn /Ff 65536 /MK << /CA (Hello) >>",
                                   "/FT /Ch /Ff 131072 /Opt [(Hello)] /V (Hello)", "/FT /Ch /Opt [(Hello)]"}) {
        // A file as this library saves it: opening it changes nothing.
        std::string path = Path("unsaved.pdf");
        // The form has no /DR and the default appearance names TiRo, so drawing needs a standard
        // font that the document does not hold.
        Open({{4, std::string("<< ") + Widget + " /T (f) " + kind + " /DA (/TiRo 10 Tf 0 g) >>"},
              {5, "<< /Fields [4 0 R] >>"}},
             "/AcroForm 5 0 R")
            ->SaveToFile(std::wstring(path.begin(), path.end()), nullptr);
        const Core::Ptr core = OpenCore(path);
        ASSERT_FALSE(core->IsModified()) << kind;
        const FieldPtr widget = Handle<FormField::FieldDict>(core, 4);
        const FormField::Ptr field = FormField::Create(core, PageOf(core), widget, widget);
        // 400 pixels for 200 units draws the field at double size.
        const std::uint32_t size = 400;
        std::vector<std::uint8_t> pixels(size * size * 3, 255);
        const RectAltUS page(0, 0, 200, 200);
        field->Render(FormField::AppearanceNormal, pixels.data(), size, size, ColorSpace::SRGB, {1, 1, 1}, false,
                      size * 3, page, page, Bastra::RightAnglesDegs());
        long inked = 0;
        for (const std::uint8_t value : pixels)
            inked += value < 128;
        // Something must really have been drawn, or the unmodified document below would prove
        // nothing.
        EXPECT_GT(inked, 0) << kind;
        // The default appearance takes another path, in another state, and has to leave the
        // document alone as well.
        field->RenderDefault(FormField::AppearanceDown, pixels.data(), size, size, ColorSpace::SRGB, {1, 1, 1},
                             false, size * 3, page, page, Bastra::RightAnglesDegs());
        EXPECT_FALSE(core->IsModified()) << kind;
        EXPECT_TRUE(core->m_Catalog->vorixStdFonts.IsEmpty()) << kind;
    }
}

TEST_F(FormFieldTest, ChoiceOptionsConvertAndCompareByWhatIsShown)
{
    typedef FormField::ChoiceOption Option;
    // An option is a text or a pair of export value and shown text. The arrays with one and with
    // three entries are neither and are left out, so 2 of the 4 are read.
    const Core::Ptr core = Open({{4, std::string("<< ") + Widget + " /FT /Ch /Opt [(a) [(b) (B)] [(c)] [(d) (D) (x)]] >>"}});
    const auto read = FormField::ADPArrayToStdArray(Handle<FormField::FieldDict>(core, 4)->options);
    EXPECT_EQ(read, (FormField::ChoiceOptions{Option{L"a", L"", false}, Option{L"b", L"B", true}}));
    const auto written = FormField::StdArrayToADPArray(read);
    // Every option goes back as a pair: a plain text becomes [a a].
    ASSERT_EQ(written->size(), 2u);
    // Each item holds either a plain text or an array. The first part has to be empty and the
    // second filled.
    for (const auto& item : *written) {
        EXPECT_TRUE(item.first.IsEmpty());
        ASSERT_FALSE(item.second.IsEmpty());
        EXPECT_EQ(item.second->size(), 2u);
    }
    const auto again = FormField::ADPArrayToStdArray(written);
    // The plain a now comes back as a pair that shows a, so its third member has turned true.
    EXPECT_EQ(again, (FormField::ChoiceOptions{Option{L"a", L"a", true}, Option{L"b", L"B", true}}));
    // Not equal to what was written, yet offering the same options.
    EXPECT_NE(again, read);
    // The flag takes part in equality: a pair with an empty shown text is not the same as a plain
    // text.
    EXPECT_NE((Option{L"a", L"", false}), (Option{L"a", L"", true}));
    // SameOptions compares what a reader sees, and a plain text shows its export value. So a
    // equals the pair [a a], while the same export value shown as x differs.
    EXPECT_TRUE(FormField::SameOptions(again, read));
    EXPECT_FALSE(FormField::SameOptions(again, {read[0]}));
    EXPECT_FALSE(FormField::SameOptions({Option{L"a", L"x", true}}, {Option{L"a", L"", false}}));
    // An empty list of options becomes no array at all, whereas an empty list of strings becomes
    // an array without entries. Callers must not treat the two overloads alike.
    EXPECT_TRUE(FormField::StdArrayToADPArray(FormField::ChoiceOptions()).IsEmpty());
    EXPECT_TRUE(FormField::StdArrayToADPArray(std::vector<std::wstring>())->empty());
    EXPECT_EQ(FormField::ADPArrayToStdArray(FormField::StdArrayToADPArray(std::vector<std::wstring>{L"x", L"\u00e9"})),
              (std::vector<std::wstring>{L"x", L"\u00e9"}));
    FormField::ChoiceOptions sorted;
    for (const wchar_t* value : {L"b", L"B", L"a", L"ab", L""})
        sorted.push_back(Option{value, L"", false});
    FormField::Sort(sorted);
    std::wstring order;
    for (const Option& option : sorted)
        order += L"[" + option.exportValue + L"]";
    // The order goes by character code and not by alphabet: the empty text first, then B (66)
    // before a (97), and a before ab because it is its beginning.
    EXPECT_EQ(order, L"[][B][a][ab][b]");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
