// The form fields of a page: a page of a document without form, the seven
// kinds made, listed and found again by qpdf, names taken in the whole form
// (not only on the page), failed creations that leave the document as it
// was, and removals that take empty ancestors and the signature flag along.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Document/CatalogTesting.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"
#include "Folvex/DAL/Document/DocumentTesting.h"
#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/ComboBox.h"
#include "Folvex/DAL/Forms/ListBox.h"
#include "Folvex/DAL/Forms/PushButton.h"
#include "Folvex/DAL/Forms/RadioButton.h"
#include "Folvex/DAL/Forms/SignatureField.h"
#include "Folvex/DAL/Forms/TextField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::Json;
using COS::Testing::Wide;

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

Bastra::Errors Thrown(const std::function<void()>& call)
{
    return Bastra::CaughtErrors(call);
}

std::string CodeThrown(const std::function<void()>& call)
{
    const Bastra::Errors errors = Thrown(call);
    return errors.empty() ? std::string() : errors.front().code;
}

const RectAltUS c_Rect(100, 100, 200, 130);

struct Kind
{
    const char* label;
    FormField::Type type;
    std::function<FormField::Ptr(Page&, const std::u16string&)> add;
};

const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds = {
        {"push button", FormField::TypePushButton, [](Page& p, const std::u16string& n) { return p.AddPushButton(n, c_Rect); }},
        {"check box", FormField::TypeCheckBox, [](Page& p, const std::u16string& n) { return p.AddCheckBox(n, c_Rect); }},
        {"radio button", FormField::TypeRadioButton, [](Page& p, const std::u16string& n) { return p.AddRadioButton(n, c_Rect); }},
        {"text", FormField::TypeText, [](Page& p, const std::u16string& n) { return p.AddText(n, c_Rect); }},
        {"combo box", FormField::TypeComboBox, [](Page& p, const std::u16string& n) { return p.AddComboBox(n, c_Rect); }},
        {"list box", FormField::TypeListBox, [](Page& p, const std::u16string& n) { return p.AddListBox(n, c_Rect); }},
        {"signature", FormField::TypeSignature, [](Page& p, const std::u16string& n) { return p.AddSignature(n, c_Rect); }},
    };
    return kinds;
}

class PageFormFieldsTest : public Testing::DocumentFacadeTest
{
protected:
    std::string Save(Document& document, const std::string& name)
    {
        const std::string path = Path(name);
        document.SaveTo(Wide(path), nullptr);
        Testing::ExpectQpdfClean(path);
        return path;
    }

    // The /T of every entry of the saved form's /Fields.
    static std::vector<std::string> TopLevelNames(const std::string& path)
    {
        const Testing::QpdfCatalog qpdf(path);
        std::vector<std::string> names;
        const Json form = qpdf.Get(qpdf.catalog, "/AcroForm");
        const Json fields = qpdf.Get(form, "/Fields");
        for (const Json& entry : fields.items) {
            Json holder;
            holder.kind = Json::Object;
            holder.members.emplace_back("/F", entry);
            const Json field = qpdf.Get(holder, "/F");
            const Json* t = field.Get("/T");
            names.push_back(t == nullptr ? std::string() : t->text);
        }
        return names;
    }
};

TEST_F(PageFormFieldsTest, APageOfADocumentWithoutFormHasNoFields)
{
    Document document(Testing::StandardOptions());
    const Page::Ptr page = document.GetPage(1);
    EXPECT_TRUE(page->GetFormFields().empty());
    EXPECT_EQ(page->GetFormFieldsNum(), 0u);
    EXPECT_EQ(CodeThrown([&] { page->GetFormField(0); }), Code(ERR_OBJECT_NOT_FOUND));
    EXPECT_FALSE(page->FormFieldNameExists(u"anything"));
    EXPECT_EQ(&page->GetDocOptions(), &document.GetCore()->GetOptions());
}

