#include "Folvex/ADP/Fonts/Dictionary_VorixStdFonts.h"

#include "Folvex/ADP/Fonts/FontRows.h"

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
    static const FieldTable<X> table = {
        Tolerant<&X::TimesRoman>("TimesRoman"),
        Tolerant<&X::TimesBold>("TimesBold"),
        Tolerant<&X::TimesItalic>("TimesItalic"),
        Tolerant<&X::TimesBoldItalic>("TimesBoldItalic"),
        Tolerant<&X::Helvetica>("Helvetica"),
        Tolerant<&X::HelveticaBold>("HelveticaBold"),
        Tolerant<&X::HelveticaOblique>("HelveticaOblique"),
        Tolerant<&X::HelveticaBoldOblique>("HelveticaBoldOblique"),
        Tolerant<&X::Courier>("Courier"),
        Tolerant<&X::CourierBold>("CourierBold"),
        Tolerant<&X::CourierOblique>("CourierOblique"),
        Tolerant<&X::CourierBoldOblique>("CourierBoldOblique"),
        Tolerant<&X::Symbol>("Symbol"),
        Tolerant<&X::ZapfDingbats>("ZapfDingbats"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
