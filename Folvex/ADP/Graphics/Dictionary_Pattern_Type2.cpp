/*
 * Reads, tests and writes shading pattern dictionaries. Both constructors and Create use the same
 * type names with the same flag, which lets /Type be absent but refuses a name other than Pattern.
 * After that test the reading constructor fills the members through the rows of Fields.
 */
#include "Folvex/ADP/Graphics/Dictionary_Pattern_Type2.h"

#include "Folvex/ADP/Create.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Pattern_Type2::Dictionary_Pattern_Type2() : TypedDictionary(XObjectRows::PatternTypeNames(), true) {}

Dictionary_Pattern_Type2::Dictionary_Pattern_Type2(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, XObjectRows::PatternTypeNames(), true)
{
    ReadFields(*this, document, object);
}

Dictionary_Pattern_Type2::~Dictionary_Pattern_Type2() = default;

Memory::SwapablePtr<Dictionary_Pattern_Type2> Dictionary_Pattern_Type2::Create(Document& document,
                                                                               const COS::ConstObjectPtr& object,
                                                                               bool check)
{
    return ADP::Create<Dictionary_Pattern_Type2>(document, object, check,
                                                 AcceptTypeNames{XObjectRows::PatternTypeNames(), true});
}

const FieldTable<Dictionary_Pattern_Type2>& Dictionary_Pattern_Type2::Fields()
{
    typedef Dictionary_Pattern_Type2 X;
    using namespace XObjectRows;
    // The order of the rows is the order of writing. PatternType has no member: its row demands 2
    // on reading and writes 2 itself. KeepingDefault lets an identity Matrix spelled out in the
    // file come back, although a Matrix left at its default is not written.
    static const FieldTable<X> table = {
        FixedInteger<X, 2>("PatternType").Required(ERR_PDF_SYNTAX),
        Field::Handle<&X::Shading>("Shading").Check(),
        KeepingDefault<&X::Matrix, DoubleArrayTraits<6>>("Matrix").Strict(),
        Field::Handle<&X::ExtGState>("ExtGState"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
