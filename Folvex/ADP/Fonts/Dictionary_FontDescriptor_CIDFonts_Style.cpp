/*
 * Holds the Style entry of a font descriptor: the constructor fills Panose by running ReadFields
 * over a table with one row.
 */
#include "Folvex/ADP/Fonts/Dictionary_FontDescriptor_CIDFonts_Style.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_FontDescriptor_CIDFonts_Style::Dictionary_FontDescriptor_CIDFonts_Style() = default;

// No type names are passed to the base here, unlike in the font descriptor's constructors.
Dictionary_FontDescriptor_CIDFonts_Style::Dictionary_FontDescriptor_CIDFonts_Style(Document& document,
                                                                                   const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_FontDescriptor_CIDFonts_Style::~Dictionary_FontDescriptor_CIDFonts_Style() = default;

const FieldTable<Dictionary_FontDescriptor_CIDFonts_Style>& Dictionary_FontDescriptor_CIDFonts_Style::Fields()
{
    using X = Dictionary_FontDescriptor_CIDFonts_Style;
    // Built once, on the first call, so the returned reference outlives the objects read with it.
    static const FieldTable<X> table = {
        Field::Handle<&X::Panose>("Panose"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