// Every kind once on page 1: listed in order with its kind, found by
// index, its name then taken for every kind, and the saved form clean with
// each field in /Fields.
TEST_F(PageFormFieldsTest, EachKindIsMadeListedAndItsNameTaken)
{
    Document document(Testing::StandardOptions());
    const Page::Ptr page = document.GetPage(1);
    std::vector<std::string> expected;
    for (const Kind& kind : Kinds()) {
        const std::u16string name(kind.label, kind.label + std::char_traits<char>::length(kind.label));
        const FormField::Ptr made = kind.add(*page, name);
        ASSERT_TRUE(made) << kind.label;
        EXPECT_EQ(made->GetType(), kind.type) << kind.label;
        expected.push_back(std::string("u:") + kind.label);
    }
    const std::vector<FormField::Ptr> fields = page->GetFormFields();
    ASSERT_EQ(fields.size(), Kinds().size());
    EXPECT_EQ(page->GetFormFieldsNum(), Kinds().size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i]->GetType(), Kinds()[i].type) << Kinds()[i].label;
        EXPECT_EQ(page->GetFormField(static_cast<std::uint32_t>(i))->GetType(), Kinds()[i].type);
    }
    const Bastra::Errors beyond = Thrown([&] { page->GetFormField(7); });
    ASSERT_FALSE(beyond.empty());
    EXPECT_EQ(beyond.front().code, Code(ERR_OUT_OF_RANGE));
    for (const Kind& taken : Kinds())
        for (const Kind& kind : Kinds()) {
            const std::u16string name(taken.label, taken.label + std::char_traits<char>::length(taken.label));
            EXPECT_EQ(CodeThrown([&] { kind.add(*page, name); }), Code(ERR_WRONG_PARAM))
                << kind.label << " named " << taken.label;
        }
    EXPECT_EQ(page->GetFormFieldsNum(), Kinds().size());
    const std::string path = Save(document, "kinds.pdf");
    std::vector<std::string> names = TopLevelNames(path);
    EXPECT_EQ(names, expected);
}

// A fully qualified name belongs to one field of the whole form: a name
// used on another page is taken too, a kid's partial name is free where
// its full name differs, and letter case counts.
TEST_F(PageFormFieldsTest, NamesAreTakenInTheWholeForm)
{
    Document document(Testing::StandardOptions());
    const Page::Ptr first = document.GetPage(1);
    const Page::Ptr second = document.AddPage(2);
    first->AddText(u"name", c_Rect);
    EXPECT_TRUE(second->FormFieldNameExists(u"name"));
    EXPECT_EQ(CodeThrown([&] { second->AddText(u"name", c_Rect); }), Code(ERR_WRONG_PARAM));
    EXPECT_FALSE(second->FormFieldNameExists(u"Name"));
    EXPECT_TRUE(second->AddText(u"Name", c_Rect));

    // A check box "box" whose terminal field gets the kid "kid": full name
    // box.kid on page 1.
    const CheckBox::Ptr box = first->AddCheckBox(u"box", c_Rect);
    const FormField::FieldPtr field = box->GetFieldADP();
    EXPECT_TRUE(second->FormFieldNameExists(u"box"));
    // The page's own test: the partial name of a field with a widget on it.
    EXPECT_TRUE(Page::FormFieldNameExists(field, u"box"));
    EXPECT_FALSE(Page::FormFieldNameExists(field, u"Box"));
    // A widget without /T answers with its field's name.
    EXPECT_TRUE(Page::FormFieldNameExists(box->GetWidgetADP(), u"box"));
    EXPECT_EQ(CodeThrown([&] { Page::FormFieldNameExists(FormField::FieldPtr(), u"box"); }),
              Code(ERR_MM_GENERAL_FAILURE));
    ADP::Dictionary_InteractiveForm_FieldPtr nameless(new ADP::Dictionary_InteractiveForm_Field());
    EXPECT_EQ(CodeThrown([&] { Page::FormFieldNameExists(nameless, u"box"); }), Code(ERR_MM_GENERAL_FAILURE));

    const std::string path = Save(document, "names.pdf");
    const std::vector<std::string> names = TopLevelNames(path);
    EXPECT_EQ(names, (std::vector<std::string>{"u:name", "u:Name", "u:box"}));
}

// A /Parent chain that loops has no full name: on another page it leaves
// every name free and every kind creatable; on its own page a field named
// itself still answers to its name, and one without /T answers to none.
TEST_F(PageFormFieldsTest, AFieldChainThatLoopsStopsNoCreation)
{
    const std::string path = MakeLoopingFields("looping.pdf");
    for (const int pageNo : {1, 2}) {
        const Document::Ptr document = OpenDocument(path);
        const Page::Ptr page = document->GetPage(pageNo);
        EXPECT_EQ(page->FormFieldNameExists(u"a"), pageNo == 2) << "page " << pageNo;
        EXPECT_FALSE(page->FormFieldNameExists(u"b")) << "page " << pageNo;
        for (const Kind& kind : Kinds())
            EXPECT_TRUE(kind.add(*page, u"b " + std::u16string(kind.label, kind.label + std::strlen(kind.label))))
                << kind.label << " on page " << pageNo;
        EXPECT_TRUE(page->FormFieldNameExists(u"b text")) << "page " << pageNo;
        if (pageNo == 2)
            EXPECT_EQ(CodeThrown([&] { page->AddText(u"a", c_Rect); }), Code(ERR_WRONG_PARAM));
    }
}

// A creation the kind refuses after the name test (a dotted name) leaves
// no form behind in a document that had none, and the defaults of an
// existing form as they were.
TEST_F(PageFormFieldsTest, AFailedCreationLeavesNothingBehind)
{
    for (const Kind& kind : Kinds()) {
        Document document(Testing::StandardOptions());
        const Page::Ptr page = document.GetPage(1);
        const Core::Ptr core = document.GetCore();
        page->RemoveFormField(page->AddPushButton(u"dummy", c_Rect));
        // The form now exists without a field; its DR is taken away to see
        // that a refusal does not bring it back.
        ADP::Dictionary_InteractiveFormPtr form = core->m_Catalog->acroForm;
        ASSERT_FALSE(form.IsEmpty());
        ASSERT_TRUE(form->fields.empty());
        form.PrepareChange();
        form->defaultResources = ADP::Dictionary_ResourcePtr();
        EXPECT_EQ(CodeThrown([&] { kind.add(*page, u"a.b"); }), Code(ERR_WRONG_PARAM)) << kind.label;
        EXPECT_TRUE(form->defaultResources.IsEmpty()) << kind.label;
        EXPECT_TRUE(form->fields.empty()) << kind.label;
        EXPECT_TRUE(page->GetPageADP()->annotations.IsEmpty()) << kind.label;
    }
    for (const Kind& kind : Kinds()) {
        Document document(Testing::StandardOptions());
        const Page::Ptr page = document.GetPage(1);
        EXPECT_EQ(CodeThrown([&] { kind.add(*page, u"a.b"); }), Code(ERR_WRONG_PARAM)) << kind.label;
        EXPECT_TRUE(document.GetCore()->m_Catalog->acroForm.IsEmpty()) << kind.label;
        EXPECT_TRUE(page->GetPageADP()->annotations.IsEmpty()) << kind.label;
    }
    Document document(Testing::StandardOptions());
    EXPECT_EQ(CodeThrown([&] { document.GetPage(1)->AddSignature(u"a.b", c_Rect); }), Code(ERR_WRONG_PARAM));
    const std::string path = Save(document, "refused.pdf");
    const Testing::QpdfCatalog qpdf(path);
    EXPECT_EQ(qpdf.catalog.Get("/AcroForm"), nullptr);
}

TEST_F(PageFormFieldsTest, RemovingWidgetsTakesEmptyFieldsAlong)
{
    Document document(Testing::StandardOptions());
    const Page::Ptr page = document.GetPage(1);
    const Core::Ptr core = document.GetCore();
    const auto form = [&] { return core->m_Catalog->acroForm; };

    // One merged top-level field, the page's only annotation.
    page->AddText(u"text", c_Rect);
    page->RemoveFormField(page->GetFormField(0));
    EXPECT_TRUE(form()->fields.empty());
    EXPECT_TRUE(page->GetPageADP()->annotations.IsEmpty());

    // A check box with two widgets: the field stays with the other one.
    const CheckBox::Ptr box = page->AddCheckBox(u"box", c_Rect);
    page->AddCheckBox(box, RectAltUS(300, 100, 320, 120));
    ASSERT_EQ(page->GetFormFieldsNum(), 2u);
    page->RemoveFormField(0);
    EXPECT_EQ(box->GetFieldADP()->kids.size(), 1u);
    EXPECT_EQ(form()->fields.size(), 1u);
    page->RemoveFormField(page->GetFormField(0));
    EXPECT_TRUE(form()->fields.empty());

    // Beyond the widgets, though within /Annots.
    page->AddText(u"one", c_Rect);
    page->AddText(u"two", c_Rect);
    ADP::Dictionary_AnnotationPtr link(new ADP::Dictionary_Annotation());
    link->subtype = ADP::Dictionary_Annotation::Subtype::Link;
    link->rect = RectAltUS(0, 0, 10, 10);
    core->m_Document.AddNewObject(link);
    PageAddAnnot(page->GetPageADP(), link);
    const Bastra::Errors errors = Thrown([&] { page->RemoveFormField(2); });
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().code, Code(ERR_OUT_OF_RANGE));
    EXPECT_EQ(CodeThrown([&] { page->RemoveFormField(FormField::Ptr()); }), Code(ERR_WRONG_PARAM));

    // The last signature field going clears the signature flag.
    page->AddSignature(u"sig", c_Rect);
    EXPECT_EQ(form()->sigFlags & 1, 1u);
    page->RemoveFormField(page->GetFormField(2));
    EXPECT_EQ(form()->sigFlags & 1, 0u);
    EXPECT_EQ(form()->fields.size(), 2u);
    Save(document, "removed.pdf");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
