/*
 * Reads and writes the dictionary through a single table: the constructor passes the object to
 * ReadFields, which fills the members by the rows of Fields().
 */
#include "Folvex/ADP/Document/Dictionary_EmbeddedFileParameter.h"

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

Dictionary_EmbeddedFileParameter::Dictionary_EmbeddedFileParameter() = default;

Dictionary_EmbeddedFileParameter::Dictionary_EmbeddedFileParameter(Document& document,
                                                                   const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_EmbeddedFileParameter::~Dictionary_EmbeddedFileParameter() = default;

const FieldTable<Dictionary_EmbeddedFileParameter>& Dictionary_EmbeddedFileParameter::Fields()
{
    using X = Dictionary_EmbeddedFileParameter;
    // Row order is the order of writing, so a /CheckSum read first still comes last. Size has a
    // tolerant row: 99999999999999999999 leaves the member empty instead of failing the
    // dictionary.
    static const FieldTable<X> table = {
        Field::TolerantHandle<&X::size>("Size"),
        Field::Handle<&X::creationDate>("CreationDate"),
        Field::Handle<&X::modificationDate>("ModDate"),
        Field::Handle<&X::mac>("Mac"),
        Field::Handle<&X::checkSum>("CheckSum"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
