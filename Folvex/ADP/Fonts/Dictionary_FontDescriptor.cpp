#include "Folvex/ADP/Fonts/Dictionary_FontDescriptor.h"

#include "Folvex/ADP/Fonts/FontRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_FontDescriptor::Dictionary_FontDescriptor() : TypedDictionary(TypeNames(), true) {}

Dictionary_FontDescriptor::Dictionary_FontDescriptor(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    ReadFields(*this, document, object);
}

Dictionary_FontDescriptor::~Dictionary_FontDescriptor() = default;

Memory::SwapablePtr<Dictionary_FontDescriptor> Dictionary_FontDescriptor::Create(Document& document,
                                                                                 const COS::ConstObjectPtr& object,
                                                                                 bool check)
{
    return ADP::Create<Dictionary_FontDescriptor>(document, object, check, AcceptTypeNames{TypeNames(), false});
}

const std::vector<COS::NameString>& Dictionary_FontDescriptor::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("FontDescriptor")};
    return names;
}

bool Dictionary_FontDescriptor::ReadCharSet(Dictionary_FontDescriptor& self, Document& document,
                                            const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    GetString(document, value, self.CharSet, true);
    return !self.CharSet.empty();
}

void Dictionary_FontDescriptor::WriteCharSet(const Dictionary_FontDescriptor& self, COS::Object& out)
{
    if (!self.CharSet.empty())
        out.dictItems.Set("CharSet", MakeString(self.CharSet));
}

const FieldTable<Dictionary_FontDescriptor>& Dictionary_FontDescriptor::Fields()
{
    using X = Dictionary_FontDescriptor;
    static const FieldTable<X> table = {
        Field::Plain<&X::FontName, NameBytes>("FontName").Strict().Always(),
        Tolerant<&X::FontFamily>("FontFamily"),
        Tolerant<&X::FontStretch>("FontStretch"),
        Tolerant<&X::FontWeight>("FontWeight"),
        Field::Plain<&X::Flags>("Flags").Strict().Always().Required(ERR_PDF_SYNTAX),
        Tolerant<&X::FontBBox>("FontBBox"),
        Tolerant<&X::ItalicAngle>("ItalicAngle"),
        Tolerant<&X::Ascent>("Ascent"),
        Tolerant<&X::Descent>("Descent"),
        Tolerant<&X::Leading>("Leading"),
        Tolerant<&X::CapHeight>("CapHeight"),
        Tolerant<&X::XHeight>("XHeight"),
        Tolerant<&X::StemV>("StemV"),
        Tolerant<&X::StemH>("StemH"),
        Tolerant<&X::AvgWidth>("AvgWidth"),
        Tolerant<&X::MaxWidth>("MaxWidth"),
        Tolerant<&X::MissingWidth>("MissingWidth"),
        Tolerant<&X::FontFile>("FontFile"),
        Tolerant<&X::FontFile2>("FontFile2"),
        Tolerant<&X::FontFile3>("FontFile3"),
        Field::Custom<X>("CharSet", &X::ReadCharSet, &X::WriteCharSet),
        Tolerant<&X::Style>("Style"),
        Tolerant<&X::Lang>("Lang"),
        Tolerant<&X::FD>("FD"),
        Tolerant<&X::CIDSet>("CIDSet"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
