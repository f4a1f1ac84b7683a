#include "Folvex/ADP/Document/Dictionary_WebCapture_Command.h"

#include "Folvex/ADP/Document/TextTraits.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

const ASCIIString& Dictionary_WebCapture_Command::DefaultContentType()
{
    static const ASCIIString type = ASCIIConvert(std::string("application/x-www-form-urlencoded"));
    return type;
}

Dictionary_WebCapture_Command::Dictionary_WebCapture_Command() = default;

Dictionary_WebCapture_Command::Dictionary_WebCapture_Command(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_WebCapture_Command::~Dictionary_WebCapture_Command() = default;

const FieldTable<Dictionary_WebCapture_Command>& Dictionary_WebCapture_Command::Fields()
{
    using X = Dictionary_WebCapture_Command;
    static const FieldTable<X> table = {
        Field::Plain<&X::URL, ASCIITextTraits>("URL").Strict().Required(ERR_PDF_STRUCTURE).Always(),
        Field::TolerantHandle<&X::L>("L"),
        Field::TolerantHandle<&X::F>("F"),
        Field::Alternatives<&X::P_String, &X::P_Stream>("P"),
        Field::Plain<&X::CT, NonEmpty<ASCIITextTraits>>("CT").Strict(),
        Field::Handle<&X::H>("H"),
        Field::Handle<&X::S>("S"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle
