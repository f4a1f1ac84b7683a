// The kind of a field from its inherited /FT and /Ff, and the factory over
// hand-made fields.
#include "Folvex/DAL/Forms/FormField.h"

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/PushButton.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;
typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;

class FormFieldFactoryTest : public Testing::AnnotationsTest
{
protected:
    // Widget 4 (merged with its field when parent is empty) under parent 5
    // under 6.
    Core::Ptr Build(const std::string& own, const std::string& parent, const std::string& grandparent)
    {
        PdfBuilder pdf;
        AddPage(pdf, "4 0 R");
        pdf.Add(4, "<< /Type /Annot /Subtype /Widget /Rect [0 0 20 20] /P 3 0 R /T (a) " + own +
                       (parent.empty() ? "" : " /Parent 5 0 R") + " >>");
        if (!parent.empty())
            pdf.Add(5, "<< /T (p) /Kids [4 0 R] /Parent 6 0 R " + parent + " >>");
        if (!parent.empty())
            pdf.Add(6, "<< /T (g) /Kids [5 0 R] " + grandparent + " >>");
        return CoreOf(pdf);
    }
};

TEST_F(FormFieldFactoryTest, KindFromTypeAndFlags)
{
    struct Case
    {
        const char* ft;
        int ff;
        FormField::Type type;
    } cases[] = {
        {"/Btn", 0x10000, FormField::TypePushButton}, {"/Btn", 0x18000, FormField::TypePushButton},
        {"/Btn", 0x8000, FormField::TypeRadioButton},  {"/Btn", 0, FormField::TypeCheckBox},
        {"/Btn", 0x4000, FormField::TypeCheckBox},     {"/Ch", 0x20000, FormField::TypeComboBox},
        {"/Ch", 0x60000, FormField::TypeComboBox},     {"/Ch", 0x40000, FormField::TypeListBox},
        {"/Ch", 0, FormField::TypeListBox},            {"/Tx", 0x1000 | 0x2000 | 0x1000000, FormField::TypeText},
        {"/Sig", 0, FormField::TypeSignature},
    };
    for (const Case& c : cases) {
        const Core::Ptr core = Build(std::string("/FT ") + c.ft + " /Ff " + std::to_string(c.ff), "", "");
        const FieldPtr field = Handle<FormField::FieldDict>(core, 4);
        EXPECT_EQ(FormField::GetType(field), c.type) << c.ft << " " << c.ff;
        // Every kind has its own class, and the object made reports the kind.
        EXPECT_EQ(FormField::Create(core, PageOf(core), field, field)->GetType(), c.type) << c.ft << " " << c.ff;
    }
    // /FT on the parent and /Ff on the grandparent are found and combined.
    const Core::Ptr split = Build("", "/FT /Ch", "/Ff 131072");
    EXPECT_EQ(FormField::GetType(Handle<FormField::FieldDict>(split, 4)), FormField::TypeComboBox);
    // The nearest /Ff decides, even when it is 0.
    const Core::Ptr nearest = Build("/Ff 0", "/FT /Btn", "/Ff 65536");
    EXPECT_EQ(FormField::GetType(Handle<FormField::FieldDict>(nearest, 4)), FormField::TypeCheckBox);
}

TEST_F(FormFieldFactoryTest, FailuresAndTheObjectMade)
{
    const Core::Ptr none = Build("", "/T (x)", "");
    const FieldPtr field = Handle<FormField::FieldDict>(none, 4);
    EXPECT_EQ(FailureCode([&] { FormField::GetType(FieldPtr()); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { FormField::Create(none, PageOf(none), field, field); }), CodeOf(ERR_PDF_STRUCTURE));
    // An unknown /FT is no kind.
    const Core::Ptr odd = Build("/FT /Xyz", "", "");
    EXPECT_EQ(FailureCode([&] { FormField::GetType(Handle<FormField::FieldDict>(odd, 4)); }),
              CodeOf(ERR_WRONG_PARAM));

    const Core::Ptr core = Build("/FT /Btn", "", "");
    const FieldPtr box = Handle<FormField::FieldDict>(core, 4);
    EXPECT_EQ(FailureCode([&] { FormField::Create(Core::Ptr(), PageOf(core), box, box); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { FormField::Create(core, PageOf(core), box, FieldPtr()); }), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { FormField::Create(core, ADP::Dictionary_PagePtr(), box, box); }),
              CodeOf(ERR_WRONG_PARAM));
    const FormField::Ptr made = FormField::Create(core, PageOf(core), box, box);
    ASSERT_TRUE(boost::dynamic_pointer_cast<CheckBox>(made));
    EXPECT_EQ(made->GetType(), FormField::TypeCheckBox);
    EXPECT_TRUE(*made == *FormField::Create(core, PageOf(core), box, box));
    // The kind is the one made with, whatever the flags say later.
    box.PrepareChange();
    box->fieldFlags = ADP::IntegerPtr(new ADP::Integer(0x10000));
    EXPECT_EQ(made->GetType(), FormField::TypeCheckBox);
    EXPECT_EQ(FormField::GetType(box), FormField::TypePushButton);
    EXPECT_TRUE(boost::dynamic_pointer_cast<PushButton>(FormField::Create(core, PageOf(core), box, box)));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
