/*
 * Reads and writes soft mask dictionaries, holding to the rule that a mask must have its group.
 * Fields demands /S and /G on reading, and SaveSerialize applies the same demand to /G before it
 * lets WriteFields run. The constructors and Create share TypeNames, so both accept an absent
 * /Type or Mask.
 */
#include "Folvex/ADP/Graphics/Dictionary_SoftMask.h"

#include "Folvex/ADP/Bimap.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Graphics/XObjectRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_SoftMask X;

const Bimap<COS::NameString, X::Subtype> c_Subtypes = {{COS::NameConvert("Alpha"), X::Subtype::Alpha},
                                                       {COS::NameConvert("Luminosity"), X::Subtype::Luminosity}};

} // namespace

Dictionary_SoftMask::Dictionary_SoftMask() : TypedDictionary(TypeNames(), true) {}

Dictionary_SoftMask::Dictionary_SoftMask(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    ReadFields(*this, document, object);
}

Dictionary_SoftMask::~Dictionary_SoftMask() = default;

// The group may be in either of two places: the member G, or keptEntries when the file's /G was no
// form XObject. A mask read with /G << /BBox [0 0 1 1] >> has an empty G but still passes and is
// written back as read.
COS::ObjectPtr Dictionary_SoftMask::SaveSerialize() const
{
    // A mask without its group would not parse again, so none is written.
    if (G.IsEmpty() && !keptEntries.Get("G"))
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return WriteFields(*this);
}

Memory::SwapablePtr<Dictionary_SoftMask> Dictionary_SoftMask::Create(Document& document,
                                                                     const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Dictionary_SoftMask>(document, object, check, AcceptTypeNames{TypeNames(), true});
}

const std::vector<COS::NameString>& Dictionary_SoftMask::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("Mask")};
    return names;
}

const FieldTable<Dictionary_SoftMask>& Dictionary_SoftMask::Fields()
{
    using namespace XObjectRows;
    // Always makes S appear even at its default Alpha; otherwise such a mask would lack a required
    // key when read again. Strict turns an unknown name, including /luminosity in lower case, into
    // an error.
    static const FieldTable<X> table = {
        Field::Enum<&X::S>("S", c_Subtypes).Strict().Always().Required(ERR_PDF_SYNTAX),
        Field::Handle<&X::G>("G").Required(ERR_PDF_SYNTAX),
        Field::Handle<&X::BC>("BC"),
        Alternatives<X, Typed<&X::TR_Function>, Typed<&X::TR_Name>>("TR"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
