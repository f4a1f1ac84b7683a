// Form fields and their widgets: the field keys, the widget keys only with
// /Subtype, the alternatives of V, DV, RV, M and OC, the kids list, and
// values no member takes (an unknown field type, an empty or indirect
// /Kids, a damaged text) carried through unchanged.
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/ADP/Structure/OptionalContentTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Keys;
using Testing::Parse;
using Testing::Text;

typedef Dictionary_InteractiveForm_Field FormField;

class Dictionary_InteractiveForm_FieldTest : public Testing::DocumentStructureTest
{
};

TEST_F(Dictionary_InteractiveForm_FieldTest, FieldAndWidgetKeysAreWrittenInKeyOrder)
{
    struct Row
    {
        std::string text;
        FormField::FT type;
        int widget;
        std::string written;
    };
    typedef FormField::FT FT;
    const Row rows[] = {
        {"<< >>", FT::None, 0, "<< >>"},
        {"<< /T (name) /MaxLen 5 /DA (/Helv 0 Tf 0 g) /V (abc) /Ff 4096 /FT /Tx /Vorix 1 >>", FT::Text, 0,
         "<< /FT /Tx /T (name) /Ff 4096 /V (abc) /DA (/Helv 0 Tf 0 g) /MaxLen 5 /Vorix 1 >>"},
        {"<< /FT /Btn /V /Off /DV /Yes >>", FT::Button, 0, "<< /FT /Btn /V /Off /DV /Yes >>"},
        {"<< /FT /Ch /Opt [(a) [(x) (y)] 7] /I [0 /x] /TI 1 >>", FT::Choice, 0,
         "<< /FT /Ch /Opt [(a) [(x) (y)] 7] /TI 1 /I [0 /x] >>"},
        {"<< /FT /Sig /SV << /Ff 1 >> /Lock << /Action /All >> >>", FT::Signature, 0,
         "<< /FT /Sig /Lock << /Action /All >> /SV << /Ff 1 >> >>"},
        // A widget: /Type is added, /Rect normalised, /H written always.
        {"<< /Subtype /Widget /Rect [100 200 50 20] >>", FT::None, 1,
         "<< /Type /Annot /Subtype /Widget /Rect [50 20 100 200] /H /I >>"},
        {"<< /F 4 /AS /Off /MK << /R 0 /CA (4) >> /H /P /Rect [0 0 10 10] /Subtype /Widget /Type /Annot /FT /Btn "
         "/Parent 1 0 R /T (c) >>",
         FT::Button, 1,
         "<< /FT /Btn /Parent 1 0 R /T (c) /Type /Annot /Subtype /Widget /Rect [0 0 10 10] /F 4 /AS /Off "
         "/H /P /MK << /R 0 /CA (4) >> >>"},
        // Widget keys without /Subtype are no widget's: kept as they are.
        {"<< /FT /Tx /Rect [0 0 1 1] /F 4 /H /N >>", FT::Text, 0, "<< /FT /Tx /Rect [0 0 1 1] /F 4 /H /N >>"},
        // An unknown highlighting mode reads as I and, untouched, is
        // written back as read; so is F 0, the default the file spells out.
        {"<< /Subtype /Widget /Rect [0 0 1 1] /H /Q /F 0 >>", FT::None, 1,
         "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] /F 0 /H /Q >>"},
        // A /Rect that is no rectangle stays as it was found.
        {"<< /Subtype /Widget /Rect [1 2 3] >>", FT::None, 1, "<< /Type /Annot /Subtype /Widget /Rect [1 2 3] /H /I >>"},
        // Our own appearance template: an unknown shade is Gray, and is
        // written back as read while untouched.
        {"<< /Subtype /Widget /Rect [0 0 1 1] /VorixAPTemplate /Blue >>", FT::None, 1,
         "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] /H /I /VorixAPTemplate /Blue >>"},
        {"<< /Subtype /Widget /Rect [0 0 1 1] /VorixAPTemplate /DarkGray >>", FT::None, 1,
         "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] /H /I /VorixAPTemplate /DarkGray >>"},
        // A field type we do not know is kept by name, one of another kind
        // as it was found.
        {"<< /T (x) /FT /Xyz >>", FT::None, 0, "<< /FT /Xyz /T (x) >>"},
        {"<< /FT 5 /T (x) >>", FT::None, 0, "<< /FT 5 /T (x) >>"},
        // A value of no modelled kind and an empty kids list travel on.
        {"<< /FT /Tx /V 5 /Kids [] >>", FT::Text, 0, "<< /FT /Tx /Kids [] /V 5 >>"},
        // A text that is no valid UTF-16 does not make the field unreadable.
        {"<< /T <FEFF004100> /FT /Tx >>", FT::Text, 0, "<< /FT /Tx /T <FEFF004100> >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const FormField read(*document, Parse(row.text));
        EXPECT_EQ(read.fieldType, row.type);
        EXPECT_EQ(read.widget, row.widget);
        ExpectWritten(read, row.written);
    }
    const FormField blue(*document, Parse("<< /Subtype /Widget /Rect [0 0 1 1] /H /Q /VorixAPTemplate /Blue >>"));
    EXPECT_EQ(blue.highlightingMode, FormField::HighlightingMode::I);
    EXPECT_EQ(blue.appearanceTemplate, FormField::AppearanceTemplate::Gray);
}

TEST_F(Dictionary_InteractiveForm_FieldTest, OneAlternativeTakesEachValue)
{
    const COS::ObjectPtr signature = Put("<< /Type /Sig /Filter /Adobe.PPKLite >>");
    const COS::ObjectPtr stream = Put(Testing::StreamOf("<< /Length 3 >>", "<p>"));
    {
        const FormField read(*document, Parse("<< /V (abc) /DV /Off /RV (rich) >>"));
        EXPECT_TRUE(read.valueName.IsEmpty());
        EXPECT_FALSE(read.valueText.IsEmpty());
        EXPECT_TRUE(read.valueTexts.IsEmpty());
        EXPECT_TRUE(read.valueSignature.IsEmpty());
        EXPECT_FALSE(read.defaultValueName.IsEmpty());
        EXPECT_TRUE(read.defaultValueText.IsEmpty());
        EXPECT_FALSE(read.richValueText.IsEmpty());
        EXPECT_TRUE(read.richValueStream.IsEmpty());
    }
    {
        const FormField read(*document, Parse("<< /V [(a) (b)] /DV " + Ref(signature) + " /RV " + Ref(stream) + " >>"));
        EXPECT_TRUE(read.valueText.IsEmpty());
        ASSERT_FALSE(read.valueTexts.IsEmpty());
        EXPECT_EQ(read.valueTexts->size(), 2u);
        EXPECT_FALSE(read.defaultValueSignature.IsEmpty());
        EXPECT_TRUE(read.defaultValueName.IsEmpty());
        EXPECT_TRUE(read.richValueText.IsEmpty());
        EXPECT_FALSE(read.richValueStream.IsEmpty());
        ExpectWritten(read, "<< /V [(a) (b)] /DV " + Ref(signature) + " /RV " + Ref(stream) + " >>");
    }
    {
        // A date read as text as well; the text is written.
        const FormField read(*document,
                             Parse("<< /Subtype /Widget /Rect [0 0 1 1] /M (D:20240102030405Z) "
                                   "/OC << /Type /OCMD /OCGs [] >> >>"));
        EXPECT_FALSE(read.modificationDate.IsEmpty());
        EXPECT_FALSE(read.modificationDateText.IsEmpty());
        EXPECT_TRUE(read.ocGroup.IsEmpty());
        EXPECT_FALSE(read.ocMembership.IsEmpty());
        ExpectWritten(read, "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] /M (D:20240102030405Z) "
                            "/OC << /Type /OCMD /OCGs [] >> /H /I >>");
    }
    {
        const COS::ObjectPtr group = Put("<< /Type /OCG /Name (Layer) >>");
        const FormField read(*document, Parse("<< /Subtype /Widget /Rect [0 0 1 1] /OC " + Ref(group) + " >>"));
        EXPECT_FALSE(read.ocGroup.IsEmpty());
        EXPECT_TRUE(read.ocMembership.IsEmpty());
    }
    {
        // Set by a caller: the last alternative in key order is written.
        FormField made;
        made.valueName = Name::Create(*document, Parse("/On"), false);
        made.valueText = TextString::Create(*document, Parse("(t)"), false);
        ExpectWritten(made, "<< /V (t) >>");
    }
}

TEST_F(Dictionary_InteractiveForm_FieldTest, ASignatureValueIsASignatureWrittenBackAsRead)
{
    // Bytes a literal string must escape, and a NUL, among the signature's.
    const std::string bytes = std::string("\x00\x28\x29\x5C\x0D\xFF", 6) + std::string(26, '\x01');
    std::string hex = "<";
    for (const char byte : bytes) {
        static const char digits[] = "0123456789ABCDEF";
        hex += digits[static_cast<unsigned char>(byte) >> 4];
        hex += digits[static_cast<unsigned char>(byte) & 15];
    }
    hex += ">";
    const std::string signature = "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /Contents " +
                                  hex + " /ByteRange [0 100 166 300] /M (D:20240102030405Z) /Vorix [1 2] >>";
    const COS::ObjectPtr indirect = Put(signature);
    const std::vector<Dictionary_Signature::OffsetLength> ranges = {{0, 100}, {166, 300}};
    {
        // By reference: the class behind the handle, written back as the
        // reference.
        const FormField read(*document, Parse("<< /FT /Sig /V " + Ref(indirect) + " >>"));
        ASSERT_FALSE(read.valueSignature.IsEmpty());
        EXPECT_TRUE(read.valueSignature.IsIndirect());
        EXPECT_EQ(read.valueSignature->Filter, "Adobe.PPKLite");
        EXPECT_EQ(read.valueSignature->Contents, bytes);
        EXPECT_EQ(read.valueSignature->ByteRange, ranges);
        EXPECT_TRUE(read.valueName.IsEmpty() && read.valueText.IsEmpty() && read.valueTexts.IsEmpty());
        ExpectWritten(read, "<< /FT /Sig /V " + Ref(indirect) + " >>");
    }
    {
        // Inline, as V and DV: the same dictionary comes out, entry for
        // entry and in the same order, the signed bytes and ranges unchanged.
        const FormField read(*document, Parse("<< /FT /Sig /V " + signature + " /DV " + signature + " >>"));
        ASSERT_FALSE(read.valueSignature.IsEmpty());
        ASSERT_FALSE(read.defaultValueSignature.IsEmpty());
        EXPECT_FALSE(read.valueSignature.IsIndirect());
        EXPECT_EQ(read.valueSignature->Contents, bytes);
        EXPECT_EQ(read.defaultValueSignature->ByteRange, ranges);
        ExpectWritten(read, "<< /FT /Sig /V " + signature + " /DV " + signature + " >>");
        const COS::ObjectPtr written = read.SaveSerialize();
        for (const char* key : {"V", "DV"}) {
            SCOPED_TRACE(key);
            EXPECT_EQ(Text(*written->dictItems.Get(key)), Text(*Parse(signature)));
            EXPECT_EQ(written->dictItems.Get(key)->dictItems.Get("Contents")->valueText, bytes);
        }
    }
    {
        // A reference is bound whatever its target's /Type, as the class's
        // Create does, and stays the reference.
        const COS::ObjectPtr other = Put("<< /Type /Foo >>");
        const FormField read(*document, Parse("<< /FT /Sig /V " + Ref(other) + " >>"));
        EXPECT_FALSE(read.valueSignature.IsEmpty());
        ExpectWritten(read, "<< /FT /Sig /V " + Ref(other) + " >>");
    }
}

TEST_F(Dictionary_InteractiveForm_FieldTest, ASignatureValueItsClassRefusesStaysAsFound)
{
    const std::string refused[] = {
        "<< /Type /Foo /Contents <00> >>",
        "<< /Type /Sig /ByteRange [0 10 5 10] >>", // overlapping ranges
        "<< /Type /Sig /ByteRange [0 -1] >>",      // a negative length
        "<< /Contents 5 /Filter /Adobe.PPKLite >>",
    };
    for (const std::string& value : refused) {
        SCOPED_TRACE(value);
        COS::Testing::WarningCollector warnings;
        const std::string text = "<< /FT /Sig /T (s) /V " + value + " /DV " + value + " >>";
        const FormField read(*document, Parse(text));
        EXPECT_TRUE(read.valueSignature.IsEmpty());
        EXPECT_TRUE(read.defaultValueSignature.IsEmpty());
        EXPECT_EQ(warnings.received.size(), 2u);
        ExpectWritten(read, text);
    }
}

TEST_F(Dictionary_InteractiveForm_FieldTest, ANewWidgetWritesItsDefaults)
{
    FormField made;
    ExpectWritten(made, "<< >>");
    made.widget = 1;
    made.fieldType = FormField::FT::Button;
    made.rect = {{1, 2, 3, 4}};
    made.annotationFlags = 4;
    const COS::ObjectPtr written = made.SaveSerialize();
    EXPECT_EQ(Testing::Keys(*written),
              (std::vector<std::string>{"FT", "Type", "Subtype", "Rect", "F", "H", "VorixAPTemplate"}));
    EXPECT_TRUE(written->dictItems.Get("VorixAPTemplate")->IsEqual(*Parse("/Gray")));
    // A value outside an enumeration writes nothing for its key.
    made.highlightingMode = static_cast<FormField::HighlightingMode>(9);
    made.appearanceTemplate = FormField::AppearanceTemplate::None;
    made.fieldType = static_cast<FormField::FT>(7);
    EXPECT_EQ(Testing::Keys(*made.SaveSerialize()), (std::vector<std::string>{"Type", "Subtype", "Rect", "F"}));
}

TEST_F(Dictionary_InteractiveForm_FieldTest, KidsAreHandlesInTheirPlaces)
{
    const COS::ObjectPtr first = Put("<< /Parent 1 0 R /T (a) >>");
    const COS::ObjectPtr second = Put("<< /Subtype /Widget /Rect [0 0 1 1] >>");
    const std::string kids = "[" + Ref(first) + " << /Subtype /Link /Rect [0 0 1 1] >> 5 " + Ref(second) + "]";
    const FormField read(*document, Parse("<< /T (p) /Kids " + kids + " >>"));
    ASSERT_EQ(read.kids.size(), 4u);
    EXPECT_FALSE(read.kids[0].IsEmpty());
    EXPECT_TRUE(read.kids[1].IsEmpty());
    EXPECT_TRUE(read.kids[2].IsEmpty());
    EXPECT_EQ(read.kids[3]->widget, 1);
    ExpectWritten(read, "<< /Kids " + kids + " /T (p) >>");

    // Kids given by reference, and a first kid that names nothing, are read.
    const COS::ObjectPtr array = Put("[" + Ref(first) + " " + Ref(second) + "]");
    EXPECT_EQ(FormField(*document, Parse("<< /Kids " + Ref(array) + " >>")).kids.size(), 2u);
    const FormField dangling(*document, Parse("<< /Kids [" + Ref(Missing()) + "] >>"));
    ASSERT_EQ(dangling.kids.size(), 1u);
    EXPECT_TRUE(ExpectErrors([&] { (void)dangling.kids[0]->widget; }).size() > 0);
    // A direct first kid is a field like any other.
    EXPECT_EQ(FormField(*document, Parse("<< /Kids [<< /T (k) >>] >>")).kids.size(), 1u);
}

TEST_F(Dictionary_InteractiveForm_FieldTest, OnlyFieldsAndWidgetsAreTaken)
{
    const std::string link = "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] >>";
    EXPECT_EQ(Code(ExpectErrors([&] { FormField(*document, Parse(link)); })), CodeText(ERR_PDF_SYNTAX));
    EXPECT_EQ(Code(ExpectErrors([&] { FormField(*document, Parse("<< /Subtype /Widget /Type /XObject >>")); })),
              CodeText(ERR_PDF_SYNTAX));
    EXPECT_EQ(Code(ExpectErrors([&] { FormField(*document, Parse("[1]")); })), CodeText(ERR_PDF_SYNTAX));
    EXPECT_TRUE(FormField::Create(*document, Parse(link), false).IsEmpty());
    EXPECT_FALSE(FormField::Create(*document, Parse("<< /T (a) >>"), false).IsEmpty());
    const COS::ObjectPtr linkRef = Put(link);
    EXPECT_TRUE(FormField::Create(*document, linkRef, true).IsEmpty());
    EXPECT_FALSE(FormField::Create(*document, linkRef, false).IsEmpty());
    EXPECT_FALSE(FormField::Create(*document, Put("<< /Subtype /Widget /Rect [0 0 1 1] >>"), true).IsEmpty());
    EXPECT_TRUE(FormField::Create(*document, Missing(), true).IsEmpty());
    EXPECT_TRUE(FormField::Create(*document, Parse("7"), false).IsEmpty());

    // The field's own keys are read before the widget's /Type is checked:
    // a damaged partial name is reported before the wrong /Type fails.
    COS::Testing::WarningCollector warnings;
    EXPECT_EQ(Code(ExpectErrors([&] { FormField(*document, Parse("<< /T <FEFF00> /Subtype /Widget /Type /XObject >>")); })),
              CodeText(ERR_PDF_SYNTAX));
    EXPECT_EQ(warnings.received.size(), 1u);
}

TEST_F(Dictionary_InteractiveForm_FieldTest, OptionalContentOfAWidgetLoadsAsItsClassAndAnythingElseIsKept)
{
    Testing::ExpectOptionalContentRow([&](const std::string& text) { return Ref(Put(text)); },
                                      [&](const std::string& oc) {
                                          const FormField read(*document, Parse("<< /FT /Btn /T (b) /Subtype /Widget "
                                                                                "/Rect [0 0 1 1] /OC " + oc + " >>"));
                                          return Testing::OptionalContentHolder{read.ocGroup, read.ocMembership,
                                                                                read.SaveSerialize()};
                                      });
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
