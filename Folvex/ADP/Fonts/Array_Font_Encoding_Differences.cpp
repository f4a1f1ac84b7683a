/*
 * Turns a flat run of codes and names into a map from code to glyph name, and that map back into a
 * run. The constructor carries a running code through the elements, while SaveSerialize walks the
 * sorted map, so the input's order and grouping are lost and only its meaning is kept. The map is
 * public and links the two, so a caller's edits go into the next save.
 */
#include "Folvex/ADP/Fonts/Array_Font_Encoding_Differences.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/ObjectResolution.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Array_Font_Encoding_Differences::Array_Font_Encoding_Differences() = default;

Array_Font_Encoding_Differences::Array_Font_Encoding_Differences(Document& document,
                                                                 const COS::ConstObjectPtr& object)
    : ArrayBase(document, object)
{
    unsigned char code = 0;
    const COS::Array& items = object->arrayItems;
    for (std::size_t i = 0; i < items.Size(); ++i) {
        COS::ConstObjectPtr element = items[i];
        if (element->kind == COS::Object::Type::Reference)
            element = ReadObject(document, element, true);
        if (element && element->kind == COS::Object::Type::Numeric) {
            // Going through an unsigned type keeps the mask well defined for negative numbers: -2
            // becomes 2^64 - 2, whose low byte is 254.
            code = static_cast<unsigned char>(static_cast<std::uint64_t>(element->ToInt()) & 0xff);
        } else if (element && element->kind == COS::Object::Type::Name) {
            GlyphNames[code] = element->valueText;
            ++code;
        } else {
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        }
    }
}

Array_Font_Encoding_Differences::~Array_Font_Encoding_Differences() = default;

COS::ObjectPtr Array_Font_Encoding_Differences::SaveSerialize() const
{
    COS::ObjectPtr out = boost::make_shared<COS::Object>();
    out->MakeArray();
    out->arrayItems.Reserve(2 * GlyphNames.size());
    bool first = true;
    unsigned char expected = 0;
    for (const auto& entry : GlyphNames) {
        // Testing first puts a number at the head even when the lowest code is 0, which expected
        // alone would suppress.
        if (first || entry.first != expected)
            out->arrayItems.PushBack(MakeInteger(entry.first));
        out->arrayItems.PushBack(MakeName(entry.second));
        first = false;
        // After code 255 this wraps to 0, which does no harm: the map ascends, so 255 is the last
        // entry.
        expected = static_cast<unsigned char>(entry.first + 1);
    }
    return out;
}

Memory::SwapablePtr<Array_Font_Encoding_Differences> Array_Font_Encoding_Differences::Create(
    Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Array_Font_Encoding_Differences>(document, object, check);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
