/*
 * Maps a PDF font descriptor dictionary to members and back. The constructor that takes a document
 * and an object runs ReadFields over the table from Fields, and the order of that table is also
 * the order in which entries are written. TypeNames supplies the /Type name to both constructors
 * and to Create. CharSet is a plain string, not a handle, so its row goes through a read and a
 * write function of this class.
 */
#include "Folvex/ADP/Fonts/Dictionary_FontDescriptor.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_FontDescriptor::Dictionary_FontDescriptor() : TypedDictionary(TypeNames(), true) {}

Dictionary_FontDescriptor::Dictionary_FontDescriptor(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    // Runs in the body, once the members are constructed: read any earlier, the value of Flags
    // would be overwritten by its initializer of 0.
    ReadFields(*this, document, object);
}

Dictionary_FontDescriptor::~Dictionary_FontDescriptor() = default;

Memory::SwapablePtr<Dictionary_FontDescriptor> Dictionary_FontDescriptor::Create(Document& document,
                                                                                 const COS::ConstObjectPtr& object,
                                                                                 bool check)
{
    // A direct dictionary without /Type gives an empty handle here, although the constructor
    // accepts it.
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
    // An absent entry counts as read and leaves CharSet empty.
    if (!value)
        return true;
    GetString(document, value, self.CharSet, true);
    // False for an empty string, so that the entry stays as the file had it; WriteCharSet would
    // drop it.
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
    // Moving a row moves its key in the written dictionary. Strict rows turn a value of the wrong
    // kind into an error, tolerant ones leave the member empty; Always writes FontName and Flags
    // even when nothing was read.
    static const FieldTable<X> table = {
        Field::Plain<&X::FontName, NameBytes>("FontName").Strict().Always(),
        Field::TolerantHandle<&X::FontFamily>("FontFamily"),
        Field::TolerantHandle<&X::FontStretch>("FontStretch"),
        Field::TolerantHandle<&X::FontWeight>("FontWeight"),
        Field::Plain<&X::Flags>("Flags").Strict().Always().Required(ERR_PDF_SYNTAX),
        Field::TolerantHandle<&X::FontBBox>("FontBBox"),
        Field::TolerantHandle<&X::ItalicAngle>("ItalicAngle"),
        Field::TolerantHandle<&X::Ascent>("Ascent"),
        Field::TolerantHandle<&X::Descent>("Descent"),
        Field::TolerantHandle<&X::Leading>("Leading"),
        Field::TolerantHandle<&X::CapHeight>("CapHeight"),
        Field::TolerantHandle<&X::XHeight>("XHeight"),
        Field::TolerantHandle<&X::StemV>("StemV"),
        Field::TolerantHandle<&X::StemH>("StemH"),
        Field::TolerantHandle<&X::AvgWidth>("AvgWidth"),
        Field::TolerantHandle<&X::MaxWidth>("MaxWidth"),
        Field::TolerantHandle<&X::MissingWidth>("MissingWidth"),
        Field::TolerantHandle<&X::FontFile>("FontFile"),
        Field::TolerantHandle<&X::FontFile2>("FontFile2"),
        Field::TolerantHandle<&X::FontFile3>("FontFile3"),
        Field::Custom<X>("CharSet", &X::ReadCharSet, &X::WriteCharSet),
        Field::TolerantHandle<&X::Style>("Style"),
        Field::TolerantHandle<&X::Lang>("Lang"),
        Field::TolerantHandle<&X::FD>("FD"),
        Field::TolerantHandle<&X::CIDSet>("CIDSet"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
