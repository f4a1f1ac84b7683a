/*
 * Maps a reference dictionary to its members through a field table in which F and Page each choose
 * one of two members by the kind of value.
 */
#include "Folvex/ADP/Graphics/Dictionary_Reference.h"

#include "Folvex/ADP/Graphics/XObjectRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_Reference::Dictionary_Reference() = default;

Dictionary_Reference::Dictionary_Reference(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Reference::~Dictionary_Reference() = default;

const FieldTable<Dictionary_Reference>& Dictionary_Reference::Fields()
{
    typedef Dictionary_Reference X;
    using namespace XObjectRows;
    // A value that suits neither member of F or Page, such as /Page /Three, leaves both empty and
    // is written back as read.
    static const FieldTable<X> table = {
        Alternatives<X, Typed<&X::F_FileSpecification>, Typed<&X::F_String>>("F"),
        Field::Alternatives<&X::Page_Integer, &X::Page_TextString>("Page"),
        Field::Handle<&X::ID>("ID"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
