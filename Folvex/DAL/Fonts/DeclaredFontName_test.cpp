// The declared name of simple and Type 0 font dictionaries, and the damaged
// Type 0 fonts that have none.
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Fonts/DeclaredFontName.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace {

// The "enum" keyword is needed because Dictionary_Font also has a data member called Subtype,
// which hides the enumeration of the same name.
typedef enum ADP::Dictionary_Font::Subtype Subtype;

// An empty fontName still gives a descriptor, so a case can tell a font without a descriptor from
// one whose descriptor holds an empty name.
ADP::Dictionary_FontDescriptorPtr Descriptor(const std::string& fontName)
{
    ADP::Dictionary_FontDescriptorPtr descriptor(new ADP::Dictionary_FontDescriptor());
    descriptor->FontName = fontName;
    return descriptor;
}

struct Case
{
    Subtype subtype;
    const char* baseFont;
    const char* descriptorName;    // null: no descriptor
    const char* descendantName;    // Type 0 only; null: no descendant
    // Null gives a descendant without a descriptor; read only when descendantName is not null.
    const char* descendantDescriptorName;
    const char* expected;
};

TEST(DeclaredFontNameTest, TakesTheFirstNameTheDictionaryDeclares)
{
    // The Type 0 rows peel off one source at a time: "Inner" wins while it is set, then
    // "InnerDescriptor", then "Outer". The last row shows that the Type 0 font's own descriptor is
    // passed over even when both inner names are empty.
    const Case cases[] = {
        {Subtype::Type1, "ABCDEF+Helvetica", "Other", nullptr, nullptr, "ABCDEF+Helvetica"},
        {Subtype::TrueType, "", "Arial,Bold", nullptr, nullptr, "Arial,Bold"},
        {Subtype::Type3, "", nullptr, nullptr, nullptr, ""},
        {Subtype::Type1, "", "", nullptr, nullptr, ""},
        {Subtype::Type0, "Outer", nullptr, "Inner", "InnerDescriptor", "Inner"},
        {Subtype::Type0, "Outer", nullptr, "", "InnerDescriptor", "InnerDescriptor"},
        {Subtype::Type0, "Outer", nullptr, "", nullptr, "Outer"},
        {Subtype::Type0, "Outer", "Ignored", "", "", "Outer"},
    };
    for (const Case& c : cases) {
        ADP::Dictionary_FontPtr font(new ADP::Dictionary_Font());
        font->Subtype = c.subtype;
        font->BaseFont = c.baseFont;
        if (c.descriptorName != nullptr)
            font->FontDescriptor = Descriptor(c.descriptorName);
        if (c.descendantName != nullptr) {
            ADP::Dictionary_CID_FontPtr descendant(new ADP::Dictionary_CID_Font());
            descendant->BaseFont = c.descendantName;
            if (c.descendantDescriptorName != nullptr)
                descendant->FontDescriptor = Descriptor(c.descendantDescriptorName);
            font->DescendantFonts.push_back(descendant);
        }
        EXPECT_EQ(GetDeclaredBaseFontName(font), c.expected) << c.baseFont << " / " << c.expected;
    }
}

TEST(DeclaredFontNameTest, RefusesEmptyHandlesAndType0FontsWithoutDescendant)
{
    // Gives the code of the last error reported, or an empty string when the call succeeds, so a
    // missing refusal fails the comparison.
    const auto code = [](ADP::Dictionary_FontPtr font) {
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { GetDeclaredBaseFontName(font); });
        return errors.empty() ? std::string() : errors.back().code;
    };
    EXPECT_EQ(code(ADP::Dictionary_FontPtr()), GetErrorCodeString(ERR_WRONG_PARAM));
    ADP::Dictionary_FontPtr type0(new ADP::Dictionary_Font());
    type0->Subtype = Subtype::Type0;
    // The font has a name of its own, which must not rescue it: the same object is refused first
    // with no descendant, then with one empty handle in the list.
    type0->BaseFont = "Named";
    EXPECT_EQ(code(type0), GetErrorCodeString(ERR_PDF_RESOURCE_DAMAGED));
    type0->DescendantFonts.push_back(ADP::Dictionary_CID_FontPtr());
    EXPECT_EQ(code(type0), GetErrorCodeString(ERR_PDF_RESOURCE_DAMAGED));
}

} // namespace
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
