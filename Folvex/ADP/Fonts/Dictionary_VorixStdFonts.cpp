/*
 * Maps the record of standard fonts onto its dictionary form through one static table, whose rows
 * pair a key with the member that holds the font. An object is read either by Create or by the
 * second constructor, and both go by the same single type name. A record built empty gets its
 * members set by hand and is then saved.
 */
#include "Folvex/ADP/Fonts/Dictionary_VorixStdFonts.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_VorixStdFonts::Dictionary_VorixStdFonts() : TypedDictionary(TypeNames(), false) {}

Dictionary_VorixStdFonts::Dictionary_VorixStdFonts(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), false)
{
    ReadFields(*this, document, object);
}

Dictionary_VorixStdFonts::~Dictionary_VorixStdFonts() = default;

Memory::SwapablePtr<Dictionary_VorixStdFonts> Dictionary_VorixStdFonts::Create(Document& document,
                                                                               const COS::ConstObjectPtr& object,
                                                                               bool check)
{
    // A /Type that is absent or wrong gives an empty handle here, where the constructor reports an
    // error.
    return ADP::Create<Dictionary_VorixStdFonts>(document, object, check, AcceptTypeNames{TypeNames(), false});
}

const std::vector<COS::NameString>& Dictionary_VorixStdFonts::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("VorixStdFonts")};
    return names;
}

const FieldTable<Dictionary_VorixStdFonts>& Dictionary_VorixStdFonts::Fields()
{
    using X = Dictionary_VorixStdFonts;
    // The rows set the order of writing: /Helvetica comes out before /Courier even if it was read
    // after it. For a value such as 12 a tolerant row leaves its member empty, yet the value is
    // written back.
    static const FieldTable<X> table = {
        Field::TolerantHandle<&X::TimesRoman>("TimesRoman"),
        Field::TolerantHandle<&X::TimesBold>("TimesBold"),
        Field::TolerantHandle<&X::TimesItalic>("TimesItalic"),
        Field::TolerantHandle<&X::TimesBoldItalic>("TimesBoldItalic"),
        Field::TolerantHandle<&X::Helvetica>("Helvetica"),
        Field::TolerantHandle<&X::HelveticaBold>("HelveticaBold"),
        Field::TolerantHandle<&X::HelveticaOblique>("HelveticaOblique"),
        Field::TolerantHandle<&X::HelveticaBoldOblique>("HelveticaBoldOblique"),
        Field::TolerantHandle<&X::Courier>("Courier"),
        Field::TolerantHandle<&X::CourierBold>("CourierBold"),
        Field::TolerantHandle<&X::CourierOblique>("CourierOblique"),
        Field::TolerantHandle<&X::CourierBoldOblique>("CourierBoldOblique"),
        Field::TolerantHandle<&X::Symbol>("Symbol"),
        Field::TolerantHandle<&X::ZapfDingbats>("ZapfDingbats"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
